/*
 * Converts points between world, viewport and screen space and keeps the list of enabled cameras.
 * World points go through the view and projection matrices to viewport coordinates, then through
 * pixelRect to pixels; the way back inverts the projection, so custom matrices work in both
 * directions. Matrices are rebuilt on each call from the transform and the camera's fields, so no
 * cache can go stale. OnEnable and OnDisable maintain the shared list that main and allCameras
 * search.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/integration/Wiring.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Textures.h"

namespace engine {

using render_detail::World;

void Camera::setFieldOfView(float degrees) { fieldOfView_ = Mathf::Clamp(degrees, 0.00001f, 179.0f); }

Rect Camera::pixelRect() const {
  float w, h;
  if (targetTexture_) {
    w = float(targetTexture_->width);
    h = float(targetTexture_->height);
  } else {
    w = float(Screen::width());
    h = float(Screen::height());
  }
  // Clamps the edges rather than the size, so a part outside the target is cut off: x = -0.5 with
  // width 1 on 800 pixels leaves 0 to 400.
  float x0 = Mathf::Clamp01(rect_.x), y0 = Mathf::Clamp01(rect_.y);
  float x1 = Mathf::Clamp01(rect_.x + rect_.width), y1 = Mathf::Clamp01(rect_.y + rect_.height);
  return Rect{x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  if (hasAspect_) return aspect_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (hasCustomProjection_) return customProjection_;
  float a = aspect();
  // Also catches NaN, as well as the zero aspect of an empty rectangle.
  if (!(a > 0)) a = 1.0f;
  float n = near_, f = far_;
  // Equal planes would make the projection divide by zero.
  if (std::fabs(f - n) < 1e-6f) f = n + 1e-3f;
  if (orthographic_) {
    float s = orthographicSize_;
    return glm::ortho(-s * a, s * a, -s, s, n, f);
  }
  return glm::perspective(fieldOfView_ * Mathf::Deg2Rad, a, n, f);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Transform* t = transform();
  Matrix4x4 worldToLocal =
      glm::mat4_cast(glm::conjugate(t->rotation())) * glm::translate(Matrix4x4(1.0f), -t->position());
  // The transform looks along +Z and camera space along -Z, so z is flipped last, after position
  // and rotation are undone.
  return glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * worldToLocal;
}

Matrix4x4 Camera::cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector4 v = worldToCameraMatrix() * Vector4(world, 1.0f);
  Vector4 clip = projectionMatrix() * v;
  float w = clip.w;
  // A point level with the camera has w = 0 in perspective; a tiny value of the same sign avoids
  // the division by zero.
  if (std::fabs(w) < 1e-20f) w = w < 0 ? -1e-20f : 1e-20f;
  // Maps -1..1 to 0..1, so the middle becomes 0.5. z comes from camera space, not clip space: it
  // is the distance ahead, negative behind the camera.
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -v.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& vp) const {
  Rect r = pixelRect();
  return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  Rect r = pixelRect();
  return {r.width != 0 ? (s.x - r.x) / r.width : 0.0f, r.height != 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToCameraSpace(float vx, float vy, float distance) const {
  Matrix4x4 inv = glm::inverse(projectionMatrix());
  float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
  // Unprojects the viewport position on the near and far planes; the line between them holds the
  // points seen there, in perspective and orthographic views alike.
  Vector4 a = inv * Vector4(nx, ny, -1.0f, 1.0f);
  Vector4 b = inv * Vector4(nx, ny, 1.0f, 1.0f);
  Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
  if (std::fabs(pb.z - pa.z) < 1e-12f) return {pa.x, pa.y, -distance};
  // Camera space looks down -Z, hence -distance. With planes at 0.3 and 1000, distance 10 gives t
  // = -9.7 / -999.7, about 0.0097.
  float t = (-distance - pa.z) / (pb.z - pa.z);
  return pa + (pb - pa) * t;
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
  Vector3 c = ViewportToCameraSpace(vp.x, vp.y, vp.z);
  return Vector3(cameraToWorldMatrix() * Vector4(c, 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
  Matrix4x4 inv = glm::inverse(projectionMatrix());
  Matrix4x4 toWorld = cameraToWorldMatrix();
  float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
  Vector4 a = inv * Vector4(nx, ny, -1.0f, 1.0f);
  Vector4 b = inv * Vector4(nx, ny, 1.0f, 1.0f);
  Vector3 na = Vector3(toWorld * Vector4(Vector3(a) / a.w, 1.0f));
  Vector3 fb = Vector3(toWorld * Vector4(Vector3(b) / b.w, 1.0f));
  Vector3 dir = fb - na;
  // Near and far points that coincide leave no direction, so the camera's own is used.
  if (glm::length(dir) < 1e-12f) dir = transform()->forward();
  return Ray(na, dir);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// --- registry ---

void Camera::OnEnable() {
  integration::EnsureCameraWiring();
  auto& cams = World().cameras;
  // Enabling again must not list the camera twice, and an existing entry keeps its place in the
  // order.
  for (auto& h : cams)
    if (h.get() == this) return;
  cams.emplace_back(this);
}

void Camera::OnDisable() {
  // Also sweeps out handles whose camera is gone.
  std::erase_if(World().cameras, [this](const Handle<Camera>& h) { return !h || h.get() == this; });
}

Camera* Camera::main() {
  for (auto& h : World().cameras)
    if (Camera* c = h.get(); c && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

Camera* Camera::current() {
  if (Camera* c = World().painting.get()) return c;
  return main();
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (auto& h : World().cameras)
    if (Camera* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

}  // namespace engine
