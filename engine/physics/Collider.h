#pragma once
// 3D colliders. A collider takes part in queries and contacts while it is enabled and its object is active;
// its layer is its object's layer. Sizes follow the object's scale (a sphere takes the largest axis).
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class Mesh;
class Rigidbody;
class Collider;
namespace physics_detail { struct Shape3D; }

struct RaycastHit {
  Handle<Collider> collider;
  Vector3 point{0};
  Vector3 normal{0};
  float distance = 0;
  Transform* transform() const;
  GameObject* gameObject() const;
  Rigidbody* rigidbody() const;
};

class Collider : public Behaviour {
 public:
  bool isTrigger = false;

  // The rigidbody on this object or the nearest one above it.
  Rigidbody* attachedRigidbody() const;
  int layer() const;
  // World-space box around the collider.
  Bounds bounds() const;
  // This collider alone; a ray starting inside it does not hit it.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  virtual physics_detail::Shape3D WorldShape() const = 0;
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider : public Collider {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};
  physics_detail::Shape3D WorldShape() const override;
  std::string TypeName() const override { return "BoxCollider"; }
};

class SphereCollider : public Collider {
 public:
  Vector3 center{0, 0, 0};
  float radius = 0.5f;
  physics_detail::Shape3D WorldShape() const override;
  std::string TypeName() const override { return "SphereCollider"; }
};

class CapsuleCollider : public Collider {
 public:
  Vector3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // axis of the height: 0 = X, 1 = Y, 2 = Z
  physics_detail::Shape3D WorldShape() const override;
  std::string TypeName() const override { return "CapsuleCollider"; }
};

// Collides as the box of its mesh's bounds (convex or not). Without a mesh of its own it uses the mesh of
// the MeshFilter on its object; with neither it is an empty box at the object's position.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  bool convex = false;
  physics_detail::Shape3D WorldShape() const override;
  std::string TypeName() const override { return "MeshCollider"; }
};

}  // namespace engine
