#pragma once
// Drag-to-target: a UI item (MoveToRect) that the visitor drags with a finger and drops on one of its drop
// zones (MoveToRectReceiver).
//
// A release completes the item when the item's box overlaps the box of an active zone that lists the
// item's id: both boxes enclose the object's rectangle and its descendants' rectangles, in the space of the
// item's root canvas, and touching counts as overlapping. Zones are tried in TargetRects order; the first
// hit wins and only that zone marks the id as received. Any other release glides the item back to where it
// started (or, with freeMove, leaves it where it was released). An accepted item rests where it was
// released; the pages that use the widget shrink, hide or lock it from onComplete.
//
// Events, in order:
//   hit:  zone.onComplete (when that drop filled the zone), onComplete, onUnSelected
//   miss: onWrong, onUnSelected; onMoveAtBack later, when the glide back arrives
// While interactable is false every drag event is ignored: nothing moves, nothing is raised, no release
// check runs (a drag under way when it is switched off ends without onUnSelected).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"

class MoveToRectReceiver;

class MoveToRect : public engine::Behaviour,
                   public engine::IDragHandler,
                   public engine::IBeginDragHandler,
                   public engine::IEndDragHandler {
 public:
  // Drop zones, tried in this order.
  std::vector<engine::Handle<MoveToRectReceiver>> TargetRects;
  // With useLerp the glide's interpolation rate per second, otherwise its smoothing time in seconds.
  float lerpSpeed = 3;
  // When set, the dragged pivot is clamped into this rectangle (the item's size is not taken into account).
  engine::Handle<engine::RectTransform> moveZone;
  int uniqueId = 0;
  bool interactable = true;
  // A missed drop leaves the item where it was released.
  bool freeMove = false;
  bool useLerp = true;
  // The last release hit an accepting zone.
  bool isComplete = false;

  engine::UnityEvent onSelected, onDragging, onUnSelected, onComplete, onWrong, onMoveAtBack;

  // The glide back goes to the item's current world position from now on.
  void RecordPosition();
  void ForceSetOriginalPosition(const engine::Vector3& worldPos) { _orignalPos = worldPos; }
  // Stops any glide, puts the item back home and clears isComplete.
  void ResetState();
  // Glides to zone number `target` (ignored when out of range) or to a transform's world position.
  void MoveTo(int target);
  void MoveTo(engine::Transform* target);

  void OnDrag(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  std::string TypeName() const override { return "MoveToRect"; }

  // Read-outs for tests and diagnostics.
  engine::Vector3 originalPosition() const { return _orignalPos; }
  engine::Vector3 targetPosition() const { return _targetPos; }
  bool gliding() const { return _lerp; }
  bool glidingBack() const { return _lerp && _dragBack; }

 private:
  void ReleaseCheck();
  bool HitTest(MoveToRectReceiver* zone);
  void StartGlide(const engine::Vector3& to, bool back);
  engine::Vector3 ScreenToWorld(engine::Vector2 screen) const;

  engine::Handle<engine::RectTransform> _moveRect;
  engine::Handle<engine::Canvas> _rootCanvas;
  engine::Vector3 _orignalPos{0, 0, 0};
  engine::Vector3 _targetPos{0, 0, 0};
  bool _lerp = false;
  bool _dragBack = false;
  engine::Vector3 velocity{0, 0, 0};
};

// A drop zone: accepts the items whose ids it lists and raises onComplete once each listed id arrived.
class MoveToRectReceiver : public engine::Behaviour {
 public:
  // Ids of the accepted items; the scene gives every zone its list.
  std::vector<int> receiveIds;
  // 1 at position i once the item with receiveIds[i] has been received.
  std::vector<int> _hasReceiveIds;
  // Every listed id received.
  engine::UnityEvent onComplete;

  // New id list; every mark back to 0.
  void SetReceiveIds(std::vector<int> ids);
  // The zone's own UI rectangle (cached); nullptr when its transform is not a UI rectangle.
  engine::RectTransform* GetRectTransform();
  // Whether `id` is listed; when it is, its first position not yet marked (or, when all are, its first
  // position) is marked as received.
  bool IsRight(int id);
  void ResetState();
  // Raises onComplete and returns true when every listed id has been received. A zone without ids is
  // never full.
  bool CheckFull();

  void Start() override;
  std::string TypeName() const override { return "MoveToRectReceiver"; }

 private:
  engine::Handle<engine::RectTransform> _rectTransform;
};
