#pragma once
// Registers the engine quest exhibit's scene "AR_2" (exhibit 2).
void RegisterEngineQuestExhibit();

namespace engine_quest {
inline constexpr const char* kSceneName = "AR_2";
// The road: lanes from right (0) to left, the car's height on screen, the map's scroll distance.
inline constexpr int kLanes = 3;
inline constexpr float kLaneX[kLanes] = {200, 0, -200};
inline constexpr float kCarY = -300;
inline constexpr float kScroll = 6000;
// The obstacles: the share of a leg's time at which each reaches the car, and its lane.
struct Obstacle {
  float at;
  int lane;
};
inline constexpr Obstacle kObstacles[] = {{0.1f, 1}, {0.2f, 0}, {0.3f, 1}, {0.4f, 2}, {0.5f, 1},
                                          {0.6f, 0}, {0.7f, 1}, {0.8f, 2}, {0.9f, 1}};
// The right letter of the questions of engines 1..3.
inline constexpr const char* kRightAnswers[4] = {"B", "C", "A", ""};
}  // namespace engine_quest
