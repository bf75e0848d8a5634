#pragma once
// Registers the senses and brain page's scene "AR_18" (exhibit 18). The content registry calls it once.
void RegisterSensesBrainPage();

namespace senses_brain {
inline constexpr const char* kSceneName = "AR_18";
}  // namespace senses_brain
