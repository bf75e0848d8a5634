#pragma once
// The UI layer of the screen picture (FrameBuffer.h): painted after the cameras, so that ScreenCapture shows
// what is on screen. When the frame is read it paints each visible graphic in screen pixels:
//  - visible: the graphic is enabled, its object active, it sits under an enabled canvas and its canvas
//    renderer (when it has one) does not cull; it is skipped when its final alpha is 0;
//  - colour: the graphic's vertex colours (its colour, effects such as outlines included) times the canvas
//    renderer's colour; alpha further times the canvas renderer's alpha and the canvas groups' alpha;
//  - images and raw images paint every quad of their mesh (so fills shrink it, outlines show around it) as
//    the projected quad, sampling their texture where it has pixels (a Texture2D, the device camera texture)
//    times the quad's colour, else filled with that colour;
//  - texts (Text, TextMeshLabel) paint each glyph quad with the font's glyph (Glyphs.h) in the quad's colour,
//    clipped to the text's rectangle; without a font, a hollow box per glyph.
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
