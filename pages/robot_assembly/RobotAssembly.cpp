/*
 * Carries the page from loose parts to a saved photo. A dropped part measures its distance to
 * target rectangles, shows its counterpart on the robot and raises the shared counter `num`; the
 * fourth fit calls HideBg, which swaps the assembled robot for the animated one. Five step buttons
 * then follow one another, and the last opens the end panel. The static `CanDrag` locks the parts
 * until the title is closed. Parts and buttons are matched by index, so their order in the scene
 * matters.
 */
#include "pages/robot_assembly/RobotAssembly.h"

#include <iterator>
#include <memory>

#include "engine/core/File.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Textures.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/util/Format.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;
using pagekit::Child;

namespace {

using scene_refs::SetOn;

// Order and spelling both count: ButtonClick chooses by object name and ShowButton by index, so
// `buttons` must list the objects in this order. Awake checks only how many there are.
constexpr const char* kStepNames[AR_24_Contro::kParts + 1] = {"Start", "Dance", "Photo", "TakePhoto", "Complete"};

}  // namespace

// ---------------- controller ----------------

void AR_24_Contro::Awake() {
  ResetUI();
  title_ = pagekit::TitlePop::Bouncing(pop_title ? pop_title->GetComponent<Image>() : nullptr, Child(pop_title.get(), 0), kTitleAlpha);

  Handle<AR_24_Contro> self(this);
  // The close button is found by position, as the second child of the title's first child.
  Transform* close = Child(Child(pop_title.get(), 0), 1);
  if (Button* b = close ? close->GetComponent<Button>() : nullptr)
    b->onClick.AddListener([self] {
      if (AR_24_Contro* c = self.get()) {
        c->PopTitle(true);
        // Dragging opens with the press itself and does not wait for the close callback.
        CanDrag = true;
      }
    });
  else Debug::LogError("AR_24_Contro: no title close button in the scene");

  if (buttons.size() != std::size(kStepNames))
    Debug::LogError("AR_24_Contro: " + std::to_string(buttons.size()) + " step buttons in the scene, not " +
                    std::to_string(std::size(kStepNames)));
  // All step buttons start hidden; HideBg shows the first one after the last part is fitted.
  for (auto& h : buttons) {
    Button* b = h.get();
    if (!b) continue;
    b->gameObject()->SetActive(false);
    const std::string name = b->gameObject()->name();
    b->onClick.AddListener([self, name] {
      if (AR_24_Contro* c = self.get()) c->ButtonClick(name);
    });
  }
  num = 0;
}

void AR_24_Contro::Start() { PopTitle(false); }

// `num` and `CanDrag` are static and outlive the controller. Without this reset a second visit
// would begin with the old count and with parts that move while the title is still up.
void AR_24_Contro::ResetUI() {
  animator = danceRobot ? danceRobot->GetComponent<Animator>() : nullptr;
  if (Animator* a = animator.get()) a->Play("Static");
  num = 0;
  CanDrag = false;
  SetOn(danceRobot.get(), false);
  SetOn(robot.get(), true);
}

// The backdrop is made transparent before either direction. When closing, the title is deactivated
// in the callback, since doing it at once would cut the animation off.
void AR_24_Contro::PopTitle(bool playBack) {
  if (Image* img = title_.backdrop.get()) img->setColor(Color::clear());
  if (!playBack) {
    title_.Open();
    return;
  }
  Handle<RectTransform> pop = pop_title;
  title_.Close([pop] {
    if (RectTransform* p = pop.get()) p->gameObject()->SetActive(false);
  });
}

// An index outside the list is ignored, so a scene with too few buttons just does not show that
// step.
void AR_24_Contro::ShowButton(int i, bool on) {
  if (i >= 0 && i < static_cast<int>(buttons.size())) SetOn(buttons[i] ? buttons[i]->gameObject() : nullptr, on);
}

// Runs as a chain: the tip slides out in 0.35 s, the dancer replaces the robot and moves forward
// in another 0.35 s, and then the start button appears, about 0.7 s in all.
void AR_24_Contro::HideBg() {
  if (SpriteRenderer* s = spr.get()) tw::DOFade(s, 0, 0.5f).SetEase(tw::Ease::Linear);
  if (auto* g = canvasGroup ? canvasGroup->GetComponent<CanvasGroup>() : nullptr) g->setAlpha(0);
  SetOn(anim.get(), false);
  SetOn(elements ? elements->gameObject() : nullptr, false);
  Handle<AR_24_Contro> self(this);
  // Kept as one callable so that a scene without a tip still reaches the dancer, only without the
  // first wait.
  auto stepForward = [self] {
    AR_24_Contro* c = self.get();
    if (!c) return;
    SetOn(c->robot.get(), false);
    GameObject* dancer = c->danceRobot.get();
    if (!dancer) return;
    dancer->SetActive(true);
    tw::DOMoveZ(dancer->transform(), kForwardZ, 0.35f).SetEase(tw::Ease::Linear).OnComplete([self] {
      if (AR_24_Contro* c = self.get()) c->ShowButton(0, true);
    });
  };
  if (RectTransform* t = tip.get()) tw::DOAnchorPosX(t, kTipHiddenX, 0.35f).SetEase(tw::Ease::Linear).OnComplete(stepForward);
  else stepForward();
}

void AR_24_Contro::ButtonClick(const std::string& name) {
  Animator* a = animator.get();
  if (name == "Start") {
    PlaySound("启动机器人");
    if (a) a->Play("Idle", 0, 0);
    ShowButton(0, false);
    ShowButton(1, true);
  } else if (name == "Dance") {
    if (a) a->Play("Dance", 0, 0);
    ShowButton(1, false);
    ShowButton(2, true);
  } else if (name == "Photo") {
    ShowButton(2, false);
    if (a) a->Play("Photo", 0, 0);
    if (GameObject* dancer = danceRobot.get()) {
      // Scale and move both last 0.35 s, so the callback on the move alone marks the end of both.
      Handle<AR_24_Contro> self(this);
      tw::DOScale(dancer->transform(), kPhotoScale, 0.35f).SetEase(tw::Ease::Linear);
      tw::DOMove(dancer->transform(), kPhotoPos, 0.35f).SetEase(tw::Ease::Linear).OnComplete([self] {
        if (AR_24_Contro* c = self.get()) c->ShowButton(3, true);
      });
    }
  } else if (name == "TakePhoto") {
    Debug::Log("按下拍照键");
    StartCoroutine(CaptureByRect(Rect{0, 0, float(Screen::width()), float(Screen::height())}, kPhotoFile),
                   "CaptureByRect");
  } else if (name == "Complete") {
    ShowButton(4, false);
    if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
    else Debug::LogError("AR_24_Contro: no end panel in the scene");
  }
}

// The parameters are taken by value because the coroutine outlives the call: `mFileName` is used
// after the wait, when a reference to the caller's temporary would dangle.
Routine AR_24_Contro::CaptureByRect(Rect mRect, std::string mFileName) {
  // Hidden before the frame is drawn, so the photo never shows it.
  ShowButton(3, false);
  // The pixels are read at the end of the frame, when it is fully drawn without the button hidden
  // above.
  co_await WaitForEndOfFrame{};
  auto photo = std::make_shared<Texture2D>(static_cast<int>(mRect.width), static_cast<int>(mRect.height),
                                           TextureFormat::RGB24, false);
  photo->name = mFileName;
  photo->ReadPixels(mRect, 0, 0);
  photo->Apply();
  if (RawImage* area = photoArea.get()) {
    area->setTexture(photo);
    tw::DOFade(area, 1, 0.5f).SetEase(tw::Ease::Linear);
  }
  ShowButton(4, true);
  // A failed write is logged by the file layer; the photo and the complete button are already there.
  const std::vector<std::uint8_t> png = photo->EncodeToPNG();
  if (!png.empty()) File::WriteAllBytes(mFileName, png);
}

// ---------------- draggable part ----------------

void AR_24_Drag::Awake() {
  selfRect = gameObject()->rectTransform();
  if (RectTransform* rt = selfRect.get()) savePos = rt->anchoredPosition();
  // Expects the controller two levels up: the part sits in a tray, and the tray sits directly
  // under the controller.
  Transform* up = transform()->parent() ? transform()->parent()->parent() : nullptr;
  contro = up ? up->GetComponent<AR_24_Contro>() : nullptr;
  if (!contro) Debug::LogError("AR_24_Drag: " + gameObject()->name() + " is not in a tray of the page controller");
}

// Keeps the grip point, so the part does not jump to the pointer. Pressing at (500, 300) on a part
// at (480, 310) stores (20, -10); moving to (600, 300) then puts the part at (580, 310).
void AR_24_Drag::OnPointerDown(PointerEventData& e) {
  if (!AR_24_Contro::CanDrag) return;
  // A part still gliding back is taken up where it is.
  if (RectTransform* rt = selfRect.get()) tw::Kill(rt);
  const Vector3 p = transform()->position();
  offsetPos = e.position - Vector2(p.x, p.y);
}

void AR_24_Drag::OnDrag(PointerEventData& e) {
  if (!AR_24_Contro::CanDrag) return;
  const Vector3 p = transform()->position();
  const Vector2 to = e.position - offsetPos;
  transform()->setPosition({to.x, to.y, p.z});
}

void AR_24_Drag::OnPointerUp(PointerEventData& e) {
  if (!AR_24_Contro::CanDrag) return;
  // The first target nearer than `distance` takes the part and ends the search; a gap of exactly
  // `distance` is a miss. Empty entries are skipped.
  for (auto& h : checkRects) {
    RectTransform* target = h.get();
    if (!target) continue;
    const float d = glm::distance(target->position(), transform()->position());
    Debug::Log("disatance :" + ToString(d));
    if (d < distance) {
      PlaySound("安装机器人");
      // The part's place in its tray selects the robot's child, so both must be in the same order.
      // Fitted parts are deactivated and stay in the tray, which keeps the indices of the rest
      // unchanged.
      if (AR_24_RobotShow* show = AR_24_RobotShow::Instance()) show->ShowElement(transform()->GetSiblingIndex());
      else Debug::LogError("AR_24_Drag: no robot in the scene");
      // The counter is raised before the test, so fits one to three give 1, 2 and 3 and the fourth
      // gives 4 and ends the assembly.
      if (++AR_24_Contro::num > 3) {
        if (AR_24_Contro* c = contro.get()) c->HideBg();
      }
      gameObject()->SetActive(false);
      return;
    }
    if (RectTransform* rt = selfRect.get()) tw::DOAnchorPos(rt, savePos, 0.2f).SetEase(tw::Ease::Linear);
  }
}

// ---------------- robot ----------------

void AR_24_RobotShow::Awake() {
  SingletonBehaviourBase<AR_24_RobotShow>::Awake();
  // The robot starts with its parts hidden, and each fitted part reveals one of them.
  for (int i = 0; i < transform()->childCount(); ++i) transform()->GetChild(i)->gameObject()->SetActive(false);
}

// An index with no matching child is only logged; the dropped part still counts as fitted.
void AR_24_RobotShow::ShowElement(int index) {
  if (Transform* t = Child(transform(), index)) t->gameObject()->SetActive(true);
  else Debug::LogError("AR_24_RobotShow: no part " + std::to_string(index) + " on the robot");
}
