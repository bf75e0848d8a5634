#pragma once
// Registers the insect lesson's scene "AR_4" (exhibit 4) with the engine. The content registry calls it once
// at start-up.
void RegisterInsectLesson();

// Names the scene data uses, shared with the lesson's tests.
namespace insects {
inline constexpr const char* kSceneName = "AR_4";
// Marker group of the picture book (index 0), which follows the book spot among the icons until it opens.
inline constexpr int kBookMarkerGroup = 4;
}  // namespace insects
