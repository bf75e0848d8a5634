/*
 * Describes each collider type as a world-space box, sphere or capsule and keeps the physics
 * world's list of enabled colliders up to date. Both bounds and Raycast ask WorldShape for a shape
 * computed at that moment, so they follow the transform with nothing cached here. OnEnable adds a
 * collider to the list; OnDisable removes it and ends its pairs.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shapes.h"
#include "engine/render/Mesh.h"

namespace engine {

using physics_detail::Shape3D;

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Rigidbody* Collider::attachedRigidbody() const {
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>(true) : nullptr;
}

int Collider::layer() const { return gameObject() ? gameObject()->layer() : 0; }

Bounds Collider::bounds() const { return physics_detail::ShapeBounds(WorldShape()); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  physics_detail::RayHit h;
  // On a miss hit is left untouched.
  if (!physics_detail::Raycast(WorldShape(), ray, maxDistance, h)) return false;
  hit.collider.reset(const_cast<Collider*>(this));
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  return true;
}

void Collider::OnEnable() {
  auto& list = physics_detail::World().colliders;
  // Keeps a collider from being listed twice.
  for (auto& h : list)
    if (h.get() == this) return;
  list.emplace_back(this);
}

void Collider::OnDisable() {
  auto& w = physics_detail::World();
  // Handles whose collider is gone are dropped in the same pass.
  std::erase_if(w.colliders, [this](const Handle<Collider>& h) { return !h || h.get() == this; });
  physics_detail::EndPairsOf(this);
}

namespace {
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

Shape3D BoxShape(const Transform* t, const Vector3& center, const Vector3& size) {
  Shape3D s;
  s.kind = Shape3D::Kind::Box;
  s.center = t->TransformPoint(center);
  s.rotation = t->rotation();
  // Absolute values keep the half size positive under mirroring: size 2 at scale -3 gives 3.
  s.half = glm::abs(size) * glm::abs(t->lossyScale()) * 0.5f;
  return s;
}
}  // namespace

Shape3D BoxCollider::WorldShape() const { return BoxShape(transform(), center, size); }

Shape3D SphereCollider::WorldShape() const {
  Shape3D s;
  s.kind = Shape3D::Kind::Sphere;
  s.center = transform()->TransformPoint(center);
  // A sphere cannot stretch, so the largest axis scale applies: radius 0.5 at scale (1, 2, 3)
  // becomes 1.5.
  s.radius = std::fabs(radius) * MaxAbs(transform()->lossyScale());
  return s;
}

Shape3D CapsuleCollider::WorldShape() const {
  const Transform* t = transform();
  int d = std::clamp(direction, 0, 2);
  Vector3 scale = glm::abs(t->lossyScale());
  Vector3 axis(0);
  axis[d] = 1;
  // The radius follows the larger scale of the two axes across the capsule.
  float otherScale = std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
  Shape3D s;
  s.kind = Shape3D::Kind::Capsule;
  s.radius = std::fabs(radius) * otherScale;
  // The height includes both round ends: height 2 and radius 0.5 leave 0.5 each way. A height
  // below twice the radius gives 0, which makes a sphere.
  float halfSegment = std::max(0.0f, std::fabs(height) * scale[d] * 0.5f - s.radius);
  Vector3 c = t->TransformPoint(center), a = t->rotation() * axis;
  s.center = c;
  s.p0 = c - a * halfSegment;
  s.p1 = c + a * halfSegment;
  return s;
}

Shape3D MeshCollider::WorldShape() const {
  std::shared_ptr<Mesh> mesh = sharedMesh;
  if (!mesh)
    if (auto* f = GetComponent<MeshFilter>()) mesh = f->sharedMesh();
  Bounds b = mesh ? mesh->bounds() : Bounds{};
  // A mesh collides as the box around it, not as its triangles.
  return BoxShape(transform(), b.center, b.size());
}

}  // namespace engine
