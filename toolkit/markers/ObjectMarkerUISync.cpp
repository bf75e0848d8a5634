#include "toolkit/markers/ObjectMarkerUISync.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "toolkit/drag/SmoothDamp.h"
#include "toolkit/markers/ObjectMarker.h"

using namespace engine;

namespace {
Canvas* RootCanvasOf(const GameObject* go) {
  auto canvases = go->GetComponentsInParent<Canvas>(true);
  return canvases.empty() ? nullptr : canvases.front()->rootCanvas();
}
}  // namespace

ObjectMarker* ObjectMarkerUISync::marker() const { return _marker.get(); }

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

void ObjectMarkerUISync::OnEnable() { _forceSync = true; }

void ObjectMarkerUISync::ForceSync() {
  _forceSync = true;
  RunSync();
}

void ObjectMarkerUISync::LateUpdate() { RunSync(); }

void ObjectMarkerUISync::RunSync() {
  // A forced sync asked for while unbound or paused stays pending until a sync really runs.
  if (!Sync()) return;
  if (supportRotate) Turn();
  if (!UseForceSync) _forceSync = false;
}

bool ObjectMarkerUISync::Sync() {
  if (!_marker) {
    if (ObjectMarker* m = ObjectMarker::GetMark(group, index)) {
      _marker = m;
      orignalLocalRotation = m->transform()->rotation();
      _forceSync = true;
    }
  }
  if (!_marker || !isSyncing) return false;
  const bool forced = UseForceSync || _forceSync;
  if (reverse) SyncReverse(forced);
  else SyncPosition(forced);
  return _marker.alive();
}

void ObjectMarkerUISync::SyncPosition(bool forced) {
  ObjectMarker* m = _marker.get();
  const Vector3 point = m->Position();
  if (!forced && _hasLastPosition && point == _lastPosition) return;
  Camera* cam = Camera3D();
  if (!cam) return;
  const Vector3 screen = cam->WorldToScreenPoint(point);
  Vector3 local(0);
  RectTransform* space = SpaceRect();
  if (Canvas* root = RootCanvasOf(gameObject()); root && space) {
    Behaviour* canvasCam = root->eventCamera();
    if (root->renderMode() == RenderMode::ScreenSpaceOverlay || !canvasCam) {
      local = space->InverseTransformPoint(Vector3(screen.x, screen.y, 0));
    } else {
      Vector2 p;
      RectTransformUtility::ScreenPointToLocalPointInRectangle(space, Vector2(screen.x, screen.y), canvasCam, p);
      local = Vector3(p, 0);
    }
    local.z = 0;
  }
  transform()->setLocalPosition(local);
  _lastPosition = point;
  _hasLastPosition = true;
}

void ObjectMarkerUISync::SyncReverse(bool forced) {
  Vector3 local = transform()->localPosition();
  local.z = 0;
  if (!forced && _hasLastPosition && local == _lastPosition) return;
  Camera* cam = Camera3D();
  if (!cam) return;
  ObjectMarker* m = _marker.get();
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
  m->SetPosition(ray.GetPoint(distance));
  _lastPosition = local;
  _hasLastPosition = true;
}

void ObjectMarkerUISync::Turn() {
  Transform* t = _marker->transform();
  const float dt = Time::deltaTime();
  if (_rotationRecovery) {
    _localTime += dt;
    const float k = recoverDuration > 0 ? Mathf::Clamp01(_localTime / recoverDuration) : 1.0f;
    t->setRotation(glm::slerp(_recoveryBeginRotation, orignalLocalRotation, k));
    if (k >= 1) _rotationRecovery = false;
    onRotate.Invoke(t->rotation());
  }
  if (!_marker) return;  // a listener may have destroyed it
  if (_rotationDamping) {
    _deltaRotation = toolkit::SmoothDamp(_deltaRotation, Vector3(0), _rotationVelocity, rotationDampingTime, dt);
    const Quaternion q = QuaternionEuler(_deltaRotation);
    // Self: about the marker's own axes, whatever its parent's rotation.
    if (rotateSpace == Space::World) t->setRotation(q * t->rotation());
    else t->setRotation(t->rotation() * q);
    onRotate.Invoke(t->rotation());
    if (glm::dot(_deltaRotation, _deltaRotation) < 1e-10f) _rotationDamping = false;
  }
  if (!_marker) return;
  if (_autoRotating && !_rotationDamping && !_rotationRecovery) {
    t->Rotate(AutoRotateSpeed, Space::Self);
    onRotate.Invoke(t->rotation());
  }
}

void ObjectMarkerUISync::StartRecovery() {
  _rotationRecovery = true;
  _localTime = 0;
  _recoveryBeginRotation = _marker->transform()->rotation();
}

void ObjectMarkerUISync::ResetRotate() {
  _sumRotate = Vector3(0);
  _rotationVelocity = Vector3(0);
  _deltaRotation = Vector3(0);
  if (ObjectMarker* m = _marker.get()) m->transform()->setRotation(orignalLocalRotation);
}

void ObjectMarkerUISync::LerpReset() {
  if (!_marker) return;
  _rotationDamping = false;
  _autoRotating = false;
  StartRecovery();
}

void ObjectMarkerUISync::SetTargetRotate(const Quaternion& rotation) {
  if (!_marker) return;
  _rotationDamping = false;
  _rotationRecovery = false;
  _autoRotating = false;
  _marker->transform()->setRotation(rotation);
}

void ObjectMarkerUISync::OnBeginDrag(PointerEventData& e) {
  if (!interactable || !_marker) return;
  if (supportRotate) {
    _autoRotating = false;
    _beginPos = e.position;
    _rotationDamping = true;
    _rotationRecovery = false;
    if (forceRotateRecovery) _marker->transform()->setRotation(orignalLocalRotation);
  }
  onDragBegin.Invoke(e.position);
}

void ObjectMarkerUISync::OnDrag(PointerEventData& e) {
  if (!interactable || !_marker) return;
  if (supportRotate) {
    _autoRotating = false;
    _rotationDamping = true;
    _rotationRecovery = false;
    const Vector2 d = speed * (e.position - _beginPos);
    // fmod keeps the dividend's sign: a turn one way never flips into the other.
    _deltaRotation.x = isRotateX ? std::fmod(_deltaRotation.x + d.y, 180.0f) : 0.0f;
    _deltaRotation.y = isRotateY ? std::fmod(_deltaRotation.y - d.x, 180.0f) : 0.0f;
    _beginPos = e.position;
    _sumRotate.x += std::fabs(_deltaRotation.x);
    _sumRotate.y += std::fabs(_deltaRotation.y);
  }
  onDrag.Invoke(e.position);
}

void ObjectMarkerUISync::OnEndDrag(PointerEventData& e) {
  if (!interactable || !_marker) return;
  if (supportRotate) {
    _rotationDamping = false;
    _autoRotating = AutoRotate;
    if (forceRotateRecovery) StartRecovery();
  }
  onDragEnd.Invoke(e.position);
}
