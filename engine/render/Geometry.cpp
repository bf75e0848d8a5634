/*
 * Intersects rays with axis-aligned boxes and carries such boxes through a matrix.
 */
#include "engine/render/Geometry.h"

#include <limits>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
  Vector3 a = min(), b = max();
  float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    float o = ray.origin[i], d = ray.direction[i];
    // A ray parallel to these faces never crosses them, so its origin must lie between them.
    if (std::fabs(d) < 1e-12f) {
      if (o < a[i] || o > b[i]) return false;
      continue;
    }
    float t1 = (a[i] - o) / d, t2 = (b[i] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    // tmin starts at 0, so a ray starting inside reports distance 0 and a box behind the origin is
    // rejected.
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (distance) *distance = tmin;
  return true;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
  // Centre through the matrix, extents through the absolute linear part: the exact box around the 8 corners.
  Vector3 c = Vector3(m * Vector4(local.center, 1.0f));
  Vector3 e(0);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) e[row] += std::fabs(m[col][row]) * local.extents[col];
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}

}  // namespace engine
