/*
 * Steers the dive from pointer input to moving scene objects. Update reads press and release,
 * Swipe turns the distance into a new TheCurrentLevel, and CameraDive sends camera, submarine,
 * depth label and progress bar to that level's entry in SubmarineDiveDataArr. Taps arrive
 * separately from MarineFishItem through the static Instance and light markers, which JudgeExit
 * later reads back from the scene as the record of what was found. SubmarineDiveDataArr must be
 * filled before the first swipe, or no dive starts.
 */
#include "exhibits/deep_sea/DeepInsideMgr.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"

using engine::Vector3;

namespace {

struct Creature {
  const char* name;
  const char* marker;
};
// MarkerOf and JudgeExit share this table, so a creature added here is also required by the finish
// check and needs a marker object of that name in the scene.
constexpr Creature kCreatures[] = {
    {"帝企鹅", "QiEr_Show"},        {"蓝鲸", "MoXiangJing_Show"},      {"独角鲸", "DuJiaoJing_Show"},
    {"欧氏尖吻鲛", "OShi_Show"}, {"玻璃章鱼", "BoLiZhangYu_Show"},
};

}  // namespace

std::string DeepInsideMgr::MarkerOf(const std::string& name) {
  for (const auto& c : kCreatures)
    if (name == c.name) return c.marker;
  return "";
}

void DeepInsideMgr::Awake() { Instance = engine::Handle<DeepInsideMgr>(this); }

void DeepInsideMgr::Start() {
  if (auto* sub = SubmarineDive.get()) animator = sub->gameObject()->GetComponent<engine::Animator>();
  HideAllDetails();
  WireStandardButtons();
  engine::Handle<DeepInsideMgr> self(this);
  OnClick("JudgeExit", [self] {
    if (self) self->JudgeExit();
  });
  JinDu_Tiao = Find<engine::RectTransform>("JinDu_Tiao");
  FlowPathFun();
  AddButtonAudio();
}

void DeepInsideMgr::RunStep(int step) {
  switch (step) {
    case 0: ShowPage("page_1_Interact"); break;
    case 1:
      isCameraDive = false;
      ShowLastPage("GameVictory", true);
      break;
    default: break;
  }
}

void DeepInsideMgr::Update() { OnDrop(); }

void DeepInsideMgr::OnDrop() {
  if (!isCameraDive) return;
  if (engine::Input::GetMouseButtonDown(0)) {
    const Vector3 p = engine::Input::mousePosition();
    vector2 = {p.x, p.y};
  }
  if (engine::Input::GetMouseButtonUp(0)) Swipe(engine::Input::mousePosition().y - vector2.y);
}

void DeepInsideMgr::Swipe(float dy) {
  // Less than 10 pixels of travel is a tap, not a swipe, so tapping a creature does not change the
  // level.
  if (std::fabs(dy) < 10) return;
  const int last = static_cast<int>(SubmarineDiveDataArr.size()) - 1;
  if (dy < 100) {
    if (TheCurrentLevel + 1 <= last) {
      if (auto* card = Page("MarineFishIntroduce")) card->HideContinue();
    }
    // With no levels last is -1; the inner max keeps the upper bound at 0, since std::clamp is
    // undefined when its bounds are reversed.
    TheCurrentLevel = std::clamp(TheCurrentLevel + 1, 0, std::max(last, 0));
  } else {
    if (auto* card = Page("MarineFishIntroduce")) card->HideContinue();
    TheCurrentLevel = std::clamp(TheCurrentLevel - 1, 0, std::max(last, 0));
  }
  CameraDive();
}

void DeepInsideMgr::CameraDive() {
  const int level = TheCurrentLevel;
  if (level < 0 || level >= static_cast<int>(SubmarineDiveDataArr.size())) return;
  const SubmarineDiveData& data = SubmarineDiveDataArr[level];
  if (auto* a = animator.get()) a->setEnabled(true);
  engine::Transform* cam = TargetCamera.get();
  engine::Transform* sub = SubmarineDive.get();
  if (!cam || !sub) {
    engine::Debug::LogError("DeepInsideMgr: no camera rig or submarine");
    return;
  }
  // The camera may pass within reach of this level while a dive to another one still runs (a swipe back
  // mid-way): that dive is replaced, or camera, submarine, label and level would end up disagreeing.
  const bool running = Tweener_1.IsActive() || Tweener_2.IsActive() || Tweener_3.IsActive();
  if (engine::Distance(cam->localPosition(), data.CameraPos) <= 1 && (!running || diveLevel_ == level)) return;

  Tweener_1.Kill();
  Tweener_2.Kill();
  Tweener_3.Kill();
  // Remembered for the test above: if a dive from level 2 to 3 is turned back at once, the camera
  // is still within 1 of level 2, but diveLevel_ is 3, so the new dive goes ahead.
  diveLevel_ = level;
  Tweener_1 = engine::tw::DOLocalMove(cam, data.CameraPos, kCameraTime);
  engine::Handle<DeepInsideMgr> self(this);
  Tweener_3 = engine::tw::To(
      this, [this] { return DeepV; },
      [this](float v) {
        DeepV = v;
        if (auto* label = Find<engine::TextMeshLabel>("SeaDeep")) label->setText(fmt::format("{}m", std::lround(v)));
      },
      data.DeepV, kDiveTime);
  // The card waits for the submarine, which takes 5 s, not for the camera, which is there after 3
  // s. Below kCardLevel nothing opens on arrival.
  Tweener_2 = engine::tw::DOLocalMove(sub, data.SubmarinePos, kDiveTime).OnComplete([self, level] {
    if (!self || level < kCardLevel) return;
    if (auto* card = self->Page("MarineFishIntroduce")) card->ShowContinue();
    if (auto* own = self->SubmarineDiveDataArr[level].showHide.get()) own->ShowContinue();
  });

  const int last = static_cast<int>(SubmarineDiveDataArr.size()) - 1;
  if (auto* done = Page("WanCheng_Plane")) {
    if (level == last)
      done->ShowContinue();
    else
      done->HideContinue();
  }
  // 13 is the index of the scene's last level: level 0 gives a width of 10, level 13 gives 156. A
  // different number of levels needs a different divisor.
  if (auto* bar = JinDu_Tiao.get()) bar->setSizeDelta({level / 13.0f * 146 + 10, 8});
}

void DeepInsideMgr::_CameraDive() {
  if (TheCurrentLevel < 0 || TheCurrentLevel >= static_cast<int>(SubmarineDiveDataArr.size())) return;
  const SubmarineDiveData& data = SubmarineDiveDataArr[TheCurrentLevel];
  if (auto* cam = TargetCamera.get()) cam->setLocalPosition(data.CameraPos);
  if (auto* sub = SubmarineDive.get()) sub->setLocalPosition(data.SubmarinePos);
}

void DeepInsideMgr::HideAllDetails() {
  for (auto& t : MarineFishTans)
    if (auto* p = t.get()) p->gameObject()->SetActive(false);
}

// The card opens only when the creature belongs to the current level, while the marker lights at
// any level: tapping the level 13 creature at level 0 counts as found but shows no card.
void DeepInsideMgr::MarineFishIntroduce(const std::string& MarineFishName) {
  if (TheCurrentLevel >= 0 && TheCurrentLevel < static_cast<int>(SubmarineDiveDataArr.size())) {
    SubmarineDiveData& data = SubmarineDiveDataArr[TheCurrentLevel];
    if (data.MarineFishName == MarineFishName) {
      HideAllDetails();
      for (auto& t : data.MarineFish)
        if (auto* p = t.get()) p->gameObject()->SetActive(true);
      ShowPageContinue("MarineFishIntroduce");
      ShowPageContinue("MarineFishIntroduce_Bg");
      if (auto* own = data.showHide.get()) own->ShowContinue();
    }
  }
  const std::string marker = MarkerOf(MarineFishName);
  if (!marker.empty()) ShowPageContinue(marker);
}

// A marker counts as found when it is active in the hierarchy, so markers must start hidden. The
// first one that is not active ends the check with the hint, and the flow does not move on.
void DeepInsideMgr::JudgeExit() {
  for (const auto& c : kCreatures) {
    auto* m = TransformHelper::TavoFindChild(transform(), c.marker);
    if (!m || !m->gameObject()->activeInHierarchy()) {
      ShowPageContinue("JudgeTiShi");
      return;
    }
  }
  FlowPathFun();
}

void MarineFishItem::OnPointerClick(engine::PointerEventData&) {
  engine::Debug::Log(MaringFishName);
  if (auto* mgr = DeepInsideMgr::Instance.get())
    mgr->MarineFishIntroduce(MaringFishName);
  else
    engine::Debug::LogError("MarineFishItem: no dive controller");
}
