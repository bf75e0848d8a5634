/*
 * Keeps the state of a drag-driven turn and applies it to the model frame by frame. The drag steps
 * only record a pending turn and switch modes; TurnFrame then does the turning, easing or idle
 * spin. Damping and the timed return are never on together, because each step that starts one
 * clears the other.
 */
#include "toolkit/markers/DragTurn.h"

#include <cmath>

#include "toolkit/drag/SmoothDamp.h"

using namespace engine;

namespace toolkit {

// Home is the world rotation, in spite of the field's name, and is written back with setRotation.
// The model must not be null.
void DragTurn::TurnBind(const Transform* model) { orignalLocalRotation = model->rotation(); }

void DragTurn::TurnReset(Transform* model) {
  _sumRotate = Vector3(0);
  _rotationVelocity = Vector3(0);
  _deltaRotation = Vector3(0);
  if (model) model->setRotation(orignalLocalRotation);
}

void DragTurn::StartRecovery(const Transform* model) {
  _localTime = 0;
  _recoveryBeginRotation = model->rotation();
  _rotationRecovery = true;
}

void DragTurn::TurnLerpReset(const Transform* model) {
  _rotationDamping = false;
  _autoRotating = false;
  StartRecovery(model);
}

// All three modes are cleared first, or the next TurnFrame would turn the model away from the
// rotation set here.
void DragTurn::TurnSetTarget(Transform* model, const Quaternion& rotation) {
  _rotationDamping = false;
  _rotationRecovery = false;
  _autoRotating = false;
  model->setRotation(rotation);
}

void DragTurn::TurnDragBegin(Transform* model, Vector2 pointer) {
  _autoRotating = false;
  _beginPos = pointer;
  _rotationDamping = true;
  _rotationRecovery = false;
  if (forceRotateRecovery) model->setRotation(orignalLocalRotation);
}

void DragTurn::TurnDragStep(Vector2 pointer) {
  _autoRotating = false;
  _rotationDamping = true;
  _rotationRecovery = false;
  // Only the movement since the last step counts, as _beginPos follows the pointer. At speed 0.5 a
  // move of (10, 4) gives d = (5, 2): 2 is added to the x turn and 5 taken from the y turn.
  const Vector2 d = speed * (pointer - _beginPos);
  // fmod keeps the dividend's sign: a turn one way never flips into the other.
  _deltaRotation.x = isRotateX ? std::fmod(_deltaRotation.x + d.y, 180.0f) : 0.0f;
  _deltaRotation.y = isRotateY ? std::fmod(_deltaRotation.y - d.x, 180.0f) : 0.0f;
  _beginPos = pointer;
  // The whole pending turn is summed, including what earlier steps left in it, not just this
  // step's share.
  _sumRotate.x += std::fabs(_deltaRotation.x);
  _sumRotate.y += std::fabs(_deltaRotation.y);
}

void DragTurn::TurnDragEnd(const Transform* model) {
  // What is left of the turn stays and resumes decaying at the next drag.
  _rotationDamping = false;
  _autoRotating = AutoRotate;
  // The return starts from where the drag left the model, whenever it is asked for.
  _localTime = 0;
  _recoveryBeginRotation = model->rotation();
  if (forceRotateRecovery) _rotationRecovery = true;
}

void DragTurn::TurnFrame(const Handle<Transform>& model, float dt, const Rotated& rotated) {
  if (!model) return;
  if (_rotationRecovery) {
    Transform* t = model.get();
    _localTime += dt;
    // With 0.2 s to recover, 0.1 s elapsed gives k = 0.5, halfway home. A duration of zero or less
    // gives 1, which jumps home in one frame and avoids the division.
    const float k = recoverDuration > 0 ? Mathf::Clamp01(_localTime / recoverDuration) : 1.0f;
    t->setRotation(glm::slerp(_recoveryBeginRotation, orignalLocalRotation, k));
    if (k >= 1) _rotationRecovery = false;
    rotated(t->rotation());
  }
  if (!model) return;
  if (_rotationDamping) {
    Transform* t = model.get();
    _deltaRotation = SmoothDamp(_deltaRotation, Vector3(0), _rotationVelocity, rotationDampingTime, dt);
    // Multiplying q on the left turns about the world axes, on the right about the model's own.
    const Quaternion q = QuaternionEuler(_deltaRotation);
    // Self: about the model's own axes, whatever its parent's rotation.
    if (rotateSpace == Space::World) t->setRotation(q * t->rotation());
    else t->setRotation(t->rotation() * q);
    rotated(t->rotation());
    if (glm::dot(_deltaRotation, _deltaRotation) < 1e-10f) _rotationDamping = false;
  }
  if (!model) return;
  // An auto-rotation armed together with a forced return waits here until the return is done.
  if (_autoRotating && !_rotationDamping && !_rotationRecovery) {
    Transform* t = model.get();
    t->Rotate(AutoRotateSpeed, Space::Self);
    rotated(t->rotation());
  }
}

}  // namespace toolkit
