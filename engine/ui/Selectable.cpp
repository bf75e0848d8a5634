/*
 * Turns pointer events into widget state: pressed and hover flags, button clicks, toggles that a
 * group keeps exclusive, and slider values. Toggle and Slider pass value changes through their own
 * Set, which stores the value, updates the visuals and then invokes the callback, and returns
 * early when nothing changed. A toggle and its group call each other: Set notifies the group,
 * which calls Set on the other toggles, so the new state must be stored before the group hears of
 * it.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiInternal.h"

namespace engine {

// --- Selectable ---

bool Selectable::IsInteractable() const {
  return interactable_ && gameObject() && CanvasGroup::InteractableFor(gameObject());
}

void Selectable::Awake() {
  detail::EnsureEventSystem();
  if (!targetGraphic_)
    if (auto* g = GetComponent<Graphic>()) targetGraphic_.reset(g);
}

// Clears both flags so that they do not stay set if the matching up or exit event never arrives.
void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
}

// The pressed flag follows the left button even when the widget is not interactable; only the
// selection depends on that.
void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable())
    if (auto* es = EventSystem::Current()) es->SetSelectedGameObject(gameObject());
  pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }

// --- Button ---

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  Press();
}

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

// --- Toggle ---

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (!IsActive() || !IsInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::Set(bool value, bool sendCallback) {
  if (isOn_ == value) return;
  // Stored before the group is told: the toggles being switched off ask AnyTogglesOn, and would
  // turn themselves back on if this one did not yet count.
  isOn_ = value;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    // A group that may not be empty keeps its last toggle on (the change is still announced).
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      // When the only lit toggle is clicked and the group may not be empty, isOn_ goes true, false
      // and true again, and the callback receives true.
      isOn_ = true;
      g->NotifyToggleOn(this, sendCallback);
    }
  }
  PlayEffect();
  if (sendCallback) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect() {
  if (auto* g = graphic_.get())
    if (auto* cr = g->canvasRenderer()) cr->SetAlpha(isOn_ ? 1.0f : 0.0f);
}

// With setMember false the stored group is left alone, which OnEnable uses to rejoin. Since the
// toggle is unregistered first and then appended, re-enabling it moves it to the end of the
// group's order.
void Toggle::SetToggleGroup(ToggleGroup* g, bool setMember) {
  if (auto* old = group_.get()) old->UnregisterToggle(this);
  if (setMember) group_.reset(g);
  if (g && IsActive()) g->RegisterToggle(this);
  // A toggle that is already on when it joins switches the others off.
  if (g && isOn_ && IsActive()) g->NotifyToggleOn(this);
}

void Toggle::OnEnable() {
  SetToggleGroup(group_.get(), false);
  PlayEffect();
}

// The group stops counting a disabled toggle, but group_ is kept so that OnEnable can register it
// again.
void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (auto* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
  if (auto* g = group_.get()) g->UnregisterToggle(this);
}

// --- ToggleGroup ---

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (!t) return;
  for (auto& h : toggles_)
    if (h.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Handles whose toggle no longer exists are dropped in the same pass.
  std::erase_if(toggles_, [t](auto& h) { return !h || h.get() == t; });
}

// Returns a new list, so a callback that registers or unregisters a toggle does not disturb a loop
// over it.
std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (auto& h : toggles_)
    if (auto* t = h.get()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  for (auto* t : toggles()) {
    if (t == on) continue;
    if (sendCallback) t->setIsOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto* t : toggles())
    if (t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  auto on = ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff_;
  // Without this, Toggle::Set would turn the last lit toggle of an active group back on.
  allowSwitchOff_ = true;
  for (auto* t : toggles()) {
    if (sendCallback) t->setIsOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
  auto list = toggles();
  if (!allowSwitchOff_ && !AnyTogglesOn() && !list.empty()) {
    list.front()->setIsOn(true);
    NotifyToggleOn(list.front());
  }
  auto on = ActiveToggles();
  if (on.size() > 1) {
    Toggle* first = on.front();
    // The first toggle stays on throughout, so the group never looks empty and the others do go
    // off.
    for (auto* t : on)
      if (t != first) t->setIsOn(false);
  }
}

// --- Slider ---

float Slider::ClampValue(float v) const {
  // The limits may be given in either order.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  float c = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) c = std::nearbyint(c);
  return c;
}

float Slider::value() const { return ClampValue(value_); }

void Slider::Set(float v, bool sendCallback) {
  float num = ClampValue(v);
  // Compares after clamping: a slider resting at its maximum of 1 and set to 5 raises no event.
  if (value_ == num) return;
  value_ = num;
  UpdateVisuals();
  if (sendCallback) onValueChanged.Invoke(num);
}

void Slider::setMinValue(float v) {
  if (min_ == v) return;
  min_ = v;
  Set(value_, true);
  // Needed even when Set returns early, because the same value now sits elsewhere in the range: 5
  // in 0..10 is at 0.5, but with the minimum at -10 it is at 0.75.
  UpdateVisuals();
}

void Slider::setMaxValue(float v) {
  if (max_ == v) return;
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::setWholeNumbers(bool w) {
  if (wholeNumbers_ == w) return;
  wholeNumbers_ = w;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(min_, max_)) return 0;
  return Mathf::InverseLerp(min_, max_, value());
}

// Whole numbers can move the result: 0.5 on 0..3 gives 1.5, which is stored as 2 and reads back as
// about 0.67.
void Slider::setNormalizedValue(float n) { setValue(Mathf::Lerp(min_, max_, n)); }

namespace {
bool Reversed(Slider::Direction d) {
  return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
int AxisOf(Slider::Direction d) {
  return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}
}  // namespace

// Places both parts by anchors, as fractions of their parents. At 0.25 from right to left the fill
// spans 0.75..1 and the handle sits at 0.75; across the axis both stretch fully.
void Slider::UpdateVisuals() {
  const int axis = AxisOf(direction_);
  const float n = normalizedValue();
  if (auto* fill = fillRect_.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    if (Reversed(direction_)) mn[axis] = 1 - n;
    else mx[axis] = n;
    fill->setAnchors(mn, mx);
  }
  if (auto* handle = handleRect_.get()) {
    Vector2 mn(0, 0), mx(1, 1);
    mn[axis] = mx[axis] = Reversed(direction_) ? 1 - n : n;
    handle->setAnchors(mn, mx);
  }
}

bool Slider::MayDrag(const PointerEventData& e) const {
  return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

// Measures the pointer in the handle's parent, because the handle's anchors are fractions of that
// rectangle; the fill's parent and then the slider's own rectangle stand in for it.
void Slider::UpdateDrag(PointerEventData& e) {
  RectTransform* area = nullptr;
  if (auto* h = handleRect_.get()) area = dynamic_cast<RectTransform*>(h->parent());
  if (!area)
    if (auto* f = fillRect_.get()) area = dynamic_cast<RectTransform*>(f->parent());
  if (!area) area = gameObject()->rectTransform();
  if (!area) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera(), local)) return;
  Rect r = area->rect();
  const int axis = AxisOf(direction_);
  float size = r.size()[axis];
  if (size <= 0) return;
  // In a rectangle from -80 to 80, a pointer at 40 gives 120 / 160 = 0.75, or 0.25 when reversed.
  // Points beyond the ends are held at 0 or 1.
  float n = Mathf::Clamp01((local[axis] - r.min()[axis]) / size);
  setNormalizedValue(Reversed(direction_) ? 1 - n : n);
}

// A press moves the value at once, without waiting for a drag.
void Slider::OnPointerDown(PointerEventData& e) {
  if (!MayDrag(e)) return;
  Selectable::OnPointerDown(e);
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!MayDrag(e)) return;
  UpdateDrag(e);
}

}  // namespace engine
