#pragma once
// Easing functions: map the normalised time of a tween (0..1) to the fraction of the change applied.
//
// The set is Penner's (Linear plus In/Out/InOut of Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Elastic,
// Back, Bounce) and the four flash eases. Two parameters shape some of them:
//   - Back: `overshoot` (default 1.70158; 0 gives a cubic without overshoot).
//   - Elastic: `overshoot` is the amplitude (below 1 it is raised to 1) and `period` the period in normalised
//     time (0 means 0.3, or 0.45 for InOutElastic).
//   - Flash family: `overshoot` is the number of flashes (legs from start to end or back), `period` in
//     -1..1 their weighting over time: 0 keeps every leg at full height, > 0 flattens the flashing toward the
//     final value as time goes on, < 0 lets it grow from a smaller height. An even count ends back at the
//     start, an odd one at the end; the default 1.70158 ends 29.8 % of the way (a second leg cut short).
//     Flash legs are linear, InFlash legs ease in, OutFlash out, InOutFlash both.
#include <functional>
#include <string_view>

namespace engine::tw {

enum class Ease {
  Unset,  // use the default ease (see DefaultEase)
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Flash, InFlash, OutFlash, InOutFlash,
  Custom  // set by SetEase(function); not a valid argument of SetEase(Ease)
};

inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultPeriod = 0.0f;

using EaseFunction = std::function<float(float)>;

// Fraction at normalised time t (clamped to 0..1). Unset and Custom evaluate as Linear.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod);

std::string_view EaseName(Ease ease);

}  // namespace engine::tw
