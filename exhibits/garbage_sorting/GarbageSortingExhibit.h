#pragma once
// Registers the garbage sorting exhibit's scene "AR_29" (exhibit 29).
void RegisterGarbageSortingExhibit();

namespace garbage_sorting {
inline constexpr const char* kSceneName = "AR_29";
}  // namespace garbage_sorting
