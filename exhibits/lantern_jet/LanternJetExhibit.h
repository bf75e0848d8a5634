#pragma once
// Registers the trotting-horse lamp and jet engine exhibit's scene "AR_0" (exhibit 0) and the plane
// shooter's templates.
void RegisterLanternJetExhibit();

namespace lantern_jet {
inline constexpr const char* kSceneName = "AR_0";
inline constexpr const char* kBulletTemplate = "LanternJet.Bullet";
inline constexpr const char* kEnemyPlaneTemplate = "LanternJet.EnemyPlane";
inline constexpr const char* kInvincibleTemplate = "LanternJet.Invincible";
inline constexpr const char* kShotgunTemplate = "LanternJet.Shotgun";
}  // namespace lantern_jet
