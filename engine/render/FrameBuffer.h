#pragma once
// The screen as a picture. At every render step the player's frame buffer (screen-sized) is painted anew:
// first the background of each screen camera (no target texture, in depth order, for the clear flags
// SolidColor and Skybox), then every painter layer in order. Layers paint flat rectangles; pixels are only
// worked out when somebody reads them (a capture), so painting every frame stays cheap.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

class FrameBuffer {
 public:
  struct PaintedRect {
    Rect rect;  // pixels, origin bottom-left
    Color color;
    bool blend;  // alpha blended (FillRect) or written over (ClearRect)
  };

  int width() const { return width_; }
  int height() const { return height_; }

  // Starts a new picture of the given size, opaque black.
  void Reset(int width, int height);
  // Writes the colour over the rectangle, opaque (a camera clearing its area).
  void ClearRect(float x, float y, float w, float h, const Color& c);
  // Blends the colour over the rectangle by its alpha. A pixel is covered when its centre is inside.
  void FillRect(float x, float y, float w, float h, const Color& c);

  // What was painted so far this frame, in order.
  const std::vector<PaintedRect>& rects() const { return rects_; }
  // RGBA8 pixels, row 0 at the bottom. Coordinates out of range are clamped.
  Color GetPixel(int x, int y) const;
  const std::vector<std::uint8_t>& pixels() const;

 private:
  void Rasterize() const;
  int width_ = 0, height_ = 0;
  std::vector<PaintedRect> rects_;
  mutable std::vector<std::uint8_t> pixels_;
  mutable bool dirty_ = true;
};

class ScreenPainter {
 public:
  using Layer = std::function<void(FrameBuffer&)>;
  // Adds a layer painted after the camera backgrounds; lower `order` paints first (further down). Layers
  // belong to the current player and go with it. Returns the id for RemoveLayer (-1 without a player).
  static int AddLayer(Layer layer, int order = 0);
  static void RemoveLayer(int id);
  // The frame painted by the last render step; painted now when none has been painted yet.
  static const FrameBuffer& frame();
  // Paints the frame now, as the render step does.
  static void PaintFrame();
};

class ScreenCapture {
 public:
  // A texture (RGBA32) of the whole screen as last painted.
  static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
  // Writes a PNG of the screen once the current frame has been painted (at this frame's render step, or the
  // next one when called after it). A relative path lands in the persistent-data folder. A failed write
  // is logged as an error.
  static void CaptureScreenshot(const std::string& path);
};

}  // namespace engine
