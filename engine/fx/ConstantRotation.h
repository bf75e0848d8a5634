#pragma once
// Turns its transform at a constant speed: degrees per second about each axis, while isRotating.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class ConstantRotation : public Behaviour {
 public:
  std::string TypeName() const override { return "ConstantRotation"; }

  Vector3 degreesPerSecond{0, 0, 0};
  bool isRotating = true;
  Space space = Space::Self;

  void Update() override;
};

}  // namespace engine
