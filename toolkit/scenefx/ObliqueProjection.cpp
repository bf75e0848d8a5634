/*
 * Shears an orthographic projection by depth and puts it on the camera. Awake finds the camera,
 * Apply builds the matrix and overrides the projection, and OnDisable undoes both changes, but
 * only after an Apply that got through.
 */
#include "toolkit/scenefx/ObliqueProjection.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

bool ObliqueProjection::Matrix(float s, float a, float n, float f, float angle, float zScale, float zOffset,
                               engine::Matrix4x4& m) {
  if (!(s > 0) || !(a > 0) || n == f) return false;
  m = glm::ortho(-s * a, s * a, -s, s, n, f);
  const float rad = -angle * engine::Mathf::Deg2Rad;
  // glm is column-major: m[column][row].
  m[2][0] = zScale / s * std::sin(rad);
  // At angle 45, zScale 0.5 and half-height 5 both shear terms are about -0.071.
  m[2][1] = -(zScale / s * std::cos(rad));
  // These terms make the shift proportional to z - zOffset, so points whose view-space z equals
  // zOffset stay in place.
  m[3][0] = -zOffset * m[2][0];
  m[3][1] = -zOffset * m[2][1];
  return true;
}

void ObliqueProjection::Awake() {
  if (!_camera) _camera.reset(GetComponent<engine::Camera>());
  if (!_camera) engine::Debug::LogError("ObliqueProjection on '" + gameObject()->path() + "': there is no camera");
}

void ObliqueProjection::Apply() {
  auto* cam = _camera.get();
  if (!cam) return;
  engine::Matrix4x4 m;
  if (!Matrix(cam->orthographicSize(), cam->aspect(), cam->nearClipPlane(), cam->farClipPlane(), angle, zScale,
              zOffset, m)) {
    engine::Debug::LogWarning("ObliqueProjection on '" + gameObject()->path() +
                              "': the camera's view has no extent; its projection is left as it is");
    return;
  }
  // Remembered on the first Apply only: a second one would read back the orthographic mode set
  // here.
  if (!applied_) wasOrthographic_ = cam->orthographic();
  applied_ = true;
  cam->setOrthographic(true);
  cam->setProjectionMatrix(m);
}

void ObliqueProjection::OnDisable() {
  auto* cam = _camera.get();
  if (!cam || !applied_) return;
  cam->ResetProjectionMatrix();
  cam->setOrthographic(wasOrthographic_);
  applied_ = false;
}
