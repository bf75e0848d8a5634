#pragma once
// Pointer event data and the handler interfaces that components implement to receive pointer events.
// A component receives an event when it implements the interface and is active and enabled.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Behaviour;

// What the pointer's ray hit: a UI graphic, or a 3D/2D object reported by the world ray caster.
struct RaycastResult {
  Handle<GameObject> gameObject;
  Vector3 worldPosition{0, 0, 0};
  Vector2 screenPosition{0, 0};
  float distance = 0;
  int depth = 0;          // draw index within its canvas (UI hits)
  int sortingOrder = 0;   // of its canvas (UI hits)
  bool isUI = false;
  bool overlay = false;   // hit on a screen-space overlay canvas
  Handle<Behaviour> eventCamera;  // camera of the hit's canvas or world ray cast; empty for overlay
  int batch = 0;          // canvas batch index (draw order of canvases)
  bool isValid() const { return gameObject.alive(); }
  void Clear() { *this = RaycastResult{}; }
};

class PointerEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = -1;  // mouse: -1 left, -2 right, -3 middle; touches: the finger id
  Vector2 position{0, 0};
  Vector2 delta{0, 0};
  Vector2 pressPosition{0, 0};
  Vector2 scrollDelta{0, 0};
  InputButton button = InputButton::Left;

  Handle<GameObject> pointerEnter;     // object the pointer is over (deepest)
  Handle<GameObject> pointerPress;     // object that took the press (or would take the click)
  Handle<GameObject> rawPointerPress;  // object under the pointer at the press
  Handle<GameObject> lastPress;
  Handle<GameObject> pointerDrag;      // object that takes the drag
  std::vector<Handle<GameObject>> hovered;

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;

  Behaviour* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }
  Behaviour* pressEventCamera() const { return pointerPressRaycast.eventCamera.get(); }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }

  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventSystemHandler {
  virtual void OnDrop(PointerEventData& e) = 0;
};

}  // namespace engine
