#pragma once
// The camera layers of the screen picture (FrameBuffer.h), painted for each screen camera right after its
// background, when the frame is read:
//  - the device camera picture: while an AR session feeds camera frames (running, its camera device open,
//    its rig's display not disposed), the current camera picture fills the main camera's area (scaled to
//    cover it, centred), black while the camera sees nothing; the main camera, or the first screen camera
//    when there is no main one, shows it;
//  - the 3D renderers the camera sees (active and enabled, their layer in its culling mask), in depth order
//    (farthest first): meshes as their projected triangles, sprites as their projected quad sampling their
//    texture where it has pixels, lines as projected bands, anything else as the outline of its projected
//    bounds; each in its material colour ("_Color", the property block's value first; sprites and lines
//    times their own colour). Parts behind the camera's near plane are left out.
namespace engine::integration {

inline constexpr int kCameraPictureOrder = 0;
inline constexpr int kRenderersOrder = 100;

namespace detail {
// Adds both layers to the current player's screen painter (once per player).
void EnsureSceneLayers();
}  // namespace detail

}  // namespace engine::integration
