#pragma once
// Registers the DNA lesson's scene "AR_17" (exhibit 17). The content registry calls it once at start-up.
void RegisterDnaLesson();

// Names the scene data uses, shared with the lesson's tests.
namespace dna {
inline constexpr const char* kSceneName = "AR_17";
// Marker group of the helix (index 0) and of its drop places (index 1 + fragment).
inline constexpr int kMarkerGroup = 17;
inline constexpr int kFragmentCount = 4;
// The drag items' ids: fragment i is kFirstFragmentId + i.
inline constexpr int kFirstFragmentId = 170;
// The layer the backdrop camera of the base view sees (the four bases).
inline constexpr int kBaseLayer = 8;
}  // namespace dna
