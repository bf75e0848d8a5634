#pragma once
// Multiplies the vertex colours of the UI graphic on the same object by a 2-colour gradient (horizontal,
// vertical or at an angle) or a 4-colour one (diagonal), over the graphic's rectangle, the vertices' bounding
// box, or each quad on its own (Split: every character of a text gets the whole gradient).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

class SpriteGradient : public engine::Behaviour, public engine::IMeshModifier {
 public:
  enum class Direction { Horizontal = 0, Vertical = 1, Angle = 2, Diagonal = 3 };
  enum class GradientStyle { Rect = 0, Fit = 1, Split = 2 };
  enum class ColorSpace { Uninitialized = -1, Gamma = 0, Linear = 1 };

  // Maps a rectangle onto the unit square, turned about its centre by the angle whose cosine and sine are
  // given: M × (x, y) = (m00·x + m01·y + m02, m10·x + m11·y + m12).
  struct Matrix2x3 {
    float m00 = 1, m01 = 0, m02 = 0, m10 = 0, m11 = 1, m12 = 0;
    Matrix2x3() = default;
    Matrix2x3(const engine::Rect& rect, float cos, float sin);
    engine::Vector2 operator*(engine::Vector2 v) const { return {m00 * v.x + m01 * v.y + m02, m10 * v.x + m11 * v.y + m12}; }
  };

  Direction m_Direction = Direction::Horizontal;
  engine::Color m_Color1 = engine::Color::white();
  engine::Color m_Color2 = engine::Color::white();
  engine::Color m_Color3 = engine::Color::white();
  engine::Color m_Color4 = engine::Color::white();
  float m_Rotation = 0;
  float m_Offset1 = 0;  // y
  float m_Offset2 = 0;  // x
  GradientStyle m_GradientStyle = GradientStyle::Rect;
  ColorSpace m_ColorSpace = ColorSpace::Uninitialized;
  bool m_IgnoreAspectRatio = true;
  static const engine::Vector2 s_SplitedCharacterPosition[4];

  Direction direction() const { return m_Direction; }
  void setDirection(Direction d);
  engine::Color color1() const { return m_Color1; }
  void setColor1(const engine::Color& c) { SetColor(m_Color1, c); }
  engine::Color color2() const { return m_Color2; }
  void setColor2(const engine::Color& c) { SetColor(m_Color2, c); }
  engine::Color color3() const { return m_Color3; }
  void setColor3(const engine::Color& c) { SetColor(m_Color3, c); }
  engine::Color color4() const { return m_Color4; }
  void setColor4(const engine::Color& c) { SetColor(m_Color4, c); }
  // -90 for Horizontal, 0 for Vertical, else m_Rotation.
  float rotation() const;
  void setRotation(float degrees);
  float offset() const { return m_Offset1; }
  void setOffset(float o);
  engine::Vector2 offset2() const { return {m_Offset2, m_Offset1}; }
  void setOffset2(engine::Vector2 o);
  GradientStyle gradientStyle() const { return m_GradientStyle; }
  void setGradientStyle(GradientStyle s);
  ColorSpace colorSpace() const { return m_ColorSpace; }
  void setColorSpace(ColorSpace s);
  bool ignoreAspectRatio() const { return m_IgnoreAspectRatio; }
  void setIgnoreAspectRatio(bool i);
  engine::Graphic* graphic();

  void ModifyMesh(std::vector<engine::UIVertex>& vertices) override;
  void OnEnable() override;
  void OnDisable() override { SetVerticesDirty(); }
  std::string TypeName() const override { return "SpriteGradient"; }

 private:
  void SetColor(engine::Color& slot, const engine::Color& c);
  void SetVerticesDirty();
  engine::Handle<engine::Graphic> graphic_;
  bool looked_ = false;
};
