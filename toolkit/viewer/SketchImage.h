#pragma once
// The UI raw image of the model viewer: shows the render texture of a sketch group and the group's model
// named sketchKey, and turns that model by drags over the image (toolkit::DragTurn, the marker sync's
// turning; home is the model's world rotation when it was bound).
//
// Every frame after the per-frame steps an unbound image looks its model up; once found it binds it, puts
// the group's texture into the raw image and shows the model. SetSketch and Show unbind, so the next frame
// binds again from the model's rotation at that moment. The drag events carry the pointer position in
// screen pixels; nothing happens (no event either) while no model is bound or while interactable is false.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "toolkit/markers/DragTurn.h"

class SketchImage : public engine::Behaviour,
                    public toolkit::DragTurn,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
 public:
  using SketchSyncDragEvent = engine::EventList<engine::Vector2>;
  using SketchSyncRotateEvent = engine::EventList<engine::Quaternion>;

  std::string sketchGroup;
  std::string sketchKey;
  bool interactable = true;
  bool isSyncing = true;
  // Kept for the scenes that set it; there is no position to follow.
  bool UseForceSync = false;
  // Turning flags and speeds: see toolkit::DragTurn.

  SketchSyncDragEvent onDragBegin, onDrag, onDragEnd;
  SketchSyncRotateEvent onRotate;

  // Hides the model shown so far and shows `key` of `group` from the next frame.
  void SetSketch(const std::string& group, const std::string& key);
  // Shows the same model again, from its home rotation, from the next frame.
  void Show();
  // Hides the model (it stays bound).
  void Hide();
  void ResetRotate();
  void LerpReset();
  void ForceSync();
  // GetSumRotate(): see toolkit::DragTurn.

  engine::GameObject* model() const { return _marker.get(); }

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  std::string TypeName() const override { return "SketchImage"; }

 private:
  // Binds when needed; false when nothing is bound or syncing is off.
  bool Sync();
  engine::Transform* ModelTransform() const;

  engine::Handle<engine::RawImage> _rawImage;
  engine::Handle<engine::GameObject> _marker;
  bool _forceSync = false;
};
