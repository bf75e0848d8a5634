/*
 * Runs the lesson as one chain of steps, in which a step usually hides the pad before it, shows
 * its own and wires whatever leads to the next. The first two steps advance from Update, which
 * turns the drag sum in draglen into clay size and coil progress; after them, finished drops,
 * button clicks and the ends of tweens call the next step. The order matters, because later steps
 * count on props shown, drops locked and parents remembered by earlier ones. If a prop whose tween
 * would lead on is absent, the next step is called directly so that the lesson does not stall. The
 * step strip, icon tip and hint helpers are shared by the phases, and the strip reuses one growing
 * list of chips.
 */
#include "lessons/iron_making/Logic_AR_5.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/util/Format.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;

namespace {

using scene_refs::SetOn;
using scene_refs::At;
// Supplies this component's name to the scene_refs version, so calls here pass just the list, the
// index and the list's name.
template <class T>
T* At(const std::vector<Handle<T>>& list, int i, const char* what) {
  return scene_refs::At(list, i, "Logic_AR_5", what);
}

// One key both starts the loop in Op0DragBegin and stops it in StopRubLoop; the two must stay the
// same.
const char* kRubLoop = "搓泥条";

// Puts an object at a local pose at once (before it is shown).
void Place(GameObject* go, Vector3 pos, Vector3 euler, float scale = -1) {
  // A negative scale, the default, leaves the object's own scale alone. Zero is a real value: the
  // shovel is placed at 0 and then grows to 3.
  if (!go) return;
  Transform* t = go->transform();
  t->setLocalPosition(pos);
  t->setLocalEulerAngles(euler);
  if (scale >= 0) t->setLocalScale(Vector3(scale));
}

}  // namespace

Logic_AR_5::Logic_AR_5() {
  // The length of a tip list sets how many chips the strip shows: 3, 3, 6 and 2 for the four
  // phases. Adding or removing a line also means checking the indexes passed to MoveToTipStep,
  // which clamps one past the end to the last tip.
  _opTips1 = {"<b>制作粘土条：</b>\n粘土放入水中，打浆成泥，混入碎草，搓成细条。",
              "<b>制作炉坯：</b>\n挖一个圆形浅坑，泥条围出炉壁外形，底部侧面开一个口。",
              "<b>烧制炉坯：</b>\n阳光下晾干，填充木碳，点燃烧结，取出炭灰。"};
  _opTips2 = {"利用磁石寻找含铁量高的沙砾，研磨成矿石粉。", "矿石粉与灰石粉按2:1进行混合成原料粉。",
              "将原料粉送入熔炉。"};
  _opTips3 = {"将鼓风设备通过耐热的陶管连接到熔炉上。",
              "木炭从熔炉的顶部开始装填，直到填满。",
              "点火并开始鼓风，等炉温达到一定程度就可以开始熔炼了。",
              "添加原料粉和木碳。",
              "熔点较低的一些金属和杂质就会以矿渣的形式流至炉底，在底部打开一个小口可让矿渣流出。",
              "打破熔炉，扒开不能熔化的矿渣和炭灰，就取得了白热的海棉状粗炼铁块。"};
  _opTips4 = {"白热的海棉铁块用凿和锤切分成块。", "铁块在炉内被烧至白热，然后趁热打铁，放于锻台上锤打成条或片。"};
  // Same order as iconTipIcons, since ShowIconTip uses one index for both the picture and the
  // name.
  iconTipNames = {"造炉", "选矿", "熔炼", "锻造"};
  // Unlike the tip lists, these hints run through the whole lesson under one index: 0 and 1 for
  // the sliding steps, 2 for the furnace drops, 3 for the blend, 4 to 8 for smelting and forging.
  _opTipStrings = {"上下滑动，将泥块搓成细条。",
                   "在浅坑处打圈，将泥条围出壁炉外形。",
                   "根据提示操作，完成造炉。",
                   "选取矿石粉和灰石粉混合出原料粉。",
                   "用工具在底部发光处打一个开口。",
                   "用工具打破熔炉。",
                   "用工具取出铁块。",
                   "将切好的铁块放入炉中，烧至白热取出。",
                   "放于锻台上捶打成条或者片。"};
}

// ------------------------------------------------------------------------------------------- plumbing

std::function<void()> Logic_AR_5::Alive(void (Logic_AR_5::*step)()) {
  // The callback holds a handle, not a bare pointer, so a tween that ends after this component is
  // gone does nothing.
  return [self = Handle<Logic_AR_5>(this), step] {
    if (Logic_AR_5* s = self.get()) (s->*step)();
  };
}

// For lambdas that capture this: the handle is checked before fn runs, so fn never touches a
// destroyed component.
std::function<void()> Logic_AR_5::Alive(std::function<void()> fn) {
  return [self = Handle<Logic_AR_5>(this), fn = std::move(fn)] {
    if (self) fn();
  };
}

void Logic_AR_5::ClickSound() { LessonKit::ClickSound(); }
void Logic_AR_5::Close() { LessonKit::Close(); }
void Logic_AR_5::Retry() { LessonKit::Retry(); }

void Logic_AR_5::PlaySfx(const std::string& key) { LessonKit::PlaySfx(key); }

// Stops the loop whose id Op0DragBegin stored. Step1 and Step2 call it first, so the rubbing sound
// does not run on into the next step.
void Logic_AR_5::StopRubLoop() { LessonKit::StopLoop(_soundId, kRubLoop); }

// Wires just the intro and end pads. The lesson itself starts when the intro button calls Step0;
// the other listeners are added by the step that needs them.
void Logic_AR_5::Awake() {
  if (gameDescExitBtn) gameDescExitBtn->onClick.AddListener(this, [this] { Step0(); });
  if (close) close->onClick.AddListener(this, [this] { Close(); });
  if (retry) retry->onClick.AddListener(this, [this] { Retry(); });
}

// Puts the intro pad in front with the step strip hidden; Step0 swaps the two.
void Logic_AR_5::OnEnable() {
  SetOn(iconTip, true);
  SetOn(gameDesc, true);
  SetOn(opTip, false);
  LessonKit::ShowTitlePad(true);
}

// ------------------------------------------------------------------------------------------- step strip

void Logic_AR_5::SetOpTips(const std::vector<std::string>& tips, int index) {
  // An empty list is stored but leaves the chips and the text as they were; MoveToTipStep then
  // returns early as well.
  _currentTips = tips;
  if (tips.empty()) return;
  _tipsCount = static_cast<int>(tips.size());
  // Covers whichever is longer, the new tips or the existing chips. Going from six tips to two
  // reuses chips 0 and 1 and hides chips 2 to 5.
  const int count = std::max(_tipsCount, static_cast<int>(_opTipSteps.size()));
  for (int i = 0; i < count; ++i) {
    if (i < _tipsCount) {
      if (i >= static_cast<int>(_opTipSteps.size())) {
        GameObject* chip = Templates::Instantiate(opTipStep, opTipBg ? opTipBg->transform() : nullptr);
        // Stored even if the template gave nothing, so that a chip's place in the list stays equal
        // to its step number.
        _opTipSteps.emplace_back(chip);
      }
      GameObject* chip = _opTipSteps[i].get();
      if (!chip) continue;
      // A chip still moving from the last phase stops where this layout puts it.
      tw::Kill(chip->transform());
      auto* group = chip->GetComponent<CanvasGroup>();
      if (group) tw::Kill(group);
      // Chips stand 144 apart, with the current step at the strip's left edge: for index 0 they
      // sit at 0, 144, 288. This is the anchored x; MoveToTipStep works in local x.
      if (auto* rt = chip->rectTransform()) rt->setAnchoredPosition(Vector2(static_cast<float>((i - index) * 144), 0));
      chip->transform()->SetSiblingIndex(_tipsCount - i);
      // Later steps are fainter. Three tips give 1, 0.75 and 0.5; dividing by the count plus one
      // keeps the last chip above zero.
      if (group) group->setAlpha(1.0f - static_cast<float>(i - index) / static_cast<float>(_tipsCount + 1));
      if (auto* label = chip->GetComponentInChildren<Text>(true)) label->setText("Step " + std::to_string(i + 1));
      chip->SetActive(i >= index);
    } else if (GameObject* chip = _opTipSteps[i].get()) {
      chip->SetActive(false);
    }
  }
  _tipIndex = std::clamp(index, 0, _tipsCount - 1);
  if (opTipContent) opTipContent->setText(_currentTips[_tipIndex]);
}

// Slides the chips laid out by SetOpTips so that the given step comes to the left edge. It creates
// no chips, so SetOpTips must have run for this phase.
void Logic_AR_5::MoveToTipStep(int index) {
  if (_currentTips.empty()) return;
  _tipIndex = std::clamp(index, 0, static_cast<int>(_currentTips.size()) - 1);
  const float width = opTipBg ? opTipBg->rect().width : 0.0f;
  for (int i = 0; i < static_cast<int>(_opTipSteps.size()); ++i) {
    GameObject* chip = _opTipSteps[i].get();
    if (!chip) continue;
    const int d = i - _tipIndex;
    // Chips of finished steps take these values: they slide out to the left and fade away.
    float x = -1000, alpha = 0;
    if (d >= 0) {
      // Half the width is taken off because local x counts from the strip's centre. With the
      // scene's 720 wide strip the current chip goes to -360, the same spot as anchored x 0, and
      // the next one to -216.
      x = static_cast<float>(d * 144) - width / 2;
      alpha = 1.0f - static_cast<float>(d) / static_cast<float>(_tipsCount + 1);
    }
    tw::DOLocalMoveX(chip->transform(), x, 0.3f);
    if (auto* group = chip->GetComponent<CanvasGroup>()) tw::DOFade(group, alpha, 0.3f);
  }
  if (opTipContent) opTipContent->setText(_currentTips[_tipIndex]);
}

// ------------------------------------------------------------------------------------------- icon tip, hint

void Logic_AR_5::ShowIconTip(int index) {
  // The picture and the name are checked separately, so a missing icon still leaves the name
  // updated. With an index out of range the tip is shown with its old content.
  if (iconTipImage && index >= 0 && index < static_cast<int>(iconTipIcons.size())) {
    iconTipImage->setSprite(iconTipIcons[index]);
    iconTipImage->SetNativeSize();
  }
  if (iconTipName && index >= 0 && index < static_cast<int>(iconTipNames.size()))
    iconTipName->setText(iconTipNames[index]);
  if (IconTipShowHide) IconTipShowHide->Show();
}

void Logic_AR_5::HideIconTip() {
  if (IconTipShowHide) IconTipShowHide->Hide();
}

void Logic_AR_5::ShowOpTipTex(int index) {
  // An index out of range keeps the former text, yet the bar is still shown.
  if (ppTipTex && index >= 0 && index < static_cast<int>(_opTipStrings.size())) ppTipTex->setText(_opTipStrings[index]);
  SetOn(ppTipTexBg, true);
}

void Logic_AR_5::HideOpTipTex() { SetOn(ppTipTexBg, false); }

// ------------------------------------------------------------------------------------------- phase 造炉

void Logic_AR_5::Step0() {
  ClickSound();
  SetOn(gameDesc, false);
  SetOn(opTip, true);
  SetOn(At(Ops, 0, "Ops"), true);
  _step = 0;
  SetOpTips(_opTips1, 0);
  ShowIconTip(0);
  ShowOpTipTex(0);
  // The listener ids are kept because Step1 removes these two listeners again before the second
  // handle starts to feed the same drag sum.
  if (ObjectMarkerUISync* m = model0.get()) {
    m->gameObject()->SetActive(true);
    _m0Begin = m->onDragBegin.AddListener(this, [this](Vector2 p) { Op0DragBegin(p); });
    _m0Drag = m->onDrag.AddListener(this, [this](Vector2 p) { Op0Drag(p); });
  }
  SetOn(modelCuoni, true);
  if (auto* a = At(OpAnimations, 0, "OpAnimations")) a->gameObject()->SetActive(true);
}

// Remembers the press point that Op0Drag measures from. The old loop is stopped before a new one
// starts, since _soundId can hold one id and the earlier loop could no longer be stopped.
void Logic_AR_5::Op0DragBegin(Vector2 pos) {
  op0dragBegin = pos;
  if (_step == 0 || _step == 1) {
    StopRubLoop();
    _soundId = LessonKit::PlaySfx(kRubLoop, true);
  }
}

// Adds the distance from the press point at each drag event, so the sum is not the length of the
// path. The divisors and limits in Update apply to this sum.
void Logic_AR_5::Op0Drag(Vector2 pos) { draglen += Distance(pos, op0dragBegin); }

// Acts in steps 0 and 1 alone; from step 2 on, drops, clicks and tweens move the lesson forward.
void Logic_AR_5::Update() {
  if (_step == 0) {
    // Progress runs from 0 to 1 over a drag sum of 10000. The hint hides past 1000, and at 5000
    // the clay is halfway between scale 4 and op0Scale.
    const float a = draglen / 10000.0f;
    if (a > 0.1f)
      if (auto* anim = At(OpAnimations, 0, "OpAnimations")) anim->gameObject()->SetActive(false);
    if (modelCuoni) {
      const float k = Mathf::Clamp01(a);
      modelCuoni->transform()->setLocalScale(Vector3(4) + (op0Scale - Vector3(4)) * k);
    }
    if (a >= 1) {
      // Both handles share this sum, so it must be back at zero before Step1, or the coil would
      // start partly built.
      draglen = 0;
      Step1();
    }
  } else if (_step == 1) {
    // The shader value starts at -1 and rises by 1 for every 50000 of drag: a sum of 25000 gives
    // -0.5.
    const float v = draglen / 50000.0f - 1.0f;
    if (MeshRenderer* r = luoxuanRender.get()) {
      // Reading the block back first keeps the renderer's other property values when this one is
      // written.
      r->GetPropertyBlock(_block);
      _block.SetFloat("_xianshi", v);
      r->SetPropertyBlock(_block);
    }
    // The clay shrinks as the wall grows: half of op0Scale at a sum of 25000, nothing at 50000.
    if (modelCuoni) modelCuoni->transform()->setLocalScale(op0Scale * (1.0f - Mathf::Clamp01(v + 1)));
    if (v + 1 > 0.1f)
      if (auto* anim = At(OpAnimations, 1, "OpAnimations")) anim->gameObject()->SetActive(false);
    // The coil goes on a little after the clay has vanished: 0.154 is reached at a sum of 57700.
    if (v >= 0.154f) {
      draglen = 0;
      Step2();
    }
  }
}

// Hands the dragging over from the clay handle to the pit handle. The clay model stays visible
// here, because Update shrinks it while the wall grows.
void Logic_AR_5::Step1() {
  StopRubLoop();
  _step = 1;
  MoveToTipStep(1);
  ShowOpTipTex(1);
  if (ObjectMarkerUISync* m = model0.get()) {
    m->onDragBegin.RemoveListener(_m0Begin);
    m->onDrag.RemoveListener(_m0Drag);
    m->gameObject()->SetActive(false);
  }
  SetOn(At(Ops, 0, "Ops"), false);
  SetOn(At(Ops, 1, "Ops"), true);
  // Starts from an empty block, so no value from an earlier use is carried to the wall.
  _block = MaterialPropertyBlock();
  SetOn(luoxuan, true);
  if (ObjectMarkerUISync* m = model1.get()) {
    _m1Begin = m->onDragBegin.AddListener(this, [this](Vector2 p) { Op0DragBegin(p); });
    _m1Drag = m->onDrag.AddListener(this, [this](Vector2 p) { Op0Drag(p); });
  }
  if (auto* a = At(OpAnimations, 1, "OpAnimations")) a->gameObject()->SetActive(true);
}

// Swaps the coiled wall for the furnace and opens the three drops, which have to be used in order.
void Logic_AR_5::Step2() {
  StopRubLoop();
  PlaySfx("盘泥条");
  _step = 2;
  MoveToTipStep(2);
  ShowOpTipTex(2);
  SetOn(modelCuoni, false);
  if (ObjectMarkerUISync* m = model1.get()) {
    m->onDragBegin.RemoveListener(_m1Begin);
    m->onDrag.RemoveListener(_m1Drag);
  }
  SetOn(luoxuan, false);
  SetOn(ronglu, true);
  SetOn(At(Ops, 1, "Ops"), false);
  SetOn(At(Ops, 2, "Ops"), true);
  for (int i = 0; i < static_cast<int>(moveItems.size()); ++i) {
    MoveToRect* item = At(moveItems, i, "moveItems");
    if (!item) continue;
    item->onSelected.AddListener(this, [this] {
      if (auto* a = At(OpAnimations, 2, "OpAnimations")) a->gameObject()->SetActive(false);
    });
    item->onComplete.AddListener(this, [this, i] { OnMoveItemDone(i); });
    // Everything starts locked and the first item is released after the loop; OnMoveItemDone then
    // unlocks item 1 after item 0, and item 2 after item 1.
    item->interactable = false;
  }
  if (MoveToRect* first = At(moveItems, 0, "moveItems")) first->interactable = true;
}

// Plays the effect of one furnace drop. Items 0 and 1 unlock their successor at once, without
// waiting for the tween; item 2 leads to Step3 when the shovel has finished.
void Logic_AR_5::OnMoveItemDone(int index) {
  // Locked at once: a second drop while it shrinks must not replay its effect.
  if (MoveToRect* item = At(moveItems, index, "moveItems")) {
    item->interactable = false;
    LessonKit::ShrinkAway(item->transform());
  }
  PlaySfx("拖动正确");
  switch (index) {
    case 0:
      if (GameObject* m = mutan.get()) {
        Place(m, {-0.89f, 4.55f, 16.3f}, {0, -74.49f, -73.53f});
        m->SetActive(true);
        tw::DOLocalMove(m->transform(), {0.18f, 2.29f, 16.3f}, 0.5f);
      }
      if (MoveToRect* next = At(moveItems, 1, "moveItems")) next->interactable = true;
      PlaySfx("装炭");
      break;
    case 1:
      SetOn(fire, true);
      SetOn(smoke, true);
      if (fire) {
        Place(fire->gameObject(), {0.12f, 1, 15.63f}, {-90, 0, 0});
        tw::DOLocalMove(fire->transform(), {0.12f, 1.51f, 15.63f}, 2);
      }
      if (smoke) {
        Place(smoke->gameObject(), {0.07f, 2.01f, 16.03f}, {-90, 0, 0});
        tw::DOLocalMove(smoke->transform(), {0.07f, 3.47f, 16.03f}, 2);
      }
      if (MoveToRect* next = At(moveItems, 2, "moveItems")) next->interactable = true;
      PlaySfx("火燃烧");
      break;
    case 2: {
      SmokeDie();
      PlaySfx("铲炭灰");
      GameObject* shovel = tieqiao.get();
      if (!shovel) {
        // Without the shovel there is no sequence to call Step3, so it is called here.
        Debug::LogError("Logic_AR_5: tieqiao is missing in the scene");
        Step3();
        break;
      }
      Place(shovel, {1.89f, 4.91f, 16.59f}, {44.976f, 225.099f, -15.54f}, 0);
      shovel->SetActive(true);
      Transform* t = shovel->transform();
      // Lasts 2.1 s: grow 0.3, dig 0.5, lift 0.5, drift 0.5, shrink 0.3. Join runs the turn
      // alongside the move before it, and the ash appears at 0.8 s, when the shovel is at its
      // lowest.
      auto seq = tw::NewSequence();
      seq.Append(tw::DOScale(t, 3.0f, 0.3f));
      seq.Append(tw::DOLocalMove(t, {1.14f, 3.43f, 16.59f}, 0.5f));
      seq.Join(tw::DOLocalRotate(t, {26.82f, 237.09f, -0.957f}, 0.5f));
      seq.AppendCallback(Alive([this] { SetOn(hui, true); }));
      seq.Append(tw::DOLocalMove(t, {-0.3f, 4.64f, 16.59f}, 0.5f));
      seq.Join(tw::DOLocalRotate(t, {11.594f, 242.105f, 6.461f}, 0.5f));
      seq.Append(tw::DOLocalMove(t, {-0.339f, 4.64f, 16.59f}, 0.5f));
      seq.Append(tw::DOScale(t, 0.0f, 0.3f));
      seq.AppendCallback(Alive(&Logic_AR_5::Step3));
      seq.SetTarget(shovel);
      break;
    }
    default:
      break;
  }
}

// Also called where the fire may already be out, since switching the effects off twice changes
// nothing.
void Logic_AR_5::SmokeDie() {
  SetOn(fire, false);
  SetOn(smoke, false);
}

// ------------------------------------------------------------------------------------------- phase 选矿

void Logic_AR_5::Step3() {
  // Clears what the kiln firing left in the furnace, then shows the first of three sub-pads:
  // magnet, blend, powder.
  _step = 3;
  SetOpTips(_opTips2, 0);
  ShowIconTip(1);
  HideOpTipTex();
  SetOn(mutan, false);
  SmokeDie();
  SetOn(tieqiao, false);
  SetOn(ronglu, true);
  SetOn(At(Ops, 2, "Ops"), false);
  SetOn(At(Ops, 3, "Ops"), true);
  SetOn(step30p, true);
  SetOn(step31p, false);
  SetOn(step32p, false);
  if (MoveToRect* mag = step3Mag.get()) {
    mag->onComplete.AddListener(this, [this] {
      PlaySfx("吸铁石");
      if (step3Mag) {
        step3Mag->interactable = false;
        LessonKit::ShrinkAway(step3Mag->transform());
      }
      SetOn(step30pDown, false);
      // Waits for the upper half to slide to the centre, 0.5 s, before the blend pad replaces this
      // one; without that half it runs directly.
      auto done = Alive([this] {
        SetOn(step30p, false);
        SetOn(step31p, true);
        MoveToTipStep(1);
        ShowOpTipTex(3);
      });
      if (step30pUp) tw::DOLocalMove(step30pUp->transform(), {0, 0, 0}, 0.5f).OnComplete(done);
      else done();
    });
  }
  // Must come before the DoBlend call below, which writes the labels and, at 1:1, leaves the next
  // button disabled.
  step3Num0 = step3Num1 = 1;
  struct Counter {
    Handle<Button> button;
    int* value;
    int by;
  };
  // One handler serves the four buttons: each entry names the count it changes and by how much.
  // The count may leave its range for a moment, and DoBlend brings it back: minus at 1 gives 0,
  // then 1 again.
  for (Counter c : {Counter{step3add0, &step3Num0, 1}, Counter{step3sub0, &step3Num0, -1},
                    Counter{step3add1, &step3Num1, 1}, Counter{step3sub1, &step3Num1, -1}}) {
    if (!c.button) continue;
    c.button->onClick.AddListener(this, [this, value = c.value, by = c.by] {
      ClickSound();
      *value += by;
      DoBlend();
    });
  }
  DoBlend();
  if (step3next) step3next->onClick.AddListener(this, [this] { NextStep(); });
}

// Brings the two counts into 1 to 10, which also keeps the division below from meeting a zero,
// then refreshes the labels, the picture and the next button.
void Logic_AR_5::DoBlend() {
  step3Num0 = std::clamp(step3Num0, 1, 10);
  step3Num1 = std::clamp(step3Num1, 1, 10);
  if (step3num0) step3num0->setText(Format("{0}份", step3Num0));
  if (step3num1) step3num1->setText(Format("{0}份", step3Num1));
  const float b = static_cast<float>(step3Num0) / static_cast<float>(step3Num1);
  // Maps the ratio to 0 to 2 with the wanted 2:1 at exactly 1. Below it the value is half the
  // ratio, so 1:1 gives 0.5; above it the slope is 0.125, so 6:1 gives 1.5 and 10:1 gives 2.
  const float blend = b < 2 ? Mathf::Clamp(b * 0.5f, 0.0f, 1.0f) : Mathf::Clamp(1 + (b - 2) * 0.125f, 1.0f, 2.0f);
  if (Image* img = step3blendImage.get()) {
    // The picture's own material: the shared default UI material must not change.
    if (!img->hasOwnMaterial()) img->setMaterial(std::make_shared<Material>(*img->material()));
    img->material()->SetFloat("_hunhe1", blend);
  }
  // Exactly 2:1, in whole portions (no rounding of the quotient).
  if (step3next) step3next->setInteractable(step3Num0 == 2 * step3Num1);
}

// Reached when the blend is 2:1, as DoBlend keeps the button disabled otherwise. Hiding step31p
// takes the button away with it.
void Logic_AR_5::NextStep() {
  ClickSound();
  SetOn(step30p, false);
  SetOn(step31p, false);
  SetOn(step32p, true);
  MoveToTipStep(2);
  HideOpTipTex();
  if (step32Move) step32Move->onComplete.AddListener(this, [this] { ShowKnowlodge(); });
}

void Logic_AR_5::ShowKnowlodge() {
  // The powder stays where it landed, locked: dropping it again would wire the next button twice.
  if (step32Move) step32Move->interactable = false;
  PlaySfx("拖动正确");
  ClickSound();
  SetOn(knowladge, true);
  if (knowladgeNext) knowladgeNext->onClick.AddListener(this, [this] { Step4(); });
}

// ------------------------------------------------------------------------------------------- phases 熔炼, 锻造

MoveToRect* Logic_AR_5::Drop(int k) const { return At(step4padmoverects, k, "step4padmoverects"); }

// Pads are numbered apart from the drops: pad 3 holds drops 3 and 4, pad 5 holds 6 and 7, pad 7
// holds 9 and 10. A negative number skips that side, as when Step4 has no pad to close.
void Logic_AR_5::ShowPad(int on, int off) {
  if (off >= 0) SetOn(At(step4pads, off, "step4pads"), false);
  if (on >= 0) SetOn(At(step4pads, on, "step4pads"), true);
}

// Removes the listeners of a drop whose step is over, the ones Arm added included.
void Logic_AR_5::Clear(int k) {
  if (MoveToRect* d = Drop(k)) {
    d->onSelected.RemoveAllListeners();
    d->onComplete.RemoveAllListeners();
  }
}

// Prepares drop k for one step: shows the hint, hides it again once the drop is picked up, and on
// landing locks the drop, shrinks it and runs the effect. The effect has to lead to the next step
// itself, except for drops 3 and 4.
void Logic_AR_5::Arm(int k, std::function<void()> effect, bool withSelected) {
  if (auto* a = At(OpAnimations, 4, "OpAnimations")) a->gameObject()->SetActive(true);
  MoveToRect* d = Drop(k);
  if (!d) return;
  if (withSelected)
    d->onSelected.AddListener(this, [this] {
      if (auto* a = At(OpAnimations, 4, "OpAnimations")) a->gameObject()->SetActive(false);
    });
  d->onComplete.AddListener(this, [this, k, effect = std::move(effect)] {
    PlaySfx("拖动正确");
    // Locked at once: a second drop while it shrinks must not replay its effect.
    if (MoveToRect* item = Drop(k)) {
      item->interactable = false;
      // These two share a step, so each reports to Step44 when its shrink ends, and Step44 goes on
      // once both have landed.
      const bool pair = k == 3 || k == 4;
      LessonKit::ShrinkAway(item->transform(), pair ? Alive(&Logic_AR_5::Step44) : std::function<void()>());
    }
    if (effect) effect();
  });
}

// Opens smelting with the pipe pulsing as the target until the blower is dropped.
void Logic_AR_5::Step4() {
  ClickSound();
  _step = 4;
  SetOpTips(_opTips3, 0);
  ShowIconTip(2);
  HideOpTipTex();
  SetOn(ronglu, true);
  SetOn(At(Ops, 3, "Ops"), false);
  SetOn(At(Ops, 4, "Ops"), true);
  if (taoguanHighter) taoguanHighter->PulseOn();
  ShowPad(0, -1);
  Arm(0, [this] {
    if (taoguanHighter) taoguanHighter->PulseOff();
    PlaySfx("安装");
    GameObject* blower = gufengji.get();
    if (!blower) {
      Step41();
      return;
    }
    Place(blower, {-11, -5, 7.47f}, {0, 153.3f, 0}, 3);
    blower->SetActive(true);
    tw::DOLocalMove(blower->transform(), {-3.81f, -5.09f, 11.32f}, 1);
    tw::DOLocalRotate(blower->transform(), {0, -183.4f, 0}, 1);
    // The blower already has scale 3, so this tween changes nothing to see and serves as a timer:
    // Step41 comes at 1.5 s, half a second after the blower has arrived.
    tw::DOScale(blower->transform(), 3.0f, 1.5f).OnComplete(Alive(&Logic_AR_5::Step41));
  });
}

// Brings back the charcoal that Step3 hid, placed again above the furnace, and goes on when its
// 0.5 s fall ends.
void Logic_AR_5::Step41() {
  ShowPad(1, 0);
  MoveToTipStep(1);
  Clear(0);
  Arm(1, [this] {
    PlaySfx("装炭");
    GameObject* m = mutan.get();
    if (!m) {
      Step42();
      return;
    }
    Place(m, {-0.89f, 4.55f, 16.3f}, {0, -74.49f, -73.53f});
    m->SetActive(true);
    tw::DOLocalMove(m->transform(), {0.18f, 2.29f, 16.3f}, 0.5f).OnComplete(Alive(&Logic_AR_5::Step42));
  });
}

// Starts the blower and the fire together; the smoke's 2 s rise decides when Step43 comes.
void Logic_AR_5::Step42() {
  ShowPad(2, 1);
  MoveToTipStep(2);
  Clear(1);
  Arm(2, [this] {
    PlaySfx("鼓风");
    if (gufengji)
      if (auto* anim = gufengji->GetComponent<Animator>()) anim->Play("Chui");
    SetOn(fire, true);
    SetOn(smoke, true);
    if (fire) {
      Place(fire->gameObject(), {0.12f, 1, 15.63f}, {-90, 0, 0});
      tw::DOLocalMove(fire->transform(), {0.12f, 1.51f, 15.63f}, 2);
    }
    if (!smoke) {
      Step43();
      return;
    }
    Place(smoke->gameObject(), {0.07f, 2.01f, 16.03f}, {-90, 0, 0});
    tw::DOLocalMove(smoke->transform(), {0.07f, 3.47f, 16.03f}, 2).OnComplete(Alive(&Logic_AR_5::Step43));
  });
}

void Logic_AR_5::Step43() {
  ShowPad(3, 2);
  MoveToTipStep(3);
  PlaySfx("火燃烧");
  Clear(2);
  // Drops 3 and 4 can land in either order. Their effects just play a sound, because Arm makes the
  // call to Step44.
  Arm(3, [this] { PlaySfx("装炭"); });
  Arm(4, [this] { PlaySfx("装原料粉"); }, /*withSelected=*/false);
}

void Logic_AR_5::Step44() {
  MoveToRect* d3 = Drop(3);
  MoveToRect* d4 = Drop(4);
  // The first of the two shrinks to finish waits for the other; when both landed within one shrink, the
  // second finish must not open the step again.
  if (!d3 || !d4 || !d3->isComplete || !d4->isComplete || _slagStepOpened) return;
  // Set before anything else, so a second call from the other shrink returns at the check above.
  _slagStepOpened = true;
  ShowPad(4, 3);
  MoveToTipStep(4);
  HideOpTipTex();
  ShowOpTipTex(4);
  Clear(3);
  Clear(4);
  if (liuchuHighter) liuchuHighter->PulseOn();
  Arm(5, [this] {
    PlaySfx("锤子");
    if (GameObject* hammer = tiechui.get()) {
      Place(hammer, {3.455f, -4.91f, 14.893f}, {-19.402f, -255.535f, 89.298f}, 3);
      hammer->SetActive(true);
    }
    SpriteRenderer* slag = liuchu.get();
    if (!slag) {
      Step45();
      return;
    }
    slag->gameObject()->SetActive(true);
    // The getter and setter below hold this same material by value, so it lives as long as the
    // tween. The value runs from -1 to 0 in one second, and then Step45 follows.
    auto mat = slag->material();
    mat->SetFloat("_xianshi", -1);
    tw::To(slag, [mat] { return mat->GetFloat("_xianshi"); }, [mat](float v) { mat->SetFloat("_xianshi", v); }, 0.0f,
           1.0f)
        .OnComplete(Alive(&Logic_AR_5::Step45));
  });
}

void Logic_AR_5::Step45() {
  SetOn(tiechui, false);
  if (liuchuHighter) liuchuHighter->PulseOff();
  ShowPad(5, 4);
  MoveToTipStep(5);
  HideOpTipTex();
  ShowOpTipTex(5);
  Clear(5);
  // Drop 7 is on the same pad as drop 6 but has to wait: the iron can be taken out only after
  // Step46 has put the broken furnace in place.
  if (MoveToRect* d7 = Drop(7)) d7->interactable = false;
  Arm(6, [this] {
    PlaySfx("锤子");
    SmokeDie();
    GameObject* hammer = tiechui.get();
    if (!hammer) {
      Step46();
      return;
    }
    Place(hammer, {0.35f, -0.1f, 11.84f}, {-19.402f, -207.06f, 89.298f}, 4);
    hammer->SetActive(true);
    tw::DOLocalMove(hammer->transform(), {0.35f, -2.54f, 11.84f}, 1).OnComplete(Alive(&Logic_AR_5::Step46));
  });
}

// Replaces the whole furnace with the broken one and its slag, and clears away the blower, hammer
// and charcoal. Pad 5 stays open, since drop 7 is on it.
void Logic_AR_5::Step46() {
  SetOn(gufengji, false);
  SetOn(tiechui, false);
  SmokeDie();
  SetOn(mutan, false);
  SetOn(posui, true);
  SetOn(rongyan, true);
  SetOn(ronglu, false);
  HideOpTipTex();
  ShowOpTipTex(6);
  if (MoveToRect* d7 = Drop(7)) d7->interactable = true;
  Arm(7, [this] {
    GameObject* tongs = tieqian.get();
    if (!tongs) {
      Step51();
      return;
    }
    Place(tongs, {-6.74f, -0.45f, 12.61f}, {-6.21f, 48.345f, -17.007f}, 5);
    tongs->SetActive(true);
    // Remembers the iron's parent before the tongs take it; Step51 uses it to put the piece back.
    if (tiekuai) model = tiekuai->transform()->parent();
    Transform* t = tongs->transform();
    // Takes 1.6 s: the tongs reach in, the iron becomes their child and is carried out, the stones
    // replace the broken furnace, and the tongs return to the pick-up point. Step51 therefore
    // releases the iron where it was gripped.
    auto seq = tw::NewSequence();
    seq.Append(tw::DOLocalMove(t, {-1.6f, -1.859f, 12.41f}, 0.5f));
    seq.AppendCallback(Alive([this] {
      if (tiekuai && tieqian) {
        tiekuai->transform()->SetParent(tieqian->transform(), true);
        tiekuai->SetActive(true);
      }
    }));
    seq.Append(tw::DOLocalMove(t, {-6.74f, -0.45f, 12.61f}, 0.5f));
    seq.AppendInterval(0.1f);
    seq.AppendCallback(Alive([this] {
      SetOn(shitou, true);
      SetOn(posui, false);
    }));
    seq.Append(tw::DOLocalMove(t, {-1.6f, -1.859f, 12.41f}, 0.5f));
    seq.AppendCallback(Alive(&Logic_AR_5::Step51));
    seq.SetTarget(tongs);
  });
}

void Logic_AR_5::Step51() {
  // Has to come before the tongs are switched off, or the iron would disappear with them as their
  // child.
  if (tiekuai && model) tiekuai->transform()->SetParent(model.get(), true);
  SetOn(tieqian, false);
  ShowPad(6, 5);
  SetOpTips(_opTips4, 0);
  ShowIconTip(3);
  HideOpTipTex();
  Arm(8, [this] {
    PlaySfx("锤凿");
    GameObject* chisel = tiezao.get();
    if (GameObject* hammer = tiechui.get()) {
      Place(hammer, {0.761f, 1.214f, 12.46f}, {76.39301f, -41.065f, 70.089f}, 4);
      hammer->SetActive(true);
      if (auto* anim = hammer->GetComponent<Animation>()) anim->Play("tiechui2");
    }
    SetOn(tiekuai2, true);
    if (!chisel) {
      // Same wait as the chisel's tween below, a 2 s delay plus a 0.3 s shrink, so the hammer clip
      // gets equal time with or without the chisel.
      Invoke("Step52", 2.3f, [this] { Step52(); });
      return;
    }
    Place(chisel, {0.332f, -0.226f, 13.41f}, {-454.397f, 0, 90}, 3);
    chisel->SetActive(true);
    tw::DOScale(chisel->transform(), 0.0f, 0.3f).SetDelay(2).OnComplete(Alive(&Logic_AR_5::Step52));
  });
}

// Puts the cut piece in place of the bloom, clears the tools and brings in the reheating furnace.
void Logic_AR_5::Step52() {
  SetOn(tiekuai, false);
  SetOn(tiezao, false);
  SetOn(tiechui, false);
  SetOn(rl_lz, true);
  // The field is used again, now for the cut piece: in this scene its parent is duantai, not the
  // Model root. Step53 returns the piece there.
  if (tiekuai2) model = tiekuai2->transform()->parent();
  ShowPad(7, 6);
  MoveToTipStep(1);
  ShowOpTipTex(7);
  // Hammering waits on the same pad until Step53, when the piece is back from the fire.
  if (MoveToRect* d10 = Drop(10)) d10->interactable = false;
  Arm(9, [this] {
    GameObject* tongs = tieqian.get();
    if (!tongs) {
      Step53();
      return;
    }
    Place(tongs, {-1.6f, -1.859f, 12.61f}, {-6.21f, 48.345f, -17.007f}, 5);
    tongs->SetActive(true);
    if (tiekuai2) tiekuai2->transform()->SetParent(tongs->transform(), true);
    Transform* t = tongs->transform();
    // The tongs carry the piece into the furnace, hold it there for half a second and bring it
    // back to the start, 1.5 s in all.
    auto seq = tw::NewSequence();
    seq.Append(tw::DOLocalMove(t, {-1.6f, -1.859f, 15.81f}, 0.5f));
    seq.AppendInterval(0.5f);
    seq.Append(tw::DOLocalMove(t, {-1.6f, -1.859f, 12.61f}, 0.5f));
    seq.AppendCallback(Alive(&Logic_AR_5::Step53));
    seq.SetTarget(tongs);
  });
}

// Frees the piece from the tongs before they are hidden, as Step51 does, then unlocks the last
// drop.
void Logic_AR_5::Step53() {
  if (tiekuai2 && model) tiekuai2->transform()->SetParent(model.get(), true);
  SetOn(tieqian, false);
  SetOn(rl_lz, true);
  HideOpTipTex();
  ShowOpTipTex(8);
  if (MoveToRect* d10 = Drop(10)) d10->interactable = true;
  Arm(10, [this] {
    PlaySfx("打铁");
    if (GameObject* hammer = tiechui.get()) {
      Place(hammer, {0.4f, -0.86f, 12.61f}, {76.39301f, -41.065f, 70.089f}, 4);
      hammer->SetActive(true);
      if (auto* anim = hammer->GetComponent<Animation>()) anim->Play("tiechui2");
    }
    if (!tiekuai2) {
      End();
      return;
    }
    // The piece is flattened to 0.3 of its height and stretched to twice its length over 2 s while
    // the hammer clip plays; the end of this tween closes the lesson.
    tw::DOScale(tiekuai2->transform(), Vector3(2, 0.3f, 1), 2).OnComplete(Alive(&Logic_AR_5::End));
  });
}

// The last step: what happens next is up to the close and retry buttons wired in Awake.
void Logic_AR_5::End() {
  ClickSound();
  LessonKit::ShowTitlePad(false);
  SetOn(gameEnd, true);
}
