#pragma once
// Registers the golden section exhibit's scene "AR_15" (exhibit 15).
void RegisterGoldenSectionExhibit();

namespace golden_section {
inline constexpr const char* kSceneName = "AR_15";
}  // namespace golden_section
