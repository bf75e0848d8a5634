#pragma once
// Registers the hydrogen rocket exhibit's scene "AR_30" (exhibit 30).
void RegisterHydrogenRocketExhibit();

namespace hydrogen_rocket {
inline constexpr const char* kSceneName = "AR_30";
}  // namespace hydrogen_rocket
