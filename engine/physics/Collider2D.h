#pragma once
// 2D colliders on the XY plane (z is ignored; a 3D ray meets them in the plane z = their object's z).
// Shapes follow the object's position, rotation about Z and scale.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class Rigidbody2D;
class Collider2D;
namespace physics_detail { struct Shape2D; }

struct RaycastHit2D {
  Handle<Collider2D> collider;
  Vector2 point{0};
  Vector2 normal{0};   // (0, 0) for hits of a 3D ray (GetRayIntersection)
  float distance = 0;  // along the ray (in 3D for GetRayIntersection)
  float fraction = 0;  // distance / the query's distance, 0 when that was unlimited
  explicit operator bool() const { return collider.alive(); }
  Transform* transform() const;
  GameObject* gameObject() const;
  Rigidbody2D* rigidbody() const;
};

class Collider2D : public Behaviour {
 public:
  bool isTrigger = false;
  Vector2 offset{0, 0};

  Rigidbody2D* attachedRigidbody() const;
  int layer() const;
  // World-space box (zero depth, at the object's z).
  Bounds bounds() const;
  bool OverlapPoint(const Vector2& point) const;

  virtual physics_detail::Shape2D WorldShape() const = 0;
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size{1, 1};
  physics_detail::Shape2D WorldShape() const override;
  std::string TypeName() const override { return "BoxCollider2D"; }
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  physics_detail::Shape2D WorldShape() const override;
  std::string TypeName() const override { return "CircleCollider2D"; }
};

// Outline points in local space (either winding; concave outlines work). Fewer than 3 points collide with
// nothing.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vector2> points;
  physics_detail::Shape2D WorldShape() const override;
  std::string TypeName() const override { return "PolygonCollider2D"; }
};

}  // namespace engine
