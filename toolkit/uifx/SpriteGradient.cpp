/*
 * Tints a graphic's vertices by placing each one in a unit square and blending the gradient
 * colours at that place. The setters store a value and, if it changed, mark the graphic's vertices
 * dirty; ModifyMesh does the tinting when it is handed the vertex list. It picks a rectangle by
 * style, builds a Matrix2x3 from it and the rotation, then maps, offsets, blends and multiplies.
 * Writing a public field directly skips the dirty mark, so the new value waits for the next
 * rebuild.
 */
#include "toolkit/uifx/SpriteGradient.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

using engine::Color;
using engine::Vector2;

// Top left, top right, bottom right, bottom left: Split relies on vertices arriving four to a quad
// in this order.
const Vector2 SpriteGradient::s_SplitedCharacterPosition[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

SpriteGradient::Matrix2x3::Matrix2x3(const engine::Rect& r, float c, float s) {
  const float w = r.width, h = r.height;
  m00 = c / w;
  m01 = -s / h;
  m10 = s / w;
  m11 = c / h;
  // These terms keep the rectangle's centre at (0.5, 0.5) whatever the angle. With r.x = -50, w =
  // 100 and no turn, u = 0 and m02 = 0.5, so x = -50 maps to 0 and x = 50 to 1.
  const float u = -0.5f - r.x / w, v = -0.5f - r.y / h;
  m02 = u * c - v * s + 0.5f;
  m12 = u * s + v * c + 0.5f;
}

namespace {
Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Negative channels, which an offset can produce, take the straight branch here and in ToGamma, so
// pow gets no negative base.
float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToGamma(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; }
}  // namespace

engine::Graphic* SpriteGradient::graphic() {
  // A search that found nothing is remembered too, until OnEnable clears the flag.
  if (!looked_ && gameObject()) {
    graphic_.reset(GetComponent<engine::Graphic>());
    looked_ = true;
  }
  return graphic_.get();
}

void SpriteGradient::SetVerticesDirty() {
  if (auto* g = graphic()) g->SetVerticesDirty();
}

void SpriteGradient::OnEnable() {
  looked_ = false;  // the graphic may have changed while switched off
  SetVerticesDirty();
}

void SpriteGradient::SetColor(Color& slot, const Color& c) {
  if (slot == c) return;
  slot = c;
  SetVerticesDirty();
}

void SpriteGradient::setDirection(Direction d) {
  if (d == m_Direction) return;
  m_Direction = d;
  SetVerticesDirty();
}

float SpriteGradient::rotation() const {
  if (m_Direction == Direction::Horizontal) return -90;
  if (m_Direction == Direction::Vertical) return 0;
  return m_Rotation;
}

void SpriteGradient::setRotation(float degrees) {
  if (engine::Mathf::Approximately(m_Rotation, degrees)) return;
  m_Rotation = degrees;
  SetVerticesDirty();
}

void SpriteGradient::setOffset(float o) {
  if (o == m_Offset1) return;
  m_Offset1 = o;
  SetVerticesDirty();
}

void SpriteGradient::setOffset2(Vector2 o) {
  if (o.x == m_Offset2 && o.y == m_Offset1) return;
  m_Offset2 = o.x;
  m_Offset1 = o.y;
  SetVerticesDirty();
}

void SpriteGradient::setGradientStyle(GradientStyle s) {
  if (s == m_GradientStyle) return;
  m_GradientStyle = s;
  SetVerticesDirty();
}

void SpriteGradient::setColorSpace(ColorSpace s) {
  if (s == m_ColorSpace) return;
  m_ColorSpace = s;
  SetVerticesDirty();
}

void SpriteGradient::setIgnoreAspectRatio(bool i) {
  if (i == m_IgnoreAspectRatio) return;
  m_IgnoreAspectRatio = i;
  SetVerticesDirty();
}

void SpriteGradient::ModifyMesh(std::vector<engine::UIVertex>& verts) {
  if (verts.empty()) return;
  engine::Rect r{0, 0, 1, 1};
  if (m_GradientStyle == GradientStyle::Rect) {
    auto* g = graphic();
    auto* rt = g ? g->rectTransform() : nullptr;
    if (!rt) return;
    r = rt->rect();
  } else if (m_GradientStyle == GradientStyle::Fit) {
    Vector2 mn(verts[0].position), mx(mn);
    for (auto& v : verts) {
      mn = glm::min(mn, Vector2(v.position));
      mx = glm::max(mx, Vector2(v.position));
    }
    r = {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
  }
  // A rectangle without area has no gradient to spread over (the division would give NaN colours).
  if (!(r.width > 0) || !(r.height > 0)) return;

  const float rad = rotation() * engine::Mathf::Deg2Rad;
  Vector2 d(std::cos(rad), std::sin(rad));
  // Bends the direction to the rectangle's shape: at 45 degrees on 200 by 100, (0.707, 0.707)
  // becomes (0.354, 0.707), then (0.447, 0.894) at unit length.
  if (!m_IgnoreAspectRatio && (m_Direction == Direction::Angle || m_Direction == Direction::Diagonal)) {
    d.x *= r.height / r.width;
    d = glm::normalize(d);
  }
  const Matrix2x3 m(r, d.x, d.y);
  const Vector2 offset(m_Offset2, m_Offset1);
  for (std::size_t i = 0; i < verts.size(); ++i) {
    auto& v = verts[i];
    Vector2 p = m_GradientStyle == GradientStyle::Split ? m * s_SplitedCharacterPosition[i % 4]
                                                         : m * Vector2(v.position.x, v.position.y);
    p += offset;
    // Lerp does not clamp, so an offset can carry a colour beyond its end values. Horizontal's -90
    // degrees gives p.y = 1 at the left edge, which puts m_Color1 left and m_Color2 right.
    Color c = m_Direction == Direction::Diagonal
                  ? Lerp(Lerp(m_Color1, m_Color2, p.x), Lerp(m_Color3, m_Color4, p.x), p.y)
                  : Lerp(m_Color2, m_Color1, p.y);
    if (m_ColorSpace == ColorSpace::Gamma) c = {ToGamma(c.r), ToGamma(c.g), ToGamma(c.b), c.a};
    else if (m_ColorSpace == ColorSpace::Linear) c = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a};
    v.color = {v.color.r * c.r, v.color.g * c.g, v.color.b * c.b, v.color.a * c.a};
  }
}
