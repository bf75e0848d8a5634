/*
 * Moves an on-screen knob by pointer or keyboard and reports its displacement every frame. Both
 * inputs go through _OnDrag, which adds the change since OldMousePosition to a helper object that
 * may leave the circle, then places the knob within it. Update raises events from the knob's
 * position before it applies the keys, so a key press shows in the events one frame later.
 */
#include "toolkit/input/JoystickController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

using namespace engine;

void JoystickController::Start() {
  RectTransform* knob = Joystick.get();
  if (!knob) {
    Debug::LogWarning("JoystickController on '" + gameObject()->path() + "': no Joystick knob to move");
    return;
  }
  OldJoystickPos = knob->localPosition();
  // The helper shares the knob's parent, so the local positions of both can be compared and copied
  // directly.
  auto* aux = GameObject::Create("AuxiliaryObject", knob->parent());
  aux->transform()->setLocalPosition(OldJoystickPos);
  AuxiliaryObject = aux->transform();
  OldMousePosition = Vector2(OldJoystickPos);
  _started = true;
}

bool JoystickController::Ready() {
  if (!_started || !Joystick || !AuxiliaryObject) return false;
  if (radius > 0) return true;
  // Ready runs every frame, so the flag keeps the warning to one.
  if (!_warnedRadius) {
    _warnedRadius = true;
    Debug::LogWarningF("JoystickController on '{}': radius {} is not positive; the knob stays at rest",
                       gameObject()->path(), radius);
  }
  return false;
}

void JoystickController::BackToRest() {
  if (RectTransform* knob = Joystick.get()) knob->setLocalPosition(OldJoystickPos);
  if (Transform* aux = AuxiliaryObject.get()) aux->setLocalPosition(OldJoystickPos);
}

void JoystickController::Update() {
  if (!Ready()) {
    potencyDimension = 0;
    return;
  }
  const Vector3 r = OldJoystickPos;
  const Vector3 k = Joystick->localPosition();
  // With radius 100 and the knob 30 left and 40 up, the distance is 50 and the value 0.5; left and
  // up are both raised.
  potencyDimension = Distance(r, k) / radius;
  // The 25 is in the knob's local units, whatever the radius.
  if (r.x - k.x > 25) LeftMoveEvent.Invoke(r, k, potencyDimension);
  else if (r.x - k.x < -25) RightMoveEvent.Invoke(r, k, potencyDimension);
  if (r.y - k.y > 25) DownMoveEvent.Invoke(r, k, potencyDimension);
  else if (r.y - k.y < -25) UpMoveEvent.Invoke(r, k, potencyDimension);

  if (!Joystick || !AuxiliaryObject) return;  // a handler may have destroyed them
  const float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
  if (h != 0 || v != 0) {
    IsAxis = true;
    const Vector3 aux = AuxiliaryObject->localPosition();
    // A fully pressed axis moves the helper 5 units per frame. The clamp keeps it within a square
    // around the rest, so it cannot run away while a key is held.
    const Vector2 target(std::clamp(aux.x + 5 * h, r.x - radius, r.x + radius),
                         std::clamp(aux.y + 5 * v, r.y - radius, r.y + radius));
    _OnDrag(target);
  } else if (IsAxis) {
    IsAxis = false;
    BackToRest();
    // Under keyboard control OldMousePosition equals the helper's position, so _OnDrag adds just
    // the new step. Going back to rest must reset both.
    OldMousePosition = Vector2(r);
  }
}

void JoystickController::_OnDrag(Vector2 eventData) {
  if (!Ready()) return;
  const Vector3 r = OldJoystickPos;
  // Pixels of pointer movement are added to the knob's local units unscaled.
  const Vector3 p = AuxiliaryObject->localPosition() + Vector3(eventData - OldMousePosition, 0);
  const Vector3 off = p - r;
  const float len = glm::length(off);
  // With radius 50, an offset of (60, 80) has length 100 and becomes (30, 40), on the rim in the
  // same direction.
  Joystick->setLocalPosition(len < radius ? p : r + off / len * radius);
  // The helper keeps the unlimited position, so a pointer that went past the rim has to come back
  // by the excess before the knob follows.
  AuxiliaryObject->setLocalPosition(p);
  OldMousePosition = eventData;
}

// Only movement after this point counts, so the knob does not jump to the finger.
void JoystickController::OnBeginDrag(PointerEventData& e) { OldMousePosition = e.position; }

void JoystickController::OnDrag(PointerEventData& e) { _OnDrag(e.position); }

void JoystickController::OnEndDrag(PointerEventData& e) {
  BackToRest();
  // As when the keys are let go: keyboard steps after a drag start from the rest, not from the last
  // screen position of the finger.
  OldMousePosition = Vector2(OldJoystickPos);
}
