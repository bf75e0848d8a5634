#pragma once
// Registers the flower clock page's scene "AR_3" (exhibit 3). The content registry calls it once.
void RegisterFlowerClockPage();

namespace flower_clock {
inline constexpr const char* kSceneName = "AR_3";
inline constexpr const char* kTargetName = "FlowerClock";  // RecognitionImage/3-FlowerClock/FlowerClock.etd
inline constexpr int kBudCount = 12;
}  // namespace flower_clock
