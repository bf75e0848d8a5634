#pragma once
// Touch gestures on a UI element: click, double click, long press and four-way swipes, with press down/up
// and the drag steps of drags that belong to the element.
//
// Timing (doubleClickInterval i = 0.3 s, longPressInterval 0.8 s by default):
//  - a release within i waits for a second press: without one, onClick comes i after the press; with one
//    (DoubleClick enabled) its release within i raises onDoubleClick instead; without DoubleClick the
//    second tap is absorbed into the one onClick;
//  - a release after i and before the long press raises onClick at the release;
//  - holding for the long press raises onLongPress while the finger is still down, and the release then
//    only onPressUp.
// A swipe is a drag (with at least one swipe flag set) shorter than swapInterval and at least
// swapThreshold pixels long: onSwap with its direction, then the direction's own event (none for an exact
// diagonal). Inside a scroll view, a drag across the element's axis belongs to the element and one along
// the view's axis is handed to the view. Clicks and long presses are recognised whatever the flags.
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/ui/EventData.h"
#include "engine/ui/ScrollRect.h"

class TouchClick : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IPointerClickHandler,
                   public engine::IPointerUpHandler,
                   public engine::IDragHandler,
                   public engine::IBeginDragHandler,
                   public engine::IEndDragHandler {
 public:
  enum TouchActionType : int {
    None = 0,
    Click = 1,
    DoubleClick = 2,
    LongPress = 4,
    SwapLeft = 8,
    SwapRight = 16,
    SwapUp = 32,
    SwapDown = 64,
  };
  using TouchClickEvent = engine::UnityEvent;
  template <class T>
  using TouchClickEventT = engine::EventList<T>;
  using SwapEvent = engine::EventList<engine::Vector2>;
  using SwapDirectEvent = engine::UnityEvent;

  // Enabled gestures: TouchActionType flags.
  int supportActionType = None;
  float doubleClickInterval = 0.3f;
  float longPressInterval = 0.8f;
  float swapInterval = 0.3f;
  float swapThreshold = 100;

  TouchClickEvent onClick, onDoubleClick, onLongPress, onPressDown, onPressUp;
  TouchClickEventT<engine::PointerEventData&> onDrag, onBeginDrag, onEndDrag;
  SwapEvent onSwap;
  SwapDirectEvent onSwapLeft, onSwapRight, onSwapUp, onSwapDown;

  // True when every flag of actionType is enabled.
  bool IsSupport(int actionType) const { return (supportActionType & actionType) == actionType; }

  int state() const { return _state; }
  bool dragBelongsToItem() const { return _isDragItem; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override {}
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void Awake() override;
  void Update() override;
  std::string TypeName() const override { return "TouchClick"; }

 private:
  bool AnySwipe() const;

  engine::Handle<engine::ScrollRect> _parentScrollRect;
  // 0 idle, 1 pressed, 2 second press, 3 dragging.
  int _state = 0;
  float _clickTime = 0;
  float _swapTime = 0;
  bool isPreClick = false;
  engine::Vector2 _swapPoisition{0, 0};
  bool _isDragItem = true;
};
