#pragma once
// Registers the earth interior page's scene "AR_28" (exhibit 28). The content registry calls it once.
void RegisterEarthInteriorPage();

namespace earth_interior {
inline constexpr const char* kSceneName = "AR_28";
}  // namespace earth_interior
