#pragma once
// Registers the object carousel mini-game's scene "Game_27" (opened from its guide screen).
void RegisterCarouselGame();

namespace carousel {
inline constexpr const char* kSceneName = "Game_27";
}  // namespace carousel
