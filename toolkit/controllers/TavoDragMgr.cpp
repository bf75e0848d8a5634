#include "toolkit/controllers/TavoDragMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Geometry.h"
#include "toolkit/drag/RectBounds.h"

using namespace engine;

void TavoDragMgr::Awake() {
  if (!DragObject.wasSet()) DragObject = transform();
  if (!DetermineTheEnd_DragObject.wasSet()) DetermineTheEnd_DragObject = transform();
}

void TavoDragMgr::Start() {
  if (Transform* d = DragObject.get()) OldTarget = d->localPosition();
  GameObject* root = transform()->root()->gameObject();
  _canvas = root->GetComponentInChildren<Canvas>(true);
  if (!_canvas && dragType == DragType::UIDrag)
    Debug::LogWarning("TavoDragMgr on '" + gameObject()->path() + "': no canvas under '" + root->name() +
                      "'; targets are compared in world space");
  _firstFrameDone = true;
}

void TavoDragMgr::OnEnable() {
  if (_firstFrameDone)
    if (Transform* d = DragObject.get()) d->setLocalPosition(OldTarget);
  isCanDrag = true;
}

void TavoDragMgr::OnBeginDrag(PointerEventData& e) {
  if (!isCanDrag) return;
  OpenDrag.Invoke();
  if (UiKind()) _lastPointer = e.position;
}

void TavoDragMgr::OnDrag(PointerEventData& e) {
  if (!isCanDrag) return;
  if (UiKind()) {
    if (Transform* d = DragObject.get()) {
      const Vector3 p = d->localPosition();
      const Vector2 move = e.position - _lastPointer;
      d->setLocalPosition(Vector3(p.x + move.x, p.y + move.y, 0));
    }
    if (IsDragToEnd) DetermineTheEnd();
    _lastPointer = e.position;
  } else if (IsDragToEnd) {
    DetermineTheEnd();
  }
}

void TavoDragMgr::OnEndDrag(PointerEventData& e) {
  ShutDrag.Invoke();
  if (!isCanDrag) return;
  if (!DetermineTheEnd() && WhetherDragFailedToRestore)
    if (Transform* d = DragObject.get()) d->setLocalPosition(OldTarget);
}

bool TavoDragMgr::Hit(Transform* target) {
  Transform* probe = DetermineTheEnd_DragObject.get();
  if (!probe) return false;
  if (dragType == DragType::SceneDrag) return Distance(target->position(), probe->position()) < 0.01f;
  Bounds mine, theirs;
  const Transform* space = _canvas ? _canvas->transform() : nullptr;
  return toolkit::RelativeRectBounds(space, probe->gameObject(), mine) &&
         toolkit::RelativeRectBounds(space, target->gameObject(), theirs) && toolkit::RectBoundsOverlap(mine, theirs);
}

bool TavoDragMgr::DetermineTheEnd() {
  if (dragType == DragType::UIToSceneDrag) return false;
  // A snapshot: a listener may change the list.
  const std::vector<Handle<Transform>> targets = DragTarget;
  for (const Handle<Transform>& h : targets) {
    Transform* target = h.get();
    if (!target) continue;
    if (!Hit(target)) {
      ExitDragArae.Invoke();
      continue;
    }
    if (isAdsorb)
      if (Transform* d = DragObject.get()) d->setPosition(target->position());
    DragEnd.Invoke();
    if (EndWhetherCanStop) isCanDrag = false;
    return true;
  }
  return false;
}
