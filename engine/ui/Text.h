#pragma once
// Text graphics. The text is kept verbatim (rich-text tags included). Layout is font-independent, so it is
// the same on every machine: a wide character (CJK, full-width forms) advances by the font size, any other
// by half of it; lines are one font size apart; a glyph box spans 0.2 font sizes below the baseline to 0.8
// above. '\n' breaks a line; with wrapping on, a line longer than the rectangle breaks at its last space or
// wide character (mid-word when there is none). Whitespace and, with rich text on, tags "<...>" take no
// quad (tags take no room either). Texts are clipped to their rectangle: a character wholly outside a
// rectangle of positive size takes no quad, and the painter clips the glyphs it draws.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// One character of a laid-out text.
struct TextCharacterInfo {
  char32_t character = 0;
  int index = 0;        // code-point index in the text
  bool isVisible = false;
  bool isTag = false;   // part of a rich-text tag
  bool isClear = false; // inside a fully transparent colour span: its quad has alpha 0
  int lineNumber = 0;
  int vertexIndex = 0;  // first of its four vertices in the mesh (visible characters)
  int materialReferenceIndex = 0;
  Vector3 bottomLeft{0, 0, 0}, topLeft{0, 0, 0}, topRight{0, 0, 0}, bottomRight{0, 0, 0};
  float baseLine = 0, ascender = 0, descender = 0;
  float xAdvance = 0;   // x where the next character starts
};

enum class HorizontalWrapMode { Wrap, Overflow };

namespace textlayout {
// Lays out `text` in `rect`; the result has one entry per code point.
std::vector<TextCharacterInfo> Layout(const std::string& text, float fontSize, TextAnchor alignment, bool richText,
                                      const Rect& rect, bool wrap = false);
// Width of a code point's cell in font sizes (1 for wide characters, else 0.5).
float Advance(char32_t cp);
std::u32string Decode(const std::string& utf8);
}  // namespace textlayout

// The classic UI text. Its vertex list has one quad per visible character, corners in the order
// upper-left, upper-right, lower-right, lower-left. The layout is kept until the text, its settings or its
// rectangle change.
class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Relayout();
  }
  int fontSize() const { return fontSize_; }
  void setFontSize(int s) { fontSize_ = s; Relayout(); }
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a) { alignment_ = a; Relayout(); }
  bool supportRichText() const { return richText_; }
  void setSupportRichText(bool r) { richText_ = r; Relayout(); }
  HorizontalWrapMode horizontalOverflow() const { return wrap_; }
  void setHorizontalOverflow(HorizontalWrapMode m) { wrap_ = m; Relayout(); }
  const std::string& font() const { return font_; }
  void setFont(std::string f) { font_ = std::move(f); }
  // The laid-out characters (one per code point), laid out again only after a change.
  const std::vector<TextCharacterInfo>& characters() const;
  // Times the text was laid out.
  int layoutCount() const { return layoutCount_; }
  std::string TypeName() const override { return "Text"; }

 protected:
  void OnPopulateMesh(std::vector<UIVertex>& out) const override;

 private:
  void Relayout() { layoutValid_ = false; SetVerticesDirty(); }
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  HorizontalWrapMode wrap_ = HorizontalWrapMode::Wrap;
  std::string font_ = "Arial";
  mutable std::vector<TextCharacterInfo> layout_;
  mutable Rect layoutRect_;
  mutable bool layoutValid_ = false;
  mutable int layoutCount_ = 0;
};

struct TextMeshInfo {
  std::vector<Vector3> vertices;
  std::vector<Color> colors32;
  std::vector<Vector2> uvs0;
  int vertexCount = 0;
};

struct TextInfo {
  int characterCount = 0;
  int lineCount = 0;
  std::vector<TextCharacterInfo> characterInfo;
  std::vector<TextMeshInfo> meshInfo{1};  // one material
};

// The text-mesh label: the same text, with per-character geometry that effects can read and bend.
// ForceMeshUpdate lays the text out again (textInfo and its mesh); an effect edits
// textInfo().meshInfo[0].vertices and pushes them with UpdateVertexData. A label whose properties or
// rectangle changed lays itself out again in its late step (after routines), which clears
// havePropertiesChanged; otherwise its layout is kept.
// Quads: four vertices per visible character, lower-left, upper-left, upper-right, lower-right.
class TextMeshLabel : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string t);
  void SetText(std::string t) { setText(std::move(t)); }
  float fontSize() const { return fontSize_; }
  void setFontSize(float s) { fontSize_ = s; Changed(); }
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a) { alignment_ = a; Changed(); }
  bool richText() const { return richText_; }
  void setRichText(bool r) { richText_ = r; Changed(); }
  bool enableWordWrapping() const { return wrap_; }
  void setEnableWordWrapping(bool w) { wrap_ = w; Changed(); }
  // Times the label was laid out.
  int layoutCount() const { return layoutCount_; }
  bool havePropertiesChanged() const { return changed_; }
  void setHavePropertiesChanged(bool c) { changed_ = c; }

  void ForceMeshUpdate();
  // Lays out first when the label has never been laid out.
  TextInfo& textInfo();
  void UpdateVertexData();
  int vertexUpdateCount() const { return vertexUpdates_; }
  // Extent of the laid-out visible characters (local space); an empty rect when none is visible.
  Rect bounds();

  void LateUpdate() override;
  std::string TypeName() const override { return "TextMeshLabel"; }

 protected:
  void OnPopulateMesh(std::vector<UIVertex>& out) const override;
  void OnColorChanged() override { changed_ = true; }

 private:
  void Build(bool clearChanged);
  void Changed() { changed_ = true; SetVerticesDirty(); }
  std::string text_;
  float fontSize_ = 36;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  bool wrap_ = true;
  bool changed_ = true;
  bool laidOut_ = false;
  Rect laidRect_;
  int layoutCount_ = 0;
  TextInfo info_;
  std::vector<UIVertex> pushed_;  // the mesh as last pushed
  int vertexUpdates_ = 0;
};

}  // namespace engine
