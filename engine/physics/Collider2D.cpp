/*
 * Turns 2D colliders into world-space shapes and keeps the physics world's collider list in step
 * with them. Each concrete collider builds its shape afresh on every WorldShape call, and the
 * bounds and point tests work from that shape, so moving or resizing a collider takes effect at
 * the next call. OnEnable puts a collider on the list; OnDisable takes it off and ends its
 * contacts.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shapes.h"

namespace engine {

using physics_detail::Shape2D;

Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>(true) : nullptr;
}

int Collider2D::layer() const { return gameObject() ? gameObject()->layer() : 0; }

Bounds Collider2D::bounds() const {
  Shape2D s = WorldShape();
  float z = transform()->position().z;
  if (s.kind == Shape2D::Kind::Circle)
    return Bounds(Vector3(s.center, z), Vector3(s.radius * 2, s.radius * 2, 0));
  // A polygon without points has nothing to start the minimum and maximum from, so it gives a
  // zero-size box at the object's position.
  if (s.points.empty()) return Bounds(transform()->position(), Vector3(0));
  Vector2 mn = s.points[0], mx = s.points[0];
  for (auto& p : s.points) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return Bounds::FromMinMax(Vector3(mn, z), Vector3(mx, z));
}

bool Collider2D::OverlapPoint(const Vector2& point) const { return physics_detail::Contains(WorldShape(), point); }

void Collider2D::OnEnable() {
  auto& list = physics_detail::World().colliders2D;
  // Enabling twice must not list the collider twice, or queries and the contact step would meet it
  // twice.
  for (auto& h : list)
    if (h.get() == this) return;
  list.emplace_back(this);
}

void Collider2D::OnDisable() {
  auto& w = physics_detail::World();
  // Dead handles are swept out on the same pass. The entry goes first because ending the pairs
  // runs exit handlers, which then find the collider already off the list.
  std::erase_if(w.colliders2D, [this](const Handle<Collider2D>& h) { return !h || h.get() == this; });
  physics_detail::EndPairsOf(this);
}

namespace {
Vector2 ToWorld(const Transform* t, const Vector2& local) { return Vector2(t->TransformPoint(Vector3(local, 0))); }
}  // namespace

Shape2D BoxCollider2D::WorldShape() const {
  Shape2D s;
  s.kind = Shape2D::Kind::Polygon;
  // A negative size counts as positive: size (2, -4) gives half extents (1, 2).
  Vector2 h = glm::abs(size) * 0.5f;
  for (Vector2 corner : {Vector2(-h.x, -h.y), Vector2(h.x, -h.y), Vector2(h.x, h.y), Vector2(-h.x, h.y)})
    s.points.push_back(ToWorld(transform(), offset + corner));
  return s;
}

Shape2D CircleCollider2D::WorldShape() const {
  Shape2D s;
  s.kind = Shape2D::Kind::Circle;
  s.center = ToWorld(transform(), offset);
  // A circle stays a circle under uneven scale, by the larger of X and Y: radius 0.5 at scale (2,
  // -3) gives 1.5.
  Vector3 scale = glm::abs(transform()->lossyScale());
  s.radius = std::fabs(radius) * std::max(scale.x, scale.y);
  return s;
}

Shape2D PolygonCollider2D::WorldShape() const {
  Shape2D s;
  s.kind = Shape2D::Kind::Polygon;
  s.points.reserve(points.size());
  // The offset is added in local space, so it turns and scales with the object.
  for (auto& p : points) s.points.push_back(ToWorld(transform(), p + offset));
  return s;
}

}  // namespace engine
