#pragma once
// Registers the sound level page's scene "AR_12" (exhibit 12). The content registry calls it once.
void RegisterSoundLevelPage();

namespace sound_level {
inline constexpr const char* kSceneName = "AR_12";
}  // namespace sound_level
