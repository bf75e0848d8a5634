#pragma once
// Registers the wind intensity page's scene "AR_14" (exhibit 14). The content registry calls it once.
void RegisterWindIntensityPage();

namespace wind_intensity {
inline constexpr const char* kSceneName = "AR_14";
}  // namespace wind_intensity
