// Keyframed curves: flat-tangent keys, tangents, wrap modes and the empty curve.
#include "engine/anim/AnimationCurve.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(AnimationCurveTest, FlatKeysEaseBetweenValuesAndHoldOutsideTheKeys) {
  AnimationCurve c{{0, 0}, {0.5f, 2}, {1, 0}};
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 2);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 1);      // half way with flat tangents
  EXPECT_NEAR(c.Evaluate(0.125f), 0.3125f, 1e-5f);  // 3s² − 2s³ at s = 0.25
  EXPECT_FLOAT_EQ(c.Evaluate(-3), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(7), 0);
  c.postWrapMode = WrapMode::Loop;
  EXPECT_NEAR(c.Evaluate(1.5f), 2, 1e-5f);
  c.postWrapMode = WrapMode::PingPong;
  EXPECT_NEAR(c.Evaluate(1.25f), c.Evaluate(0.75f), 1e-5f);
}

TEST(AnimationCurveTest, TangentsShapeTheSegmentAndKeysStaySorted) {
  AnimationCurve line{{1, 1, 1, 1}, {0, 0, 1, 1}};  // given out of order
  EXPECT_FLOAT_EQ(line[0].time, 0);
  for (float t : {0.1f, 0.4f, 0.9f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-5f);
  line.MoveKey(1, {1, 3, 1, 1});
  EXPECT_GT(line.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.3f), 0);
  EXPECT_FLOAT_EQ((AnimationCurve{{2, 5}}).Evaluate(-1), 5);
}
