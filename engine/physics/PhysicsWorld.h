#pragma once
// Physics state that belongs to the current player (internal to engine/physics).
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine::physics_detail {

using PairKey = std::tuple<std::int64_t, std::int64_t, bool>;  // lower id, higher id, trigger

struct Pair3D {
  Handle<Collider> a, b;
  bool trigger;
};
struct Pair2D {
  Handle<Collider2D> a, b;
  bool trigger;
};

struct PhysicsWorld {
  std::vector<Handle<Collider>> colliders;  // enabled, in enable order
  std::vector<Handle<Collider2D>> colliders2D;
  std::vector<Handle<Rigidbody>> bodies;  // awake
  std::vector<Handle<Rigidbody2D>> bodies2D;
  std::map<PairKey, Pair3D> contacts;
  std::map<PairKey, Pair2D> contacts2D;
  Vector3 gravity{0, -9.81f, 0};
  Vector2 gravity2D{0, -9.81f};
  bool queriesHitTriggers = true;
  bool queriesHitTriggers2D = true;
  bool queriesStartInColliders = true;
};

// The state of the current player; the first call with a new player registers the physics step and the
// reset at its shutdown.
PhysicsWorld& World();

// Ends every pair of the collider at once, delivering the exits.
void EndPairsOf(Collider* c);
void EndPairsOf(Collider2D* c);

}  // namespace engine::physics_detail
