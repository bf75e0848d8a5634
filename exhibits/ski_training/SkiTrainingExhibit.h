#pragma once
// Registers the ski training exhibit's scene "AR_21" (exhibit 21).
void RegisterSkiTrainingExhibit();

namespace ski_training {
inline constexpr const char* kSceneName = "AR_21";
// The run: the goal straight ahead, the skier's speed, the lanes either side of the route.
inline constexpr float kGoalZ = 160;
inline constexpr float kSpeed = 8;
inline constexpr float kLaneX = 1.5f;
inline constexpr float kCoinValue = 5;
// The coins: distance along the route and lane (-1 left, +1 right).
struct Coin {
  float z;
  int lane;
};
inline constexpr Coin kCoins[] = {{20, -1}, {24, -1}, {28, -1}, {45, 1}, {49, 1}, {53, 1}, {75, -1},
                                  {79, -1}, {83, -1}, {105, 1}, {109, 1}, {113, 1}, {130, -1}, {134, -1}};
}  // namespace ski_training
