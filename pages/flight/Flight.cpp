/*
 * Runs the page as a set of singletons that call one another through Instance(), with the
 * rotator's on/off state as their shared resource. The intro opens on start, and closing it brings
 * up the first tip sheet. "Look" then reveals the hot points, whose taps open pop-ups that stop
 * the model turning until they are closed. "Fly" takes away the tips and hot points, stops the
 * rotator and switches on the controller, which moves the aircraft each frame from the stick and
 * the held button. Order matters wherever a tip sheet may still be growing, because the end of its
 * growth turns the rotator on.
 */
#include "pages/flight/Flight.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/ScrollRect.h"
#include "engine/util/Format.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/pagekit/Kem_RotateModel.h"

using namespace engine;
using pagekit::Child;

namespace {

using scene_refs::SetOn;

// Accepts null and gives null back, so a lookup that fails at any child level ends in the caller's
// own check.
Button* ButtonAt(Transform* t) { return t ? t->GetComponent<Button>() : nullptr; }

// A missing transform or one without an Image is skipped, so a pop-up without page dots still
// works.
void SetColor(Transform* t, Color c) {
  if (auto* img = t ? t->GetComponent<Image>() : nullptr) img->setColor(c);
}

void OpenRotate() {
  if (Kem_RotateModel* r = Kem_RotateModel::Instance()) r->OpenRotate();
}

void CloseRotate() {
  if (Kem_RotateModel* r = Kem_RotateModel::Instance()) r->CloseRotate();
}

// Normalised linear interpolation the short way round, the factor clamped to [0, 1].
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // A quaternion and its negative are the same rotation. A negative dot product means the negated
  // one is nearer, and without the flip the blend would go the long way round.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                   a.z + (b.z - a.z) * t));
}

}  // namespace

// ---------------- pop-ups ----------------

void AR_16_Pop::Awake() {
  SingletonBehaviourBase<AR_16_Pop>::Awake();
  transChild = Child(transform(), 0);
  // The card starts at scale 0 because OpenPop grows it from its current scale.
  if (Transform* card = transChild.get()) card->setLocalScale(Vector3(0));
  image = GetComponent<Image>();
  if (Image* img = image.get()) img->setColor(Color::clear());

  // The listeners hold a handle and look it up on each click, so a click after this object is gone
  // does nothing.
  Handle<AR_16_Pop> self(this);
  auto wire = [&](Button* b, const char* what, std::function<void(AR_16_Pop*)> fn) {
    if (!b) {
      Debug::LogError(std::string("AR_16_Pop: no ") + what + " button in the scene");
      return;
    }
    b->onClick.AddListener([self, fn] {
      if (AR_16_Pop* p = self.get()) fn(p);
    });
  };
  auto content = [&](int i) -> Transform* {
    return i < static_cast<int>(pops.size()) && pops[i] ? pops[i]->transform() : nullptr;
  };
  // The close button's place in each pop-up: child 2 in the single-page ones, child 5 in the
  // two-page ones, where child 4 is the continue button.
  const int closeChild[] = {2, 5, 5, 2};
  for (int i = 0; i < 4; ++i)
    wire(ButtonAt(Child(content(i), closeChild[i])), "close", [](AR_16_Pop* p) { p->ClosePop(); });
  for (int i : {1, 2}) {
    // Close stays hidden until Continue shows it, so the visitor has to reach the second page
    // before leaving a two-page pop-up.
    SetOn(Child(content(i), 5), false);
    wire(ButtonAt(Child(content(i), 4)), "continue", [i](AR_16_Pop* p) { p->Continue(i); });
  }
}

void AR_16_Pop::Start() { OpenPop(0, 0); }

void AR_16_Pop::PlayClick(const std::string& str) { pagekit::Request(ap1.get(), str, "AR_16_Pop"); }

void AR_16_Pop::OpenPop(int index, float delay) {
  if (index < 0 || index >= static_cast<int>(pops.size()) || !pops[index]) {
    Debug::LogError("AR_16_Pop: no pop-up " + std::to_string(index) + " in the scene");
    return;
  }
  PlayClick("提示");
  // Stops the model turning under the pop-up; ClosePop turns it back on.
  CloseRotate();
  // A pop-up still shrinking is finished now: its end would otherwise hide the one opening here and
  // leave the backdrop up with nothing to close.
  if (closing_.IsActive()) {
    closing_.Kill();
    // Passing the new index keeps a pop-up that is reopened during its own shrink from being
    // hidden, and keeps the intro's tip sheet from opening behind it. With 1 shrinking and 3
    // opening, 1 is hidden here; with 1 reopening, it stays active.
    FinishClose(closingIndex_, index);
  }
  Image* img = image.get();
  if (img) {
    tw::Kill(img);
    img->setRaycastTarget(true);
  }
  Transform* card = transChild.get();
  if (card) {
    tw::Kill(card);
    card->gameObject()->SetActive(true);
  }
  // ClosePop takes the pop-up to hide from this index.
  _index = index;
  pops[index]->SetActive(true);
  if (card) tw::DOScale(card, 1.0f, 0.4f).SetEase(tw::Ease::OutBounce).SetDelay(delay);
  if (img) tw::DOColor(img, Color(0, 0, 0, kBackdropAlpha), 0.3f).SetEase(tw::Ease::Flash);

  // Two-page pop-ups return to page one at each opening: continue shown, close hidden, dot 7 lit
  // and dot 6 off. Continue reverses all of these.
  if (index == 1 || index == 2) {
    Transform* t = pops[index]->transform();
    SetOn(Child(t, 4), true);
    SetOn(Child(t, 5), false);
    StartCoroutine(WaitForOneFrame(index));
    SetColor(Child(t, 6), kDotOff);
    SetColor(Child(t, 7), kDotOn);
    if (auto* scroll = Child(t, 3) ? Child(t, 3)->GetComponent<ScrollRect>() : nullptr)
      Debug::Log(ToString(scroll->horizontalNormalizedPosition()));
  }
}

// Puts the scroll view back at its left end once the frame in which the pop-up was activated is
// over. The index and the handle are checked again because time has passed since the call.
Routine AR_16_Pop::WaitForOneFrame(int index) {
  co_await WaitForEndOfFrame{};
  if (index < 0 || index >= static_cast<int>(pops.size()) || !pops[index]) co_return;
  Transform* s = Child(pops[index]->transform(), 3);
  if (auto* scroll = s ? s->GetComponent<ScrollRect>() : nullptr) scroll->setHorizontalNormalizedPosition(0);
}

// Slides the scroll view's content left by the page's width in pixels, -825 for pop-up 1 and -800
// for pop-up 2. The buttons swap at once, the dots only when the slide ends. The index needs no
// range check, since the listener is wired only for a pop-up found at wake-up.
void AR_16_Pop::Continue(int index) {
  PlayClick("点击");
  Transform* t = pops[index] ? pops[index]->transform() : nullptr;
  SetOn(Child(t, 4), false);
  SetOn(Child(t, 5), true);
  auto* content = Child(Child(Child(t, 3), 0), 0);
  auto* rt = content ? content->gameObject()->rectTransform() : nullptr;
  if (!rt) return;
  Handle<Transform> dots(t);
  tw::DOAnchorPosX(rt, index == 1 ? kPageShift1 : kPageShift2, 0.35f).SetEase(tw::Ease::Linear).OnComplete([dots] {
    SetColor(Child(dots.get(), 6), kDotOn);
    SetColor(Child(dots.get(), 7), kDotOff);
  });
}

void AR_16_Pop::ClosePop() {
  PlayClick("点击");
  if (Image* img = image.get()) {
    tw::Kill(img);
    // Taps pass through the backdrop from here on, while the card is still shrinking, so a hot
    // point can open another pop-up before the close has ended. OpenPop handles that case.
    img->setRaycastTarget(false);
    img->setColor(Color::clear());
  }
  Transform* card = transChild.get();
  OpenRotate();
  if (!card) return;
  tw::Kill(card);
  Handle<AR_16_Pop> self(this);
  // Copied now, because another OpenPop may change _index before the shrink ends.
  const int closed = _index;
  closingIndex_ = closed;
  closing_ = tw::DOScale(card, 0.0f, 0.35f).SetEase(tw::Ease::Linear).OnComplete([self, closed] {
    if (AR_16_Pop* p = self.get()) p->FinishClose(closed, -1);
  });
}

// Reached either from the end of the shrink, with opening -1, or early from OpenPop. Only a true
// end of the intro, closed 0 and opening -1, leads on to the first tip sheet.
void AR_16_Pop::FinishClose(int closed, int opening) {
  closingIndex_ = -1;
  if (closed < 0 || closed >= static_cast<int>(pops.size())) return;
  if (closed != opening) SetOn(pops[closed].get(), false);
  if (closed == 0 && opening < 0) {
    if (AR_16_Pop1* tips = AR_16_Pop1::Instance()) tips->OpenPop(0);
    else Debug::LogError("AR_16_Pop: no tip sheets in the scene");
  }
}

// ---------------- tip sheets ----------------

void AR_16_Pop1::Awake() {
  SingletonBehaviourBase<AR_16_Pop1>::Awake();
  sheets_.pops = pops;
  sheets_.ease = tw::Ease::OutBounce;
  sheets_.duration = 0.35f;
}

void AR_16_Pop1::Start() { ResetPop(); }

// The rotator is turned on by the callback given to the sheet, not at the call itself.
void AR_16_Pop1::OpenPop(int index) { sheets_.Show(index, 0, [] { OpenRotate(); }); }

void AR_16_Pop1::ResetPop() {
  for (int i = 0; i < static_cast<int>(sheets_.pops.size()); ++i) sheets_.Hide(i);
}

// ---------------- mode buttons ----------------

void AR_16_Buttons::Awake() {
  SingletonBehaviourBase<AR_16_Buttons>::Awake();
  SetOn(_360.get(), true);
  SetOn(controller.get(), false);
  Handle<AR_16_Buttons> self(this);
  buttons.clear();
  for (int i = 0; i < transform()->childCount(); ++i) {
    Transform* child = transform()->GetChild(i);
    Button* b = child->GetComponent<Button>();
    if (!b) continue;
    buttons.emplace_back(b);
    Handle<Button> hb(b);
    b->onClick.AddListener([self, hb] {
      if (AR_16_Buttons* m = self.get()) m->OnClick(hb.get());
    });
    // Only the first child starts visible; "Fly" appears when "Look" is pressed.
    child->gameObject()->SetActive(i == 0);
  }
}

void AR_16_Buttons::OnClick(Button* button) {
  if (!button) return;
  const std::string& name = button->gameObject()->name();
  // Indexes the collected buttons, which skip children without a Button, so "Look" and "Fly" must
  // be the first two children that have one.
  auto at = [this](std::size_t i) { return i < buttons.size() ? buttons[i].get() : nullptr; };
  if (name == "Look") {
    if (AR_16_HotPoint* h = AR_16_HotPoint::Instance()) h->OpenHotPoint();
    SetOn(at(0), false);
    SetOn(at(1), true);
    if (AR_16_Pop1* tips = AR_16_Pop1::Instance()) tips->OpenPop(1);
  } else if (name == "Fly") {
    Debug::Log("Fly");
    // Stops a growing tip sheet first, so that it cannot turn the rotator on again after
    // CloseRotate below.
    if (AR_16_Pop1* tips = AR_16_Pop1::Instance()) tips->ResetPop();
    SetOn(at(1), false);
    SetOn(controller.get(), true);
    SetOn(_360.get(), false);
    if (AR_16_HotPoint* h = AR_16_HotPoint::Instance()) h->CloseHotPoint();
    CloseRotate();
  }
}

// ---------------- hot points ----------------

void AR_16_HotPoint::Awake() {
  SingletonBehaviourBase<AR_16_HotPoint>::Awake();
  localBtns.clear();
  Handle<AR_16_HotPoint> self(this);
  for (int i = 0; i < 3; ++i) {
    Transform* child = Child(transform(), i);
    if (!child) {
      Debug::LogError("AR_16_HotPoint: no hot point " + std::to_string(i) + " in the scene");
      continue;
    }
    localBtns.emplace_back(child->gameObject()->rectTransform());
    if (Button* b = child->GetComponent<Button>()) {
      Handle<Button> hb(b);
      b->onClick.AddListener([self, hb] {
        if (AR_16_HotPoint* h = self.get()) h->HotPointEvent(hb.get());
      });
    }
  }
  follow_.anchors = hotPoints;
  follow_.markers.assign(localBtns.begin(), localBtns.end());
  follow_.CheckLengths("AR_16_HotPoint");
  // Hidden only after the wiring is done; OpenHotPoint shows the buttons when "Look" is pressed.
  gameObject()->SetActive(false);
}

void AR_16_HotPoint::Update() { follow_.Follow(Time::deltaTime()); }

void AR_16_HotPoint::OpenHotPoint() { gameObject()->SetActive(true); }

void AR_16_HotPoint::CloseHotPoint() { gameObject()->SetActive(false); }

void AR_16_HotPoint::HotPointEvent(Button* button) {
  // Must come before OpenPop: a tip sheet still growing would otherwise turn the rotator on behind
  // the open pop-up.
  if (AR_16_Pop1* tips = AR_16_Pop1::Instance()) tips->ResetPop();
  if (!button) return;
  const std::string& name = button->gameObject()->name();
  AR_16_Pop* pop = AR_16_Pop::Instance();
  if (!pop) {
    Debug::LogError("AR_16_HotPoint: no pop-ups in the scene");
    return;
  }
  // Button names are not pop-up indexes: "0" opens 1, "1" opens the single-page 3 and "2" opens 2.
  if (name == "0") pop->OpenPop(1, 0);
  else if (name == "1") pop->OpenPop(3, 0);
  else if (name == "2") pop->OpenPop(2, 0);
}

// ---------------- fly mode ----------------

void AR_16_Controller::Awake() {
  SingletonBehaviourBase<AR_16_Controller>::Awake();
  Handle<AR_16_Controller> self(this);
  if (Button* b = resetBtn.get())
    b->onClick.AddListener([self] {
      if (AR_16_Controller* c = self.get()) {
        c->PlayClick();
        c->ResetAir();
      }
    });
  else Debug::LogError("AR_16_Controller: no reset button in the scene");
  if (Button* b = endBtn.get())
    b->onClick.AddListener([self] {
      if (AR_16_Controller* c = self.get()) {
        c->PlayClick();
        if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
        else Debug::LogError("AR_16_Controller: no end panel in the scene");
      }
    });
  else Debug::LogError("AR_16_Controller: no end button in the scene");
}

void AR_16_Controller::Start() { ResetAir(); }

void AR_16_Controller::PlayClick() { pagekit::Request(ap1.get(), "点击", "AR_16_Controller"); }

void AR_16_Controller::SetActive(bool isActive) { gameObject()->SetActive(isActive); }

void AR_16_Controller::ResetAir() {
  Transform* air = airModel.get();
  if (!air) return;
  air->setLocalPosition(kResetPosition);
  air->setLocalEulerAngles(kResetEuler);
}

// The stick's direction measured from straight up, positive to the right: (0, 1) gives 0, (1, 0)
// gives 90, (-1, 0) gives -90. A centred or missing stick gives 0, so it causes no turn.
float AR_16_Controller::Axis2Angle(bool inDegree) const {
  const VirtualJoystick* stick = joystick.get();
  if (!stick) return 0;
  const float a = std::atan2(stick->Horizontal(), stick->Vertical());
  return inDegree ? a * 57.29578f : a;
}

void AR_16_Controller::SwitchPose(Pose tmp) {
  // Update asks for the same turn pose in each frame while the stick is held over; without this
  // return the tilt tween would restart every time.
  if (tmp == pose) return;
  Transform* air = airModel.get();
  if (!air) return;
  // Starts from the current angles, so the heading in y is kept and a turn or climb changes just
  // its own axis.
  Vector3 e = air->localEulerAngles();
  float time = 0.3f;
  switch (tmp) {
    case Pose::TurnRight: e.x = -15; break;
    case Pose::TurnLeft: e.x = 15; break;
    case Pose::Up: e.z = 10; break;
    case Pose::Down: e.z = -8; break;
    case Pose::Standby:
    case Pose::Forward:
      e.x = 0;
      e.z = 0;
      time = 1.2f;
      break;
  }
  tw::DOLocalRotate(air, e, time, tw::RotateMode::Fast);
  pose = tmp;
}

void AR_16_Controller::Update() {
  Transform* air = airModel.get();
  if (!air) return;
  const float dt = Time::deltaTime();
  const float vertical = joystick ? joystick->Vertical() : 0;
  // Scaled by frame time: with the stick half up and a frame of 0.02 s the step is 10 * 0.5 * 0.02
  // = 0.1 units. Pulling the stick down makes it negative.
  const Vector3 step = transform()->right() * kSpeed * vertical * dt;
  air->Translate(step, Space::Self);
  const float a = Axis2Angle(true);
  const float yaw = air->eulerAngles().y;
  if (a < -kTurnDeadband) {
    SwitchPose(Pose::TurnLeft);
    // Beyond 5 degrees to either side the step is applied a second time, so the 0.1 units above
    // become 0.2 in a turn.
    air->Translate(step, Space::Self);
  } else if (a > kTurnDeadband) {
    SwitchPose(Pose::TurnRight);
    air->Translate(step, Space::Self);
  }
  // The target is the current heading plus the stick's angle, with no tilt, so the heading keeps
  // moving while the stick is held and a centred stick only levels the aircraft. At 45 degrees and
  // 0.02 s the factor is 0.04, a turn of roughly 1.8 degrees in that frame.
  air->setLocalRotation(Nlerp(air->localRotation(), QuaternionEuler(Vector3(0, yaw + a, 0)), 2 * dt));
  if (isPressed) {
    const Vector3 lift = transform()->up() * kClimb;
    air->Translate(firstPressedName == "Up" ? lift : -lift, Space::Self);
  }
}

void AR_16_Controller::PointerDown(const std::string& name) {
  // The first button held wins: a second one pressed meanwhile is ignored, without sound or pose.
  if (isPressed) return;
  PlayClick();
  if (name == "Up") SwitchPose(Pose::Up);
  else if (name == "Down") SwitchPose(Pose::Down);
  firstPressedName = name;
  isPressed = true;
}

void AR_16_Controller::PointerUp(const std::string& name) {
  // Releasing the ignored button must not end the climb or sink of the one still held.
  if (isPressed && name == firstPressedName) isPressed = false;
}

// ---------------- the unused rotator ----------------

void AR_16_RotateModel::Update() {
  const int touches = Input::touchCount();
  if (touches == 1) {
    if (rotate) Rotate();
  } else if (touches >= 2) {
    // After a second finger touches, turning stays off until a frame with no touches, so lifting
    // one of two fingers does not make the model turn.
    rotate = false;
  } else {
    rotate = true;
  }
}

void AR_16_RotateModel::Rotate() {
  if (Input::GetTouch(0).phase != TouchPhase::Moved) return;
  // The minus sign makes a positive horizontal movement turn the object by a negative angle.
  transform()->Rotate(Vector3(0, 1, 0), Input::GetAxis("Mouse X") * -xSpeed * Time::deltaTime(), Space::World);
}
