/*
 * Stores keyframes sorted by time and evaluates the curve by wrapping the time into the key range,
 * finding the two keys around it and blending them.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) { setKeys(keys); }

// The sort is stable, so keys of equal time keep the order they were given in.
void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

// Re-sorting can move the key, so index i may hold another key afterwards.
void AnimationCurve::MoveKey(int i, const Keyframe& k) {
  if (i < 0 || i >= length()) return;
  keys_[i] = k;
  setKeys(std::move(keys_));
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1 || !std::isfinite(t)) return keys_.front().value;
  const float t0 = keys_.front().time, t1 = keys_.back().time, span = t1 - t0;
  // With keys from 1 to 3 and Loop, 3.5 becomes 1 + Repeat(2.5, 2) = 1.5.
  auto wrap = [&](WrapMode m, float x) {
    if (span <= 0) return x;
    if (m == WrapMode::Loop) return t0 + Mathf::Repeat(x - t0, span);
    if (m == WrapMode::PingPong) return t0 + Mathf::PingPong(x - t0, span);
    return x;
  };
  if (t < t0) t = wrap(preWrapMode, t);
  else if (t > t1) t = wrap(postWrapMode, t);
  if (t <= t0) return keys_.front().value;
  if (t >= t1) return keys_.back().value;
  // Here t lies strictly between the end keys, so hi is neither begin nor end.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& b = *hi;
  const Keyframe& a = *(hi - 1);
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * dt * b.inTangent;
}

}  // namespace engine
