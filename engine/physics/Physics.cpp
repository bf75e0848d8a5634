/*
 * Answers ray and point queries by going through the registered colliders one by one, and gives
 * access to the world's physics settings. Each query narrows the list with Candidates by enabled
 * state, layer and trigger rule, then tests the shapes that remain. RaycastAll sorts its hits by
 * distance, the 2D ray queries keep the nearest as they go, and OverlapPoint stops at the first
 * match. RaycastForPointer runs the 3D and 2D queries along one camera ray and returns the nearer
 * result.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shapes.h"
#include "engine/render/Camera.h"

namespace engine {

using physics_detail::World;

namespace {
// Ignore and Collide override the world setting, which counts only for UseGlobal.
bool HitsTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && World().queriesHitTriggers);
}

// Collects raw pointers for the length of one query; they must not be kept across code that could
// destroy a collider. The result keeps the order of the list, which settles ties in the queries
// below. Dead handles are passed over, not removed.
template <class C>
std::vector<C*> Candidates(std::vector<Handle<C>>& list, int layerMask, bool triggers) {
  std::vector<C*> out;
  for (auto& h : list)
    if (C* c = h.get(); c && c->isActiveAndEnabled() && LayerMask::Contains(layerMask, c->layer()) &&
                        (triggers || !c->isTrigger))
      out.push_back(c);
  return out;
}
}  // namespace

// --- settings ---

Vector3 Physics::gravity() { return World().gravity; }
void Physics::setGravity(const Vector3& g) { World().gravity = g; }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool v) { World().queriesHitTriggers = v; }
Vector2 Physics2D::gravity() { return World().gravity2D; }
void Physics2D::setGravity(const Vector2& g) { World().gravity2D = g; }
bool Physics2D::queriesHitTriggers() { return World().queriesHitTriggers2D; }
void Physics2D::setQueriesHitTriggers(bool v) { World().queriesHitTriggers2D = v; }
bool Physics2D::queriesStartInColliders() { return World().queriesStartInColliders; }
void Physics2D::setQueriesStartInColliders(bool v) { World().queriesStartInColliders = v; }

// --- 3D ---

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  // The negated comparison refuses NaN as well as negative distances.
  if (!(maxDistance >= 0)) return out;
  for (Collider* c : Candidates(World().colliders, layerMask, HitsTriggers(triggers))) {
    RaycastHit hit;
    if (c->Raycast(ray, hit, maxDistance)) out.push_back(hit);
  }
  // A stable sort leaves hits at equal distance in list order, so repeated queries on an unchanged
  // list agree.
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
  return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // Collects and sorts every hit, then takes the first. On a miss `hit` is left as the caller
  // passed it.
  auto all = RaycastAll(ray, maxDistance, layerMask, triggers);
  if (all.empty()) return false;
  hit = all.front();
  return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  // A direction this short gives no heading, so it counts as a miss before a Ray is built from it.
  if (glm::length(direction) < 1e-12f) return false;
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

// --- 2D ---

RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance, int layerMask) {
  RaycastHit2D best;
  float len = glm::length(direction);
  if (len < 1e-12f || !(distance >= 0)) return best;
  // With a unit direction, distances are in world units: direction (0, 5) with distance 3 reaches
  // 3 units, not 15.
  Vector2 dir = direction / len;
  auto& w = World();
  float bestD = Physics::Infinity;
  for (Collider2D* c : Candidates(w.colliders2D, layerMask, w.queriesHitTriggers2D)) {
    auto shape = c->WorldShape();
    // With the setting off, a collider around the origin is skipped entirely, so the ray does not
    // hit its far side from within either.
    if (!w.queriesStartInColliders && physics_detail::Contains(shape, origin)) continue;
    float d;
    Vector2 n;
    // Only a strictly nearer hit replaces the best one, so the first in the list wins a tie.
    if (!physics_detail::Raycast(shape, origin, dir, distance, d, n) || d >= bestD) continue;
    bestD = d;
    best.collider.reset(c);
    best.distance = d;
    best.point = origin + dir * d;
    best.normal = n;
    // A hit at 2 on a query of length 8 gives 0.25. The zero-length case is set apart because it
    // would divide 0 by 0.
    best.fraction = std::isinf(distance) || distance == 0 ? 0.0f : d / distance;
  }
  return best;
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) {
  auto& w = World();
  for (Collider2D* c : Candidates(w.colliders2D, layerMask, w.queriesHitTriggers2D))
    if (c->OverlapPoint(point)) return c;
  return nullptr;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
  RaycastHit2D best;
  // A ray that runs parallel to the XY plane, or nearly so, has no usable crossing with a
  // collider's plane, and the division below would blow up.
  if (std::fabs(ray.direction.z) < 1e-9f || !(distance >= 0)) return best;
  auto& w = World();
  float bestD = Physics::Infinity;
  for (Collider2D* c : Candidates(w.colliders2D, layerMask, w.queriesHitTriggers2D)) {
    // Solves origin.z + t * direction.z = the collider's z. From z = -10 with direction.z = 1, a
    // collider at z = 2 gives t = 12.
    float t = (c->transform()->position().z - ray.origin.z) / ray.direction.z;
    // Planes behind the origin, out of range or no nearer than the best hit are dropped before the
    // shape is built.
    if (t < 0 || t > distance || t >= bestD) continue;
    Vector3 p = ray.GetPoint(t);
    if (!physics_detail::Contains(c->WorldShape(), Vector2(p))) continue;
    bestD = t;
    best.collider.reset(c);
    best.distance = t;
    best.point = Vector2(p);
    best.normal = Vector2(0);
    best.fraction = std::isinf(distance) || distance == 0 ? 0.0f : t / distance;
  }
  return best;
}

// --- pointer ---

namespace physics {

std::optional<PointerHit> RaycastForPointer(const Vector2& screenPos, Camera* camera, int layerMask) {
  Camera* cam = camera ? camera : Camera::main();
  if (!cam) return std::nullopt;
  Ray ray = cam->ScreenPointToRay(screenPos);
  // The reach is the depth between the clip planes, held at 0 if far is less than near: planes at
  // 0.5 and 100 give 99.5.
  float maxDistance = std::max(0.0f, cam->farClipPlane() - cam->nearClipPlane());
  int mask = cam->cullingMask() & layerMask;
  std::optional<PointerHit> out;
  RaycastHit h3;
  if (Physics::Raycast(ray, h3, maxDistance, mask)) {
    PointerHit p;
    p.gameObject.reset(h3.gameObject());
    p.collider.reset(h3.collider.get());
    p.worldPoint = h3.point;
    p.worldNormal = h3.normal;
    p.distance = h3.distance;
    out = p;
  }
  RaycastHit2D h2 = Physics2D::GetRayIntersection(ray, maxDistance, mask);
  // The 2D hit must be strictly nearer, so a 3D hit at the same distance wins.
  if (h2 && (!out || h2.distance < out->distance)) {
    PointerHit p;
    p.gameObject.reset(h2.gameObject());
    p.collider.reset(h2.collider.get());
    p.worldPoint = ray.GetPoint(h2.distance);
    // The 2D intersection has a zero normal, so the surface is taken to face back along the ray.
    p.worldNormal = -ray.direction;
    p.distance = h2.distance;
    p.is2D = true;
    out = p;
  }
  return out;
}

}  // namespace physics
}  // namespace engine
