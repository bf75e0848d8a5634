#pragma once
// Rays and axis-aligned boxes shared by cameras, renderers and physics.
#include "engine/core/Math.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // always unit length (a zero direction becomes +Z)
  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o) { setDirection(d); }
  void setDirection(const Vector3& d) {
    float len = glm::length(d);
    direction = len > 1e-12f ? d / len : Vector3(0, 0, 1);
  }
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 extents{0, 0, 0};

  Bounds() = default;
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(glm::abs(size) * 0.5f) {}
  static Bounds FromMinMax(const Vector3& mn, const Vector3& mx) {
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
  }

  Vector3 size() const { return extents * 2.0f; }
  void setSize(const Vector3& s) { extents = glm::abs(s) * 0.5f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& mn, const Vector3& mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }
  void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
  }
  void Expand(float amount) { extents += Vector3(amount * 0.5f); }
  bool Contains(const Vector3& p) const {
    Vector3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  bool Intersects(const Bounds& o) const {
    Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  // Distance along the ray to the first point of the box (0 when the origin is inside); false on a miss.
  bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
  bool operator==(const Bounds&) const = default;
};

// The axis-aligned box around `local` carried through `m` (a transform's local-to-world matrix).
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local);

}  // namespace engine
