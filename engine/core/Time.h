#pragma once
// Deterministic game time. The player advances it with an explicit dt every frame.
#include <cstdint>

namespace engine {

class Time {
 public:
  static float time() { return s.time; }
  static float deltaTime() { return s.inFixed ? s.fixedDeltaTime : s.deltaTime; }
  static float unscaledTime() { return s.unscaledTime; }
  static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
  static float realtimeSinceStartup() { return s.unscaledTime; }
  static float timeSinceLevelLoad() { return s.time - s.levelLoadTime; }
  static float fixedTime() { return s.fixedTime; }
  static float fixedDeltaTime() { return s.fixedDeltaTime; }
  static float timeScale() { return s.timeScale; }
  static void setTimeScale(float v) { s.timeScale = v < 0 ? 0 : v; }
  static std::int64_t frameCount() { return s.frameCount; }
  static bool inFixedTimeStep() { return s.inFixed; }

  struct State {
    float time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0;
    float fixedTime = 0, fixedDeltaTime = 0.02f, timeScale = 1, levelLoadTime = 0;
    std::int64_t frameCount = 0;
    bool inFixed = false;
  };
  // Written only by the player's frame loop.
  static State s;
};

}  // namespace engine
