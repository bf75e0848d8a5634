/*
 * Shared base for the core tests: probes write their life-cycle calls to one journal while the
 * fixture's player steps frames, and tests compare the journal with the expected order.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace coretest {

// Records every life-cycle call as "<name>.<step>" into one shared journal.
inline std::vector<std::string>& Journal() {
  // A static inside an inline function is one object for the whole program, so it outlives each
  // test.
  static std::vector<std::string> j;
  return j;
}

class Probe : public engine::Behaviour {
 public:
  std::string tag;
  explicit Probe(std::string t = "p") : tag(std::move(t)) {}
  void Awake() override { Journal().push_back(tag + ".Awake"); }
  void OnEnable() override { Journal().push_back(tag + ".OnEnable"); }
  void Start() override { Journal().push_back(tag + ".Start"); }
  void Update() override { if (logUpdates) Journal().push_back(tag + ".Update"); }
  void LateUpdate() override { if (logUpdates) Journal().push_back(tag + ".LateUpdate"); }
  void FixedUpdate() override { if (logFixed) Journal().push_back(tag + ".FixedUpdate"); }
  void OnDisable() override { Journal().push_back(tag + ".OnDisable"); }
  void OnDestroy() override { Journal().push_back(tag + ".OnDestroy"); }
  std::string TypeName() const override { return "Probe"; }
  // Per-frame calls are logged on request only, which keeps the journals short.
  bool logUpdates = false;
  bool logFixed = false;
};

class CoreTest : public ::testing::Test {
 protected:
  // Drops entries left by the test before.
  void SetUp() override { Journal().clear(); }
  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }
  engine::Player player;
};

}  // namespace coretest
