#pragma once
// Physics queries and contact events.
//
// Contacts: after every fixed step (after FixedUpdate and the rigid-body step) each pair of overlapping
// colliders (3D with 3D, 2D with 2D) is compared with the previous step:
//   - a pair where either collider is a trigger reports trigger enter / stay / exit, and needs at least one
//     rigidbody (of any kind) in the pair;
//   - any other pair reports collision enter / exit, and needs at least one non-kinematic (dynamic) body;
//   - two colliders on the same rigidbody never report anything.
// Events of one step go out as exits, then enters, then stays. Each goes to every behaviour that implements
// the handler (enabled or not) on the collider's object and, when the collider's rigidbody sits on another
// object, on that object too; both sides of the pair get it, each with the other collider.
// Disabling or destroying a collider, or deactivating its object, ends its pairs at once: the exits are
// delivered there and then (while both colliders still exist), to both sides except an object being
// destroyed.
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Geometry.h"

namespace engine {

class Camera;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct Collision {
  Collider* collider = nullptr;     // the other collider
  Rigidbody* rigidbody = nullptr;   // its body, if any
  Vector3 relativeVelocity{0};      // this side's body velocity minus the other's
  GameObject* gameObject() const;
  Transform* transform() const;
};

struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // this side's collider
  Rigidbody2D* rigidbody = nullptr;
  Vector2 relativeVelocity{0};
  GameObject* gameObject() const;
  Transform* transform() const;
};

// Implemented by behaviours that want contact events (see the rules above); override what is needed.
class ITriggerHandler {
 public:
  virtual ~ITriggerHandler() = default;
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
};
class ICollisionHandler {
 public:
  virtual ~ICollisionHandler() = default;
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
};
class ITriggerHandler2D {
 public:
  virtual ~ITriggerHandler2D() = default;
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerStay2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
};
class ICollisionHandler2D {
 public:
  virtual ~ICollisionHandler2D() = default;
  virtual void OnCollisionEnter2D(const Collision2D& collision) {}
  virtual void OnCollisionExit2D(const Collision2D& collision) {}
};

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // Settings of the current world, back to their defaults when the player goes.
  static Vector3 gravity();  // (0, -9.81, 0)
  static void setGravity(const Vector3& g);
  static bool queriesHitTriggers();  // true
  static void setQueriesHitTriggers(bool v);

  // Nearest hit of enabled colliders on active objects whose layer is in the mask. A ray that starts inside a
  // collider does not hit that collider.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                            int layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

class Physics2D {
 public:
  static constexpr int DefaultRaycastLayers = Physics::DefaultRaycastLayers;
  static constexpr int AllLayers = ~0;

  static Vector2 gravity();  // (0, -9.81)
  static void setGravity(const Vector2& g);
  static bool queriesHitTriggers();  // true
  static void setQueriesHitTriggers(bool v);
  // When true (the default) a ray starting inside a collider hits it at distance 0.
  static bool queriesStartInColliders();
  static void setQueriesStartInColliders(bool v);

  static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance = Physics::Infinity,
                              int layerMask = DefaultRaycastLayers);
  // A collider that contains the point (the first enabled one found), or nullptr.
  static Collider2D* OverlapPoint(const Vector2& point, int layerMask = AllLayers);
  // Nearest 2D collider that a 3D ray meets, each collider lying in the plane z = its object's z.
  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = Physics::Infinity,
                                         int layerMask = DefaultRaycastLayers);
};

// A world ray cast for pointer events (the UI event system's hook for 3D and 2D objects).
namespace physics {

struct PointerHit {
  Handle<GameObject> gameObject;
  Handle<Component> collider;  // the Collider or Collider2D that was hit
  Vector3 worldPoint{0};
  Vector3 worldNormal{0};
  float distance = 0;  // along the camera ray, from the near plane
  bool is2D = false;
};

// Casts the ray of `camera` (the main camera when null) through a screen point, up to the camera's far
// plane, against 3D and 2D colliders whose layer is in both the camera's culling mask and `layerMask`, and
// returns the nearest hit. Nothing without a camera.
std::optional<PointerHit> RaycastForPointer(const Vector2& screenPos, Camera* camera = nullptr,
                                            int layerMask = Physics::DefaultRaycastLayers);

}  // namespace physics

}  // namespace engine
