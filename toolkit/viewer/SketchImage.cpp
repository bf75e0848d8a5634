/*
 * Ties a UI image to one model of a sketch group, with _marker deciding what the other methods do.
 * LateUpdate calls Sync, which fills an empty _marker through SketchControllerMgr, then lets
 * DragTurn advance the turn. SetSketch and Show empty _marker and leave the new binding to the
 * next Sync.
 */
#include "toolkit/viewer/SketchImage.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "toolkit/viewer/SketchController.h"

using namespace engine;

void SketchImage::Awake() {
  _rawImage = GetComponent<RawImage>();
  if (!_rawImage)
    Debug::LogWarning("SketchImage on '" + gameObject()->path() + "': no RawImage to show the sketch in");
}

void SketchImage::OnEnable() { _forceSync = true; }

Transform* SketchImage::ModelTransform() const {
  GameObject* go = _marker.get();
  return go ? go->transform() : nullptr;
}

bool SketchImage::Sync() {
  // A failed lookup leaves _marker empty, so the next call tries again and a group that registers
  // late is still found.
  if (!_marker) {
    if (GameObject* go = SketchControllerMgr::GetSketchObject(sketchGroup, sketchKey)) {
      _marker = go;
      TurnBind(go->transform());
      SketchControllerMgr::SetGroupTargetImage(sketchGroup, _rawImage.get());
      SketchControllerMgr::ShowSketch(sketchGroup, sketchKey);
    }
  }
  // Tested after the binding: with isSyncing off the model is still bound and shown, but
  // LateUpdate does not turn it.
  return _marker && isSyncing;
}

void SketchImage::LateUpdate() {
  if (!Sync()) return;
  if (supportRotate)
    TurnFrame(Handle<Transform>(ModelTransform()), Time::deltaTime(),
              [this](const Quaternion& q) { onRotate.Invoke(q); });
  if (!UseForceSync) _forceSync = false;
}

void SketchImage::ForceSync() {
  _forceSync = true;
  if (Sync() && !UseForceSync) _forceSync = false;
}

void SketchImage::SetSketch(const std::string& group, const std::string& key) {
  // Runs before _marker is emptied, since ModelTransform reads it; HideSketch likewise needs the
  // old group and key.
  ResetRotate();
  SketchControllerMgr::HideSketch(sketchGroup, sketchKey);
  sketchGroup = group;
  sketchKey = key;
  _marker.reset();
}

void SketchImage::Show() {
  ResetRotate();
  SketchControllerMgr::HideSketch(sketchGroup, sketchKey);
  _marker.reset();
}

// _marker stays set, so Sync does not call ShowSketch again until Show or SetSketch empties it.
void SketchImage::Hide() { SketchControllerMgr::HideSketch(sketchGroup, sketchKey); }

void SketchImage::ResetRotate() { TurnReset(ModelTransform()); }

void SketchImage::LerpReset() {
  if (Transform* t = ModelTransform()) TurnLerpReset(t);
}

void SketchImage::OnBeginDrag(PointerEventData& e) {
  if (!interactable || !_marker) return;
  // With supportRotate off the drag turns nothing, but its event is still raised.
  if (supportRotate) TurnDragBegin(ModelTransform(), e.position);
  onDragBegin.Invoke(e.position);
}

void SketchImage::OnDrag(PointerEventData& e) {
  if (!interactable || !_marker) return;
  if (supportRotate) TurnDragStep(e.position);
  onDrag.Invoke(e.position);
}

void SketchImage::OnEndDrag(PointerEventData& e) {
  if (!interactable || !_marker) return;
  // The return's start is taken at every drag end; it runs only with forceRotateRecovery.
  if (supportRotate) TurnDragEnd(ModelTransform());
  onDragEnd.Invoke(e.position);
}
