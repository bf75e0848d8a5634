#pragma once
// Turns its transform (a camera, usually) with the device's gyroscope while enabled. The gyroscope's
// right-handed attitude is turned into this engine's frame, so a device held upright facing forward looks
// along +Z and a device lying face up looks down.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class GyroCameraLook : public Behaviour {
 public:
  std::string TypeName() const override { return "GyroCameraLook"; }

  // Applied before the device's rotation (the direction that "forward" means).
  Quaternion baseRotation{1, 0, 0, 0};

  // The local rotation an attitude reading gives.
  Quaternion RotationFor(const Quaternion& attitude) const;

  void OnEnable() override;  // switches the gyroscope on
  void Update() override;
};

}  // namespace engine
