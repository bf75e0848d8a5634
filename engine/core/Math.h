/*
 * Gives the engine its short names for GLM types, plus plain value types for colours and
 * rectangles and inline scalar helpers. The angle helpers build on Repeat, which wraps a number
 * into a range, and the interpolating ones on Clamp01, which holds the fraction between 0 and 1;
 * LerpUnclamped leaves it free. Rotation and vector functions are declared here and take or return
 * angles in degrees.
 */
#pragma once
// Vector maths on GLM, with the conventions the content was written for: Euler angles in degrees applied
// Z, then X, then Y; forward is +Z, up is +Y, right is +X.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color white() { return {1, 1, 1, 1}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  static Color red() { return {1, 0, 0, 1}; }
  static Color green() { return {0, 1, 0, 1}; }
  static Color blue() { return {0, 0, 1, 1}; }
  static Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  Color withAlpha(float na) const { return {r, g, b, na}; }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 rather than a division by zero; a may be larger than b.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// floor makes negatives wrap upwards: Repeat(-30, 360) is 330. The clamp catches rounding just
// outside the range.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// PingPong(5, 3) keeps 5 within a period of 6 and gives 3 - |5 - 3| = 1.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2);
  return length - std::fabs(t - length);
}
// Shortest signed turn, above -180 and up to 180: from 350 to 10, Repeat(-340, 360) is 20; from 10
// to 350, 340 becomes -20.
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowards(float c, float t, float maxDelta) {
  return std::fabs(t - c) <= maxDelta ? t : c + (t > c ? maxDelta : -maxDelta);
}
// The tolerance is relative for ordinary sizes; the Epsilon term lets two zeros compare equal, as
// the test is strict.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
}  // namespace Mathf

Quaternion QuaternionEuler(const Vector3& degrees);
Vector3 EulerAngles(const Quaternion& q);  // each in [0, 360)
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float QuaternionAngle(const Quaternion& a, const Quaternion& b);
Vector3 MoveTowards(const Vector3& c, const Vector3& t, float maxDelta);
float Distance(const Vector3& a, const Vector3& b);
float Distance(const Vector2& a, const Vector2& b);
Vector3 ClampMagnitude(const Vector3& v, float max);
Color LerpColor(const Color& a, const Color& b, float t);

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  // The min edges are inside and the max edges outside, so a point on the shared border of two
  // adjoining rects belongs to one of them.
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // The tests are strict: rects that only touch do not overlap.
  bool Overlaps(const Rect& o) const {
    return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
