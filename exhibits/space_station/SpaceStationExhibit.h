#pragma once
// Registers the space station exhibit's scene "AR_9" (exhibit 9).
void RegisterSpaceStationExhibit();

namespace space_station {
inline constexpr const char* kSceneName = "AR_9";
}  // namespace space_station
