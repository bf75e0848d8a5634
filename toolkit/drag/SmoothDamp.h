#pragma once
// Critically damped smoothing toward a target: the motion of a spring that reaches the target in about
// `smoothTime` seconds without overshooting, carrying its velocity from one call to the next.
#include <algorithm>

#include "engine/core/Math.h"

namespace toolkit {

inline engine::Vector3 SmoothDamp(const engine::Vector3& current, const engine::Vector3& target,
                                  engine::Vector3& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  if (dt <= 0) return current;
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const engine::Vector3 change = current - target;
  const engine::Vector3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  engine::Vector3 out = target + (change + temp) * decay;
  // Never past the target: a step that would cross it lands on it and stops.
  if (glm::dot(target - current, out - target) > 0) {
    out = target;
    velocity = engine::Vector3(0);
  }
  return out;
}

}  // namespace toolkit
