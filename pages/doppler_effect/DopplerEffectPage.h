#pragma once
// Registers the Doppler effect page's scene "AR_11" (exhibit 11). The content registry calls it once.
void RegisterDopplerEffectPage();

namespace doppler_effect {
inline constexpr const char* kSceneName = "AR_11";
}  // namespace doppler_effect
