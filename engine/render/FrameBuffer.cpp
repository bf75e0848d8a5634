#include "engine/render/FrameBuffer.h"

#include <algorithm>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Textures.h"

namespace engine {

// --- FrameBuffer ---

void FrameBuffer::Reset(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  rects_.clear();
  dirty_ = true;
}

void FrameBuffer::ClearRect(float x, float y, float w, float h, const Color& c) {
  rects_.push_back(PaintedRect{Rect{x, y, w, h}, c, false});
  dirty_ = true;
}

void FrameBuffer::FillRect(float x, float y, float w, float h, const Color& c) {
  rects_.push_back(PaintedRect{Rect{x, y, w, h}, c, true});
  dirty_ = true;
}

namespace {
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
// Pixels whose centre lies in [a, a + len), clipped to [0, limit).
void Span(float a, float len, int limit, int& lo, int& hi) {
  if (len < 0) {
    a += len;
    len = -len;
  }
  lo = std::clamp(static_cast<int>(std::floor(a + 0.5f)), 0, limit);
  hi = std::clamp(static_cast<int>(std::floor(a + len + 0.5f)), 0, limit);
}
}  // namespace

void FrameBuffer::Rasterize() const {
  if (!dirty_) return;
  pixels_.assign(std::size_t(width_) * height_ * 4, 0);
  for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  for (auto& r : rects_) {
    int x0, x1, y0, y1;
    Span(r.rect.x, r.rect.width, width_, x0, x1);
    Span(r.rect.y, r.rect.height, height_, y0, y1);
    const Color& c = r.color;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
        if (!r.blend) {
          p[0] = ToByte(c.r);
          p[1] = ToByte(c.g);
          p[2] = ToByte(c.b);
          p[3] = 255;
          continue;
        }
        float a = Mathf::Clamp01(c.a);
        p[0] = ToByte(c.r * a + p[0] / 255.0f * (1 - a));
        p[1] = ToByte(c.g * a + p[1] / 255.0f * (1 - a));
        p[2] = ToByte(c.b * a + p[2] / 255.0f * (1 - a));
        p[3] = ToByte(a + p[3] / 255.0f * (1 - a));
      }
  }
  dirty_ = false;
}

const std::vector<std::uint8_t>& FrameBuffer::pixels() const {
  Rasterize();
  return pixels_;
}

Color FrameBuffer::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return Color::clear();
  Rasterize();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// --- render world ---

namespace render_detail {

namespace {
RenderWorld g_world;
Player* g_registered = nullptr;

bool WritePng(const FrameBuffer& frame, const std::string& path) {
  Texture2D tex(frame.width(), frame.height(), TextureFormat::RGB24, false);
  std::vector<Color> colors;
  colors.reserve(std::size_t(frame.width()) * frame.height());
  const auto& px = frame.pixels();
  for (std::size_t i = 0; i < px.size(); i += 4)
    colors.push_back({px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, 1.0f});
  tex.SetPixels(colors);
  auto png = tex.EncodeToPNG();
  auto target = Application::MapDevicePath(path);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out || png.empty()) {
    Debug::LogErrorF("Screen capture: could not write '{}'", target.string());
    return false;
  }
  return true;
}
}  // namespace

RenderWorld& World() {
  Player* p = Player::TryCurrent();
  if (p && p != g_registered) {
    g_world = RenderWorld{};
    g_registered = p;
    // After the other render systems (layouts settle first), before the end-of-frame routines that read it.
    p->AddSystem(FramePhase::Render, "render: paint screen", [] { PaintFrameNow(); }, 100);
    p->OnShutdown([] {
      g_world = RenderWorld{};
      g_registered = nullptr;
    });
  }
  return g_world;
}

void PaintFrameNow() {
  auto& w = World();
  w.frame.Reset(Screen::width(), Screen::height());
  std::vector<Camera*> cams;
  for (auto& h : w.cameras)
    if (Camera* c = h.get(); c && c->isActiveAndEnabled() && !c->targetTexture()) cams.push_back(c);
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  for (Camera* c : cams) {
    w.painting.reset(c);
    auto flags = c->clearFlags();
    if (flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox) {
      Rect r = c->pixelRect();
      w.frame.ClearRect(r.x, r.y, r.width, r.height, c->backgroundColor());
    }
  }
  w.painting.reset();
  auto layers = w.layers;
  std::stable_sort(layers.begin(), layers.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& l : layers) {
    if (!l.fn) continue;
    Guarded([&] { return "screen painter layer " + std::to_string(l.id); }, [&] { l.fn(w.frame); });
  }
  w.painted = true;
  auto captures = std::move(w.pendingCaptures);
  w.pendingCaptures.clear();
  for (auto& path : captures) WritePng(w.frame, path);
}

}  // namespace render_detail

// --- ScreenPainter ---

using render_detail::World;

int ScreenPainter::AddLayer(Layer layer, int order) {
  if (!Player::TryCurrent()) {
    Debug::LogError("ScreenPainter.AddLayer: no player exists; layer not added");
    return -1;
  }
  auto& w = World();
  int id = ++w.nextLayer;
  w.layers.push_back(render_detail::LayerEntry{id, order, std::move(layer)});
  return id;
}

void ScreenPainter::RemoveLayer(int id) {
  std::erase_if(World().layers, [id](auto& l) { return l.id == id; });
}

const FrameBuffer& ScreenPainter::frame() {
  auto& w = World();
  if (!w.painted) render_detail::PaintFrameNow();
  return w.frame;
}

void ScreenPainter::PaintFrame() { render_detail::PaintFrameNow(); }

// --- ScreenCapture ---

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
  const FrameBuffer& f = ScreenPainter::frame();
  auto tex = std::make_shared<Texture2D>(f.width(), f.height(), TextureFormat::RGBA32, false);
  tex->name = "Screenshot";
  tex->ReadPixels(Rect{0, 0, float(f.width()), float(f.height())}, 0, 0);
  return tex;
}

void ScreenCapture::CaptureScreenshot(const std::string& path) {
  if (path.empty()) {
    Debug::LogError("ScreenCapture.CaptureScreenshot: empty file name");
    return;
  }
  if (!Player::TryCurrent()) {
    Debug::LogError("ScreenCapture.CaptureScreenshot: no player exists");
    return;
  }
  World().pendingCaptures.push_back(path);
}

}  // namespace engine
