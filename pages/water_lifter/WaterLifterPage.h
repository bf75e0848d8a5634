#pragma once
// Registers the water lifter page's scene "AR_6" (exhibit 6). The content registry calls it once.
void RegisterWaterLifterPage();

namespace water_lifter {
inline constexpr const char* kSceneName = "AR_6";
}  // namespace water_lifter
