#pragma once
// Registers the flight page's scene "AR_16" (exhibit 16). The content registry calls it once.
void RegisterFlightPage();

namespace flight {
inline constexpr const char* kSceneName = "AR_16";
}  // namespace flight
