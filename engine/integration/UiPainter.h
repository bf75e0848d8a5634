#pragma once
// The UI layer of the screen picture (FrameBuffer.h): painted after the camera backgrounds, so that
// ScreenCapture shows what is on screen. Every frame it paints each visible graphic as flat rectangles in
// screen pixels:
//  - visible: the graphic is enabled, its object active, it sits under an enabled canvas and its canvas
//    renderer (when it has one) does not cull; it is skipped when its final alpha is 0;
//  - colour: the graphic's vertex colours (its colour, effects such as outlines included) times the canvas
//    renderer's colour; alpha further times the canvas renderer's alpha and the canvas groups' alpha;
//  - images and raw images paint every quad of their mesh (so horizontal/vertical fills shrink the
//    rectangle, outlines show around it), each as the screen box of its corners, in the colour of its first
//    vertex; sprites and textures are not sampled;
//  - texts (Text, TextMeshLabel) paint one box around their laid-out glyphs at half their alpha, as ink
//    covers about half of a line of text; an empty text paints nothing.
// Order: canvases drawn through a camera first (by camera depth, then sorting order), then overlay canvases
// (by sorting order); a nested canvas that overrides sorting is its own batch; hierarchy order within a
// batch and between equals. Camera canvases whose camera is disabled or renders to a texture, and
// world-space canvases without a camera, are not on screen and paint nothing.
namespace engine {

class FrameBuffer;

namespace integration {

// Order of the UI layer among the screen painter's layers (higher paints later, on top).
inline constexpr int kUiPaintOrder = 1000;

// Paints the UI of the current world into `frame` (the layer function).
void PaintUi(FrameBuffer& frame);

}  // namespace integration
}  // namespace engine
