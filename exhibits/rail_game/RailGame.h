#pragma once
// Registers the rail-and-signal mini-game's scene "Game_33" (opened from its guide screen).
void RegisterRailGame();

namespace rail_game {
inline constexpr const char* kSceneName = "Game_33";
}  // namespace rail_game
