/*
 * Moves and scales the object each frame as a function of one running time. Awake records the rest
 * pose, which Update offsets from and ResetState restores, so the motion never accumulates drift.
 */
#include "toolkit/effects/FloatingItem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using engine::Vector3;

void FloatingItem::Awake() {
  startPosition_ = transform()->localPosition();
  startScale_ = transform()->localScale();
  if (std::fabs(scaleFrequency) < 1e-6f) scaleFrequency = 1;
  _time = engine::Random::Range(0.0f, 2 * engine::Mathf::PI);
  _animate = playAwake;
}

void FloatingItem::Update() {
  if (!_animate) return;
  _time += engine::Time::deltaTime();
  const float tau = 2 * engine::Mathf::PI;
  const Vector3 phi = _time * tau * floatingFrequency;
  transform()->setLocalPosition(startPosition_ + Vector3(std::cos(phi.x) * offset.x, std::sin(phi.y) * offset.y,
                                                         std::sin(phi.z) * offset.z));
  // The absolute value folds each sine cycle into two pulses: a scaleFrequency of 2 gives four per
  // second.
  const float pulse = std::fabs(std::sin(scaleFrequency * _time * tau));
  transform()->setLocalScale(scaleRangeMin + (scaleRangeMax - scaleRangeMin) * pulse);
}

// Neither the clock nor the animate flag changes, so a playing item leaves this pose at its next
// Update.
void FloatingItem::ResetState() {
  transform()->setLocalPosition(startPosition_);
  transform()->setLocalScale(startScale_);
}
