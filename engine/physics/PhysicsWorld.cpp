/*
 * Holds the physics world and runs its fixed step: it integrates the bodies, finds the overlapping
 * pairs of enabled colliders, compares them with the pairs of the step before and sends enter,
 * stay and exit events. World() hands out the shared state and hooks Step into the current player.
 * The contact maps record which pairs are in touch. They are always changed before handlers run,
 * because a handler may disable or destroy colliders and so come back in through EndPairsOf.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Shapes.h"

namespace engine {

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* Collision2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision2D::transform() const { return collider ? collider->transform() : nullptr; }

namespace physics_detail {

namespace {
PhysicsWorld g_world;
// The player that already has Step registered; World compares it with the current one to decide
// whether to start afresh.
Player* g_registered = nullptr;

enum class Phase { Enter, Stay, Exit };

// The last index is the Phase value, so the columns must keep the order of the enum.
const char* PhaseName(Phase p, bool trigger, bool is2D) {
  static const char* names[2][2][3] = {
      {{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"},
       {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}},
      {{"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"},
       {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"}}};
  return names[is2D][trigger][static_cast<int>(p)];
}

// The ids are put in order so that both ways round give the same key: ids 9 and 4 give (4, 9)
// whichever comes first.
PairKey KeyOf(const Object* a, const Object* b, bool trigger) {
  auto x = a->GetInstanceID(), y = b->GetInstanceID();
  return {std::min(x, y), std::max(x, y), trigger};
}

// The objects whose behaviours hear about a collider's contacts: its own and its rigidbody's.
template <class C>
std::vector<Handle<GameObject>> Receivers(C* self) {
  // Handles, not pointers, because a handler on the first object may destroy the second before its
  // turn.
  std::vector<Handle<GameObject>> out;
  GameObject* own = self->gameObject();
  out.emplace_back(own);
  if (auto* rb = self->attachedRigidbody(); rb && rb->gameObject() != own) out.emplace_back(rb->gameObject());
  return out;
}

// 2D velocities are widened with z = 0 so that both kinds share one return type. A collider
// without a body counts as at rest.
template <class C>
Vector3 BodyVelocity(C* c) {
  if constexpr (std::is_same_v<C, Collider>) {
    auto* rb = c->attachedRigidbody();
    return rb ? rb->velocity : Vector3(0);
  } else {
    auto* rb = c->attachedRigidbody();
    return rb ? Vector3(rb->velocity, 0) : Vector3(0);
  }
}

// Delivers one event to self's side, naming `other`. `valid` is asked before each handler: a handler that
// ends the pair (disabling a collider) has already had the exit delivered, so its enter or stay stops.
template <class C, class Valid>
void Send(C* self, C* other, bool trigger, Phase phase, const Valid& valid) {
  constexpr bool is2D = std::is_same_v<C, Collider2D>;
  // Handlers may destroy either collider, so both are watched through handles and checked again
  // before each component.
  Handle<C> hSelf(self), hOther(other);
  for (auto& hObj : Receivers(self)) {
    GameObject* obj = hObj.get();
    if (!obj || obj->pendingDestroy()) continue;
    auto comps = obj->components();  // handlers may add or remove components
    for (auto& comp : comps) {
      if (!hSelf || !hOther || !hObj || !valid()) return;
      if (comp->destroyed() || comp->pendingDestroy()) continue;
      auto* b = dynamic_cast<Behaviour*>(comp.get());
      if (!b) continue;
      auto context = [&] {
        return b->TypeName() + "." + PhaseName(phase, trigger, is2D) + " on '" + obj->path() + "'";
      };
      // Collisions have no stay event: in both branches a Stay for a pair without a trigger falls
      // through and calls nothing.
      if constexpr (!is2D) {
        if (trigger) {
          auto* h = dynamic_cast<ITriggerHandler*>(b);
          if (!h) continue;
          Guarded(context, [&] {
            if (phase == Phase::Enter) h->OnTriggerEnter(other);
            else if (phase == Phase::Stay) h->OnTriggerStay(other);
            else h->OnTriggerExit(other);
          });
        } else if (phase != Phase::Stay) {
          auto* h = dynamic_cast<ICollisionHandler*>(b);
          if (!h) continue;
          // Seen from this side: own velocity (3, 0, 0) against (-1, 0, 0) gives (4, 0, 0), and
          // the other side receives (-4, 0, 0). It is read anew for each handler, so a velocity
          // changed by one handler shows in what the next one gets.
          Collision c{other, other->attachedRigidbody(), BodyVelocity(self) - BodyVelocity(other)};
          Guarded(context, [&] {
            if (phase == Phase::Enter) h->OnCollisionEnter(c);
            else h->OnCollisionExit(c);
          });
        }
      } else {
        if (trigger) {
          auto* h = dynamic_cast<ITriggerHandler2D*>(b);
          if (!h) continue;
          Guarded(context, [&] {
            if (phase == Phase::Enter) h->OnTriggerEnter2D(other);
            else if (phase == Phase::Stay) h->OnTriggerStay2D(other);
            else h->OnTriggerExit2D(other);
          });
        } else if (phase != Phase::Stay) {
          auto* h = dynamic_cast<ICollisionHandler2D*>(b);
          if (!h) continue;
          Collision2D c{other, self, other->attachedRigidbody(),
                        Vector2(BodyVelocity(self) - BodyVelocity(other))};
          Guarded(context, [&] {
            if (phase == Phase::Enter) h->OnCollisionEnter2D(c);
            else h->OnCollisionExit2D(c);
          });
        }
      }
    }
  }
}

template <class C, class Valid>
void SendBoth(C* a, C* b, bool trigger, Phase phase, const Valid& valid) {
  // Side a hears first, and its handlers may destroy either collider; b is told only if both still
  // exist.
  Handle<C> ha(a), hb(b);
  Send(a, b, trigger, phase, valid);
  if (ha && hb) Send(b, a, trigger, phase, valid);
}

// Used for exits, whose pair has already left the contact map, so there is no entry left to check
// against.
template <class C>
void SendBoth(C* a, C* b, bool trigger, Phase phase) {
  SendBoth(a, b, trigger, phase, [] { return true; });
}

// Looks only at bodies and flags, so UpdateContacts can drop most unwanted pairs before any
// geometry is compared. The test for no bodies comes first; after it, equal pointers mean one
// shared body.
template <class C, class Body>
bool PairWanted(C* a, C* b, Body* ra, Body* rb, bool trigger) {
  if (!ra && !rb) return false;
  if (ra && ra == rb) return false;
  if (trigger) return true;
  auto dynamic = [](Body* r) {
    if (!r) return false;
    if constexpr (std::is_same_v<Body, Rigidbody>) return !r->isKinematic;
    else return r->bodyType == RigidbodyType2D::Dynamic;
  };
  return dynamic(ra) || dynamic(rb);
}

// 2D colliders meet whatever their z.
template <class C>
bool BoundsMeet(const Bounds& a, const Bounds& b) {
  // The comparisons are inclusive, so boxes that just touch go on to the exact shape test.
  if constexpr (std::is_same_v<C, Collider2D>) {
    Vector3 am = a.min(), aM = a.max(), bm = b.min(), bM = b.max();
    return am.x <= bM.x && aM.x >= bm.x && am.y <= bM.y && aM.y >= bm.y;
  } else {
    return a.Intersects(b);
  }
}

// Takes a snapshot of each live collider's shape, box and body, tests every pair, then sorts the
// result into exits, enters and stays against the previous contacts. Handlers run only after all
// pairs are known, so whatever they move counts from the next step. The work grows with the square
// of the colliders: 100 live ones make 4950 pairs.
template <class C, class Pair, class ShapeT, class Body>
void UpdateContacts(std::vector<Handle<C>>& list, std::map<PairKey, Pair>& contacts) {
  struct Entry {
    C* c;
    ShapeT shape;
    Bounds bounds;
    Body* body;
  };
  std::erase_if(list, [](auto& h) { return !h; });
  std::vector<Entry> live;
  for (auto& h : list)
    if (C* c = h.get(); c && c->isActiveAndEnabled()) {
      ShapeT s = c->WorldShape();
      live.push_back(Entry{c, s, c->bounds(), c->attachedRigidbody()});
    }
  std::map<PairKey, Pair> now;
  for (std::size_t i = 0; i < live.size(); ++i)
    for (std::size_t j = i + 1; j < live.size(); ++j) {
      auto &A = live[i], &B = live[j];
      bool trigger = A.c->isTrigger || B.c->isTrigger;
      if (!PairWanted(A.c, B.c, A.body, B.body, trigger)) continue;
      if (!BoundsMeet<C>(A.bounds, B.bounds) || !Overlap(A.shape, B.shape)) continue;
      // Ordered by instance id, so a pair keeps its a and b from step to step whatever the list
      // order, and the lower id is told first.
      C* lo = A.c->GetInstanceID() < B.c->GetInstanceID() ? A.c : B.c;
      C* hi = lo == A.c ? B.c : A.c;
      now.emplace(KeyOf(lo, hi, trigger), Pair{Handle<C>(lo), Handle<C>(hi), trigger});
    }
  // Exits are kept as whole pairs because their entries vanish with the old map; enters and stays
  // need only keys, which are looked up again at delivery. With AB and BC before and BC and CD
  // now, AB exits, CD enters and BC stays.
  std::vector<Pair> exits;
  std::vector<PairKey> enters, stays;
  for (auto& [k, p] : contacts)
    if (!now.count(k)) exits.push_back(p);
  for (auto& [k, p] : now) (contacts.count(k) ? stays : enters).push_back(k);
  // Stored before the first handler runs. A handler that disables a collider then ends pairs in
  // the new map, where the exits found above no longer appear, so they are not sent a second time.
  contacts = std::move(now);

  for (auto& p : exits)
    if (p.a && p.b) SendBoth(p.a.get(), p.b.get(), p.trigger, Phase::Exit);
  // A handler may end pairs (disabling a collider): only pairs still in contact get their event.
  auto deliver = [&](const std::vector<PairKey>& keys, Phase phase) {
    for (auto& k : keys) {
      auto it = contacts.find(k);
      if (it == contacts.end()) continue;
      // Copied because a handler may erase this entry, which would invalidate the iterator.
      Pair p = it->second;
      if (p.a && p.b) SendBoth(p.a.get(), p.b.get(), p.trigger, phase, [&] { return contacts.count(k) > 0; });
    }
  };
  deliver(enters, Phase::Enter);
  deliver(stays, Phase::Stay);
}

template <class Body, class G>
void IntegrateAll(std::vector<Handle<Body>>& bodies, float dt, const G& gravity) {
  std::erase_if(bodies, [](auto& h) { return !h; });
  // The loop runs over a copy, so a change to the list during Integrate cannot upset it.
  auto snapshot = bodies;
  for (auto& h : snapshot)
    if (Body* b = h.get(); b && b->gameObject()->activeInHierarchy()) b->Integrate(dt, gravity);
}

// Integration comes before the contact search, so the events reflect where this step has left the
// bodies. 3D goes before 2D in both halves.
void Step() {
  auto& w = World();
  float dt = Time::fixedDeltaTime();
  IntegrateAll(w.bodies, dt, w.gravity);
  IntegrateAll(w.bodies2D, dt, w.gravity2D);
  UpdateContacts<Collider, Pair3D, Shape3D, Rigidbody>(w.colliders, w.contacts);
  UpdateContacts<Collider2D, Pair2D, Shape2D, Rigidbody2D>(w.colliders2D, w.contacts2D);
}

// Takes the collider's pairs out of the map first and announces them afterwards. A handler that
// ends pairs itself then finds these gone, so no exit goes out twice and the map is not changed
// under the loop. Pairs that have lost a collider are dropped without an event.
template <class C, class Pair>
void EndPairs(C* c, std::map<PairKey, Pair>& contacts) {
  std::vector<Pair> ended;
  for (auto it = contacts.begin(); it != contacts.end();) {
    if (it->second.a.get() == c || it->second.b.get() == c || !it->second.a || !it->second.b) {
      if (it->second.a && it->second.b) ended.push_back(it->second);
      it = contacts.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : ended)
    if (p.a && p.b) SendBoth(p.a.get(), p.b.get(), p.trigger, Phase::Exit);
}
}  // namespace

// The first call under a new player clears the state and registers Step as a fixed-step system;
// later calls just return the state. With no current player the existing state is returned, so
// callers need no null check.
PhysicsWorld& World() {
  Player* p = Player::TryCurrent();
  if (p && p != g_registered) {
    g_world = PhysicsWorld{};
    g_registered = p;
    p->AddSystem(FramePhase::FixedStep, "physics", [] { Step(); }, 0);
    // Clearing the pointer as well lets a later player register even if it is created at the same
    // address.
    p->OnShutdown([] {
      g_world = PhysicsWorld{};
      g_registered = nullptr;
    });
  }
  return g_world;
}

void EndPairsOf(Collider* c) { EndPairs(c, World().contacts); }
void EndPairsOf(Collider2D* c) { EndPairs(c, World().contacts2D); }

}  // namespace physics_detail
}  // namespace engine
