/*
 * Generates pictures from numbers instead of loading them: a labelled exhibit picture, random
 * noise and a single flat colour. An exhibit picture is painted back to front on a canvas twice
 * the final size, then averaged down to bytes. All its choices come from one random generator
 * seeded by the exhibit id, so the order and number of draws are part of the result: adding,
 * removing or swapping one changes what follows. Sizes are checked before anything is allocated,
 * and a bad size gives an empty image.
 */
#include "engine/ar/PictureGen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine::ar {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// splitmix64: tiny, and unlike the standard distributions its output is fixed, so pictures do not change
// with the standard library.
struct Rng {
  std::uint64_t state;
  // The state moves by a fixed odd step and wraps at 64 bits; the shifts and multiplications then
  // scramble a copy of it. Any seed works, zero included.
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The largest result is
  // 16777215/16777216, so 1 is never reached.
  float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // Both ends are included: Int(5, 8) takes the remainder by 4 and gives 5 to 8. hi must not be
  // below lo, or the divisor can become zero.
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
};

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// The weights add up to 1, so channels in 0..1 give a brightness in 0..1.
float Luma(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// A colour whose brightness is at least `minGap` away from `avoid`, so that a shape never disappears into
// what lies under it once the picture is seen in grey.
Rgb ContrastingColour(Rng& rng, float avoid, float minGap) {
  Rgb c;
  for (int tries = 0; tries < 32; ++tries) {
    // A braced list is evaluated left to right, so red, green and blue take their draws in a fixed
    // order. Function arguments would not promise that.
    c = {rng.Unit(), rng.Unit(), rng.Unit()};
    if (std::abs(Luma(c) - avoid) >= minGap) return c;
  }
  // After 32 misses, white or black is used, whichever is farther away. For avoid = 0.3 that is
  // white, 0.7 away; the distance is at least 0.5, so any minGap up to 0.5 is still met.
  const float v = avoid < 0.5f ? 1.0f : 0.0f;
  return {v, v, v};
}

// Canvas in linear 0..1 floats, sampled at twice the output resolution and averaged down at the end, so
// edges come out smooth.
class Canvas {
 public:
  // The side must be even for Downsample to use every sample. The canvas starts black.
  explicit Canvas(int side) : side_(side), px_(static_cast<std::size_t>(side) * side) {}
  int Side() const { return side_; }
  // No bounds check: callers must keep x and y within 0..side-1.
  Rgb& At(int x, int y) { return px_[static_cast<std::size_t>(y) * side_ + x]; }
  // Calls `inside(u, v)` at every sample centre (coordinates in 0..1) and paints where it holds.
  template <class F>
  void Paint(Rgb colour, F inside) {
    // Samples lie at the middle of their cells: a side of 4 gives 0.125, 0.375, 0.625 and 0.875.
    // Shapes can therefore be described without knowing the resolution.
    const float inv = 1.0f / side_;
    for (int y = 0; y < side_; ++y)
      for (int x = 0; x < side_; ++x)
        if (inside((x + 0.5f) * inv, (y + 0.5f) * inv)) At(x, y) = colour;
  }
  Image Downsample() const {
    const int out = side_ / 2;
    Image img{out, out, std::vector<std::uint8_t>(static_cast<std::size_t>(out) * out * 4)};
    for (int y = 0; y < out; ++y) {
      for (int x = 0; x < out; ++x) {
        // `a` points to the upper left sample of a 2x2 block and `b` to the one directly below it,
        // so four samples make one output pixel.
        const Rgb* a = &px_[static_cast<std::size_t>(2 * y) * side_ + 2 * x];
        const Rgb* b = a + side_;
        std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * out + x) * 4];
        const auto avg = [](float s) {
          // The sum of four samples is divided by 4, clamped and rounded. One white sample among
          // three black ones gives 0.25 * 255 + 0.5 = 64.25, stored as 64.
          return static_cast<std::uint8_t>(std::clamp(s * 0.25f, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        p[0] = avg(a[0].r + a[1].r + b[0].r + b[1].r);
        p[1] = avg(a[0].g + a[1].g + b[0].g + b[1].g);
        p[2] = avg(a[0].b + a[1].b + b[0].b + b[1].b);
        p[3] = 255;
      }
    }
    return img;
  }

 private:
  int side_;
  std::vector<Rgb> px_;
};

// 5x7 glyphs, one byte per row, bit 4 the leftmost column.
struct Glyph {
  char c;
  std::array<std::uint8_t, 7> rows;
};
constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
    {'_', {0, 0, 0, 0, 0, 0, 0x1F}},
    {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
    {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0}},
    {'/', {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'\'', {0x04, 0x04, 0x08, 0, 0, 0, 0}},
};
constexpr std::array<std::uint8_t, 7> kMissingGlyph = {0x15, 0x0A, 0x15, 0x0A, 0x15, 0x0A, 0x15};  // hatched

// The glyph rows of each character of a UTF-8 label: a hatched cell for each character the font lacks (a
// multi-byte character is one character, not one cell per byte).
std::vector<std::array<std::uint8_t, 7>> LabelGlyphs(std::string_view label) {
  std::vector<std::array<std::uint8_t, 7>> out;
  for (unsigned char ch : label) {
    if ((ch & 0xC0) == 0x80) continue;  // continuation byte of the character already added
    // The font has capitals only, so ASCII lower case is folded by hand, independent of the
    // locale.
    char c = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    const auto it =
        std::find_if(std::begin(kFont), std::end(kFont), [&](const Glyph& g) { return g.c == c; });
    // Lead bytes of multi-byte characters are 0x80 or above and go straight to the hatched cell;
    // an accented letter of two bytes yields one cell.
    out.push_back(ch < 0x80 && it != std::end(kFont) ? it->rows : kMissingGlyph);
  }
  return out;
}

// Draws a band along the bottom edge with the label centred in it. For a 256 pixel picture the
// canvas side is 512, the band 64, the margin 8 and the first scale 6. Twenty characters would
// need 720 samples of the 496 available, so the scale drops to 4, where they need 480.
void DrawCaption(Canvas& canvas, Rng& rng, std::string_view label) {
  const int n = canvas.Side();
  const int band = std::max(8, n / 8);
  const Rgb bandColour = rng.Unit() < 0.5f ? Rgb{0.08f, 0.08f, 0.1f} : Rgb{0.95f, 0.94f, 0.9f};
  // The ink follows the band's brightness, so text is light on dark or dark on light.
  const Rgb ink = Luma(bandColour) < 0.5f ? Rgb{0.97f, 0.97f, 0.97f} : Rgb{0.05f, 0.05f, 0.05f};
  for (int y = n - band; y < n; ++y)
    for (int x = 0; x < n; ++x) canvas.At(x, y) = bandColour;

  const auto glyphs = LabelGlyphs(label);
  // The band is already painted, so a picture without a label still has one.
  if (glyphs.empty()) return;
  // Each character takes a 6x8 cell (glyph plus spacing); pick the largest scale that fits the band's
  // height, shrink it to fit the width, and cut the text when even the smallest scale is too wide.
  const int margin = std::max(1, band / 8);
  int scale = std::max(1, (band - 2 * margin) / 8);
  const int widthAvail = n - 2 * margin;
  while (scale > 1 && static_cast<int>(glyphs.size()) * 6 * scale > widthAvail) --scale;
  const std::size_t fit =
      std::min(glyphs.size(), static_cast<std::size_t>(std::max(0, widthAvail / (6 * scale))));
  // The last cell's spacing column is left out, otherwise the text would sit slightly left of
  // centre.
  const int textW = static_cast<int>(fit) * 6 * scale - scale;
  const int x0 = (n - textW) / 2;
  const int y0 = n - band + (band - 7 * scale) / 2;
  for (std::size_t i = 0; i < fit; ++i) {
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        // Column 0 tests bit 0x10 and column 4 tests bit 0x01, matching the left-to-right order of
        // the rows.
        if (!(glyphs[i][row] & (0x10 >> col))) continue;
        const int px = x0 + (static_cast<int>(i) * 6 + col) * scale;
        const int py = y0 + row * scale;
        // Each set font pixel becomes a scale x scale block, clipped to the canvas.
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            if (px + dx >= 0 && px + dx < n && py + dy >= 0 && py + dy < n) canvas.At(px + dx, py + dy) = ink;
      }
    }
  }
}

bool ValidSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxGeneratedSide && h <= kMaxGeneratedSide; }

}  // namespace

// The label has no influence on the draws, so the same id and size with another label differ only
// in the caption text.
Image MakeExhibitPicture(int exhibitId, std::string_view label, int size) {
  if (!ValidSize(size, size)) return {};
  // Going through a 32-bit unsigned value keeps a negative id from filling the upper half with
  // ones: -1 becomes 4294967295. The odd multiplier spreads neighbouring ids far apart, and
  // different ids give different seeds.
  Rng rng{0x5EED0000ull ^
          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(exhibitId)) * 0x9E3779B97F4A7C15ull)};
  Canvas canvas(size * 2);

  // Background: a two-colour gradient in a seeded direction.
  const Rgb c0 = {rng.Unit(), rng.Unit(), rng.Unit()};
  const Rgb c1 = ContrastingColour(rng, Luma(c0), 0.3f);
  const float ga = rng.Range(0.0f, 2.0f * kPi);
  const float gx = std::cos(ga), gy = std::sin(ga);
  {
    const float inv = 1.0f / canvas.Side();
    for (int y = 0; y < canvas.Side(); ++y) {
      for (int x = 0; x < canvas.Side(); ++x) {
        // Projects the offset from the centre onto the gradient direction. At angle 0 this is
        // simply u, running from c0 at the left to c1 at the right. On a diagonal the corners
        // reach about -0.2 and 1.2, hence the clamp.
        const float t =
            std::clamp(((x + 0.5f) * inv - 0.5f) * gx + ((y + 0.5f) * inv - 0.5f) * gy + 0.5f, 0.0f, 1.0f);
        canvas.At(x, y) = {c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t};
      }
    }
  }

  // Stripes over a seeded disc or half of the picture.
  {
    // Half a turn is enough, as stripes look the same when their direction is reversed.
    const float sa = rng.Range(0.0f, kPi);
    const float nx = std::cos(sa), ny = std::sin(sa);
    const float period = rng.Range(0.05f, 0.16f);
    const float phase = rng.Unit();
    // The background varies, so the stripes are kept away from the mean brightness of its two
    // colours.
    const Rgb sc = ContrastingColour(rng, 0.5f * (Luma(c0) + Luma(c1)), 0.35f);
    const bool disc = rng.Unit() < 0.5f;
    // The disc's values and the half-plane's angle are both drawn whichever mask is used, so the
    // choice does not shift the draws for the shapes below.
    const float cx = rng.Range(0.25f, 0.75f), cy = rng.Range(0.25f, 0.75f), r = rng.Range(0.25f, 0.45f);
    const float ha = rng.Range(0.0f, 2.0f * kPi);
    const float hx = std::cos(ha), hy = std::sin(ha);
    canvas.Paint(sc, [&](float u, float v) {
      const bool inMask =
          disc ? (u - cx) * (u - cx) + (v - cy) * (v - cy) < r * r : (u - 0.5f) * hx + (v - 0.5f) * hy > 0.0f;
      if (!inMask) return false;
      // Counts periods along the stripe normal; the first half of each is painted. With period
      // 0.1, phase 0 and a horizontal normal, u = 0.23 gives 2.3 and is painted, while 0.27 gives
      // 2.7 and is not. floor keeps the fraction in 0..1 for negative values too.
      const float s = (u * nx + v * ny) / period + phase;
      return s - std::floor(s) < 0.5f;
    });
  }

  // Shapes of seeded kind, place, size, turn and colour.
  const int shapes = rng.Int(5, 8);
  for (int i = 0; i < shapes; ++i) {
    const int kind = rng.Int(0, 4);
    // Centres stop at 0.8 vertically because the caption later covers about the lowest eighth.
    const float cx = rng.Range(0.1f, 0.9f), cy = rng.Range(0.1f, 0.8f);
    const float r = rng.Range(0.06f, 0.2f);
    const float rot = rng.Range(0.0f, 2.0f * kPi);
    // Used by the rectangle alone, but drawn for every kind so that the sequence stays the same.
    const float aspect = rng.Range(0.35f, 1.0f);
    // Reads the canvas under the shape's centre, where earlier shapes are already painted, so each
    // one stands out from what it covers there. Painting order therefore affects the colours.
    const Rgb col =
        ContrastingColour(rng,
                          Luma(canvas.At(std::min(canvas.Side() - 1, static_cast<int>(cx * canvas.Side())),
                                         std::min(canvas.Side() - 1, static_cast<int>(cy * canvas.Side())))),
                          0.3f);
    const float cr = std::cos(rot), sr = std::sin(rot);
    canvas.Paint(col, [&](float u, float v) {
      const float dx = u - cx, dy = v - cy;
      // Turns the offset back by the shape's angle, so the tests below can treat it as upright. At
      // a quarter turn, an offset of (0.1, 0) becomes (0, -0.1).
      const float lx = dx * cr + dy * sr, ly = -dx * sr + dy * cr;  // in the shape's own frame
      switch (kind) {
        case 0:  // disc
          return dx * dx + dy * dy < r * r;
        case 1: {  // ring
          const float d2 = dx * dx + dy * dy;
          // 0.36 is 0.6 squared, so the hole has 0.6 of the outer radius; comparing squares needs
          // no root.
          return d2 < r * r && d2 > 0.36f * r * r;
        }
        case 2:  // turned rectangle
          return std::abs(lx) < r && std::abs(ly) < r * aspect;
        case 3: {  // triangle
          // Inside when on the inner side of all three edges of an equilateral triangle of radius r.
          for (int k = 0; k < 3; ++k) {
            const float a = k * 2.0f * kPi / 3.0f;
            // The edge normals point to 0, 120 and 240 degrees, and each edge lies r/2 from the
            // centre, which puts the corners at distance r.
            if (lx * std::cos(a) + ly * std::sin(a) > 0.5f * r) return false;
          }
          return true;
        }
        default:  // plus sign
          // Two crossed bars, each 2r long and 0.6r wide.
          return (std::abs(lx) < r && std::abs(ly) < 0.3f * r) ||
                 (std::abs(ly) < r && std::abs(lx) < 0.3f * r);
      }
    });
  }

  // Last on the canvas, so no shape can cover the text, and before the averaging, so its edges are
  // smoothed as well.
  DrawCaption(canvas, rng, label);
  return canvas.Downsample();
}

Image MakeNoise(std::uint64_t seed, int width, int height) {
  if (!ValidSize(width, height)) return {};
  // XOR with a constant maps different seeds to different starting states.
  Rng rng{seed ^ 0xA0761D6478BD642Full};
  Image img{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    // One draw serves a whole pixel, with its low three bytes becoming red, green and blue. Pixels
    // are filled row by row, so for one seed and width a taller image begins with the same rows.
    const std::uint64_t bits = rng.Next();
    img.rgba[i] = static_cast<std::uint8_t>(bits);
    img.rgba[i + 1] = static_cast<std::uint8_t>(bits >> 8);
    img.rgba[i + 2] = static_cast<std::uint8_t>(bits >> 16);
    img.rgba[i + 3] = 255;
  }
  return img;
}

Image MakeBlank(std::uint32_t rgb, int width, int height) {
  if (!ValidSize(width, height)) return {};
  Image img{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives 255, 128, 0. The casts keep the low byte of
    // each shift, so the top byte of `rgb` is ignored and alpha is always 255.
    img.rgba[i] = static_cast<std::uint8_t>(rgb >> 16);
    img.rgba[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
    img.rgba[i + 2] = static_cast<std::uint8_t>(rgb);
    img.rgba[i + 3] = 255;
  }
  return img;
}

}  // namespace engine::ar
