#pragma once
// Joints between engine layers that were built apart: cameras drive the UI maths, physics feeds the event
// system, colliders get mouse events and the UI is painted into the screen picture. Nothing needs a set-up
// call: the layers call these on their own when the first camera or canvas is enabled.
//
// What goes where:
//  - Canvas camera hooks (world <-> screen through engine::Camera, the main camera, and the camera that shows
//    a given object for UiProbe) and the event system's world ray caster (physics::RaycastForPointer through
//    the main camera) are process-wide wiring, like the hooks themselves: installed when they are empty, so
//    hooks that somebody else set (tests with stand-in cameras) are left alone, and put back if cleared.
//  - Per player: the event system's UI step, the mouse-event system (MouseEvents.h) and the UI paint layer
//    (UiPainter.h). Each goes with its player.
namespace engine::integration {

// Called by Camera::OnEnable: the camera hooks, the world ray caster, the event system and mouse events.
void EnsureCameraWiring();
// Called by Canvas::OnEnable: the UI layer of the screen painter.
void EnsureUiPainting();

}  // namespace engine::integration
