/*
 * Rasterises rectangles, convex polygons, textured quads and coverage masks into an RGBA byte
 * picture on the CPU, and runs the painting and PNG export of the one picture that stands for the
 * screen. Drawing calls cut themselves to the clip box and then write or blend pixel by pixel. A
 * render step only marks the shared picture stale; the next read or a queued capture paints it,
 * cameras by depth first and screen layers after. The picture, the layers and the queued paths
 * live in one RenderWorld, which World() renews when the current player changes, so layers need a
 * player first.
 */
#include "engine/render/FrameBuffer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <zlib.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Textures.h"

namespace engine {

// --- TextureView ---

const std::uint8_t* TextureView::At(float u, float v) const {
  // With width 4, u = 0.5 gives column 2, while u = 1 gives 4 and is clamped back to 3.
  int x = static_cast<int>(std::floor(u * float(width)));
  int y = static_cast<int>(std::floor(v * float(height)));
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  // v counts from the bottom, so the row is mirrored for pictures stored from the top: of 4 rows,
  // y = 0 reads stored row 3.
  if (topDown) y = height - 1 - y;
  return rgba + (std::size_t(y) * width + x) * 4;
}

// --- FrameBuffer ---

namespace {
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
// First pixel whose centre is at or right of `edge`.
int FirstCentre(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// Blending one colour at one alpha over any pixel: a table per channel (c * a + dst * (1 - a), rounded).
struct BlendTable {
  std::uint8_t t[4][256];
  BlendTable(const Color& c, float a) {
    // The source share is fixed per table, so it is multiplied by alpha once here. The alpha
    // channel blends towards 255, which keeps an opaque pixel opaque.
    const float src[4] = {Mathf::Clamp01(c.r) * 255 * a, Mathf::Clamp01(c.g) * 255 * a, Mathf::Clamp01(c.b) * 255 * a,
                          255 * a};
    const float keep = 1 - a;
    // Adding 0.5 before the truncating cast rounds to nearest. The two weights sum to one, so the
    // value cannot pass 255: white at alpha 0.25 over 100 gives 63.75 + 75, stored as 139.
    for (int k = 0; k < 4; ++k)
      for (int d = 0; d < 256; ++d) t[k][d] = static_cast<std::uint8_t>(src[k] + float(d) * keep + 0.5f);
  }
  void Apply(std::uint8_t* p) const {
    p[0] = t[0][p[0]], p[1] = t[1][p[1]], p[2] = t[2][p[2]], p[3] = t[3][p[3]];
  }
};

}  // namespace

// Negative sizes become 0 and give an empty picture. The clip is reset last because it copies the
// new size; an old, larger clip would let painting index past the buffer.
void FrameBuffer::Reset(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(std::size_t(width_) * height_ * 4, 0);
  for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  ResetClip();
}

// Replaces the previous clip instead of intersecting with it. Each upper bound is clamped from its
// lower bound, so a negative size gives an empty clip, not an inverted one. With x = 10.5 and
// width 4 the clip covers columns 10 to 13.
void FrameBuffer::SetClip(const Rect& r) {
  clipX0_ = std::clamp(FirstCentre(r.x), 0, width_);
  clipX1_ = std::clamp(FirstCentre(r.x + r.width), clipX0_, width_);
  clipY0_ = std::clamp(FirstCentre(r.y), 0, height_);
  clipY1_ = std::clamp(FirstCentre(r.y + r.height), clipY0_, height_);
}

void FrameBuffer::ResetClip() {
  clipX0_ = clipY0_ = 0;
  clipX1_ = width_;
  clipY1_ = height_;
}

Rect FrameBuffer::clip() const {
  return Rect{float(clipX0_), float(clipY0_), float(clipX1_ - clipX0_), float(clipY1_ - clipY0_)};
}

// Turns float bounds into a half-open pixel box inside the clip, which itself lies inside the
// picture; callers index pixels_ from it without further checks. Bounds 2.4 to 5.6 give x0 = 2 and
// x1 = 6, so pixels 2 to 5 are covered.
FrameBuffer::Box FrameBuffer::Clipped(float minX, float minY, float maxX, float maxY) const {
  Box b;
  // NaN or huge coordinates must not reach the integer conversion.
  auto edge = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1e8f, 1e8f); };
  b.x0 = std::clamp(FirstCentre(edge(minX)), clipX0_, clipX1_);
  b.x1 = std::clamp(FirstCentre(edge(maxX)), b.x0, clipX1_);
  b.y0 = std::clamp(FirstCentre(edge(minY)), clipY0_, clipY1_);
  b.y1 = std::clamp(FirstCentre(edge(maxY)), b.y0, clipY1_);
  return b;
}

// Does no clip or bounds check: p must point at a pixel of the picture and the colours must be in
// 0..255. Red 200 at a = 128 over 100 gives about 150.2, stored as 150.
inline void FrameBuffer::Blend(std::uint8_t* p, int r, int g, int b, int a) const {
  // a in 0..255; matches the float blend c * a + dst * (1 - a), rounded.
  const float fa = float(a) / 255.0f, keep = 1.0f - fa;
  p[0] = static_cast<std::uint8_t>(float(r) * fa + float(p[0]) * keep + 0.5f);
  p[1] = static_cast<std::uint8_t>(float(g) * fa + float(p[1]) * keep + 0.5f);
  p[2] = static_cast<std::uint8_t>(float(b) * fa + float(p[2]) * keep + 0.5f);
  p[3] = static_cast<std::uint8_t>(255.0f * fa + float(p[3]) * keep + 0.5f);
}

void FrameBuffer::ClearRect(float x, float y, float w, float h, const Color& c) {
  // The origin has to move before the sign flips: x = 10, w = -4 becomes x = 6, w = 4.
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  Box b = Clipped(x, y, x + w, y + h);
  const std::uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), 255};
  for (int yy = b.y0; yy < b.y1; ++yy)
    for (int xx = b.x0; xx < b.x1; ++xx) std::copy(px, px + 4, &pixels_[(std::size_t(yy) * width_ + xx) * 4]);
}

void FrameBuffer::FillRect(float x, float y, float w, float h, const Color& c) {
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  const float a = Mathf::Clamp01(c.a);
  // Written as a negated test so that a NaN alpha would also leave here.
  if (!(a > 0)) return;
  Box b = Clipped(x, y, x + w, y + h);
  // Must come before the table and the row pointers: an empty box at the right end of the top row
  // would index one past the last pixel, and the table costs 1024 entries.
  if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
  const BlendTable table(c, a);
  for (int yy = b.y0; yy < b.y1; ++yy) {
    std::uint8_t* p = &pixels_[(std::size_t(yy) * width_ + b.x0) * 4];
    for (int xx = b.x0; xx < b.x1; ++xx, p += 4) table.Apply(p);
  }
}

namespace {

// Calls fn(y, x0, x1) for every pixel row of a convex polygon: the pixels whose centres lie inside.
template <class Fn>
void ScanConvex(std::span<const Vector2> pts, int y0, int y1, int cx0, int cx1, Fn&& fn) {
  // Intersects the horizontal line through each row's pixel centres with every edge and keeps the
  // outermost crossings. That works for either winding, but needs a convex outline: a notch would
  // be filled in.
  const std::size_t n = pts.size();
  for (int y = y0; y < y1; ++y) {
    const float yc = float(y) + 0.5f;
    float xl = 1e30f, xr = -1e30f;
    for (std::size_t i = 0; i < n; ++i) {
      const Vector2& p = pts[i];
      const Vector2& q = pts[(i + 1) % n];
      // A horizontal edge would divide by zero below; its neighbours already supply the crossings
      // at its ends.
      if (p.y == q.y) continue;
      const float lo = std::min(p.y, q.y), hi = std::max(p.y, q.y);
      // The lower end counts and the upper end does not, so two polygons that share a horizontal
      // edge never both paint the row lying on it.
      if (yc < lo || yc >= hi) continue;
      // For an edge from (0, 0) to (10, 20), the row centre 5.5 crosses at x = 5.5 * 10 / 20 =
      // 2.75.
      const float x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
      xl = std::min(xl, x);
      xr = std::max(xr, x);
    }
    // Also skips rows no edge crosses, where xl and xr still hold their starting values.
    if (xr <= xl) continue;
    const int a = std::clamp(FirstCentre(std::max(xl, -1e8f)), cx0, cx1);
    const int b = std::clamp(FirstCentre(std::min(xr, 1e8f)), a, cx1);
    if (b > a) fn(y, a, b);
  }
}

// A single NaN or infinite corner would spoil the bounds and the slopes, so callers drop the whole
// shape.
bool Finite(std::span<const Vector2> pts) {
  for (auto& p : pts)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

// uv = o + dx * x + dy * y over one triangle; false when the triangle has no area.
struct Affine {
  Vector2 o{0}, dx{0}, dy{0};
  bool Solve(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 t0, Vector2 t1, Vector2 t2) {
    const Vector2 e1 = p1 - p0, e2 = p2 - p0;
    const float det = e1.x * e2.y - e1.y * e2.x;
    // det is twice the signed area of the triangle. It is the divisor below, so slivers near zero
    // are refused and the members keep their old values.
    if (std::fabs(det) < 1e-12f) return false;
    const Vector2 f1 = t1 - t0, f2 = t2 - t0;
    // Solve [e1 e2]^T-based mapping: uv(p) = t0 + f1 * s + f2 * t, (s, t) = inverse([e1 e2]) * (p - p0).
    const float i00 = e2.y / det, i01 = -e2.x / det, i10 = -e1.y / det, i11 = e1.x / det;
    // Corners (0, 0), (10, 0), (10, 20) with uv (0, 0), (1, 0), (1, 1) have det 200 and yield dx =
    // (0.1, 0), dy = (0, 0.05).
    dx = f1 * i00 + f2 * i10;
    dy = f1 * i01 + f2 * i11;
    // Moves the origin so that At() takes absolute screen positions and returns t0 exactly at p0,
    // up to rounding.
    o = t0 - dx * p0.x - dy * p0.y;
    return true;
  }
  Vector2 At(float x, float y) const { return o + dx * x + dy * y; }
};

}  // namespace

void FrameBuffer::FillPolygon(std::span<const Vector2> pts, const Color& c) {
  const float a = Mathf::Clamp01(c.a);
  if (pts.size() < 3 || !(a > 0) || !Finite(pts)) return;
  Vector2 mn(1e30f), mx(-1e30f);
  for (auto& p : pts) mn = glm::min(mn, p), mx = glm::max(mx, p);
  Box b = Clipped(mn.x, mn.y, mx.x, mx.y);
  if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
  const BlendTable table(c, a);
  // The spans arrive already cut to the box, so the inner loop needs no clip test.
  ScanConvex(pts, b.y0, b.y1, b.x0, b.x1, [&](int y, int x0, int x1) {
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x0) * 4];
    for (int x = x0; x < x1; ++x, p += 4) table.Apply(p);
  });
}

// Bilinear, untinted, for a rectangle whose u follows x and v follows y (a camera picture on screen): the
// texel columns and weights are worked out once per column and once per row.
void FrameBuffer::SmoothAxisAligned(const Box& b, Vector2 origin, float du, float dv, const TextureView& tex) {
  if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
  const int n = b.x1 - b.x0;
  std::vector<int> col0(n), col1(n), wx(n);
  // Finds the two texels around f and the weight of the second in 256ths. Texel centres sit at
  // half positions, hence the 0.5: f = 2.75 of 4 gives texels 2 and 3 with w = 64. At f = 0 both
  // indices clamp to texel 0, so the weight no longer matters.
  auto split = [](float f, int size, int& i0, int& i1, int& w) {
    f = std::clamp(f, 0.0f, float(size)) - 0.5f;
    const int i = static_cast<int>(std::floor(f));
    w = static_cast<int>((f - float(i)) * 256.0f);
    i0 = std::clamp(i, 0, size - 1);
    i1 = std::clamp(i + 1, 0, size - 1);
  };
  for (int k = 0; k < n; ++k) split((origin.x + du * (float(b.x0 + k) + 0.5f)) * float(tex.width), tex.width, col0[k], col1[k], wx[k]);
  for (int y = b.y0; y < b.y1; ++y) {
    int r0, r1, wy;
    split((origin.y + dv * (float(y) + 0.5f)) * float(tex.height), tex.height, r0, r1, wy);
    // Flipped only after the split, so that wy still belongs to r1.
    if (tex.topDown) r0 = tex.height - 1 - r0, r1 = tex.height - 1 - r1;
    const std::uint8_t* row0 = tex.rgba + std::size_t(r0) * tex.width * 4;
    const std::uint8_t* row1 = tex.rgba + std::size_t(r1) * tex.width * 4;
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + b.x0) * 4];
    for (int k = 0; k < n; ++k, p += 4) {
      const std::uint8_t *a = row0 + col0[k] * 4, *c = row0 + col1[k] * 4, *d = row1 + col0[k] * 4,
                         *e = row1 + col1[k] * 4;
      const int w1 = wx[k], w0 = 256 - w1;
      for (int ch = 0; ch < 3; ++ch) {
        const int lo = a[ch] * w0 + c[ch] * w1, hi = d[ch] * w0 + e[ch] * w1;
        // Both weight pairs sum to 256, so the total is scaled by 65536; adding 32768 rounds
        // before the shift. Four texels of 255 give 255 again, and the sum fits in 32 bits.
        p[ch] = static_cast<std::uint8_t>((lo * (256 - wy) + hi * wy + 32768) >> 16);
      }
      p[3] = 255;
    }
  }
}

void FrameBuffer::DrawTexturedQuad(const Vector2 (&pts)[4], const Vector2 (&uv)[4], const TextureView& tex,
                                   const Color& tint) {
  if (!tex) {
    FillPolygon(pts, tint);
    return;
  }
  const float ta = Mathf::Clamp01(tint.a);
  if (!(ta > 0) || !Finite(pts)) return;
  Affine first, second;
  const bool hasFirst = first.Solve(pts[0], pts[1], pts[2], uv[0], uv[1], uv[2]);
  const bool hasSecond = second.Solve(pts[0], pts[2], pts[3], uv[0], uv[2], uv[3]);
  if (!hasFirst && !hasSecond) return;
  // When one triangle has collapsed, the other one's map serves the whole quad.
  if (!hasFirst) first = second;
  if (!hasSecond) second = first;
  // A parallelogram (every rectangle) maps through one affine map: no per-pixel choice of triangle.
  auto same = [](Vector2 a, Vector2 b) { return glm::length(a - b) <= 1e-6f * (1 + glm::length(a)); };
  const bool oneMap = same(first.o, second.o) && same(first.dx, second.dx) && same(first.dy, second.dy);
  // Which side of the diagonal 0-2 the first triangle lies on.
  const Vector2 d = pts[2] - pts[0];
  // Cross product of the diagonal with the point; its sign tells the side. For a diagonal (0, 0)
  // to (10, 10), the corner (10, 0) gives -100 and the pixel centre (8.5, 1.5) gives -70, so that
  // pixel uses the first triangle's map.
  auto side = [&](float x, float y) { return d.x * (y - pts[0].y) - d.y * (x - pts[0].x); };
  const bool firstPositive = side(pts[1].x, pts[1].y) >= 0;
  Vector2 mn(1e30f), mx(-1e30f);
  for (auto& p : pts) mn = glm::min(mn, p), mx = glm::max(mx, p);
  Box b = Clipped(mn.x, mn.y, mx.x, mx.y);
  const float tr = Mathf::Clamp01(tint.r), tg = Mathf::Clamp01(tint.g), tb = Mathf::Clamp01(tint.b);
  const bool plain = tr == 1 && tg == 1 && tb == 1 && ta == 1;
  const float tw = float(tex.width), th = float(tex.height);
  // The column and row tables work only if u does not change with y and v does not change with x,
  // which the two zero tests establish. Tinted quads stay on the general path because the fast one
  // applies no tint.
  if (tex.smooth && oneMap && first.dx.y == 0 && first.dy.x == 0 && plain) {
    SmoothAxisAligned(b, first.o, first.dx.x, first.dy.y, tex);
    return;
  }
  ScanConvex(std::span<const Vector2>(pts, 4), b.y0, b.y1, b.x0, b.x1, [&](int y, int x0, int x1) {
    const float yc = float(y) + 0.5f;
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x0) * 4];
    for (int x = x0; x < x1; ++x, p += 4) {
      const float xc = float(x) + 0.5f;
      const Affine& m = oneMap || (side(xc, yc) >= 0) == firstPositive ? first : second;
      const Vector2 t = m.At(xc, yc);
      std::uint8_t mixed[4];
      const std::uint8_t* s;
      if (tex.smooth) {
        // Bilinear between the four texels around the point, clamped to the edges.
        const float fx = std::clamp(t.x, 0.0f, 1.0f) * tw - 0.5f, fy = std::clamp(t.y, 0.0f, 1.0f) * th - 0.5f;
        // ix and iy may be -1 at the low edge, where floor is needed because a cast would round
        // towards zero. With 4 columns, u = 0.5 gives fx = 1.5: half of texel 1 and half of texel
        // 2.
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float ax = fx - float(ix), ay = fy - float(iy);
        auto texel = [&](int x, int y) {
          x = std::clamp(x, 0, tex.width - 1);
          y = std::clamp(y, 0, tex.height - 1);
          if (tex.topDown) y = tex.height - 1 - y;
          return tex.rgba + (std::size_t(y) * tex.width + x) * 4;
        };
        const std::uint8_t *a00 = texel(ix, iy), *a10 = texel(ix + 1, iy), *a01 = texel(ix, iy + 1),
                           *a11 = texel(ix + 1, iy + 1);
        for (int k = 0; k < 4; ++k) {
          const float lo = a00[k] + (a10[k] - a00[k]) * ax, hi = a01[k] + (a11[k] - a01[k]) * ax;
          mixed[k] = static_cast<std::uint8_t>(lo + (hi - lo) * ay + 0.5f);
        }
        s = mixed;
      } else {
        // Nearest texel, clamped to the edges.
        const int tx = std::clamp(static_cast<int>(std::clamp(t.x, 0.0f, 1.0f) * tw), 0, tex.width - 1);
        // The inner clamp keeps huge coordinates away from the integer conversion; the outer one
        // catches v = 1, which lands on th itself.
        int ty = std::clamp(static_cast<int>(std::clamp(t.y, 0.0f, 1.0f) * th), 0, tex.height - 1);
        if (tex.topDown) ty = tex.height - 1 - ty;
        s = tex.rgba + (std::size_t(ty) * tex.width + tx) * 4;
      }
      // An opaque texel without tint replaces the pixel, so the float blend can be skipped.
      if (plain && s[3] == 255) {
        p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = 255;
        continue;
      }
      const int a = static_cast<int>(float(s[3]) * ta + 0.5f);
      if (a == 0) continue;
      Blend(p, static_cast<int>(s[0] * tr + 0.5f), static_cast<int>(s[1] * tg + 0.5f),
            static_cast<int>(s[2] * tb + 0.5f), a);
    }
  });
}

void FrameBuffer::BlendMask(int x, int yTop, int w, int h, const std::uint8_t* mask, int pitch, const Color& c) {
  const float ca = Mathf::Clamp01(c.a);
  if (!mask || w <= 0 || h <= 0 || !(ca > 0)) return;
  const int r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b);
  for (int row = 0; row < h; ++row) {
    // Mask rows run downwards while picture rows run upwards: with yTop = 20 and h = 3 they land
    // on rows 20, 19 and 18.
    const int y = yTop - row;
    if (y < clipY0_ || y >= clipY1_) continue;
    // pitch is the byte step between mask rows and may differ from w; the signed product also
    // allows a negative step.
    const std::uint8_t* m = mask + std::ptrdiff_t(row) * pitch;
    // Cutting the columns here keeps xx - x inside the mask row: x = -3 with the clip at 0 starts
    // reading at mask column 3.
    const int from = std::max(x, clipX0_), to = std::min(x + w, clipX1_);
    for (int xx = from; xx < to; ++xx) {
      const int cov = m[xx - x];
      if (cov == 0) continue;
      Blend(&pixels_[(std::size_t(y) * width_ + xx) * 4], r, g, b, static_cast<int>(float(cov) * ca + 0.5f));
    }
  }
}

Color FrameBuffer::GetPixel(int x, int y) const {
  // Must precede the clamps: with a size of 0 their upper limit would be -1, below the lower one,
  // and there is no pixel to read.
  if (width_ == 0 || height_ == 0) return Color::clear();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// --- render world ---

namespace render_detail {

namespace {
RenderWorld g_world;
// Only compared with the current player to notice a change; never dereferenced.
Player* g_registered = nullptr;

// RGB PNG of the frame through zlib at its fastest level, with the "up" filter (screens are mostly flat
// areas and vertical repeats): a full-HD capture encodes in a few tens of milliseconds.
std::vector<std::uint8_t> EncodeFramePng(const FrameBuffer& frame) {
  const int w = frame.width(), h = frame.height();
  const auto& px = frame.pixels();
  // Each PNG row is one filter byte plus three bytes per pixel, so 1920 pixels take 5761 bytes.
  const std::size_t stride = std::size_t(w) * 3 + 1;
  std::vector<std::uint8_t> raw(stride * std::size_t(h));
  // prev starts as zeros because the format treats the row above the first one as zero.
  std::vector<std::uint8_t> prev(std::size_t(w) * 3, 0), cur(std::size_t(w) * 3);
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* src = &px[std::size_t(h - 1 - row) * w * 4];  // PNG rows run from the top
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) cur[std::size_t(x) * 3 + k] = src[std::size_t(x) * 4 + k];
    std::uint8_t* out = &raw[std::size_t(row) * stride];
    out[0] = 2;  // up
    // The difference wraps modulo 256 and the decoder's addition wraps back: 10 - 20 is stored as
    // 246, and 246 + 20 gives 10 again.
    for (std::size_t i = 0; i < cur.size(); ++i) out[i + 1] = static_cast<std::uint8_t>(cur[i] - prev[i]);
    std::swap(prev, cur);
  }
  // Room for the worst case; compress2 then overwrites packedSize with the real length. On failure
  // the empty result tells WritePng to report an error.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK) return {};
  packed.resize(packedSize);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto be32 = [&](std::uint32_t v) {
    for (int k = 3; k >= 0; --k) png.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  // The length counts the data alone while the checksum covers type and data, so start is taken
  // between the two. IEND has length 0 and a checksum over its four letters.
  auto chunk = [&](const char* type, const std::uint8_t* data, std::size_t n) {
    be32(std::uint32_t(n));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    if (n) png.insert(png.end(), data, data + n);
    be32(std::uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
  };
  std::uint8_t ihdr[13] = {};
  for (int k = 0; k < 4; ++k) {
    ihdr[k] = static_cast<std::uint8_t>(std::uint32_t(w) >> (24 - 8 * k));
    ihdr[4 + k] = static_cast<std::uint8_t>(std::uint32_t(h) >> (24 - 8 * k));
  }
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 2;  // RGB
  chunk("IHDR", ihdr, sizeof ihdr);
  chunk("IDAT", packed.data(), packed.size());
  chunk("IEND", nullptr, 0);
  return png;
}

bool WritePng(const FrameBuffer& frame, const std::string& path) {
  auto target = Application::MapDevicePath(path);
  const auto png = frame.width() > 0 && frame.height() > 0 ? EncodeFramePng(frame) : std::vector<std::uint8_t>{};
  std::ofstream out;
  // Opened only after encoding succeeded, so a failed encode does not truncate an existing file. A
  // stream never opened still tests as good, which is why png.empty() is checked again below.
  if (!png.empty()) out.open(target, std::ios::binary | std::ios::trunc);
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
  // Runs once per player: fresh state, then the step and shutdown hooks. Without a player the
  // existing state is returned and nothing is registered.
  if (p && p != g_registered) {
    g_world = RenderWorld{};
    g_registered = p;
    // After the other render systems (layouts settle first), before the end-of-frame routines that read it.
    p->AddSystem(FramePhase::Render, "render: paint screen", [] { RenderStep(); }, 100);
    // Clearing g_registered lets a later player be recognised as new even if it gets the same
    // address.
    p->OnShutdown([] {
      g_world = RenderWorld{};
      g_registered = nullptr;
    });
  }
  return g_world;
}

void RenderStep() {
  auto& w = World();
  // The world of this step is the picture readers get; it is painted when the first of them asks.
  w.painted = false;
  // A queued capture counts as a reader and forces the paint in this step.
  if (!w.pendingCaptures.empty()) PaintFrameNow();
}

void PaintFrameNow() {
  auto& w = World();
  w.frame.Reset(Screen::width(), Screen::height());
  std::vector<Camera*> cams;
  for (auto& h : w.cameras)
    if (Camera* c = h.get(); c && c->isActiveAndEnabled() && !c->targetTexture()) cams.push_back(c);
  // A stable sort keeps cameras of equal depth in their list order; the layer sorts below do the
  // same for equal order.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  // Works on a copy, so a layer function may add or remove layers while painting; the change shows
  // in the next paint.
  auto cameraLayers = w.cameraLayers;
  std::stable_sort(cameraLayers.begin(), cameraLayers.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (Camera* c : cams) {
    w.painting.reset(c);
    auto flags = c->clearFlags();
    Rect r = c->pixelRect();
    if (flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox)
      w.frame.ClearRect(r.x, r.y, r.width, r.height, c->backgroundColor());
    // Set after the clear and undone after the layers, since ClearRect obeys the clip too: a
    // leftover clip would cut the next camera's background.
    w.frame.SetClip(r);
    for (auto& l : cameraLayers) {
      if (!l.fn) continue;
      Guarded([&] { return "screen painter camera layer " + std::to_string(l.id); }, [&] { l.fn(w.frame, *c); });
      if (!w.painting) break;  // the camera went away inside a layer
    }
    w.frame.ResetClip();
  }
  w.painting.reset();
  auto layers = w.layers;
  std::stable_sort(layers.begin(), layers.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& l : layers) {
    if (!l.fn) continue;
    Guarded([&] { return "screen painter layer " + std::to_string(l.id); }, [&] { l.fn(w.frame); });
    w.frame.ResetClip();
  }
  w.painted = true;
  ++w.paintCount;
  // The list is emptied before writing, so each request gets one attempt and a failed path is not
  // retried. All paths queued so far receive this same picture.
  auto captures = std::move(w.pendingCaptures);
  w.pendingCaptures.clear();
  for (auto& path : captures) WritePng(w.frame, path);
}

}  // namespace render_detail

// --- ScreenPainter ---

using render_detail::World;

int ScreenPainter::AddLayer(Layer layer, int order) {
  // Checked before World() is used: a layer stored without a player would be dropped when the next
  // player renews the state.
  if (!Player::TryCurrent()) {
    Debug::LogError("ScreenPainter.AddLayer: no player exists; layer not added");
    return -1;
  }
  auto& w = World();
  // Both kinds of layer draw ids from this one counter, so an id is unique across the two lists
  // and RemoveLayer can search both.
  int id = ++w.nextLayer;
  w.layers.push_back(render_detail::LayerEntry{id, order, std::move(layer)});
  return id;
}

int ScreenPainter::AddCameraLayer(CameraLayer layer, int order) {
  if (!Player::TryCurrent()) {
    Debug::LogError("ScreenPainter.AddCameraLayer: no player exists; layer not added");
    return -1;
  }
  auto& w = World();
  int id = ++w.nextLayer;
  w.cameraLayers.push_back(render_detail::CameraLayerEntry{id, order, std::move(layer)});
  return id;
}

void ScreenPainter::RemoveLayer(int id) {
  std::erase_if(World().layers, [id](auto& l) { return l.id == id; });
  std::erase_if(World().cameraLayers, [id](auto& l) { return l.id == id; });
}

// Returns the shared picture itself, which the next paint overwrites in place; copy the pixels to
// keep them.
const FrameBuffer& ScreenPainter::frame() {
  auto& w = World();
  if (!w.painted) render_detail::PaintFrameNow();
  return w.frame;
}

void ScreenPainter::PaintFrame() { render_detail::PaintFrameNow(); }

std::int64_t ScreenPainter::paintCount() { return World().paintCount; }

// --- ScreenCapture ---

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
  // Asking for the frame first paints it if it is stale, so the texture size comes from the
  // current picture.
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
  // Only queues the path; the file is written at the end of the next paint, whatever triggers it.
  World().pendingCaptures.push_back(path);
}

}  // namespace engine
