#pragma once
// Registers the travel-time mini-game's scene "Game_23" (opened from its guide screen).
void RegisterTravelTimeGame();

namespace travel_time {
inline constexpr const char* kSceneName = "Game_23";
}  // namespace travel_time
