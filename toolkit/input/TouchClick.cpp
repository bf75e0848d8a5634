/*
 * Turns pointer and drag callbacks into gesture events through one state value and two timers. A
 * press starts the click timer, Update advances it and settles the outcomes that depend on
 * waiting, and the release settles the rest. A drag moves the state to 3, which shuts out clicks
 * and long presses until its end is tested for a swipe. Drags the element does not own are passed
 * on to the parent ScrollRect.
 */
#include "toolkit/input/TouchClick.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

void TouchClick::Awake() {
  // The search begins at the parent, so a ScrollRect on this very object is not picked up.
  GameObject* parent = gameObject()->parent();
  _parentScrollRect = parent ? parent->GetComponentInParent<ScrollRect>(true) : nullptr;
}

bool TouchClick::AnySwipe() const {
  return (supportActionType & (SwapLeft | SwapRight | SwapUp | SwapDown)) != 0;
}

void TouchClick::OnPointerDown(PointerEventData& e) {
  // _clickTime keeps running from the first press: a second press at 0.2 s released at 0.25 s is
  // still within 0.3 s and makes a double click.
  if (_state == 1 && IsSupport(DoubleClick)) {
    _state = 2;
  } else if (_state == 0) {
    isPreClick = false;
    _clickTime = 0;
    _state = 1;
  }
  onPressDown.Invoke();
}

void TouchClick::Update() {
  const float dt = Time::deltaTime();
  if (_state == 1 || _state == 2) _clickTime += dt;
  else if (_state == 3) _swapTime += dt;

  // isPreClick tells a released tap from a finger still down; without it a hold would click before
  // it could become a long press.
  if (isPreClick && _clickTime > doubleClickInterval && _state == 1) {
    // A single click, now that no second press followed.
    _state = 0;
    onClick.Invoke();
  } else if (_clickTime >= longPressInterval && _state == 1) {
    // Leaving state 1 here keeps the coming release from also raising onClick.
    _state = 0;
    onLongPress.Invoke();
  }
}

void TouchClick::OnPointerUp(PointerEventData& e) {
  const float t = _clickTime, i = doubleClickInterval;
  if (t >= i && _state == 1) {
    // Held between the double-click window and the long press.
    isPreClick = false;
    _state = 0;
    onClick.Invoke();
  } else if (t < i) {
    if (_state == 1) {
      isPreClick = true;
    } else if (_state == 2) {
      _state = 0;
      onDoubleClick.Invoke();
      isPreClick = false;
    }
  }
  if (t > i && _state == 2) {
    // A second press released too late raises nothing.
    _clickTime = 0;
    _state = 0;
  }
  onPressUp.Invoke();
}

void TouchClick::OnBeginDrag(PointerEventData& e) {
  if (!AnySwipe()) return;
  if (ScrollRect* view = _parentScrollRect.get()) {
    // The finger's movement since the last frame; with the mouse, the pointer's.
    const Vector2 d = Input::touchCount() > 0 ? Input::GetTouch(0).deltaPosition : e.delta;
    // In a horizontal view d = (3, 8) gives 3 < 8, so the element keeps the drag; equal amounts go
    // to the view.
    _isDragItem = view->horizontal() ? std::fabs(d.x) < std::fabs(d.y) : std::fabs(d.x) > std::fabs(d.y);
  } else {
    _isDragItem = true;
  }
  _swapTime = 0;
  _state = 3;
  _swapPoisition = e.position;
  if (_isDragItem) onBeginDrag.Invoke(e);
  else if (ScrollRect* view = _parentScrollRect.get())
    ExecuteEvents::Execute(view->gameObject(), e, ExecuteEvents::beginDragHandler);
}

void TouchClick::OnDrag(PointerEventData& e) {
  if (_isDragItem) onDrag.Invoke(e);
  else if (ScrollRect* view = _parentScrollRect.get())
    ExecuteEvents::Execute(view->gameObject(), e, ExecuteEvents::dragHandler);
}

void TouchClick::OnEndDrag(PointerEventData& e) {
  if (_state == 3) {
    const Vector2 v = e.position - _swapPoisition;
    const float len = glm::length(v);
    if (_swapTime < swapInterval && len >= swapThreshold) {
      _swapTime = 0;
      _state = 0;
      // v = (120, 30) is about 124 long, over the default 100: onSwap gets about (0.97, 0.24),
      // then onSwapRight follows since 30 < 120.
      onSwap.Invoke(len > 0 ? v / len : Vector2(0));
      const float ax = std::fabs(v.x), ay = std::fabs(v.y);
      if (v.x > 0 && ay < ax) onSwapRight.Invoke();
      if (v.x < 0 && ay < ax) onSwapLeft.Invoke();
      if (v.y < 0 && ax < ay) onSwapDown.Invoke();
      if (v.y > 0 && ax < ay) onSwapUp.Invoke();
    }
  }
  if (_isDragItem) onEndDrag.Invoke(e);
  else if (ScrollRect* view = _parentScrollRect.get())
    ExecuteEvents::Execute(view->gameObject(), e, ExecuteEvents::endDragHandler);
  _state = 0;
}
