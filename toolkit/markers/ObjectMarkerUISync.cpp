/*
 * Ties a UI element to a 3D marker found by group and index. Each LateUpdate looks the marker up
 * if none is bound, then copies position one way: marker to element through the 3D camera and the
 * canvas, or, with reverse, element to marker along a camera ray. Drags on the element feed the
 * inherited turn steps, and the model itself turns after the position sync. The last synced
 * position is remembered so that an unchanged one costs no projection.
 */
#include "toolkit/markers/ObjectMarkerUISync.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "toolkit/markers/ObjectMarker.h"

using namespace engine;

namespace {
// Inactive parents are searched too; the nearest canvas leads to its root, whose render mode and
// camera decide the conversions below.
Canvas* RootCanvasOf(const GameObject* go) {
  auto canvases = go->GetComponentsInParent<Canvas>(true);
  return canvases.empty() ? nullptr : canvases.front()->rootCanvas();
}
}  // namespace

ObjectMarker* ObjectMarkerUISync::marker() const { return _marker.get(); }

// An assigned worldCamera wins over the current one. The warning is given once per component,
// since this can run every frame.
engine::Camera* ObjectMarkerUISync::Camera3D() {
  if (Camera* c = worldCamera.get()) return c;
  Camera* c = Camera::current();
  if (!c && !_warnedNoCamera) {
    _warnedNoCamera = true;
    Debug::LogWarning("ObjectMarkerUISync on '" + gameObject()->path() + "': no camera sees the marker");
  }
  return c;
}

RectTransform* ObjectMarkerUISync::SpaceRect() const {
  if (RectTransform* r = rectTransform.get()) return r;
  Transform* parent = transform()->parent();
  return parent ? dynamic_cast<RectTransform*>(parent) : nullptr;
}

// The element may have been moved while disabled, which the remembered position would not show.
void ObjectMarkerUISync::OnEnable() { _forceSync = true; }

void ObjectMarkerUISync::ForceSync() {
  _forceSync = true;
  RunSync();
}

void ObjectMarkerUISync::LateUpdate() { RunSync(); }

void ObjectMarkerUISync::RunSync() {
  // A forced sync asked for while unbound or paused stays pending until a sync really runs.
  if (!Sync()) return;
  if (supportRotate)
    TurnFrame(Handle<Transform>(_marker->transform()), Time::deltaTime(),
              [this](const Quaternion& q) { onRotate.Invoke(q); });
  if (!UseForceSync) _forceSync = false;
}

bool ObjectMarkerUISync::Sync() {
  // A destroyed marker reads as empty, so the lookup starts again and a replacement with the same
  // group and index is picked up. Its rotation becomes the new home, and the forced sync overrides
  // the position remembered from the old marker.
  if (!_marker) {
    if (ObjectMarker* m = ObjectMarker::GetMark(group, index)) {
      _marker = m;
      TurnBind(m->transform());
      _forceSync = true;
    }
  }
  if (!_marker || !isSyncing) return false;
  const bool forced = UseForceSync || _forceSync;
  if (reverse) SyncReverse(forced);
  else SyncPosition(forced);
  // The marker is checked again because the caller goes on to use its transform.
  return _marker.alive();
}

void ObjectMarkerUISync::SyncPosition(bool forced) {
  ObjectMarker* m = _marker.get();
  const Vector3 point = m->Position();
  // Only the marker's point is compared: when just the camera or the canvas moves, the element
  // follows only with a forced sync.
  if (!forced && _hasLastPosition && point == _lastPosition) return;
  Camera* cam = Camera3D();
  if (!cam) return;
  const Vector3 screen = cam->WorldToScreenPoint(point);
  Vector3 local(0);
  RectTransform* space = SpaceRect();
  if (Canvas* root = RootCanvasOf(gameObject()); root && space) {
    Behaviour* canvasCam = root->eventCamera();
    if (root->renderMode() == RenderMode::ScreenSpaceOverlay || !canvasCam) {
      // In an overlay canvas world units are screen pixels, so the screen point can go straight
      // into the rect's local space.
      local = space->InverseTransformPoint(Vector3(screen.x, screen.y, 0));
    } else {
      Vector2 p;
      RectTransformUtility::ScreenPointToLocalPointInRectangle(space, Vector2(screen.x, screen.y), canvasCam, p);
      local = Vector3(p, 0);
    }
    local.z = 0;
  }
  transform()->setLocalPosition(local);
  // Remembered only after the element was placed, so a frame without a camera is tried again.
  _lastPosition = point;
  _hasLastPosition = true;
}

void ObjectMarkerUISync::SyncReverse(bool forced) {
  Vector3 local = transform()->localPosition();
  local.z = 0;
  // In this direction _lastPosition holds the element's local position, not the marker's world
  // point, so the two directions' values are not comparable.
  if (!forced && _hasLastPosition && local == _lastPosition) return;
  Camera* cam = Camera3D();
  if (!cam) return;
  ObjectMarker* m = _marker.get();
  // The depth is measured at the first reverse sync and then kept, since a screen point alone
  // gives a direction but no distance.
  if (!_initDistance) {
    distance = Distance(m->Position(), cam->transform()->position());
    _initDistance = true;
  }
  RectTransform* space = SpaceRect();
  Vector3 world = space ? space->TransformPoint(local) : local;
  Vector2 screen(world.x, world.y);
  if (Canvas* root = RootCanvasOf(gameObject())) {
    Behaviour* canvasCam = root->eventCamera();
    if (root->renderMode() != RenderMode::ScreenSpaceOverlay && canvasCam)
      screen = RectTransformUtility::WorldToScreenPoint(canvasCam, world);
  }
  const Ray ray = cam->ScreenPointToRay(screen);
  // SetPosition takes off the marker's offset, so its point, not its pivot, lands on the ray: with
  // offset (0, 1, 0) a ray point (2, 5, 8) puts the transform at (2, 4, 8).
  m->SetPosition(ray.GetPoint(distance));
  _lastPosition = local;
  _hasLastPosition = true;
}

void ObjectMarkerUISync::ResetRotate() {
  ObjectMarker* m = _marker.get();
  // Without a marker the turn amounts are still zeroed; only the model's rotation is left out.
  TurnReset(m ? m->transform() : nullptr);
}

void ObjectMarkerUISync::LerpReset() {
  if (ObjectMarker* m = _marker.get()) TurnLerpReset(m->transform());
}

void ObjectMarkerUISync::SetTargetRotate(const Quaternion& rotation) {
  if (ObjectMarker* m = _marker.get()) TurnSetTarget(m->transform(), rotation);
}

void ObjectMarkerUISync::OnBeginDrag(PointerEventData& e) {
  // The turn steps dereference the model, so nothing is passed on until a marker is bound.
  if (!interactable || !_marker) return;
  if (supportRotate) TurnDragBegin(_marker->transform(), e.position);
  onDragBegin.Invoke(e.position);
}

void ObjectMarkerUISync::OnDrag(PointerEventData& e) {
  if (!interactable || !_marker) return;
  // This only updates the pending turn; the model moves in the next RunSync, whatever the number
  // of drag events in between.
  if (supportRotate) TurnDragStep(e.position);
  onDrag.Invoke(e.position);
}

void ObjectMarkerUISync::OnEndDrag(PointerEventData& e) {
  if (!interactable || !_marker) return;
  // The turn state is settled before the event, so a listener that calls LerpReset or
  // SetTargetRotate has the last word.
  if (supportRotate) TurnDragEnd(_marker->transform());
  onDragEnd.Invoke(e.position);
}
