/*
 * Turns UTF-8 text into positioned character cells, then into coloured quads for two kinds of
 * label. Layout decodes the text, marks tags and transparent spans, splits it into lines and
 * places the cells; its working arrays share one code-point index. Text caches that result and
 * redoes it when read after a change. TextMeshLabel keeps a mesh open to editing: Build fills it,
 * and UpdateVertexData copies it to pushed_, which is what gets drawn once the label has been laid
 * out.
 */
#include "engine/ui/Text.h"

namespace engine {

namespace textlayout {

// A malformed sequence gives one U+FFFD and skips a single byte, so decoding picks up again at the
// next byte that can start a character.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) ok = false;
      // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : U'\uFFFD');
    i += ok ? len : 1;
  }
  return out;
}

namespace {
// '\n' is absent because Layout handles it separately. U+3000 is also wide, so it takes a full
// cell but no quad.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == 0x3000 || c == 0xA0; }

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3040 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD) ||
         c == 0x3000;
}
}  // namespace

float Advance(char32_t cp) { return IsWide(cp) ? 1.0f : 0.5f; }

std::vector<TextCharacterInfo> Layout(const std::string& text, float fs, TextAnchor align, bool rich, const Rect& r,
                                      bool wrap) {
  const std::u32string cps = Decode(text);
  const std::size_t n = cps.size();
  std::vector<TextCharacterInfo> out(n);
  const float asc = fs * 0.8f, desc = -fs * 0.2f;

  // Rich-text tags: "<" ... ">" with something inside and no "<" in between.
  std::vector<bool> tag(n, false);
  if (rich)
    for (std::size_t i = 0; i < n; ++i) {
      if (cps[i] != U'<') continue;
      std::size_t j = i + 1;
      while (j < n && cps[j] != U'>' && cps[j] != U'<' && cps[j] != U'\n') ++j;
      if (j < n && cps[j] == U'>' && j > i + 1) {
        for (std::size_t k = i; k <= j; ++k) tag[k] = true;
        // Resume after the '>'. A scan stopped by another '<' marks nothing, so in "a<b<i>" only
        // "<i>" becomes a tag.
        i = j;
      }
    }
  auto width = [&](std::size_t i) { return (tag[i] || cps[i] == U'\n') ? 0.0f : fs * Advance(cps[i]); };

  // Characters inside a fully transparent colour span ("<color=#RRGGBB00>" ... "</color>", the usual
  // invisible indent) keep their room and their quads, in a colour of alpha 0. Spans nest; a closing tag
  // ends the innermost one.
  std::vector<bool> clear(n, false);
  if (rich) {
    auto tagText = [&](std::size_t from, std::size_t to) {
      std::string t;
      // One char per code point; '?' keeps a non-ASCII character from being cut down to a byte
      // that matches a tag name.
      for (std::size_t k = from; k < to; ++k) t += cps[k] < 0x80 ? static_cast<char>(cps[k]) : '?';
      return t;
    };
    std::vector<bool> spans;
    for (std::size_t i = 0; i < n; ++i) {
      if (!tag[i] || cps[i] != U'<') {
        // Only the innermost span counts, so an opaque colour nested in a transparent one shows.
        clear[i] = !spans.empty() && spans.back();
        continue;
      }
      std::size_t j = i;
      while (cps[j] != U'>') ++j;
      const std::string t = tagText(i + 1, j);
      if (t.rfind("color=", 0) == 0) {
        const std::string v = t.substr(6);
        // Other colours push false, so that their closing tag pops their own entry and not an
        // outer one.
        spans.push_back(v.size() == 9 && v[0] == '#' && v.substr(7) == "00");
      } else if (t == "/color" && !spans.empty()) {
        spans.pop_back();
      }
      i = j;
    }
  }

  // Lines: [begin, end) ranges of code points with their widths; a '\n' ends its line.
  struct Line {
    std::size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  const bool wraps = wrap && r.width > 0;
  // The slack keeps rounding in the summed widths from wrapping a line that just fits.
  const float limit = r.width + 1e-3f;
  std::size_t begin = 0, cut = 0;  // cut: the last place the line may break (0 when none)
  float w = 0, wAtCut = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float a = width(i);
    // Spaces never start a new line, they hang over the edge. The i > begin test gives each line
    // at least one code point, however narrow the rectangle.
    if (wraps && a > 0 && !IsSpace(cps[i]) && w + a > limit && i > begin) {
      if (IsWide(cps[i]) || cut <= begin) cut = i, wAtCut = w;
      lines.push_back({begin, cut, wAtCut});
      // Carry over what was already measured past the cut. With size 10 and width 22, "ab cd"
      // overflows at 'd': the line takes "ab " (15), and 'c' leaves w at 5.
      w -= wAtCut;
      begin = cut;
      cut = 0;
    }
    if (cps[i] == U'\n') {
      // The '\n' belongs to the line it ends, so the ranges cover every code point and each entry
      // of out gets filled.
      lines.push_back({begin, i + 1, w});
      begin = i + 1;
      w = 0;
      cut = 0;
      continue;
    }
    if (IsWide(cps[i]) && i > begin) cut = i, wAtCut = w;  // before a wide character
    w += a;
    if (IsSpace(cps[i]) || IsWide(cps[i])) cut = i + 1, wAtCut = w;  // after a space or a wide character
  }
  lines.push_back({begin, n, w});

  const int count = static_cast<int>(lines.size());
  // The anchors are declared row by row: MiddleRight is 5, so column 2 and row 1.
  const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  // y grows upwards. Two lines of size 20 in a rectangle from 0 to 100 start at 100, 70 or 40 for
  // upper, middle and lower.
  const float blockTop = row == 0 ? r.y + r.height : row == 1 ? r.y + r.height / 2 + count * fs / 2 : r.y + count * fs;
  const bool clips = r.width > 0 && r.height > 0;
  for (int line = 0; line < count; ++line) {
    const Line& L = lines[line];
    float pen = col == 0 ? r.x : col == 1 ? r.x + r.width / 2 - L.width / 2 : r.x + r.width - L.width;
    const float baseLine = blockTop - asc - float(line) * fs;
    const bool lineOutside = clips && (baseLine + desc >= r.y + r.height || baseLine + asc <= r.y);
    for (std::size_t i = L.begin; i < L.end; ++i) {
      auto& ci = out[i];
      ci.character = cps[i];
      ci.index = static_cast<int>(i);
      ci.lineNumber = line;
      ci.isTag = tag[i];
      ci.baseLine = baseLine;
      ci.ascender = baseLine + asc;
      ci.descender = baseLine + desc;
      const float a = width(i);
      ci.bottomLeft = {pen, ci.descender, 0};
      ci.topLeft = {pen, ci.ascender, 0};
      ci.topRight = {pen + a, ci.ascender, 0};
      ci.bottomRight = {pen + a, ci.descender, 0};
      const bool outside = lineOutside || (clips && (pen >= r.x + r.width || pen + a <= r.x));
      ci.isVisible = a > 0 && !IsSpace(cps[i]) && !outside;
      ci.isClear = clear[i];
      pen += a;
      ci.xAdvance = pen;
    }
  }
  return out;
}

}  // namespace textlayout

// --- Text ---

const std::vector<TextCharacterInfo>& Text::characters() const {
  // The rectangle is compared on each call, since its changes do not pass through Relayout. A new
  // layout replaces the contents behind the returned reference.
  auto* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  if (!layoutValid_ || !(r == layoutRect_)) {
    layout_ = textlayout::Layout(text_, float(fontSize_), alignment_, richText_, r, wrap_ == HorizontalWrapMode::Wrap);
    layoutRect_ = r;
    layoutValid_ = true;
    ++layoutCount_;
  }
  return layout_;
}

void Text::OnPopulateMesh(std::vector<UIVertex>& out) const {
  if (!rectTransform()) return;
  // Colour is applied here and not in the layout, so a new colour needs no relayout.
  Color c = color();
  for (auto& ch : characters()) {
    if (!ch.isVisible) continue;
    const Color k = ch.isClear ? c.withAlpha(0) : c;
    out.push_back({ch.topLeft, k, {0, 1}});
    out.push_back({ch.topRight, k, {1, 1}});
    out.push_back({ch.bottomRight, k, {1, 0}});
    out.push_back({ch.bottomLeft, k, {0, 0}});
  }
}

// --- TextMeshLabel ---

void TextMeshLabel::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  Changed();
}

void TextMeshLabel::Build(bool clearChanged) {
  auto* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  // Starting afresh drops vertex edits made by effects.
  info_ = TextInfo{};
  info_.characterInfo = textlayout::Layout(text_, fontSize_, alignment_, richText_, r, wrap_);
  laidRect_ = r;
  ++layoutCount_;
  info_.characterCount = static_cast<int>(info_.characterInfo.size());
  info_.lineCount = info_.characterInfo.empty() ? 0 : info_.characterInfo.back().lineNumber + 1;
  auto& mesh = info_.meshInfo[0];
  Color c = color();
  for (auto& ch : info_.characterInfo) {
    // Set before the visibility test, so a character without a quad holds the index where the next
    // quad will start.
    ch.vertexIndex = static_cast<int>(mesh.vertices.size());
    if (!ch.isVisible) continue;
    for (const Vector3& v : {ch.bottomLeft, ch.topLeft, ch.topRight, ch.bottomRight}) {
      mesh.vertices.push_back(v);
      mesh.colors32.push_back(ch.isClear ? c.withAlpha(0) : c);
    }
    mesh.uvs0.insert(mesh.uvs0.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  }
  mesh.vertexCount = static_cast<int>(mesh.vertices.size());
  laidOut_ = true;
  // A build caused by textInfo leaves the flag set, so LateUpdate still lays out again and clears
  // it.
  if (clearChanged) changed_ = false;
  UpdateVertexData();
}

void TextMeshLabel::ForceMeshUpdate() { Build(true); }

TextInfo& TextMeshLabel::textInfo() {
  if (!laidOut_) Build(false);
  return info_;
}

void TextMeshLabel::UpdateVertexData() {
  auto& mesh = info_.meshInfo[0];
  pushed_.clear();
  // Colours and UVs may be shorter than the vertices after an edit; the gaps get the label's
  // colour and a zero UV.
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    pushed_.push_back({mesh.vertices[i], i < mesh.colors32.size() ? mesh.colors32[i] : color(),
                       i < mesh.uvs0.size() ? mesh.uvs0[i] : Vector2(0)});
  ++vertexUpdates_;
  SetVerticesDirty();
}

// Measured from characterInfo, so edits to the mesh vertices do not alter the result.
Rect TextMeshLabel::bounds() {
  auto& info = textInfo();
  bool any = false;
  Vector2 mn{0, 0}, mx{0, 0};
  for (auto& ch : info.characterInfo) {
    if (!ch.isVisible) continue;
    Vector2 a(ch.bottomLeft), b(ch.topRight);
    if (!any) {
      mn = a;
      mx = b;
      any = true;
    }
    mn = glm::min(mn, a);
    mx = glm::max(mx, b);
  }
  return any ? Rect{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y} : Rect{};
}

// changed_ starts out true, so the first late step builds the label unless the flag was cleared
// before.
void TextMeshLabel::LateUpdate() {
  if (changed_) {
    ForceMeshUpdate();
    return;
  }
  if (laidOut_)
    if (auto* rt = rectTransform(); rt && !(rt->rect() == laidRect_)) ForceMeshUpdate();
}

void TextMeshLabel::OnPopulateMesh(std::vector<UIVertex>& out) const {
  // Once laid out, the pushed mesh is used as it is, even with a change pending until LateUpdate.
  if (laidOut_) {
    out.insert(out.end(), pushed_.begin(), pushed_.end());
    return;
  }
  auto* rt = rectTransform();
  if (!rt) return;
  Color c = color();
  // This const path cannot store a layout, so it is computed for this call and not counted.
  for (auto& ch : textlayout::Layout(text_, fontSize_, alignment_, richText_, rt->rect(), wrap_)) {
    if (!ch.isVisible) continue;
    const Color k = ch.isClear ? c.withAlpha(0) : c;
    out.push_back({ch.bottomLeft, k, {0, 0}});
    out.push_back({ch.topLeft, k, {0, 1}});
    out.push_back({ch.topRight, k, {1, 1}});
    out.push_back({ch.bottomRight, k, {1, 0}});
  }
}

}  // namespace engine
