#pragma once
// Small test scenes of the toolkit's components, built with the scene kit and played in process: the
// scene is loaded by name, the visitor's pointer is injected (it goes through the event system), and the
// log must stay free of warnings and errors, as a visit's must.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransformUtility.h"

namespace kittest {

class KitSceneTest : public ::testing::Test {
 protected:
  void TearDown() override { ExpectCleanLog(); }

  void Load(const std::string& scene) {
    engine::SceneManager::LoadSceneAsync(scene);
    ASSERT_TRUE(player.StepUntil([&] { return engine::SceneManager::GetActiveScene().name() == scene; }, 2));
    Frame();
  }
  void Frame(int n = 1) { player.StepFrames(n, kDt); }
  void Seconds(float s) { player.StepSeconds(s, kDt); }

  engine::GameObject* Find(const std::string& path) {
    auto* go = engine::SceneManager::GetActiveScene().FindPath(path);
    if (!go) ADD_FAILURE() << "no object " << path;
    return go;
  }
  engine::Vector2 At(const std::string& path) { return engine::UiProbe::ScreenCenter(Find(path)); }

  // Press at `from`, move by `by` in `steps` frames, hold for `holdFrames`, release.
  void Drag(engine::Vector2 from, engine::Vector2 by, int steps = 6, int holdFrames = 0) {
    using engine::InputInjector;
    InputInjector::PointerDown(from.x, from.y);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      const engine::Vector2 p = from + by * (float(i) / steps);
      InputInjector::PointerMove(p.x, p.y);
      Frame();
    }
    Frame(holdFrames);
    InputInjector::PointerUp();
    Frame();
  }
  void Tap(engine::Vector2 at, int holdFrames = 1) {
    engine::InputInjector::PointerDown(at.x, at.y);
    Frame(holdFrames);
    engine::InputInjector::PointerUp();
    Frame();
  }

  void ExpectCleanLog() {
    for (const auto& e : engine::Debug::Entries())
      EXPECT_EQ(e.level, engine::LogLevel::Info) << "unexpected: " << e.text;
  }

  static constexpr float kDt = 1.0f / 60.0f;
  engine::Player player;
};

}  // namespace kittest
