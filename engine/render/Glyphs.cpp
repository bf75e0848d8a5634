/*
 * Renders single characters to 8-bit coverage bitmaps and keeps them in one process-wide cache
 * keyed by character and pixel size. Get loads the font on demand, looks in the cache and renders
 * only on a miss. Changing the path closes the font and empties the cache, so the next lookup
 * starts again with the new file.
 */
#include "engine/render/Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine::glyphs {

namespace {

constexpr std::size_t kMaxCachedGlyphs = 8192;  // a whole page of text many times over; cleared when full

struct Font {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string path = DefaultFontPath();
  bool tried = false;
  int faceSize = 0;
  std::unordered_map<std::uint64_t, Glyph> cache;

  ~Font() { Close(); }
  // The face is released before the library it came from. `tried` is left alone, so after a failed
  // load later calls return at once without a second log line; SetFontPath resets it.
  void Close() {
    cache.clear();
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    face = nullptr;
    library = nullptr;
    faceSize = 0;
  }
  bool Load() {
    if (tried) return face != nullptr;
    tried = true;
    FT_Error err = FT_Init_FreeType(&library);
    if (!err) err = FT_New_Face(library, path.c_str(), 0, &face);
    if (err) {
      Debug::LogWarningF("Text: cannot load the font '{}' (FreeType error {}); texts are drawn as boxes", path, err);
      Close();
      return false;
    }
    return true;
  }
};

Font& F() {
  static Font f;
  return f;
}

}  // namespace

const std::string& DefaultFontPath() {
  static const std::string p = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  return p;
}

void SetFontPath(std::string path) {
  auto& f = F();
  f.Close();
  f.path = std::move(path);
  f.tried = false;
}

const std::string& FontPath() { return F().path; }

bool FontAvailable() { return F().Load(); }

// The pointer refers into the cache, so it holds only until SetFontPath or a later miss on a full
// cache clears it.
const Glyph* Get(char32_t cp, int pixelSize) {
  auto& f = F();
  if (!f.Load()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  // The size is at most 512 and fits the low 16 bits, so two keys cannot collide: U+0041 at 16
  // pixels gives 0x410010.
  const std::uint64_t key = (std::uint64_t(cp) << 16) | std::uint64_t(pixelSize);
  if (auto it = f.cache.find(key); it != f.cache.end()) return &it->second;
  if (f.cache.size() >= kMaxCachedGlyphs) f.cache.clear();
  Glyph& g = f.cache[key];
  if (f.faceSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(pixelSize))) return &g;
    f.faceSize = pixelSize;
  }
  if (FT_Load_Char(f.face, FT_ULong(cp), FT_LOAD_RENDER)) return &g;
  const FT_GlyphSlot slot = f.face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  // FreeType gives the advance in 1/64 pixel, so 640 becomes 10.0.
  g.advance = float(slot->advance.x) / 64.0f;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer && bm.width > 0 && bm.rows > 0) {
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.coverage.resize(std::size_t(g.width) * g.rows);
    for (int r = 0; r < g.rows; ++r) {
      // A negative pitch means the bottom row comes first in memory, so row 0 is then read from
      // the last one. Stepping by pitch also skips row padding.
      const unsigned char* src = bm.pitch >= 0 ? bm.buffer + std::ptrdiff_t(r) * bm.pitch
                                               : bm.buffer + std::ptrdiff_t(g.rows - 1 - r) * -bm.pitch;
      std::copy(src, src + g.width, g.coverage.begin() + std::ptrdiff_t(r) * g.width);
    }
  }
  return &g;
}

}  // namespace engine::glyphs
