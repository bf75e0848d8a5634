/*
 * Turns the normalised time of a tween into the fraction of change, with one closed formula per
 * curve. Evaluate clamps the time first and then picks the formula; the bounce, elastic and flash
 * curves go through helpers that rely on that clamped time. The same two parameters reach every
 * helper that takes them, but mean something different in each. No state is kept between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine::tw {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Four parabolas with the same steepness, each reaching 1 where it meets the next, so the curve
// has no jumps. The added constant is the low point of each arc: t = 0.5 falls in the second,
// becomes -0.04545 and gives 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }

// Phase shift of the elastic sine for amplitude a and period p.
float ElasticShift(float& a, float p) {
  // The amplitude is changed through the reference, so the caller's formula uses the raised value
  // too. Below 1, asin(1 / a) would have no result; at exactly 1 it is a quarter period, which is
  // what is returned here.
  if (a < 1) {
    a = 1;
    return p / 4;
  }
  return p / kTwoPi * std::asin(1 / a);
}

float InElastic(float t, float a, float p) {
  // The ends are returned exactly because the decaying sine does not reach 0 at t = 0: its factor
  // there is still 2^-10.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p == 0) p = 0.3f;
  float s = ElasticShift(a, p);
  t -= 1;
  return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p));
}
float OutElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p == 0) p = 0.3f;
  float s = ElasticShift(a, p);
  // The shift makes the sine equal -1 / a at t = 0, so the curve starts at 1 - 1 = 0 without a
  // jump.
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}
float InOutElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p == 0) p = 0.3f * 1.5f;
  float s = ElasticShift(a, p);
  // Time now runs from -1 to 1. Both branches give 0.5 at the middle, so the halves join.
  t = t * 2 - 1;
  if (t < 0) return -0.5f * (a * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p));
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1;
}

// The flash family: `count` legs, odd ones rising from 0 to 1, even ones falling back, each shaped by
// `shape` (0 linear, 1 in, 2 out, 3 in-out), then weighted over time by `period`.
float FlashEase(float t, float count, float period, int shape) {
  if (count <= 0) count = 1;
  if (t <= 0) return 0;
  auto raw = [&](float x) {
    float legs = x * count;
    // Rounding up puts a boundary at the end of the leg before it. With count 2, t = 0.5 is the
    // end of leg 1 and gives 1, while t = 1 is the end of leg 2 and gives 0.
    float k = std::ceil(legs);  // 1-based leg index
    if (k < 1) k = 1;
    float local = legs - (k - 1);  // 0..1 within the leg
    float f;
    switch (shape) {
      case 1: f = local * local; break;
      case 2: f = 1 - (1 - local) * (1 - local); break;
      case 3: f = local < 0.5f ? 2 * local * local : 1 - 2 * (1 - local) * (1 - local); break;
      default: f = local; break;
    }
    bool rising = static_cast<long>(k) % 2 == 1;
    return rising ? f : 1 - f;
  };
  float v = raw(t);
  // Blends toward the value at t = 1, more strongly as time passes. With count 2, linear legs and
  // period 0.5, the peak at t = 0.5 drops from 1 to 0.75.
  if (period > 0) {
    float last = raw(1);
    float w = period > 1 ? 1 : period;
    v += (last - v) * w * t;
  } else if (period < 0) {
    float w = period < -1 ? 1 : -period;
    // The factor grows to 1 at t = 1, so the final value is unchanged; with period -1 a peak at t
    // = 0.5 is halved.
    v *= 1 - w * (1 - t);
  }
  return v;
}

}  // namespace

float Evaluate(Ease ease, float t, float s, float p) {
  if (t <= 0) t = 0;
  else if (t >= 1) t = 1;
  switch (ease) {
    case Ease::Unset:
    case Ease::Custom:
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2);
    case Ease::InOutQuad:
      t *= 2;
      if (t < 1) return 0.5f * t * t;
      t -= 1;
      return -0.5f * (t * (t - 2) - 1);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: t -= 1; return t * t * t + 1;
    case Ease::InOutCubic:
      t *= 2;
      if (t < 1) return 0.5f * t * t * t;
      t -= 2;
      return 0.5f * (t * t * t + 2);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: t -= 1; return -(t * t * t * t - 1);
    case Ease::InOutQuart:
      t *= 2;
      if (t < 1) return 0.5f * t * t * t * t;
      // Moves the second half to -1..0, where the power term vanishes at the end and leaves
      // exactly 1. The other in-out power curves, except the quadratic, do the same.
      t -= 2;
      return -0.5f * (t * t * t * t - 2);
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: t -= 1; return t * t * t * t * t + 1;
    case Ease::InOutQuint:
      t *= 2;
      if (t < 1) return 0.5f * t * t * t * t * t;
      t -= 2;
      return 0.5f * (t * t * t * t * t + 2);
    // Without the special case the curve would start at 2^-10 instead of 0; OutExpo has the same
    // gap at its end.
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      if (t == 0) return 0;
      if (t == 1) return 1;
      t *= 2;
      if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
      return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
    case Ease::InCirc: return -(std::sqrt(1 - t * t) - 1);
    case Ease::OutCirc: t -= 1; return std::sqrt(1 - t * t);
    case Ease::InOutCirc:
      t *= 2;
      if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
      t -= 2;
      return 0.5f * (std::sqrt(1 - t * t) + 1);
    case Ease::InElastic: return InElastic(t, s, p);
    case Ease::OutElastic: return OutElastic(t, s, p);
    case Ease::InOutElastic: return InOutElastic(t, s, p);
    case Ease::InBack: return t * t * ((s + 1) * t - s);
    case Ease::OutBack: t -= 1; return t * t * ((s + 1) * t + s) + 1;
    case Ease::InOutBack:
      s *= 1.525f;
      t *= 2;
      if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
      t -= 2;
      return 0.5f * (t * t * ((s + 1) * t + s) + 2);
    case Ease::InBounce: return InBounce(t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? InBounce(t * 2) * 0.5f : OutBounce(t * 2 - 1) * 0.5f + 0.5f;
    case Ease::Flash: return FlashEase(t, s, p, 0);
    case Ease::InFlash: return FlashEase(t, s, p, 1);
    case Ease::OutFlash: return FlashEase(t, s, p, 2);
    case Ease::InOutFlash: return FlashEase(t, s, p, 3);
  }
  return t;
}

std::string_view EaseName(Ease e) {
  // Indexed by the enum's value, so the order must match the declaration of Ease; a new ease needs
  // its name at the same position.
  static constexpr std::string_view names[] = {
      "Unset",     "Linear",     "InSine",      "OutSine",    "InOutSine",  "InQuad",       "OutQuad",
      "InOutQuad", "InCubic",    "OutCubic",    "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart",
      "InQuint",   "OutQuint",   "InOutQuint",  "InExpo",     "OutExpo",    "InOutExpo",    "InCirc",
      "OutCirc",   "InOutCirc",  "InElastic",   "OutElastic", "InOutElastic", "InBack",     "OutBack",
      "InOutBack", "InBounce",   "OutBounce",   "InOutBounce", "Flash",     "InFlash",      "OutFlash",
      "InOutFlash", "Custom"};
  auto i = static_cast<std::size_t>(e);
  return i < std::size(names) ? names[i] : "?";
}

}  // namespace engine::tw
