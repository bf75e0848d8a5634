#pragma once
// Registers the calorie-burn mini-game's scene "Game_20" (opened from its guide screen).
void RegisterCalorieBurnGame();

namespace calorie_burn {
inline constexpr const char* kSceneName = "Game_20";
}  // namespace calorie_burn
