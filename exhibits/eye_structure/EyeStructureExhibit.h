#pragma once
// Registers the eye structure and shooting exhibit's scene "AR_22" (exhibit 22).
void RegisterEyeStructureExhibit();

namespace eye_structure {
inline constexpr const char* kSceneName = "AR_22";
}  // namespace eye_structure
