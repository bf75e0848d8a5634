#pragma once
// A UI element paired with a 3D marker (ObjectMarker, found by group and index): every frame, after the
// per-frame steps, the element moves to the marker's screen position, or with `reverse` the marker moves
// under the element. Dragging on the element can turn the marker (toolkit::DragTurn, shared with the model
// viewer's SketchImage): home is the marker's world rotation when it was bound.
//
// The drag events carry the pointer position in screen pixels. Nothing happens (no event either) while no
// marker is bound or while interactable is false.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventData.h"
#include "toolkit/markers/DragTurn.h"

class ObjectMarker;
namespace engine {
class Camera;
}

class ObjectMarkerUISync : public engine::Behaviour,
                           public toolkit::DragTurn,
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
  // Turning flags and speeds: see toolkit::DragTurn.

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
  // GetSumRotate(): see toolkit::DragTurn.

  ObjectMarker* marker() const;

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
  engine::Camera* Camera3D();
  engine::RectTransform* SpaceRect() const;

  engine::Handle<ObjectMarker> _marker;
  engine::Vector3 _lastPosition{0, 0, 0};
  bool _hasLastPosition = false;
  float distance = 0;
  bool _initDistance = false;
  bool _forceSync = false;
  bool _warnedNoCamera = false;
};
