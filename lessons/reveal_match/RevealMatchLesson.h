#pragma once
// Registers the reveal-and-match lesson's scene "AR_31" (exhibit 31) with the engine. The content registry
// calls it once at start-up.
void RegisterRevealMatchLesson();

// Names the scene data uses, shared with the lesson's tests.
namespace reveal_match {
inline constexpr const char* kSceneName = "AR_31";
// Reveal buttons in the sky picture; the question marks sit at 6, 11, 13, 18, 21, 25 and 28.
inline constexpr int kRevealButtons = 30;
// Cards of the pair game, in pair order (0-1, 2-3, ...).
inline constexpr int kCards = 12;
}  // namespace reveal_match
