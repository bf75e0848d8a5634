#include "toolkit/controllers/GyroManager.h"

#include <cmath>

using namespace engine;

namespace {
// A tilt starts being reported at this change per frame.
constexpr float kStartPrecision = 0.025f;
}  // namespace

Vector3 GyroManager::Gravity() const { return mGyro ? mGyro->gravity() : Input::gyro().gravity(); }

void GyroManager::Start() {
  mGyro = &Input::gyro();
  SetGyroEnable(true);
}

void GyroManager::SetGyroEnable(bool isEnable) {
  if (isEnable == mIsEnable) return;
  mIsEnable = isEnable;
  Gyroscope& gyro = mGyro ? *mGyro : Input::gyro();
  // Switched on before the readings are taken, so that the first frame compares with real ones.
  if (isEnable) gyro.setEnabled(true);
  ResetLandscape();
  ResetPortrait();
  if (!isEnable) gyro.setEnabled(false);
}

void GyroManager::ResetLandscape() {
  LandscapeEGyroType = EGyroType::NoRotate;
  const Vector3 g = Gravity();
  mCurrentLandscapeGyroValue = {g.x, g.z};
  LandscapeGyroDifference = 0;
  mLastLandscapeGyroValue = mCurrentLandscapeGyroValue;
}

void GyroManager::ResetPortrait() {
  PortraitEGyroType = EGyroType::NoRotate;
  const Vector3 g = Gravity();
  mCurrentPortraitGyroValue = {g.y, g.z};
  mLastPortraitGyroValue = {0, 0};
  PortraitGyroDifference = 0;
}

bool GyroManager::Still(float change, EGyroType previous) const {
  const float c = std::fabs(change);
  return (c < kStartPrecision && previous == EGyroType::NoRotate) || c < mPrecision;
}

void GyroManager::Update() {
  if (!mIsEnable) return;
  const Vector3 g = Gravity();

  // Landscape: x tells the tilt, the sign of z which way the device faces.
  mCurrentLandscapeGyroValue = {g.x, g.z};
  {
    const Vector2 cur = mCurrentLandscapeGyroValue, last = mLastLandscapeGyroValue;
    const float dx = cur.x - last.x;
    if (Still(dx, LandscapeEGyroType)) {
      LandscapeEGyroType = EGyroType::NoRotate;
      LandscapeGyroDifference = 0;
    } else {
      LandscapeGyroDifference = static_cast<int>(std::fabs(dx) * 60);
      const bool decreased = dx < 0;
      const float cz = cur.y, lz = last.y, x = cur.x;
      if (cz < 0 && lz < 0) LandscapeEGyroType = decreased ? EGyroType::ToLeft : EGyroType::ToRight;
      else if (cz > 0 && lz > 0) LandscapeEGyroType = decreased ? EGyroType::ToRight : EGyroType::ToLeft;
      else if (cz < lz) LandscapeEGyroType = x <= 0 ? EGyroType::ToRight : EGyroType::ToLeft;
      else LandscapeEGyroType = x >= 0 ? EGyroType::ToRight : EGyroType::ToLeft;
    }
    mLastLandscapeGyroValue = cur;
  }

  // Portrait: y tells the tilt.
  mCurrentPortraitGyroValue = {g.y, g.z};
  {
    const Vector2 cur = mCurrentPortraitGyroValue, last = mLastPortraitGyroValue;
    const float dy = cur.x - last.x;
    if (Still(dy, PortraitEGyroType)) {
      PortraitEGyroType = EGyroType::NoRotate;
      PortraitGyroDifference = 0;
    } else {
      PortraitGyroDifference = static_cast<int>(std::fabs(dy) * 60);
      const bool decreased = dy < 0;
      const float cz = cur.y, lz = last.y;
      if (cz < 0 && lz < 0) PortraitEGyroType = decreased ? EGyroType::ToDown : EGyroType::ToUp;
      else if (cz > 0 && lz > 0) PortraitEGyroType = decreased ? EGyroType::ToUp : EGyroType::ToDown;
      else PortraitEGyroType = cz < lz ? EGyroType::ToUp : EGyroType::ToDown;
    }
    mLastPortraitGyroValue = cur;
  }

  switch (LandscapeEGyroType) {
    case EGyroType::ToRight: LandscapeTransToAdd.Invoke(LandscapeGyroDifference); break;
    case EGyroType::ToLeft: LandscapeTransToReduce.Invoke(LandscapeGyroDifference); break;
    default: LandscapeTransToDefault.Invoke(); break;
  }
  switch (PortraitEGyroType) {
    case EGyroType::ToUp: PortraitTransToAdd.Invoke(PortraitGyroDifference); break;
    case EGyroType::ToDown: PortraitTransToReduce.Invoke(PortraitGyroDifference); break;
    default: PortraitTransToDefault.Invoke(); break;
  }
}
