#include "engine/ui/Text.h"

namespace engine {

namespace textlayout {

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
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : U'\uFFFD');
    i += ok ? len : 1;
  }
  return out;
}

namespace {
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == 0x3000 || c == 0xA0; }
}  // namespace

std::vector<TextCharacterInfo> Layout(const std::string& text, float fs, TextAnchor align, bool rich, const Rect& r) {
  const std::u32string cps = Decode(text);
  std::vector<TextCharacterInfo> out(cps.size());
  const float advance = fs * 0.5f, asc = fs * 0.8f, desc = -fs * 0.2f;

  // Rich-text tags: "<" ... ">" with something inside and no "<" in between.
  std::vector<bool> tag(cps.size(), false);
  if (rich)
    for (std::size_t i = 0; i < cps.size(); ++i) {
      if (cps[i] != U'<') continue;
      std::size_t j = i + 1;
      while (j < cps.size() && cps[j] != U'>' && cps[j] != U'<' && cps[j] != U'\n') ++j;
      if (j < cps.size() && cps[j] == U'>' && j > i + 1) {
        for (std::size_t k = i; k <= j; ++k) tag[k] = true;
        i = j;
      }
    }

  // Line widths.
  std::vector<float> widths{0};
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == U'\n') widths.push_back(0);
    else if (!tag[i]) widths.back() += advance;
  }
  const int lines = static_cast<int>(widths.size());
  const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  float blockTop = row == 0 ? r.y + r.height : row == 1 ? r.y + r.height / 2 + lines * fs / 2 : r.y + lines * fs;
  auto lineStart = [&](int line) {
    float w = widths[line];
    return col == 0 ? r.x : col == 1 ? r.x + r.width / 2 - w / 2 : r.x + r.width - w;
  };

  int line = 0;
  float pen = lineStart(0);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    auto& ci = out[i];
    ci.character = cps[i];
    ci.index = static_cast<int>(i);
    ci.lineNumber = line;
    ci.isTag = tag[i];
    ci.baseLine = blockTop - asc - line * fs;
    ci.ascender = ci.baseLine + asc;
    ci.descender = ci.baseLine + desc;
    float w = (tag[i] || cps[i] == U'\n') ? 0 : advance;
    ci.bottomLeft = {pen, ci.descender, 0};
    ci.topLeft = {pen, ci.ascender, 0};
    ci.topRight = {pen + w, ci.ascender, 0};
    ci.bottomRight = {pen + w, ci.descender, 0};
    ci.isVisible = w > 0 && !IsSpace(cps[i]);
    pen += w;
    ci.xAdvance = pen;
    if (cps[i] == U'\n') {
      ++line;
      pen = lineStart(line);
    }
  }
  return out;
}

}  // namespace textlayout

// --- Text ---

void Text::OnPopulateMesh(std::vector<UIVertex>& out) const {
  auto* rt = rectTransform();
  if (!rt) return;
  Color c = color();
  for (auto& ch : textlayout::Layout(text_, float(fontSize_), alignment_, richText_, rt->rect())) {
    if (!ch.isVisible) continue;
    out.push_back({ch.topLeft, c, {0, 1}});
    out.push_back({ch.topRight, c, {1, 1}});
    out.push_back({ch.bottomRight, c, {1, 0}});
    out.push_back({ch.bottomLeft, c, {0, 0}});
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
  info_ = TextInfo{};
  info_.characterInfo = textlayout::Layout(text_, fontSize_, alignment_, richText_, r);
  info_.characterCount = static_cast<int>(info_.characterInfo.size());
  info_.lineCount = info_.characterInfo.empty() ? 0 : info_.characterInfo.back().lineNumber + 1;
  auto& mesh = info_.meshInfo[0];
  Color c = color();
  for (auto& ch : info_.characterInfo) {
    ch.vertexIndex = static_cast<int>(mesh.vertices.size());
    if (!ch.isVisible) continue;
    for (const Vector3& v : {ch.bottomLeft, ch.topLeft, ch.topRight, ch.bottomRight}) {
      mesh.vertices.push_back(v);
      mesh.colors32.push_back(c);
    }
    mesh.uvs0.insert(mesh.uvs0.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  }
  mesh.vertexCount = static_cast<int>(mesh.vertices.size());
  laidOut_ = true;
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
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    pushed_.push_back({mesh.vertices[i], i < mesh.colors32.size() ? mesh.colors32[i] : color(),
                       i < mesh.uvs0.size() ? mesh.uvs0[i] : Vector2(0)});
  ++vertexUpdates_;
  SetVerticesDirty();
}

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

void TextMeshLabel::LateUpdate() {
  if (changed_) ForceMeshUpdate();
}

void TextMeshLabel::OnPopulateMesh(std::vector<UIVertex>& out) const {
  if (laidOut_) {
    out.insert(out.end(), pushed_.begin(), pushed_.end());
    return;
  }
  auto* rt = rectTransform();
  if (!rt) return;
  Color c = color();
  for (auto& ch : textlayout::Layout(text_, fontSize_, alignment_, richText_, rt->rect())) {
    if (!ch.isVisible) continue;
    out.push_back({ch.bottomLeft, c, {0, 0}});
    out.push_back({ch.topLeft, c, {0, 1}});
    out.push_back({ch.topRight, c, {1, 1}});
    out.push_back({ch.bottomRight, c, {1, 0}});
  }
}

}  // namespace engine
