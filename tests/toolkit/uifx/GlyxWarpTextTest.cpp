// The warp of fake glyph quads: each quad is lifted by the curve at its place across the span and turned to
// the curve's slope about its mid-baseline; hidden characters and a span without width are left alone.
#include "toolkit/uifx/GlyxWarpText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Glyphs 10 wide and 10 tall on baseline 0, starting at the given x; the second one is hidden (a space).
TextInfo FakeGlyphs(std::vector<float> xs) {
  TextInfo info;
  auto& mesh = info.meshInfo[0];
  for (std::size_t i = 0; i < xs.size(); ++i) {
    TextCharacterInfo ch;
    ch.isVisible = i != 1;
    ch.baseLine = 0;
    ch.vertexIndex = static_cast<int>(mesh.vertices.size());
    if (ch.isVisible) {
      const float x = xs[i];
      mesh.vertices.insert(mesh.vertices.end(), {{x, -2, 0}, {x, 8, 0}, {x + 10, 8, 0}, {x + 10, -2, 0}});
    }
    info.characterInfo.push_back(ch);
  }
  info.characterCount = static_cast<int>(xs.size());
  return info;
}

float EdgeAngle(const std::vector<Vector3>& v, int first) {
  const Vector3 e = v[first + 3] - v[first];  // lower-left to lower-right
  return std::atan2(e.y, e.x) * Mathf::Rad2Deg;
}

TEST(GlyxWarpTextTest, QuadsRiseWithTheCurveAndTurnWithItsSlope) {
  struct Case {
    const char* name;
    AnimationCurve curve;
    float lift0, lift2;  // lift of glyph 0 (mid x 5) and glyph 2 (mid x 45) at scale 10 over 0 .. 50
    float angle;         // degrees of every glyph's bottom edge
  } cases[] = {
      {"rising line", AnimationCurve{{0, 0, 1, 1}, {1, 1, 1, 1}}, 1, 9, std::atan(0.2f) * Mathf::Rad2Deg},
      {"falling line", AnimationCurve{{0, 1, -1, -1}, {1, 0, -1, -1}}, 9, 1, -std::atan(0.2f) * Mathf::Rad2Deg},
      {"flat", AnimationCurve{{0, 3}, {1, 3}}, 30, 30, 0},
  };
  for (auto& c : cases) {
    TextInfo info = FakeGlyphs({0, 20, 40});
    ASSERT_TRUE(GlyxWarpText::Warp(info, c.curve, 10, 0, 50)) << c.name;
    const auto& v = info.meshInfo[0].vertices;
    ASSERT_EQ(v.size(), 8u);
    for (int g = 0; g < 2; ++g) {
      const float mid = g == 0 ? 5.0f : 45.0f, lift = g == 0 ? c.lift0 : c.lift2;
      // The mid-baseline point, half way along the bottom edge 2 below it, lands at (mid, lift) turned.
      const Vector3 bottomMid = (v[g * 4] + v[g * 4 + 3]) * 0.5f;
      const float a = c.angle * Mathf::Deg2Rad;
      EXPECT_NEAR(bottomMid.x, mid + 2 * std::sin(a), 1e-3f) << c.name << " glyph " << g;
      EXPECT_NEAR(bottomMid.y, lift - 2 * std::cos(a), 1e-3f) << c.name << " glyph " << g;
      EXPECT_NEAR(EdgeAngle(v, g * 4), c.angle, 0.05f) << c.name << " glyph " << g;
      EXPECT_NEAR(glm::length(v[g * 4 + 1] - v[g * 4]), 10, 1e-3f) << "the quad keeps its shape";
    }
  }
}

TEST(GlyxWarpTextTest, ASpanWithoutWidthBendsNothing) {
  TextInfo info = FakeGlyphs({0});
  const auto before = info.meshInfo[0].vertices;
  EXPECT_FALSE(GlyxWarpText::Warp(info, AnimationCurve{{0, 0}, {1, 1}}, 10, 4, 4));
  EXPECT_EQ(info.meshInfo[0].vertices, before);
  for (const auto& p : info.meshInfo[0].vertices) EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
}

}  // namespace
