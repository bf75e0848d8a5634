#pragma once
// Device tilt, classified every frame from the gravity vector's change since the last frame, separately
// for landscape use (gravity x, with z telling which way the device faces) and portrait use (gravity y).
// A tilt must change the reading by 0.025 in a frame to start being reported and keeps being reported
// while it changes by mPrecision (0.015) or more; the difference is the change x 60, truncated.
//
// Every frame while enabled one action of each use is raised: landscape ToRight -> LandscapeTransToAdd,
// ToLeft -> LandscapeTransToReduce, otherwise LandscapeTransToDefault; portrait ToUp -> PortraitTransToAdd,
// ToDown -> PortraitTransToReduce, otherwise PortraitTransToDefault. Users add handlers when they start.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

enum class EGyroType { NoRotate = 0, ToUp = 1, ToDown = 2, ToLeft = 3, ToRight = 4 };

class GyroManager : public engine::Behaviour {
 public:
  using DefaultAction = engine::EventList<>;
  using TiltAction = engine::EventList<int>;

  engine::Gyroscope* mGyro = nullptr;
  engine::Vector2 mCurrentLandscapeGyroValue{0, 0};
  engine::Vector2 mLastLandscapeGyroValue{0, 0};
  engine::Vector2 mCurrentPortraitGyroValue{0, 0};
  engine::Vector2 mLastPortraitGyroValue{0, 0};
  EGyroType LandscapeEGyroType = EGyroType::NoRotate;
  EGyroType PortraitEGyroType = EGyroType::NoRotate;
  int LandscapeGyroDifference = 0;
  int PortraitGyroDifference = 0;
  float mPrecision = 0.015f;
  bool mIsEnable = false;

  DefaultAction LandscapeTransToDefault, PortraitTransToDefault;
  TiltAction LandscapeTransToAdd, LandscapeTransToReduce, PortraitTransToAdd, PortraitTransToReduce;

  // Nothing when the state does not change; otherwise both uses start afresh and the device gyroscope is
  // switched accordingly. Called with true on the first frame.
  void SetGyroEnable(bool isEnable);
  void ResetLandscape();
  // The next frame compares with zero.
  void ResetPortrait();

  void Start() override;
  void Update() override;
  std::string TypeName() const override { return "GyroManager"; }

 private:
  // Whether a change of the first component counts as no tilt, given the previous frame's type.
  bool Still(float change, EGyroType previous) const;
  engine::Vector3 Gravity() const;
};
