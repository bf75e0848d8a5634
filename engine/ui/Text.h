#pragma once
// Text graphics. The text is kept verbatim (rich-text tags included). Layout is a plain stand-in: each
// character advances by half the font size, lines are one font size apart ('\n' breaks a line, nothing
// wraps), a glyph box spans 0.2 font sizes below the baseline to 0.8 above; whitespace and, with rich
// text on, tags "<...>" take no quad (tags take no room either).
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
  int lineNumber = 0;
  int vertexIndex = 0;  // first of its four vertices in the mesh (visible characters)
  int materialReferenceIndex = 0;
  Vector3 bottomLeft{0, 0, 0}, topLeft{0, 0, 0}, topRight{0, 0, 0}, bottomRight{0, 0, 0};
  float baseLine = 0, ascender = 0, descender = 0;
  float xAdvance = 0;   // x where the next character starts
};

namespace textlayout {
// Lays out `text` in `rect`; the result has one entry per code point.
std::vector<TextCharacterInfo> Layout(const std::string& text, float fontSize, TextAnchor alignment, bool richText,
                                      const Rect& rect);
std::u32string Decode(const std::string& utf8);
}  // namespace textlayout

// The classic UI text. Its vertex list has one quad per visible character, corners in the order
// upper-left, upper-right, lower-right, lower-left.
class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); SetVerticesDirty(); }
  int fontSize() const { return fontSize_; }
  void setFontSize(int s) { fontSize_ = s; SetVerticesDirty(); }
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a) { alignment_ = a; SetVerticesDirty(); }
  bool supportRichText() const { return richText_; }
  void setSupportRichText(bool r) { richText_ = r; SetVerticesDirty(); }
  const std::string& font() const { return font_; }
  void setFont(std::string f) { font_ = std::move(f); }
  std::string TypeName() const override { return "Text"; }

 protected:
  void OnPopulateMesh(std::vector<UIVertex>& out) const override;

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  std::string font_ = "Arial";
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
// textInfo().meshInfo[0].vertices and pushes them with UpdateVertexData. A label whose properties changed
// lays itself out again in its late step (after routines), which clears havePropertiesChanged.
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
  bool changed_ = true;
  bool laidOut_ = false;
  TextInfo info_;
  std::vector<UIVertex> pushed_;  // the mesh as last pushed
  int vertexUpdates_ = 0;
};

}  // namespace engine
