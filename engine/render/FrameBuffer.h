#pragma once
// The screen as a picture, painted only when something reads it (a capture, ReadPixels, a test looking at a
// pixel): a frame nobody reads costs nothing. The picture shows the world as it was at the last render step;
// the first read after that step paints it then. Painting order: per screen camera (no target texture, in
// depth order) its background (clear flags SolidColor and Skybox) and then the camera layers (the device
// camera picture, the 3D renderers it sees); after every camera, the painter layers in order (the UI).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Camera;
class Texture2D;

// Pixels a painter samples: 8-bit RGBA, no padding; `topDown` when row 0 is the top of the picture.
struct TextureView {
  const std::uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
  bool topDown = false;
  bool smooth = false;  // bilinear between texels (camera pictures), else the nearest texel
  explicit operator bool() const { return rgba && width > 0 && height > 0; }
  // Nearest texel at uv (0..1 from the bottom-left), clamped to the edges.
  const std::uint8_t* At(float u, float v) const;
};

// An RGBA8 picture with row 0 at the bottom. Every primitive covers the pixels whose centre lies inside it
// (left and bottom edges included, right and top excluded) and within the clip rectangle.
class FrameBuffer {
 public:
  int width() const { return width_; }
  int height() const { return height_; }

  // Starts a new picture of the given size, opaque black, without clip.
  void Reset(int width, int height);
  // Writes the colour over the rectangle, opaque (a camera clearing its area).
  void ClearRect(float x, float y, float w, float h, const Color& c);
  // Blends the colour over the rectangle by its alpha.
  void FillRect(float x, float y, float w, float h, const Color& c);
  // Blends a convex polygon (screen points in either winding).
  void FillPolygon(std::span<const Vector2> points, const Color& c);
  // Blends a convex quad sampled from `texture`, each texel times `tint`; uv per corner,
  // interpolated over the triangles (0, 1, 2) and (0, 2, 3). Without pixels it fills with `tint`.
  void DrawTexturedQuad(const Vector2 (&points)[4], const Vector2 (&uv)[4], const TextureView& texture,
                        const Color& tint);
  // Blends `c` through an 8-bit coverage mask whose rows run top to bottom; its top-left pixel lands on
  // (x, yTop).
  void BlendMask(int x, int yTop, int w, int h, const std::uint8_t* mask, int pitch, const Color& c);

  // Painting is limited to `r` (pixels) until the clip is reset.
  void SetClip(const Rect& r);
  void ResetClip();
  Rect clip() const;

  // Coordinates out of range are clamped.
  Color GetPixel(int x, int y) const;
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  Box Clipped(float minX, float minY, float maxX, float maxY) const;
  void Blend(std::uint8_t* p, int r, int g, int b, int a) const;
  void SmoothAxisAligned(const Box& b, Vector2 origin, float du, float dv, const TextureView& tex);
  int width_ = 0, height_ = 0;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  std::vector<std::uint8_t> pixels_;
};

class ScreenPainter {
 public:
  using Layer = std::function<void(FrameBuffer&)>;
  using CameraLayer = std::function<void(FrameBuffer&, Camera&)>;
  // Adds a layer painted after every camera; lower `order` paints first (further down). Layers belong to
  // the current player and go with it. Returns the id for RemoveLayer (-1 without a player).
  static int AddLayer(Layer layer, int order = 0);
  // Adds a layer painted for each screen camera right after its background, lower `order` first.
  static int AddCameraLayer(CameraLayer layer, int order = 0);
  static void RemoveLayer(int id);
  // The picture of the last render step (painted now when nobody has read it since).
  static const FrameBuffer& frame();
  // Paints the frame now, whether or not somebody reads it.
  static void PaintFrame();
  // Frames painted since the player started: a frame nobody reads is not painted.
  static std::int64_t paintCount();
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
