// The oblique matrix entries, applying it to the camera, giving the default back, and a view without extent.
#include "toolkit/scenefx/ObliqueProjection.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"

using namespace engine;

// The static Matrix function is compared entry by entry with a plain orthographic matrix, then the
// component is checked for handing that matrix to its camera and taking it away again. Matrix
// reports an unusable view by returning false, and the component turns that into a warning while
// the camera keeps its own projection.
TEST(ObliqueProjectionTest, TheDepthColumnSlidesAtTheAngleAndTheOffsetMovesTheOrigin) {
  struct Case {
    float angle, zScale, zOffset, size;
  } cases[] = {{45, 0.5f, 0, 5}, {30, 1, 2, 4}, {-60, 0.25f, -1, 8}};
  for (const auto& c : cases) {
    Matrix4x4 m;
    ASSERT_TRUE(ObliqueProjection::Matrix(c.size, 16.0f / 9, 0.3f, 1000, c.angle, c.zScale, c.zOffset, m));
    const Matrix4x4 ortho = glm::ortho(-c.size * 16 / 9, c.size * 16 / 9, -c.size, c.size, 0.3f, 1000.0f);
    const float r = -c.angle * Mathf::Deg2Rad;
    // glm matrices are m[column][row].
    EXPECT_NEAR(m[2][0], c.zScale / c.size * std::sin(r), 1e-6f) << c.angle;
    EXPECT_NEAR(m[2][1], -(c.zScale / c.size * std::cos(r)), 1e-6f) << c.angle;
    // The offset cancels the slide at z = zOffset. For angle 30, scale 1, offset 2 and size 4,
    // m[2][0] is 0.25 * sin(-30°) = -0.125 and m[3][0] is 0.25, so x shifts by -0.125 * 2 + 0.25 =
    // 0.
    EXPECT_NEAR(m[3][0], -c.zOffset * m[2][0], 1e-6f);
    EXPECT_NEAR(m[3][1], -c.zOffset * m[2][1], 1e-6f);
    for (int col : {0, 1}) EXPECT_EQ(m[col], ortho[col]);
    EXPECT_EQ(m[2][2], ortho[2][2]);
    EXPECT_EQ(m[3][2], ortho[3][2]);
  }
  // Filled with a recognisable value so that a partial write before the refusal would show.
  Matrix4x4 m(2.0f);
  EXPECT_FALSE(ObliqueProjection::Matrix(0, 1, 0.3f, 100, 45, 0.5f, 0, m));
  EXPECT_FALSE(ObliqueProjection::Matrix(5, 0, 0.3f, 100, 45, 0.5f, 0, m));
  EXPECT_EQ(m, Matrix4x4(2.0f)) << "left as it was";
}

TEST(ObliqueProjectionTest, TheCameraGetsTheMatrixWhileEnabledAndItsOwnProjectionBack) {
  Player player;
  auto* go = GameObject::Create("Main Camera");
  auto* cam = go->AddComponent<Camera>();
  cam->setOrthographicSize(5);
  auto* op = go->AddComponent<ObliqueProjection>();
  EXPECT_TRUE(cam->orthographic());
  EXPECT_TRUE(cam->usesCustomProjection());
  Matrix4x4 want;
  // 45, 0.5 and 0 must match the component's default angle, depth scale and offset, since the test
  // sets none of them.
  ObliqueProjection::Matrix(5, cam->aspect(), cam->nearClipPlane(), cam->farClipPlane(), 45, 0.5f, 0, want);
  EXPECT_EQ(cam->projectionMatrix(), want);
  op->setEnabled(false);
  EXPECT_FALSE(cam->usesCustomProjection());
  EXPECT_FALSE(cam->orthographic()) << "a perspective camera before, a perspective camera again";

  // A camera of no size keeps its projection, with a warning.
  cam->setOrthographicSize(0);
  op->setEnabled(true);
  EXPECT_FALSE(cam->usesCustomProjection());
  EXPECT_EQ(Debug::CountOf("has no extent", LogLevel::Warning), 1u);
}
