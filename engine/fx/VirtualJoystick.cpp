/*
 * Turns pointer presses and drags into a stick value no longer than 1. A press starts tracking,
 * Track converts the pointer position into a deflection from the centre, and SetValue limits it,
 * moves the handle and tells the listeners.
 */
#include "engine/fx/VirtualJoystick.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void VirtualJoystick::SetValue(Vector2 v) {
  if (axisOptions == JoystickAxisOptions::Horizontal) v.y = 0;
  if (axisOptions == JoystickAxisOptions::Vertical) v.x = 0;
  // Measured after the unused axis is zeroed: with Horizontal, (0.6, 3) becomes (0.6, 0) and stays
  // 0.6 instead of being scaled down by its vertical part.
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len > 1.0f) v /= len;
  if (len < deadZone) v = {0, 0};
  const bool changed = v != value_;
  value_ = v;
  RectTransform* bg = background ? background.get() : (gameObject() ? gameObject()->rectTransform() : nullptr);
  if (auto* h = handle.get(); h && bg) {
    Rect r = bg->rect();
    h->setAnchoredPosition({v.x * r.width / 2 * handleRange, v.y * r.height / 2 * handleRange});
  }
  if (changed) onValueChanged.Invoke(value_);
}

void VirtualJoystick::Track(const PointerEventData& e) {
  RectTransform* bg = background ? background.get() : (gameObject() ? gameObject()->rectTransform() : nullptr);
  if (!bg) {
    Debug::LogError(fmt::format("VirtualJoystick on '{}': no rect transform to drag in", name()));
    return;
  }
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(bg, e.position, e.pressEventCamera(), local)) return;
  Rect r = bg->rect();
  if (r.width <= 0 || r.height <= 0) return;
  Vector2 c = r.center();
  // Each axis is divided by its own half size: on a rect 200 wide, a pointer 50 right of the
  // centre gives x = 0.5.
  SetValue({(local.x - c.x) / (r.width / 2), (local.y - c.y) / (r.height / 2)});
}

void VirtualJoystick::OnPointerDown(PointerEventData& e) {
  held_ = true;
  Track(e);
}

void VirtualJoystick::OnDrag(PointerEventData& e) {
  if (held_) Track(e);
}

void VirtualJoystick::OnPointerUp(PointerEventData&) {
  held_ = false;
  ResetValue();
}

void VirtualJoystick::OnDisable() {
  held_ = false;
  value_ = {0, 0};
}

}  // namespace engine
