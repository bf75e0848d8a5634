#pragma once
// Turning a 3D model by dragging over a UI element, shared by the marker sync (ObjectMarkerUISync) and the
// model viewer's image (SketchImage).
//
// Each drag step sets a per-frame turn (Euler degrees, z stays 0) from the finger's movement: every frame
// the model turns by it while it decays to zero within about rotationDampingTime, so the model follows the
// finger's speed. A horizontal drag to the right turns by a negative angle about y, an upward drag by a
// positive angle about x. A timed return brings the model back to its home rotation (its world rotation
// when it was bound) over recoverDuration, and an idle auto-rotation may take over when a drag ends.
//
// The owner keeps the model and calls the Turn* steps; the configuration fields are the owner's own.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace toolkit {

class DragTurn {
 public:
  bool supportRotate = false;
  // The model returns home: at once when a drag begins, over recoverDuration after it ends.
  bool forceRotateRecovery = false;
  // Degrees of turn per pixel of drag.
  float speed = 0.5f;
  engine::Space rotateSpace = engine::Space::World;
  float rotationDampingTime = 0.2f;
  float recoverDuration = 0.2f;
  bool AutoRotate = false;
  // Degrees per frame about the model's own axes.
  engine::Vector3 AutoRotateSpeed{0, 1, 0};
  bool isRotateX = true, isRotateY = true;

  // x: sum of the absolute per-step turns about x since the last reset; y: the same about y.
  engine::Vector3 GetSumRotate() const { return _sumRotate; }

  engine::Quaternion homeRotation() const { return orignalLocalRotation; }
  engine::Vector3 deltaRotation() const { return _deltaRotation; }
  bool turning() const { return _rotationDamping; }
  bool recovering() const { return _rotationRecovery; }
  bool autoRotating() const { return _autoRotating; }

 protected:
  using Rotated = std::function<void(const engine::Quaternion&)>;

  // The model's current world rotation becomes home.
  void TurnBind(const engine::Transform* model);
  // Turn amounts to zero; the model (when given) at once on its home rotation.
  void TurnReset(engine::Transform* model);
  // Stops turning by drag and auto-rotation; the model turns from where it is back home.
  void TurnLerpReset(const engine::Transform* model);
  // Stops every turning and sets the model's world rotation.
  void TurnSetTarget(engine::Transform* model, const engine::Quaternion& rotation);
  // Drag steps; only with supportRotate.
  void TurnDragBegin(engine::Transform* model, engine::Vector2 pointer);
  void TurnDragStep(engine::Vector2 pointer);
  void TurnDragEnd(const engine::Transform* model);
  // One frame: timed return, smoothing, auto-rotation, in that order, `rotated` after each with the model's
  // world rotation. Stops when a listener destroys the model.
  void TurnFrame(const engine::Handle<engine::Transform>& model, float dt, const Rotated& rotated);

 private:
  void StartRecovery(const engine::Transform* model);

  engine::Quaternion orignalLocalRotation{1, 0, 0, 0};
  engine::Vector2 _beginPos{0, 0};
  engine::Vector3 _deltaRotation{0, 0, 0};
  engine::Vector3 _rotationVelocity{0, 0, 0};
  bool _rotationDamping = false;
  bool _rotationRecovery = false;
  float _localTime = 0;
  engine::Quaternion _recoveryBeginRotation{1, 0, 0, 0};
  bool _autoRotating = false;
  engine::Vector3 _sumRotate{0, 0, 0};
};

}  // namespace toolkit
