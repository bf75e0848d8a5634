#pragma once
// Registers the hearing game's scene "Game_32" (mini-game 32, opened from its guide screen) and its four tone
// templates with the engine. The content registry calls it once at start-up.
#include <string>

void RegisterHearingGame();

// Names the scene data uses, shared with the game's tests.
namespace hearing_game {
inline constexpr const char* kSceneName = "Game_32";
// Template key of the tone of `lane` (0 to 3).
std::string ToneTemplate(int lane);
}  // namespace hearing_game
