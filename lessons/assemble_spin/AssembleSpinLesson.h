#pragma once
// Registers the assemble-and-spin lesson's scene "AR_8" (exhibit 8). The content registry calls it once at
// start-up.
void RegisterAssembleSpinLesson();

// Names the scene data uses, shared with the lesson's tests.
namespace assemble_spin {
inline constexpr const char* kSceneName = "AR_8";
// Marker group of the model: part k at index k, the drop place of part k at kPlaceIndex + k.
inline constexpr int kMarkerGroup = 8;
inline constexpr int kPlaceIndex = 10;
inline constexpr int kPartCount = 5;
}  // namespace assemble_spin
