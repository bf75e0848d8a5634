/*
 * Shared ground for the physics tests: a journal of contact events, a probe component that writes
 * to it, and a fixture that owns the player and drives time. A test creates objects with Make,
 * attaches components, advances with FixedStep and then reads the journal. The journal outlives
 * single tests, so the fixture empties it in SetUp, and a derived fixture has to call that SetUp
 * first.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../render/TestPrinters.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"

namespace physicstest {

// Records every contact event as "<listener>:<Event>(<other object>)" into one shared journal.
inline std::vector<std::string>& Journal() {
  // A static local of an inline function exists once in the whole program, so probes and tests in
  // different source files see the same list.
  static std::vector<std::string> j;
  return j;
}

class ContactProbe : public engine::Behaviour,
                     public engine::ITriggerHandler,
                     public engine::ICollisionHandler,
                     public engine::ITriggerHandler2D,
                     public engine::ICollisionHandler2D {
 public:
  explicit ContactProbe(std::string n = "") : label(std::move(n)) {}
  // Replaces the object's name in the journal when set; left empty, the name is looked up at the
  // time of the event.
  std::string label;
  // Stays arrive on every fixed step in contact and would swamp the journal, so a test has to ask
  // for them.
  bool logStays = false;
  // Lets a test act from within an Enter event, for example to disable the other collider.
  std::function<void(engine::Collider2D*)> onEnter2D;

  void OnTriggerEnter(engine::Collider* o) override { Log("TriggerEnter", o->gameObject()); }
  void OnTriggerStay(engine::Collider* o) override { if (logStays) Log("TriggerStay", o->gameObject()); }
  void OnTriggerExit(engine::Collider* o) override { Log("TriggerExit", o->gameObject()); }
  void OnCollisionEnter(const engine::Collision& c) override { Log("CollisionEnter", c.gameObject()); }
  void OnCollisionExit(const engine::Collision& c) override { Log("CollisionExit", c.gameObject()); }
  void OnTriggerEnter2D(engine::Collider2D* o) override {
    Log("TriggerEnter2D", o->gameObject());
    // Called after logging, so that events set off by the callback appear behind the Enter that
    // caused them.
    if (onEnter2D) onEnter2D(o);
  }
  void OnTriggerStay2D(engine::Collider2D* o) override { if (logStays) Log("TriggerStay2D", o->gameObject()); }
  void OnTriggerExit2D(engine::Collider2D* o) override { Log("TriggerExit2D", o->gameObject()); }
  void OnCollisionEnter2D(const engine::Collision2D& c) override { Log("CollisionEnter2D", c.gameObject()); }
  void OnCollisionExit2D(const engine::Collision2D& c) override { Log("CollisionExit2D", c.gameObject()); }
  std::string TypeName() const override { return "ContactProbe"; }

 private:
  void Log(const char* what, engine::GameObject* other) {
    Journal().push_back((label.empty() ? gameObject()->name() : label) + ":" + what + "(" + other->name() + ")");
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  // One frame of exactly one fixed step.
  void FixedStep(int n = 1) {
    // Runs n separate frames instead of one long one, so per-frame work such as deferred
    // destruction also happens n times.
    for (int i = 0; i < n; ++i) player.Step(engine::Time::fixedDeltaTime());
  }
  // The position is set before the caller adds components, so a collider or body starts out at its
  // place.
  engine::GameObject* Make(const char* name, engine::Vector3 pos = {0, 0, 0}) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->setPosition(pos);
    return go;
  }
  engine::Player player;
};

}  // namespace physicstest
