#pragma once
// Registers the four-operation lesson's scene "AR_13" (exhibit 13) with the engine. The content registry
// calls it once at start-up.
void RegisterFourOperationsLesson();

// Names the scene data uses, shared with the lesson's tests.
namespace four_operations {
inline constexpr const char* kSceneName = "AR_13";
// Seconds of each operation's animation.
inline constexpr double kAnimationSeconds = 3.0;
}  // namespace four_operations
