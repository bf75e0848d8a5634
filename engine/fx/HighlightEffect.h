#pragma once
// A per-object highlight: a pulsing glow (colour, frequency), a constant glow and a hover glow, each switched
// on and off on its own. Nothing is drawn; the flags, colours and the colour that would show are kept.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class HighlightEffect : public Behaviour {
 public:
  std::string TypeName() const override { return "HighlightEffect"; }

  Color pulseColor{0, 1, 1, 1};
  float pulseFrequency = 2.0f;  // pulses per second
  Color constantColor{0, 1, 1, 1};
  Color hoverColor{1, 1, 0, 1};

  void PulseOn() { pulsing_ = true; }
  void PulseOn(const Color& c, float frequency);
  void PulseOff() { pulsing_ = false; }
  void ConstantOn() { constant_ = true; }
  void ConstantOn(const Color& c);
  void ConstantOff() { constant_ = false; }
  void HoverOn() { hover_ = true; }
  void HoverOn(const Color& c);
  void HoverOff() { hover_ = false; }
  // Every highlight off.
  void Off();

  bool isPulsing() const { return pulsing_; }
  bool isConstant() const { return constant_; }
  bool isHovered() const { return hover_; }
  // Some highlight is on and the component is active and enabled.
  bool IsHighlighted() const;
  // 0 .. 1: where the pulse stands now (0 when not pulsing).
  float pulseIntensity() const;
  // The colour that would show: hover over constant over pulse (its alpha scaled by the intensity);
  // clear when nothing shows.
  Color currentColor() const;

  void OnEnable() override;
  void Update() override;

 private:
  bool pulsing_ = false, constant_ = false, hover_ = false;
  float phase_ = 0;  // seconds of pulsing, unscaled: a highlight goes on when the game is paused
};

}  // namespace engine
