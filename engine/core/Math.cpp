/*
 * Builds and takes apart rotations in degrees, and steps or blends vectors and colours. A
 * near-zero axis or direction gives the identity rotation instead of a division by zero.
 * EulerAngles undoes the Y*X*Z product that QuaternionEuler builds, and RotateTowards rests on
 * QuaternionAngle.
 */
#include "engine/core/Math.h"

#include <glm/gtx/quaternion.hpp>

namespace engine {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  float len = glm::length(axis);
  if (len < 1e-9f) return Quaternion(1, 0, 0, 0);
  return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}

Quaternion QuaternionEuler(const Vector3& e) {
  // Applied Z first, then X, then Y.
  return AngleAxis(e.y, {0, 1, 0}) * AngleAxis(e.x, {1, 0, 0}) * AngleAxis(e.z, {0, 0, 1});
}

namespace {
float Wrap360(float d) {
  d = std::fmod(d, 360.0f);
  // -90 becomes 270. A tiny negative input rounds to 360 after the addition, so values within
  // 0.0001 of 360 snap to 0.
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0;
  return d;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
  Quaternion q = glm::normalize(qIn);
  // Rotation matrix of Y*X*Z; read X from m[2][1] (row 1, column 2 in row-major terms).
  glm::mat3 m = glm::mat3_cast(q);
  // glm is column-major: m[col][row].
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin gives NaN.
  sx = Mathf::Clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the remaining turn in Y.
    y = std::atan2(-m[0][2], m[0][0]);
    // At x = 90 only y - z is determined: y = 30 and z = 10 come back as y = 20 and z = 0.
    z = 0;
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::length(forward) < 1e-9f) return Quaternion(1, 0, 0, 0);
  Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1) == f ? Vector3(1, 0, 0) : Vector3(0, 1, 0), f);
  r = glm::normalize(r);
  // Taken again from f and r because `up` need not be perpendicular to forward.
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  if (glm::length(from) < 1e-9f || glm::length(to) < 1e-9f) return Quaternion(1, 0, 0, 0);
  return glm::rotation(glm::normalize(from), glm::normalize(to));
}

float QuaternionAngle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value; angles under about 0.16 degrees read
  // as 0.
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = QuaternionAngle(from, to);
  if (angle == 0.0f) return to;
  // 90 degrees apart with a limit of 30 gives a fraction of 1/3.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 MoveTowards(const Vector3& c, const Vector3& t, float maxDelta) {
  Vector3 d = t - c;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0.0f) return t;
  return c + d / len * maxDelta;
}

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float Distance(const Vector2& a, const Vector2& b) { return glm::length(a - b); }

Vector3 ClampMagnitude(const Vector3& v, float max) {
  float len = glm::length(v);
  return len > max && len > 0 ? v / len * max : v;
}

Color LerpColor(const Color& a, const Color& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
