#pragma once
// Registers the windmill irrigation exhibit's scene "AR_10" (exhibit 10).
void RegisterWindmillExhibit();

namespace windmill {
inline constexpr const char* kSceneName = "AR_10";
}  // namespace windmill
