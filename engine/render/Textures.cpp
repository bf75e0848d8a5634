/*
 * Stores texture pixels on the CPU and manages a pool of temporary render textures. Texture2D
 * keeps four bytes per pixel, bottom row first, whatever its format; the writing methods change
 * those bytes at once and flag a pending Apply. Temporary render textures move between the current
 * player's lent list and its pool: GetTemporary takes a matching one or creates it, and
 * ReleaseTemporary puts it back for reuse.
 */
#include "engine/render/Textures.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

// --- Texture2D ---

Texture2D::Texture2D(int w, int h, TextureFormat format, bool mipChain) : format_(format), mipChain_(mipChain) {
  if (w < 0 || h < 0) {
    Debug::LogErrorF("Texture2D: invalid size {} x {}; taken as empty", w, h);
    w = std::max(0, w);
    h = std::max(0, h);
  }
  width = w;
  height = h;
  // The size is widened before multiplying, so large textures do not overflow int. RGB24 also
  // keeps an alpha byte, held at 255 by every writer; a 2 x 2 texture has them at 3, 7, 11 and 15.
  pixels_.assign(std::size_t(w) * h * 4, 0);
  if (format_ == TextureFormat::RGB24)
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  // Writes outside the texture are dropped silently, while GetPixel clamps to the nearest edge
  // instead.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // In a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  std::uint8_t* p = &pixels_[(std::size_t(y) * width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = format_ == TextureFormat::RGB24 ? 255 : ToByte(c.a);
  pendingApply_ = true;
}

Color Texture2D::GetPixel(int x, int y) const {
  // Must come before the clamps, whose upper limit would be -1 for an empty texture.
  if (width == 0 || height == 0) return Color::clear();
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const std::uint8_t* p = &pixels_[(std::size_t(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, width, height, colors); }

void Texture2D::SetPixels(int x, int y, int bw, int bh, const std::vector<Color>& colors) {
  // The block and the colour count are both checked before any write, so a rejected call changes
  // nothing.
  if (bw < 0 || bh < 0 || x < 0 || y < 0 || x + bw > width || y + bh > height) {
    Debug::LogErrorF("Texture2D '{}': SetPixels block ({}, {}, {} x {}) is outside the {} x {} texture", name, x, y,
                     bw, bh, width, height);
    return;
  }
  if (colors.size() != std::size_t(bw) * bh) {
    Debug::LogErrorF("Texture2D '{}': SetPixels got {} colours for a {} x {} block", name, colors.size(), bw, bh);
    return;
  }
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i) SetPixel(x + i, y + j, colors[std::size_t(j) * bw + i]);
  // SetPixel has already set this for each pixel written; the line matters only for a block of
  // zero size.
  pendingApply_ = true;
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width, height); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int bw, int bh) const {
  if (bw < 0 || bh < 0 || x < 0 || y < 0 || x + bw > width || y + bh > height) {
    Debug::LogErrorF("Texture2D '{}': GetPixels block ({}, {}, {} x {}) is outside the {} x {} texture", name, x, y,
                     bw, bh, width, height);
    return {};
  }
  std::vector<Color> out;
  out.reserve(std::size_t(bw) * bh);
  for (int j = 0; j < bh; ++j)
    for (int i = 0; i < bw; ++i) out.push_back(GetPixel(x + i, y + j));
  return out;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
  const FrameBuffer& frame = ScreenPainter::frame();
  // The origin is rounded down but the size is cut toward zero: x = -0.5 starts at column -1, and
  // a width of 2.9 reads 2 columns.
  int sx = static_cast<int>(std::floor(source.x)), sy = static_cast<int>(std::floor(source.y));
  int sw = static_cast<int>(source.width), sh = static_cast<int>(source.height);
  const auto& px = frame.pixels();
  bool clipped = false;
  for (int j = 0; j < sh; ++j)
    for (int i = 0; i < sw; ++i) {
      int fx = sx + i, fy = sy + j, tx = destX + i, ty = destY + j;
      // Each pixel is tested against both the screen and the texture, so a partly outside
      // rectangle still copies its overlap. Skipped texture pixels keep their old values, and one
      // warning covers them all.
      if (fx < 0 || fy < 0 || fx >= frame.width() || fy >= frame.height() || tx < 0 || ty < 0 || tx >= width ||
          ty >= height) {
        clipped = true;
        continue;
      }
      const std::uint8_t* s = &px[(std::size_t(fy) * frame.width() + fx) * 4];
      std::uint8_t* d = &pixels_[(std::size_t(ty) * width + tx) * 4];
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = format_ == TextureFormat::RGB24 ? 255 : s[3];
    }
  if (clipped)
    Debug::LogWarningF("Texture2D '{}': ReadPixels of ({}, {}, {} x {}) at ({}, {}) reaches outside the {} x {} "
                       "screen or the {} x {} texture; those pixels were left out",
                       name, sx, sy, sw, sh, destX, destY, frame.width(), frame.height(), width, height);
  pendingApply_ = true;
}

// Only counts the call and clears the pending flag; both arguments are ignored, and the pixels
// were already written by the setters.
void Texture2D::Apply(bool, bool) {
  ++applyCount_;
  pendingApply_ = false;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<std::uint8_t> out;
  if (width == 0 || height == 0) {
    Debug::LogErrorF("Texture2D '{}': cannot encode an empty texture", name);
    return out;
  }
  // RGB24 textures are written without the alpha byte, so the PNG has three channels.
  const int channels = format_ == TextureFormat::RGB24 ? 3 : 4;
  // PNG rows run from the top; ours from the bottom.
  std::vector<std::uint8_t> rows(std::size_t(width) * height * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // In a texture 3 high, PNG row 0 is read from texture row 2.
      const std::uint8_t* s = &pixels_[(std::size_t(height - 1 - y) * width + x) * 4];
      std::uint8_t* d = &rows[(std::size_t(y) * width + x) * channels];
      for (int c = 0; c < channels; ++c) d[c] = s[c];
    }
  // Appends each piece the encoder hands over. The lambda captures nothing because the library
  // takes a plain function pointer; the output vector travels through `ctx`.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
    auto* b = static_cast<std::uint8_t*>(data);
    v->insert(v->end(), b, b + size);
  };
  if (!stbi_write_png_to_func(sink, &out, width, height, channels, rows.data(), width * channels)) {
    Debug::LogErrorF("Texture2D '{}': PNG encoding failed", name);
    out.clear();
  }
  return out;
}

// --- RenderTexture ---

RenderTexture::RenderTexture(int w, int h, int d, RenderTextureFormat f) : depth(d), format(f) {
  if (w <= 0 || h <= 0) Debug::LogErrorF("RenderTexture: invalid size {} x {}", w, h);
  width = std::max(0, w);
  height = std::max(0, h);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int w, int h, int d, RenderTextureFormat f) {
  auto& world = render_detail::World();
  auto& pool = world.pool;
  std::shared_ptr<RenderTexture> tex;
  // Reuse needs an exact match in size, depth and format; a larger pooled texture is not taken.
  auto it = std::find_if(pool.begin(), pool.end(), [&](auto& t) {
    return t->width == w && t->height == h && t->depth == d && t->format == f;
  });
  if (it != pool.end()) {
    // The pointer is copied before the erase, which destroys the pool's own reference. Nothing
    // here resets the texture, so it comes back in the state it was released in.
    tex = *it;
    pool.erase(it);
    ++world.stats.reused;
  } else {
    tex = std::make_shared<RenderTexture>(w, h, d, f);
    tex->name = "TempBuffer";
    tex->temporary_ = true;
    tex->Create();
    ++world.stats.created;
  }
  tex->inPool_ = false;
  // The lent list holds weak pointers, so a temporary dropped without a release is still freed;
  // its dead entry is removed here.
  std::erase_if(world.lent, [](auto& wp) { return wp.expired(); });
  world.lent.push_back(tex);
  ++world.stats.gets;
  return tex;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& tex) {
  if (!tex) return;
  auto& world = render_detail::World();
  if (!tex->temporary_) {
    Debug::LogErrorF("RenderTexture.ReleaseTemporary: '{}' was not taken with GetTemporary; ignored", tex->name);
    return;
  }
  auto it = std::find_if(world.lent.begin(), world.lent.end(), [&](auto& wp) { return wp.lock() == tex; });
  // Catches a second release, which would otherwise put the same texture in the pool twice and let
  // two callers receive it.
  if (tex->inPool_ || it == world.lent.end()) {
    Debug::LogWarningF("RenderTexture.ReleaseTemporary: '{}' ({} x {}) is not in use; ignored", tex->name,
                       tex->width, tex->height);
    return;
  }
  world.lent.erase(it);
  tex->inPool_ = true;
  // From here a later GetTemporary may hand the texture to someone else, so the caller must stop
  // using the pointer it still holds.
  world.pool.push_back(tex);
  ++world.stats.releases;
}

RenderTexture::PoolStats RenderTexture::temporaryStats() {
  auto& world = render_detail::World();
  // Dead entries go first, so that `inUse` counts only temporaries that still exist. The two list
  // sizes are filled into the returned copy, not into the stored counters.
  std::erase_if(world.lent, [](auto& wp) { return wp.expired(); });
  PoolStats s = world.stats;
  s.inUse = static_cast<int>(world.lent.size());
  s.pooled = static_cast<int>(world.pool.size());
  return s;
}

}  // namespace engine
