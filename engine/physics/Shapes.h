#pragma once
// World-space collision shapes and their tests (internal to engine/physics).
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine::physics_detail {

struct Shape3D {
  enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
  Vector3 center{0};
  Quaternion rotation{1, 0, 0, 0};  // box orientation
  Vector3 half{0};                  // box half sizes
  float radius = 0;                 // sphere, capsule
  Vector3 p0{0}, p1{0};             // capsule segment
};

struct Shape2D {
  enum class Kind { Circle, Polygon } kind = Kind::Polygon;
  Vector2 center{0};
  float radius = 0;
  std::vector<Vector2> points;  // polygon outline, either winding, may be concave
};

struct RayHit {
  float distance = 0;
  Vector3 point{0};
  Vector3 normal{0};
};

// A ray that starts inside a 3D shape does not hit it.
bool Raycast(const Shape3D& s, const Ray& ray, float maxDistance, RayHit& hit);
bool Overlap(const Shape3D& a, const Shape3D& b);
Bounds ShapeBounds(const Shape3D& s);

bool Contains(const Shape2D& s, const Vector2& p);
// A ray that starts inside a 2D shape hits it at distance 0 with the normal against the ray.
bool Raycast(const Shape2D& s, const Vector2& origin, const Vector2& dir, float maxDistance, float& distance,
             Vector2& normal);
bool Overlap(const Shape2D& a, const Shape2D& b);

}  // namespace engine::physics_detail
