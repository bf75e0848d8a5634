#pragma once
// Mouse events of 3D and 2D colliders, besides the pointer events of the event system.
//
// Every frame, in FramePhase::Input after the input step and the UI step, the pointer (the first touch when
// there is one, else the mouse when present) is cast through the main camera against the colliders
// (physics::RaycastForPointer: the camera's culling mask and the default ray-cast layers, enabled colliders
// on active objects). UI does not block it. The object of the collider hit is the "object under the mouse".
// Then, in this order:
//   1. hover: when the object under the mouse changed, OnMouseExit to the old one, then OnMouseEnter to the
//      new one (so an object is entered before it is pressed);
//   2. press: on the press, OnMouseDown to the object under the mouse, which becomes the pressed object;
//      on the release, OnMouseUp to the pressed object, then OnMouseUpAsButton to it when it is still the
//      object under the mouse; on every other frame while held, OnMouseDrag to the pressed object (wherever
//      the pointer is). A pointer that vanishes while held sends OnMouseUp only.
//   3. OnMouseOver to the object under the mouse.
// Each call goes to every active and enabled behaviour on that object that implements IMouseHandler, in
// component order; an exception is logged and the others still get theirs. A destroyed object gets nothing.
// The system is registered with a player when its first camera is enabled (see Wiring.h).

namespace engine {

class IMouseHandler {
 public:
  virtual ~IMouseHandler() = default;
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  virtual void OnMouseUpAsButton() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseExit() {}
  virtual void OnMouseOver() {}
};

}  // namespace engine
