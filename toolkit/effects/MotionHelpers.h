#pragma once
// Small motion helpers: easing toward a target transform, copying one, and going back to the first
// position when disabled.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

// Every frame after all per-frame updates: position, local scale and rotation move toward the target's by
// the factor spped x frame time (at most all the way).
class LerpToTranform : public engine::Behaviour {
 public:
  engine::Handle<engine::Transform> target;
  float spped = 1;
  void LateUpdate() override;
  std::string TypeName() const override { return "LerpToTranform"; }
};

// Every frame after all per-frame updates: copies the target's world position, world rotation and local
// scale, each only when its flag is set.
class TransformSync : public engine::Behaviour {
 public:
  engine::Handle<engine::Transform> target;
  bool syncPosition = false, syncRotation = false, syncScale = false;
  void LateUpdate() override;
  std::string TypeName() const override { return "TransformSync"; }
};

// Remembers the world position on its first frame and puts the object back there when disabled.
class ResPos : public engine::Behaviour {
 public:
  engine::Vector3 FirstPos{0, 0, 0};
  void Start() override;
  void OnDisable() override;
  std::string TypeName() const override { return "ResPos"; }

 private:
  bool recorded_ = false;
};
