#pragma once
// An on-screen stick. Pressing and dragging inside its background moves the handle; the deflection from the
// centre, divided by the background's half size, is the value (at most 1 long). Releasing puts it back to 0.
// The player or a test may also set the value directly.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventData.h"

namespace engine {

enum class JoystickAxisOptions { Both, Horizontal, Vertical };

class VirtualJoystick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  std::string TypeName() const override { return "VirtualJoystick"; }

  // The area that takes the press; its own rect transform when not set.
  Handle<RectTransform> background;
  // Moved to show the deflection (anchored position = value × half size × handleRange); optional.
  Handle<RectTransform> handle;
  float handleRange = 1.0f;
  float deadZone = 0.0f;  // deflections shorter than this read 0
  JoystickAxisOptions axisOptions = JoystickAxisOptions::Both;

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vector2 Direction() const { return value_; }
  bool isHeld() const { return held_; }
  // Sets the value as a drag would (clamped to length 1, dead zone and axis options applied).
  void SetValue(Vector2 v);
  void ResetValue() { SetValue({0, 0}); }

  EventList<Vector2> onValueChanged;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override;

 private:
  void Track(const PointerEventData& e);
  Vector2 value_{0, 0};
  bool held_ = false;
};

}  // namespace engine
