#pragma once
// Keyframed curves: cubic Hermite between keys with each key's in and out tangents (a key made from time and
// value alone has flat tangents). Outside the keys the wrap modes apply: Loop and PingPong repeat the key
// range, every other mode holds the end value.
#include <initializer_list>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"

namespace engine {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
  Keyframe() = default;
  Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  // Keys are kept sorted by time.
  const std::vector<Keyframe>& keys() const { return keys_; }
  void setKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int i) const { return keys_.at(i); }
  // Replaces key i (and re-sorts); out of range is ignored.
  void MoveKey(int i, const Keyframe& k);
  // 0 without keys.
  float Evaluate(float time) const;

  WrapMode preWrapMode = WrapMode::ClampForever;
  WrapMode postWrapMode = WrapMode::ClampForever;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
