/*
 * Runs the page as a chain of steps passed between singletons: the controller owns the earths,
 * lines and buttons, and the panels call back into it. Closing the intro shows the first tip, the
 * first turn of the model opens the text panel, and that panel's `step` picks the controller
 * method that continue calls next. Fades and earth swaps take time, so `swapSerial_` tells whether
 * a pending swap is still current. Each point visit flips the lines once and the way back flips
 * them again, so those calls must stay paired. Delayed callbacks hold handles, because their
 * object may be gone when they run.
 */
#include "pages/geomagnetic_field/GeomagneticField.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Signals.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "framework/core/AppSignals.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/pagekit/Kem_RotateModel.h"

using namespace engine;
using pagekit::Child;

namespace {

using scene_refs::SetOn;

// Callers test the result, so a scene without a rotator logs the error and the step carries on
// without it.
Kem_RotateModel* Rotator() {
  Kem_RotateModel* r = Kem_RotateModel::Instance();
  if (!r) Debug::LogError("AR_7_Controller: no model rotator in the scene");
  return r;
}

}  // namespace

// ---------------- controller ----------------

void AR_7_Controller::Awake() {
  SingletonBehaviourBase<AR_7_Controller>::Awake();
  SetOn(_360.get(), false);
  SetOn(centerUi.get(), false);
  SetOn(complete.get(), false);
  SetOn(point1.get(), false);
  SetOn(point2.get(), false);
  SetOn(duankai.get(), false);
  SetOn(earth2.get(), false);
  SetOn(Tips2.get(), false);
  // Active but scaled to zero, the intro stays invisible until Start opens it.
  if (Transform* p = pop.get()) {
    p->gameObject()->SetActive(true);
    p->setLocalScale(Vector3(0));
  }
  Handle<AR_7_Controller> self(this);
  // The listener keeps a handle and a member pointer, so a press after the controller is gone does
  // nothing. A missing button costs only its own step; the others are still wired.
  auto wire = [&](Button* b, const char* what, void (AR_7_Controller::*fn)()) {
    if (!b) {
      Debug::LogError(std::string("AR_7_Controller: no ") + what + " button in the scene");
      return;
    }
    b->onClick.AddListener([self, fn] {
      if (AR_7_Controller* c = self.get()) (c->*fn)();
    });
  };
  wire(lianjie.get(), "connect", &AR_7_Controller::Connect);
  wire(duankai.get(), "disconnect", &AR_7_Controller::Disconnect);
  wire(point1.get(), "first point", &AR_7_Controller::Point1Pressed);
  wire(point2.get(), "second point", &AR_7_Controller::Point2Pressed);
  wire(complete.get(), "complete", &AR_7_Controller::Complete);

  intro_.backdrop = pop ? pop->GetComponent<Image>() : nullptr;
  intro_.scaled = pop;
  intro_.openDelay = 0.3f;
  intro_.openDuration = 0.35f;
  intro_.openEase = tw::Ease::OutBounce;
  intro_.backdropAlpha = kIntroAlpha;
  intro_.fadeDuration = 0.3f;
  intro_.closeDuration = 0.35f;

  // Anchors and labels are parallel lists, so the children of `nanbeiji` must stand in the same
  // order as `nanbei`.
  if (Transform* anchors = nanbeiji.get())
    for (int i = 0; i < anchors->childCount(); ++i) poles_.anchors.emplace_back(anchors->GetChild(i));
  poles_.markers = nanbei;
  poles_.CheckLengths("AR_7_Controller pole labels");
}

void AR_7_Controller::Start() {
  PopEvent();
  SetAlpha(0);
  if (Kem_RotateModel* r = Rotator()) r->CloseRotate();
}

void AR_7_Controller::Update() { poles_.Follow(Time::deltaTime()); }

void AR_7_Controller::PlayClick() { pagekit::Request(ap1.get(), "点击", "AR_7_Controller"); }

void AR_7_Controller::PopEvent() { intro_.Open(); }

void AR_7_Controller::PopExitEvent() {
  intro_.Close([] {
    if (AR_7_Pop1* p = AR_7_Pop1::Instance()) p->ShowPop(0);
  });
}

// The slide started here brings `step` from 0 to 1. Running it to the end twice before continue is
// pressed would make it 2, and continue would then call State2 and skip the disconnect stage.
void AR_7_Controller::HideRotatePop() {
  if (AR_7_Pop1* p = AR_7_Pop1::Instance()) p->HidePop();
  if (AR_7_Pop2* p = AR_7_Pop2::Instance()) p->ShowPop(0, true);
}

// Fades the first material of each line that has one, over one second. The tweens share one heap
// flag, so four lines finishing give a single `firstDone` call. If no line has a material, no
// tween starts and `firstDone` never runs.
void AR_7_Controller::FadeLines(float to, std::function<void()> firstDone) {
  auto once = std::make_shared<bool>(false);
  for (auto& group : ciGanXian) {
    Transform* g = group.get();
    if (!g) continue;
    for (int i = 0; i < g->childCount(); ++i) {
      Transform* line = g->GetChild(i);
      auto* r = line->GetComponent<Renderer>();
      if (!r) continue;
      auto mats = r->materials();
      if (mats.empty()) continue;
      tw::DOFloat(mats[0], to, "_Opacity", 1).SetEase(tw::Ease::Linear).SetTarget(line).OnComplete([once, firstDone] {
        if (*once) return;
        *once = true;
        if (firstDone) firstDone();
      });
    }
  }
}

// `index` is not an opacity: the lines fade to 0 either way, and 1 asks for the swap to `earth2`
// afterwards, while 0 leaves the earths alone. The serial is read before the fade, so a
// DropPendingSwap during that second makes the callback give up.
void AR_7_Controller::SetAlpha(int index) {
  Handle<AR_7_Controller> self(this);
  const int serial = swapSerial_;
  FadeLines(0, [self, index, serial] {
    AR_7_Controller* c = self.get();
    // A step that set the earth since this fade began has replaced its swap.
    if (!c || serial != c->swapSerial_ || !c->isActiveAndEnabled()) return;
    c->StartCoroutine(c->WaitChangeThis(index, serial), "WaitChangeThis");
  });
}

// The swap comes 1.5 s after SetAlpha, one second of fade plus this wait, so the lines are already
// out when the earth changes. The serial is tested again because it may have moved on during the
// wait.
Routine AR_7_Controller::WaitChangeThis(int index, int serial) {
  co_await WaitForSeconds{0.5f};
  if (index == 1 && serial == swapSerial_) {
    SetOn(earth1.get(), false);
    SetOn(earth2.get(), true);
  }
  StopCoroutine("WaitChangeThis");
}

// Covers both phases of a swap: the raised serial keeps a running fade from starting the
// coroutine, and StopCoroutine ends one that is already waiting. Without it a late swap would
// overwrite the earths set by the calling step.
void AR_7_Controller::DropPendingSwap() {
  ++swapSerial_;
  StopCoroutine("WaitChangeThis");
}

void AR_7_Controller::SetShow() { FadeLines(1, {}); }

// Mirrors each group by negating y, so a second call restores it: 1, then -1, then 1 again. A
// visit calls it once on entry and State2Back once on return.
void AR_7_Controller::FanZhuan() {
  for (auto& group : ciGanXian)
    if (Transform* g = group.get()) {
      Vector3 s = g->localScale();
      s.y = -s.y;
      g->setLocalScale(s);
    }
}

// Turning has to be open by the time tip 1 asks for it, since the first turn is what moves the
// page on to the text panel.
void AR_7_Controller::Connect() {
  PlayClick();
  SetOn(lianjie.get(), false);
  SetShow();
  SetOn(_360.get(), true);
  if (Kem_RotateModel* r = Rotator()) r->OpenRotate();
  if (AR_7_Pop1* p = AR_7_Pop1::Instance()) p->ShowPop(1);
  for (auto& label : nanbei) pagekit::SetActive(label.get(), true);
}

// The rotation goes to the parent of `earth1`, so all that hangs under that root takes the same
// fixed view, however far the visitor had turned it. Continue closes the rotator before calling
// this.
void AR_7_Controller::DuanKaiShow() {
  SetOn(duankai.get(), true);
  if (GameObject* e = earth1.get())
    if (Transform* root = e->transform()->parent()) tw::DORotate(root, Vector3(0, -45, 0), 0.35f);
  SetOn(_360.get(), false);
  if (AR_7_Pop1* p = AR_7_Pop1::Instance()) p->ShowPop(2);
}

// Text 1 is in place after 0.35 s and offers continue, while the swap requested here is due only
// after 1.5 s, so State2 may run first.
void AR_7_Controller::Disconnect() {
  PlayClick();
  SetOn(duankai.get(), false);
  SetAlpha(1);
  if (AR_7_Pop1* p = AR_7_Pop1::Instance()) p->HidePop();
  if (AR_7_Pop2* p = AR_7_Pop2::Instance()) p->ShowPop(1, true);
  SetOn(Tips1.get(), false);
}

// Dropping the swap comes first: with continue pressed at 0.5 s, `earth2` would otherwise appear
// at 1.5 s although the field is connected again.
void AR_7_Controller::State2() {
  DropPendingSwap();
  SetOn(earth1.get(), true);
  SetOn(earth2.get(), false);
  if (AR_7_Pop2* p = AR_7_Pop2::Instance()) p->ShowPop(2, true);
  SetShow();
}

// A line fade is a tween and not a coroutine of this object, so StopAllCoroutines does not reach
// it; the raised serial keeps its callback from starting another swap.
void AR_7_Controller::WaitToState2() {
  StopAllCoroutines();
  DropPendingSwap();
  SetOn(earth1.get(), true);
  SetOn(earth2.get(), false);
  SetOn(Tips1.get(), true);
  if (AR_7_Pop2* p = AR_7_Pop2::Instance()) p->Hide();
  SetOn(animal.get(), false);
  SetOn(point1.get(), true);
  SetOn(point2.get(), true);
}

// The flipped lines are out at 1 s, `earth2` takes over at 1.5 s, and WaitChange brings the lines
// back at 2 s.
void AR_7_Controller::Point1() {
  SetAlpha(1);
  FanZhuan();
  SetOn(Tips1.get(), false);
  StartCoroutine(WaitChange(2), "WaitChange");
}

// This point keeps `earth1`, so waiting out the one-second fade is enough before the lines return.
void AR_7_Controller::Point2() {
  SetOn(Tips1.get(), false);
  SetAlpha(0);
  FanZhuan();
  StartCoroutine(WaitChange(1), "WaitChange1");
}

// TweenAnim locks the back buttons and this releases them. Leaving earlier would let this
// coroutine turn `Tips2` on after State2Back had turned it off.
Routine AR_7_Controller::WaitChange(float seconds) {
  co_await WaitForSeconds{seconds};
  SetShow();
  SetOn(Tips2.get(), true);
  if (AR_7_Pop3* p = AR_7_Pop3::Instance()) p->SetRaycast(true);
}

// `count` counts presses, not different points, so visiting the same point twice also reaches the
// 2 that brings out the complete button. Both point buttons go away so that no second visit starts
// before State2Back.
void AR_7_Controller::OnPoint(bool first) {
  PlayClick();
  ++count;
  if (first) Point1();
  else Point2();
  SetOn(point1.get(), false);
  SetOn(point2.get(), false);
  if (AR_7_Pop3* p = AR_7_Pop3::Instance())
    p->TweenAnim(first ? AR_7_Pop3::TweenDir::Right : AR_7_Pop3::TweenDir::Left);
}

// Shared by both points, so `earth1` is set again even after the second one, which never swapped
// it.
void AR_7_Controller::State2Back() {
  DropPendingSwap();
  SetOn(point1.get(), true);
  SetOn(point2.get(), true);
  FanZhuan();
  SetOn(earth1.get(), true);
  SetOn(earth2.get(), false);
  SetOn(Tips1.get(), true);
  SetOn(Tips2.get(), false);
  if (count > 1) SetOn(complete.get(), true);
}

void AR_7_Controller::Complete() {
  PlayClick();
  Signals::Get<TitlePadSignal>().Dispatch(false);
  if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
  else Debug::LogError("AR_7_Controller: no end panel in the scene");
}

// ---------------- step tips ----------------

void AR_7_Pop1::Awake() {
  SingletonBehaviourBase<AR_7_Pop1>::Awake();
  // Tips are numbered by child order, so the indices 0 to 2 passed by the controller depend on the
  // order in the scene.
  tips.FillFromChildren(transform());
  tips.scale = 1.1f;
  tips.duration = 0.35f;
  tips.ease = tw::Ease::Linear;
  tips.tipPlayer = audioPlayer;
}

void AR_7_Pop1::ShowPop(int index) { tips.Show(index); }

void AR_7_Pop1::HidePop() { tips.HideCurrent(); }

void AR_7_Pop1::PlayTips() { pagekit::Request(audioPlayer.get(), "提示", "AR_7_Pop1"); }

// ---------------- bottom text panel ----------------

void AR_7_Pop2::Awake() {
  SingletonBehaviourBase<AR_7_Pop2>::Awake();
  panel_.panel = bg;
  panel_.axis = pagekit::SlidePanel::Axis::Y;
  panel_.shown = kShown;
  panel_.hidden = kHidden;
  panel_.showDuration = panel_.hideDuration = 0.35f;
  panel_.hideEase = tw::Ease::Linear;
  if (RectTransform* r = bg.get()) r->setAnchoredPosition3D(Vector3(0, kHidden, 0));
  else Debug::LogError("AR_7_Pop2: no panel in the scene");
  if (Button* b = continueBtn.get()) {
    b->gameObject()->SetActive(false);
    Handle<AR_7_Pop2> self(this);
    b->onClick.AddListener([self] {
      if (AR_7_Pop2* p = self.get()) p->Continue();
    });
  } else {
    Debug::LogError("AR_7_Pop2: no continue button in the scene");
  }
}

// The button and `step` change when the slide ends, not when it starts. An `index` outside `texts`
// hides all the texts.
void AR_7_Pop2::ShowPop(int index, bool isActive) {
  for (int i = 0; i < static_cast<int>(texts.size()); ++i) SetOn(texts[i].get(), i == index);
  pagekit::Request(ap1.get(), "提示", "AR_7_Pop2");
  // Only the newest slide counts a step: a slide still running (a second press of continue while the panel
  // comes in) is dropped, so one text never counts twice.
  if (RectTransform* r = bg.get()) tw::Kill(r);
  Handle<AR_7_Pop2> self(this);
  auto done = [self, isActive] {
    AR_7_Pop2* p = self.get();
    if (!p) return;
    SetOn(p->continueBtn.get(), isActive);
    if (isActive) ++p->step;
  };
  // One flash: the default flash settings stop the tween a third of the way, with the continue button
  // below the screen.
  if (RectTransform* r = bg.get()) tw::DOAnchorPosY(r, kShown, 0.35f).SetEase(tw::Ease::Flash, 1).OnComplete(done);
}

// The slide is killed first, because its completion would bring the continue button back and raise
// `step` on a panel that is leaving.
void AR_7_Pop2::HidePop() {
  SetOn(continueBtn.get(), false);
  if (RectTransform* r = bg.get()) tw::Kill(r);
  panel_.Hide(true);
}

void AR_7_Pop2::Hide() { panel_.Jump(kHidden); }

// `step` is read here but raised in ShowPop: after case 1 it stays at 1 until the slide started by
// Disconnect ends and makes it 2.
void AR_7_Pop2::Continue() {
  pagekit::Request(ap1.get(), "点击", "AR_7_Pop2");
  AR_7_Controller* c = AR_7_Controller::Instance();
  if (!c) return;
  switch (step) {
    case 1:
      if (Kem_RotateModel* r = Rotator()) r->CloseRotate();
      c->DuanKaiShow();
      HidePop();
      break;
    case 2:
      c->State2();
      break;
    case 3:
      c->WaitToState2();
      // WaitToState2 puts the panel away through Hide, which does not switch the button off as
      // HidePop does.
      SetOn(continueBtn.get(), false);
      break;
    default:
      break;
  }
}

// ---------------- side panels ----------------

void AR_7_Pop3::Awake() {
  SingletonBehaviourBase<AR_7_Pop3>::Awake();
  Transform* own = transform();
  rightRect = Child(own, 0) ? Child(own, 0)->gameObject()->rectTransform() : nullptr;
  leftRect = Child(own, 1) ? Child(own, 1)->gameObject()->rectTransform() : nullptr;
  if (!rightRect || !leftRect) {
    Debug::LogError("AR_7_Pop3: the two side panels are missing");
    return;
  }
  // With the scene's width of 600 the panels wait at x -330 and 330, half a width plus the margin
  // of 30 outside the edges they are pinned to.
  const float wl = leftRect->sizeDelta().x, wr = rightRect->sizeDelta().x;
  leftRect->setAnchoredPosition3D(Vector3(-wl / 2 - kMargin, kY, 0));
  rightRect->setAnchoredPosition3D(Vector3(wr / 2 + kMargin, kY, 0));
  Handle<AR_7_Pop3> self(this);
  RectTransform* panels[2] = {leftRect.get(), rightRect.get()};
  for (int i = 0; i < 2; ++i) {
    Transform* back = Child(panels[i], 1);
    Button* b = back ? back->GetComponent<Button>() : nullptr;
    buttons[i] = b;
    if (!b) {
      Debug::LogError("AR_7_Pop3: a side panel has no back button");
      continue;
    }
    b->onClick.AddListener([self] {
      if (AR_7_Pop3* p = self.get()) p->TweenBack();
    });
  }
}

void AR_7_Pop3::SetRaycast(bool b) {
  for (auto& h : buttons)
    if (Button* button = h.get()) button->setInteractable(b);
}

// `dir` is the direction of travel, not the side: Right brings in the left panel. At width 600 it
// jumps from -330 to -300, then slides to 300.
void AR_7_Pop3::TweenAnim(TweenDir dir) {
  tweenDir = dir;
  SetRaycast(false);
  if (dir == TweenDir::Right) {
    if (RectTransform* r = leftRect.get()) {
      const float w = r->sizeDelta().x;
      r->setAnchoredPosition3D(Vector3(-w / 2, kY, 0));
      tw::DOAnchorPosX(r, w / 2, 0.35f).SetEase(tw::Ease::Linear);
    }
  } else if (dir == TweenDir::Left) {
    if (RectTransform* r = rightRect.get()) {
      const float w = r->sizeDelta().x;
      r->setAnchoredPosition3D(Vector3(w / 2, kY, 0));
      tw::DOAnchorPosX(r, -w / 2, 0.35f).SetEase(tw::Ease::Linear);
    }
  }
}

void AR_7_Pop3::TweenBack() {
  pagekit::Request(ap1.get(), "点击", "AR_7_Pop3");
  // One way back per visit: a second press while the panel slides out would flip the lines twice.
  SetRaycast(false);
  // `tweenDir` still holds the direction of the last TweenAnim and so names the panel that is out.
  // State2Back hangs on the completion, so the point buttons return only after the panel has left.
  RectTransform* r = tweenDir == TweenDir::Right ? leftRect.get() : rightRect.get();
  if (!r) return;
  const float w = r->sizeDelta().x;
  const float to = tweenDir == TweenDir::Right ? -w / 2 - kMargin : w / 2 + kMargin;
  Handle<AR_7_Pop3> self(this);
  tw::DOAnchorPosX(r, to, 0.35f).SetEase(tw::Ease::Linear).OnComplete([self] {
    if (AR_7_Pop3* p = self.get()) p->OpenState2Back();
  });
}

void AR_7_Pop3::OpenState2Back() {
  if (AR_7_Controller* c = AR_7_Controller::Instance()) c->State2Back();
}

// ---------------- grow-in hot points ----------------

void AR_7_HotPoint::OnEnable() {
  // Starting from empty lists keeps a second enable from adding the same children again.
  points_ = {};
  if (Transform* parent = hotPointParent.get())
    for (int i = 0; i < parent->childCount(); ++i) points_.anchors.emplace_back(parent->GetChild(i));
  Transform* own = transform();
  for (int i = 0; i < own->childCount(); ++i) points_.markers.emplace_back(own->GetChild(i));
  points_.CheckLengths("AR_7_HotPoint");
  points_.StartGrow();
}

void AR_7_HotPoint::Update() { points_.Follow(Time::deltaTime(), true); }
