#pragma once
// Glyph pictures for the painter, from one font file through FreeType: the packaged CJK font by default
// (WenQuanYi Micro Hei), so Chinese and Latin texts draw alike. The font loads on first use; a font that
// cannot be loaded is said once in the log and every glyph is missing (the painter draws boxes instead).
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::glyphs {

struct Glyph {
  int width = 0, rows = 0;  // bitmap size in pixels; 0 for blank glyphs (spaces)
  int left = 0;             // from the pen position to the bitmap's left edge
  int top = 0;              // from the baseline up to the bitmap's top row
  float advance = 0;        // pixels
  std::vector<std::uint8_t> coverage;  // rows top to bottom, `width` bytes each
};

// The font every text is drawn with.
const std::string& DefaultFontPath();
// Changes the font file (tests, other devices); the next glyph loads it and a failure is said again once.
void SetFontPath(std::string path);
const std::string& FontPath();

// Whether the font is loaded (loads it on first call).
bool FontAvailable();
// The glyph of `cp` at an em size of `pixelSize` pixels (kept in 1..512), cached; nullptr without a font.
// A code point the font lacks gives the font's missing-glyph picture.
const Glyph* Get(char32_t cp, int pixelSize);

}  // namespace engine::glyphs
