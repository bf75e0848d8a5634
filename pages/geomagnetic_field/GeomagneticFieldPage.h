#pragma once
// Registers the geomagnetic field page's scene "AR_7" (exhibit 7). The content registry calls it once.
void RegisterGeomagneticFieldPage();

namespace geomagnetic_field {
inline constexpr const char* kSceneName = "AR_7";
}  // namespace geomagnetic_field
