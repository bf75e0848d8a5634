#pragma once
// A UI element paired with a 3D marker (ObjectMarker, found by group and index): every frame, after the
// per-frame steps, the element moves to the marker's screen position, or with `reverse` the marker moves
// under the element. Dragging on the element can turn the marker: each drag step sets a per-frame turn
// that follows the finger and decays to zero within about rotationDampingTime; a timed return brings the
// marker back to its home rotation (its world rotation when it was bound) and an idle auto-rotation may
// take over when a drag ends.
//
// The drag events carry the pointer position in screen pixels. Nothing happens (no event either) while no
// marker is bound or while interactable is false.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventData.h"

class ObjectMarker;
namespace engine {
class Camera;
}

class ObjectMarkerUISync : public engine::Behaviour,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
 public:
  using MarkSyncDragEvent = engine::EventList<engine::Vector2>;
  using MarkSyncEventRotateEvent = engine::EventList<engine::Quaternion>;

  int group = 0, index = 0;
  // The rectangle in whose local space the element's position is taken (its parent); when unset, the
  // element's parent rectangle.
  engine::Handle<engine::RectTransform> rectTransform;
  // The camera that sees the marker; when unset, the camera currently rendering.
  engine::Handle<engine::Camera> worldCamera;
  bool interactable = true;
  bool reverse = false;
  bool isSyncing = true;
  bool UseForceSync = false;
  bool supportRotate = false;
  bool forceRotateRecovery = false;
  // Degrees of turn per pixel of drag.
  float speed = 0.5f;
  engine::Space rotateSpace = engine::Space::World;
  float rotationDampingTime = 0.2f;
  float recoverDuration = 0.2f;
  bool AutoRotate = false;
  // Degrees per frame about the marker's own axes.
  engine::Vector3 AutoRotateSpeed{0, 1, 0};
  bool isRotateX = true, isRotateY = true;

  MarkSyncDragEvent onDragBegin, onDrag, onDragEnd;
  MarkSyncEventRotateEvent onRotate;

  // Turn amounts back to zero and the marker at once on its home rotation.
  void ResetRotate();
  // The marker turns from where it is back to its home rotation over recoverDuration.
  void LerpReset();
  // Stops every turning and sets the marker's world rotation.
  void SetTargetRotate(const engine::Quaternion& rotation);
  // Synchronises now, position included even when nothing moved.
  void ForceSync();
  // x: sum of the absolute per-step turns about x since the last ResetRotate; y: the same about y.
  engine::Vector3 GetSumRotate() const { return _sumRotate; }

  ObjectMarker* marker() const;
  engine::Quaternion homeRotation() const { return orignalLocalRotation; }
  engine::Vector3 deltaRotation() const { return _deltaRotation; }
  bool turning() const { return _rotationDamping; }
  bool recovering() const { return _rotationRecovery; }
  bool autoRotating() const { return _autoRotating; }

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void OnEnable() override;
  void LateUpdate() override;
  std::string TypeName() const override { return "ObjectMarkerUISync"; }

 private:
  // Binds when needed and synchronises the position; false when nothing is bound or syncing is off.
  bool Sync();
  // The whole sync: position, then turning; every frame and on ForceSync.
  void RunSync();
  void SyncPosition(bool forced);
  void SyncReverse(bool forced);
  void Turn();
  engine::Camera* Camera3D();
  engine::RectTransform* SpaceRect() const;
  void StartRecovery();

  engine::Handle<ObjectMarker> _marker;
  engine::Quaternion orignalLocalRotation{1, 0, 0, 0};
  engine::Vector3 _lastPosition{0, 0, 0};
  bool _hasLastPosition = false;
  float distance = 0;
  bool _initDistance = false;
  bool _forceSync = false;
  engine::Vector2 _beginPos{0, 0};
  engine::Vector3 _deltaRotation{0, 0, 0};
  engine::Vector3 _rotationVelocity{0, 0, 0};
  bool _rotationDamping = false;
  bool _rotationRecovery = false;
  float _localTime = 0;
  engine::Quaternion _recoveryBeginRotation{1, 0, 0, 0};
  bool _autoRotating = false;
  engine::Vector3 _sumRotate{0, 0, 0};
  bool _warnedNoCamera = false;
};
