#pragma once
// Registers the robot assembly page's scene "AR_24" (exhibit 24). The content registry calls it once.
void RegisterRobotAssemblyPage();

namespace robot_assembly {
inline constexpr const char* kSceneName = "AR_24";
}  // namespace robot_assembly
