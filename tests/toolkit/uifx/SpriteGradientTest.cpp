// Gradient colours on a vertex list for each direction and style, its offsets and colour spaces, and the
// properties that ask the graphic to rebuild.
#include "toolkit/uifx/SpriteGradient.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/UI.h"

using namespace engine;
using Dir = SpriteGradient::Direction;
using Style = SpriteGradient::GradientStyle;

namespace {

// Gives a 200 × 100 image a red-to-blue gradient and compares the vertex colours with values
// worked out by hand. Colours come either from the image's own GenerateMesh, which runs the
// gradient, or from ModifyMesh on a hand-made vertex list when the vertices must differ from the
// rectangle. Most settings are written straight to the fields, and the next mesh picks them up;
// the setters matter where rebuild requests are counted. The last test checks the
// rectangle-to-unit-square matrix alone.
constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1};

class SpriteGradientTest : public ::testing::Test {
 protected:
  SpriteGradientTest() {
    image = GameObject::CreateUI("Banner")->AddComponent<Image>();
    image->rectTransform()->setSizeDelta({200, 100});  // rect (-100, -50) .. (100, 50)
    gradient = image->gameObject()->AddComponent<SpriteGradient>();
    gradient->m_Color1 = kRed;
    gradient->m_Color2 = kBlue;
  }
  // A quad over the rectangle's corners, in the engine's order: lower-left, upper-left, upper-right, lower-right.
  static std::vector<UIVertex> Quad(Vector2 mn, Vector2 mx, Color c = kWhite) {
    return {{{mn.x, mn.y, 0}, c}, {{mn.x, mx.y, 0}, c}, {{mx.x, mx.y, 0}, c}, {{mx.x, mn.y, 0}, c}};
  }
  // Compares within 1e-4 per channel. A NaN fails too, since no comparison with it holds.
  static void ExpectColor(const Color& got, const Color& want, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, 1e-4f) << where;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << where;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << where;
    EXPECT_NEAR(got.a, want.a, 1e-4f) << where;
  }
  Player player;
  Image* image;
  SpriteGradient* gradient;
};

TEST_F(SpriteGradientTest, EachDirectionColoursTheCornersOfTheRectangle) {
  // In the unit square a corner is √0.5 ≈ 0.707 from the centre along the diagonal, so lower-left
  // sits at 0.5 - 0.707 = -0.207. Red is then -0.207 and blue 1.207.
  const float k = 0.5f - std::sqrt(0.5f);  // 45°: a corner lies this far outside the gradient
  // With the aspect kept, the 45° direction becomes (√0.8, √0.2) ≈ (0.894, 0.447) in the unit
  // square, the longer side weighing more. Lower-left is 0.5 - (0.447 + 0.894) / 2 ≈ -0.171, and
  // upper-left 0.5 - (0.894 - 0.447) / 2 ≈ 0.276.
  const float a = 0.5f - (std::sqrt(0.2f) + std::sqrt(0.8f)) / 2;  // 45° kept in normalised space of 2:1
  struct Case {
    const char* name;
    Dir dir;
    float rotation;
    bool ignoreAspect;
    Color ll, ul, ur, lr;
  } cases[] = {
      {"vertical: bottom colour 2, top colour 1", Dir::Vertical, 0, true, kBlue, kRed, kRed, kBlue},
      {"horizontal: left colour 1, right colour 2", Dir::Horizontal, 0, true, kRed, kRed, kBlue, kBlue},
      {"angle 90: left colour 2, right colour 1", Dir::Angle, 90, true, kBlue, kBlue, kRed, kRed},
      {"angle 45, unclamped past the corners", Dir::Angle, 45, true, {k, 0, 1 - k, 1}, {0.5f, 0, 0.5f, 1},
       {1 - k, 0, k, 1}, {0.5f, 0, 0.5f, 1}},
      {"angle 45 with the aspect kept", Dir::Angle, 45, false, {a, 0, 1 - a, 1}, {0.5f - (std::sqrt(0.8f) - std::sqrt(0.2f)) / 2, 0, 0.5f + (std::sqrt(0.8f) - std::sqrt(0.2f)) / 2, 1},
       {1 - a, 0, a, 1}, {0.5f + (std::sqrt(0.8f) - std::sqrt(0.2f)) / 2, 0, 0.5f - (std::sqrt(0.8f) - std::sqrt(0.2f)) / 2, 1}},
      {"diagonal: colours 1, 2 along the bottom, 3, 4 along the top", Dir::Diagonal, 0, true, kRed, kGreen, kWhite,
       kBlue},
  };
  for (const auto& c : cases) {
    gradient->m_Direction = c.dir;
    gradient->m_Rotation = c.rotation;
    gradient->m_IgnoreAspectRatio = c.ignoreAspect;
    // Set in every case, not just for the diagonal: a two-colour direction that let green or white
    // in would miss its expected colours.
    gradient->m_Color3 = kGreen;
    gradient->m_Color4 = kWhite;
    auto v = image->GenerateMesh();
    ASSERT_EQ(v.size(), 4u);
    ExpectColor(v[0].color, c.ll, std::string(c.name) + " lower-left");
    ExpectColor(v[1].color, c.ul, std::string(c.name) + " upper-left");
    ExpectColor(v[2].color, c.ur, std::string(c.name) + " upper-right");
    ExpectColor(v[3].color, c.lr, std::string(c.name) + " lower-right");
  }
}

TEST_F(SpriteGradientTest, StylesChooseTheReferenceRectangle) {
  gradient->m_Direction = Dir::Vertical;
  // Two glyph-like quads in the lower half of the 200 × 100 rectangle, each from y = -40 to y = 0.
  auto glyphs = [] {
    auto v = Quad({-80, -40}, {-60, 0});
    auto w = Quad({20, -40}, {40, 0}, {0.5f, 0.5f, 0.5f, 1});
    v.insert(v.end(), w.begin(), w.end());
    return v;
  };
  // Rect: the graphic's rectangle, so the glyphs go from 0.1 to 0.5 of the way up.
  gradient->m_GradientStyle = Style::Rect;
  auto v = glyphs();
  gradient->ModifyMesh(v);
  ExpectColor(v[0].color, {0.1f, 0, 0.9f, 1}, "rect bottom");
  ExpectColor(v[1].color, {0.5f, 0, 0.5f, 1}, "rect top");
  // Fit: the vertices' bounding box, so the glyphs take the whole gradient; the vertex colour multiplies.
  gradient->m_GradientStyle = Style::Fit;
  // A fresh list each time, because ModifyMesh multiplies into the colours in place and a second
  // pass would tint the first one's result.
  v = glyphs();
  gradient->ModifyMesh(v);
  ExpectColor(v[0].color, kBlue, "fit bottom");
  ExpectColor(v[1].color, kRed, "fit top");
  // Vertex 5 is the second quad's upper-left: red times its grey 0.5 gives 0.5.
  ExpectColor(v[5].color, {0.5f, 0, 0, 1}, "fit top, grey vertex");
  // Split: every quad its own gradient, corners from the fixed table by index (0, 1) (1, 1) (1, 0) (0, 0).
  gradient->m_GradientStyle = Style::Split;
  v = glyphs();
  gradient->ModifyMesh(v);
  // The colour follows the vertex index, not the position: the table gives vertices 0 and 1 a
  // height of 1, colour 1, and vertices 2 and 3 a height of 0, colour 2. So the left edge of each
  // quad is red and the right edge blue even though the direction is vertical.
  for (int q = 0; q < 2; ++q) {
    const float g = q == 0 ? 1.0f : 0.5f;
    ExpectColor(v[q * 4 + 0].color, {g, 0, 0, 1}, "split corner 0");
    ExpectColor(v[q * 4 + 1].color, {g, 0, 0, 1}, "split corner 1");
    ExpectColor(v[q * 4 + 2].color, {0, 0, g, 1}, "split corner 2");
    ExpectColor(v[q * 4 + 3].color, {0, 0, g, 1}, "split corner 3");
  }
}

TEST_F(SpriteGradientTest, OffsetsShiftUnclampedAndColourSpacesConvert) {
  gradient->m_Direction = Dir::Vertical;
  gradient->setOffset(0.5f);
  auto v = image->GenerateMesh();
  // The offset is added to the place on the gradient: the bottom goes from 0 to 0.5, the top from
  // 1 to 1.5, where red is 1.5 and blue 1 - 1.5 = -0.5.
  ExpectColor(v[0].color, {0.5f, 0, 0.5f, 1}, "bottom half way");
  ExpectColor(v[1].color, {1.5f, 0, -0.5f, 1}, "top past colour 1");
  gradient->setOffset2({0, 0});
  // Two equal colours make the gradient flat, so one vertex shows the conversion alone.
  gradient->m_Color1 = gradient->m_Color2 = {0.5f, 0.5f, 0.5f, 0.5f};
  gradient->m_ColorSpace = SpriteGradient::ColorSpace::Linear;
  // The sRGB curve: ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214. Alpha is not converted and stays 0.5.
  ExpectColor(image->GenerateMesh()[0].color, {0.214041f, 0.214041f, 0.214041f, 0.5f}, "to linear");
  gradient->m_Color1 = gradient->m_Color2 = {0.214041f, 0.214041f, 0.214041f, 1};
  gradient->m_ColorSpace = SpriteGradient::ColorSpace::Gamma;
  ExpectColor(image->GenerateMesh()[0].color, {0.5f, 0.5f, 0.5f, 1}, "to gamma");
}

TEST_F(SpriteGradientTest, AZeroSizedGraphicKeepsItsColoursAndNoValueIsNaN) {
  // One side of zero is enough: mapping to the unit square would divide by it. The vertices must
  // keep their white in every direction, also the vertical one, whose own side is still 100.
  image->rectTransform()->setSizeDelta({0, 100});
  for (Dir d : {Dir::Horizontal, Dir::Vertical, Dir::Angle, Dir::Diagonal}) {
    gradient->m_Direction = d;
    for (const auto& v : image->GenerateMesh()) ExpectColor(v.color, kWhite, "zero width");
  }
  gradient->m_GradientStyle = Style::Fit;
  // The graphic's rectangle no longer matters with Fit; here the bounding box itself runs from x =
  // 5 to x = 5.
  auto line = Quad({5, 5}, {5, 40});  // a zero-width fit
  gradient->ModifyMesh(line);
  for (const auto& v : line) ExpectColor(v.color, kWhite, "zero-width fit");
}

TEST_F(SpriteGradientTest, ChangedPropertiesAskTheGraphicToRebuild) {
  // Written to the field so that it asks for no rebuild; the count is read afterwards as the base.
  gradient->m_Rotation = 30;
  int before = image->dirtyCount();
  gradient->setColor1(kRed);  // same value
  gradient->setRotation(30.000001f);  // approximately the same
  EXPECT_EQ(image->dirtyCount(), before);
  gradient->setColor1(kGreen);
  gradient->setDirection(Dir::Angle);
  gradient->setRotation(45);
  gradient->setGradientStyle(Style::Fit);
  // Four setters with new values, one request each.
  EXPECT_EQ(image->dirtyCount(), before + 4);
  EXPECT_FLOAT_EQ(gradient->rotation(), 45);
  gradient->setDirection(Dir::Horizontal);
  // Horizontal reports a fixed angle in place of the 45 set before. It is -90 because angle 90
  // puts colour 1 on the right, while horizontal has it on the left.
  EXPECT_FLOAT_EQ(gradient->rotation(), -90);
  gradient->setOffset2({0.2f, 0.3f});
  // The single offset is the y part of the pair.
  EXPECT_FLOAT_EQ(gradient->offset(), 0.3f);
  EXPECT_EQ(gradient->graphic(), image);
  before = image->dirtyCount();
  gradient->setEnabled(false);
  // Only an increase is required, not an exact number of requests.
  EXPECT_GT(image->dirtyCount(), before);
  ExpectColor(image->GenerateMesh()[0].color, kWhite, "switched off: no gradient");
}

TEST(SpriteGradientMatrixTest, MapsTheRectangleOntoTheUnitSquareTurnedAboutItsCentre) {
  const Rect r{-100, -50, 200, 100};
  // The two numbers after the rectangle are the cosine and the sine of the turn: (1, 0) is 0° and
  // (0, 1) is 90°.
  SpriteGradient::Matrix2x3 straight(r, 1, 0);
  EXPECT_NEAR((straight * Vector2(-100, -50)).x, 0, 1e-6f);
  EXPECT_NEAR((straight * Vector2(100, 50)).y, 1, 1e-6f);
  SpriteGradient::Matrix2x3 quarter(r, 0, 1);  // 90°
  // In the unit square this corner is (1, 0), or (0.5, -0.5) from the centre. A quarter turn
  // counter-clockwise makes that (0.5, 0.5), and adding the centre back gives (1, 1).
  const Vector2 p = quarter * Vector2(100, -50);  // lower-right turns to upper-right
  EXPECT_NEAR(p.x, 1, 1e-6f);
  EXPECT_NEAR(p.y, 1, 1e-6f);
  const Vector2 c = quarter * Vector2(0, 0);
  EXPECT_NEAR(c.x, 0.5f, 1e-6f);
  EXPECT_NEAR(c.y, 0.5f, 1e-6f);
}

}  // namespace
