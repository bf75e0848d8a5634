#pragma once
// Registers the sound-through-media exhibit's scene "AR_26" (exhibit 26).
void RegisterSoundMediaExhibit();

namespace sound_media {
inline constexpr const char* kSceneName = "AR_26";
}  // namespace sound_media
