#pragma once
// Drag and drop onto targets. A UI drag moves DragObject with the pointer; the targets are tested at the
// release (or at every step with IsDragToEnd), in order: each one missed raises ExitDragArae, the first
// hit raises DragEnd (after snapping DragObject onto it with isAdsorb) and, with EndWhetherCanStop, ends
// dragging. A release without a hit puts DragObject back with WhetherDragFailedToRestore. OpenDrag and
// ShutDrag mark the start and end of every drag.
//
// UIDrag tests the boxes of the UI rectangles (DetermineTheEnd_DragObject's against each target's) in the
// space of the first canvas under this object's root; SceneDrag tests world positions (less than 0.01
// apart) and does not move the object; UIToSceneDrag moves like a UI drag and never reports a hit.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"

class TavoDragMgr : public engine::Behaviour,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
 public:
  enum class DragType { UIDrag = 0, UIToSceneDrag = 1, SceneDrag = 2 };

  DragType dragType = DragType::UIDrag;
  // Both default to this object's transform.
  engine::Handle<engine::Transform> DragObject;
  engine::Handle<engine::Transform> DetermineTheEnd_DragObject;
  std::vector<engine::Handle<engine::Transform>> DragTarget;
  bool IsDragToEnd = false;
  bool isAdsorb = false;
  bool EndWhetherCanStop = false;
  bool WhetherDragFailedToRestore = false;
  // Set again whenever the component is enabled.
  bool isCanDrag = true;
  engine::Vector3 OldTarget{0, 0, 0};

  engine::UnityEvent DragEnd, ExitDragArae, OpenDrag, ShutDrag;

  // Tests the targets in order; true at the first hit.
  bool DetermineTheEnd();

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  std::string TypeName() const override { return "TavoDragMgr"; }

 private:
  bool UiKind() const { return dragType != DragType::SceneDrag; }
  bool Hit(engine::Transform* target);

  engine::Handle<engine::Canvas> _canvas;
  engine::Vector2 _lastPointer{0, 0};
  bool _firstFrameDone = false;
};
