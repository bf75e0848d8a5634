#pragma once
// Registers the iron-making lesson's scene "AR_5" (exhibit 5) and its step-chip template with the engine.
// The content registry calls it once at start-up.
void RegisterIronMakingLesson();

// Names the scene data uses, shared with the lesson's tests.
namespace iron_making {
inline constexpr const char* kSceneName = "AR_5";
inline constexpr const char* kChipTemplate = "IronMaking.OpTipStep";
// Marker group of the two gesture handles: index 0 the clay lump, index 1 the furnace pit.
inline constexpr int kMarkerGroup = 5;
}  // namespace iron_making
