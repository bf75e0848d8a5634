#pragma once
// Interactive widgets. A selectable takes pointer events itself (so it blocks what lies under it even
// when not interactable); it acts only when interactable, enabled and allowed by its canvas groups.
#include <vector>

#include "engine/core/Events.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  // Own flag and every canvas group above.
  bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void setTargetGraphic(Graphic* g) { targetGraphic_.reset(g); }
  Image* image() const { return dynamic_cast<Image*>(targetGraphic_.get()); }

  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void Awake() override;
  void OnDisable() override;
  std::string TypeName() const override { return "Selectable"; }

 private:
  bool interactable_ = true;
  Handle<Graphic> targetGraphic_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  EventList<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // Clicks it from code (as the submit key would): only when active and interactable.
  void Press();
  std::string TypeName() const override { return "Button"; }
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  EventList<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void setIsOn(bool v) { Set(v, true); }
  void SetIsOnWithoutNotify(bool v) { Set(v, false); }
  ToggleGroup* group() const { return group_.get(); }
  void setGroup(ToggleGroup* g) { SetToggleGroup(g, true); }
  // Shown while on (its canvas renderer's alpha is 1 when on, 0 when off).
  Graphic* graphic() const { return graphic_.get(); }
  void setGraphic(Graphic* g) { graphic_.reset(g); PlayEffect(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "Toggle"; }

 private:
  friend class ToggleGroup;
  void Set(bool value, bool sendCallback);
  void SetToggleGroup(ToggleGroup* g, bool setMember);
  void PlayEffect();
  bool isOn_ = false;
  Handle<ToggleGroup> group_;
  Handle<Graphic> graphic_;
};

// At most one of its toggles is on; with allowSwitchOff false, exactly one once any is registered.
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void setAllowSwitchOff(bool v) { allowSwitchOff_ = v; }

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Switches every other toggle off.
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  std::vector<Toggle*> toggles() const;
  // Switches every toggle off, even with allowSwitchOff false.
  void SetAllTogglesOff(bool sendCallback = true);
  // With allowSwitchOff false and none on: the first toggle goes on; with several on, only the first stays.
  void EnsureValidState();

  void OnEnable() override { EnsureValidState(); }
  void Start() override { EnsureValidState(); }
  std::string TypeName() const override { return "ToggleGroup"; }

 private:
  bool allowSwitchOff_ = false;
  std::vector<Handle<Toggle>> toggles_;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  EventList<float> onValueChanged;

  float minValue() const { return min_; }
  void setMinValue(float v);
  float maxValue() const { return max_; }
  void setMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool w);
  // Clamped to [min, max] and, with whole numbers, rounded (halves to even).
  float value() const;
  void setValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void setNormalizedValue(float n);
  Direction direction() const { return direction_; }
  void setDirection(Direction d) { direction_ = d; UpdateVisuals(); }
  // The fill's anchors and the handle's anchors follow the value along the slider's axis.
  RectTransform* fillRect() const { return fillRect_.get(); }
  void setFillRect(RectTransform* r) { fillRect_.reset(r); UpdateVisuals(); }
  RectTransform* handleRect() const { return handleRect_.get(); }
  void setHandleRect(RectTransform* r) { handleRect_.reset(r); UpdateVisuals(); }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  std::string TypeName() const override { return "Slider"; }

 private:
  float ClampValue(float v) const;
  void Set(float v, bool sendCallback);
  void UpdateVisuals();
  void UpdateDrag(PointerEventData& e);
  bool MayDrag(const PointerEventData& e) const;
  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Handle<RectTransform> fillRect_, handleRect_;
};

}  // namespace engine
