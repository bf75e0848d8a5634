#pragma once
// Registers the Mobius runway exhibit's scene "AR_1" (exhibit 1).
void RegisterMobiusStripExhibit();

namespace mobius_strip {
inline constexpr const char* kSceneName = "AR_1";
inline constexpr int kRunways = 3;
// Seconds each runway's path takes, and where its two obstacles stand (path parameter, lane: +1 right, -1 left).
struct RunwayPlan {
  float pathTime;
  float obstacleT[2];
  int obstacleLane[2];
};
inline constexpr RunwayPlan kPlans[kRunways] = {
    {24, {0.2f, 0.55f}, {-1, 1}},
    {26, {0.2f, 0.55f}, {-1, 1}},
    {30, {0.15f, 0.4f}, {-1, 1}},
};
}  // namespace mobius_strip
