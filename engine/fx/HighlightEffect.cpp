/*
 * Keeps three independent highlight flags and works out the one colour they give together. Update
 * only advances the pulse's clock; intensity and colour are computed from it when asked.
 */
#include "engine/fx/HighlightEffect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void HighlightEffect::PulseOn(const Color& c, float frequency) {
  pulseColor = c;
  pulseFrequency = frequency;
  // A call on a running pulse changes its look without restarting it, so repeated calls cannot
  // hold it at 0.
  if (!pulsing_) phase_ = 0;
  pulsing_ = true;
}

void HighlightEffect::ConstantOn(const Color& c) {
  constantColor = c;
  constant_ = true;
}

void HighlightEffect::HoverOn(const Color& c) {
  hoverColor = c;
  hover_ = true;
}

void HighlightEffect::Off() { pulsing_ = constant_ = hover_ = false; }

bool HighlightEffect::IsHighlighted() const { return isActiveAndEnabled() && (pulsing_ || constant_ || hover_); }

// At 2 pulses per second, phase 0.125 gives 0.5 and phase 0.25 gives the peak of 1.
float HighlightEffect::pulseIntensity() const {
  if (!pulsing_) return 0.0f;
  // Rises from 0 to 1 and back once per period.
  return 0.5f - 0.5f * std::cos(2.0f * Mathf::PI * pulseFrequency * phase_);
}

Color HighlightEffect::currentColor() const {
  if (!isActiveAndEnabled()) return Color::clear();
  if (hover_) return hoverColor;
  if (constant_) return constantColor;
  if (pulsing_) return pulseColor.withAlpha(pulseColor.a * pulseIntensity());
  return Color::clear();
}

void HighlightEffect::OnEnable() { phase_ = 0; }

void HighlightEffect::Update() {
  if (pulsing_) phase_ += Time::unscaledDeltaTime();
}

}  // namespace engine
