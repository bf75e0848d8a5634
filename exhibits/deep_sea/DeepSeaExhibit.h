#pragma once
// Registers the deep-sea dive exhibit's scene "AR_19" (exhibit 19).
void RegisterDeepSeaExhibit();

namespace deep_sea {
inline constexpr const char* kSceneName = "AR_19";
}  // namespace deep_sea
