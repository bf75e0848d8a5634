#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using engine::tw::Ease;
using engine::tw::Evaluate;

namespace {

struct EaseCase {
  Ease ease;
  float at25, at75;  // expected at t = 0.25 and 0.75, from the standard formulas (overshoot 1.70158)
};

// Values computed independently from Penner's equations (elastic with amplitude 1.70158, period 0.3/0.45).
const EaseCase kCases[] = {
    {Ease::InSine, 0.07612047f, 0.6173166f},      {Ease::OutSine, 0.3826834f, 0.9238795f},
    {Ease::InOutSine, 0.1464466f, 0.8535534f},    {Ease::InQuad, 0.0625f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.9375f},            {Ease::InOutQuad, 0.125f, 0.875f},
    {Ease::InCubic, 0.015625f, 0.421875f},        {Ease::OutCubic, 0.578125f, 0.984375f},
    {Ease::InOutCubic, 0.0625f, 0.9375f},         {Ease::InQuart, 0.00390625f, 0.3164062f},
    {Ease::OutQuart, 0.6835938f, 0.9960938f},     {Ease::InOutQuart, 0.03125f, 0.96875f},
    {Ease::InQuint, 0.0009765625f, 0.2373047f},   {Ease::OutQuint, 0.7626953f, 0.9990234f},
    {Ease::InOutQuint, 0.015625f, 0.984375f},     {Ease::InExpo, 0.005524272f, 0.1767767f},
    {Ease::OutExpo, 0.8232233f, 0.9944757f},      {Ease::InOutExpo, 0.015625f, 0.984375f},
    {Ease::InCirc, 0.03175416f, 0.3385622f},      {Ease::OutCirc, 0.6614378f, 0.9682458f},
    {Ease::InOutCirc, 0.0669873f, 0.9330127f},    {Ease::InBack, -0.06413656f, 0.1825903f},
    {Ease::OutBack, 0.8174097f, 1.064137f},       {Ease::InOutBack, -0.09968184f, 1.099682f},
    {Ease::InElastic, -0.005524272f, -0.1223789f}, {Ease::OutElastic, 0.7008444f, 1.005524f},
    {Ease::InOutElastic, 0.02579667f, 1.001858f}, {Ease::InBounce, 0.02734375f, 0.5273438f},
    {Ease::OutBounce, 0.4726562f, 0.9726562f},    {Ease::InOutBounce, 0.1171875f, 0.8828125f},
};

TEST(EaseTest, PennerEasesMatchTheStandardFormulas) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(engine::tw::EaseName(c.ease)));
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.at25, 2e-6f);
    EXPECT_NEAR(Evaluate(c.ease, 0.75f), c.at75, 2e-6f);
    EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
  // Time outside 0..1 is clamped.
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 1.5f), 1.0f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, -0.5f), 0.0f);
}

TEST(EaseTest, OvershootAmplitudeAndPeriodShapeBackAndElastic) {
  // Back without overshoot is a plain cubic; elastic with amplitude 1 and period 0.3 is the textbook curve.
  EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
  EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.25f, 1.0f, 0.3f), 0.9116117f, 1e-6f);
  // An amplitude below 1 is raised to 1.
  EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.25f, 0.5f, 0.3f), 0.9116117f, 1e-6f);
  // A longer period swings less often.
  EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.4f, 1.0f, 1.0f), 1.0505636f, 1e-6f);
}

TEST(EaseTest, FlashCountsLegsAndWeightsThemByPeriod) {
  struct FlashCase {
    Ease ease;
    float count, period, t, expected;
  };
  const FlashCase cases[] = {
      {Ease::Flash, 2, 0, 0.25f, 0.5f},   {Ease::Flash, 2, 0, 0.5f, 1.0f},
      {Ease::Flash, 2, 0, 0.75f, 0.5f},   {Ease::Flash, 2, 0, 1.0f, 0.0f},   // even: back at the start
      {Ease::Flash, 3, 0, 1.0f, 1.0f},    {Ease::Flash, 3, 0, 0.5f, 0.5f},   // odd: ends at the end
      {Ease::InFlash, 2, 0, 0.25f, 0.25f}, {Ease::OutFlash, 2, 0, 0.25f, 0.75f},
      {Ease::InOutFlash, 2, 0, 0.125f, 0.125f}, {Ease::InOutFlash, 2, 0, 0.25f, 0.5f},
      {Ease::InFlash, 2, 0, 0.75f, 0.75f},  // a falling leg eases in: slow to leave the top
      // Period 1 flattens the flashing toward the final value, -1 grows it from nothing.
      {Ease::Flash, 2, 1, 0.5f, 0.5f},    {Ease::Flash, 3, -1, 1.0f / 3, 1.0f / 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(engine::tw::EaseName(c.ease)) + " t=" + std::to_string(c.t));
    EXPECT_NEAR(Evaluate(c.ease, c.t, c.count, c.period), c.expected, 1e-5f);
  }
  // Default settings (overshoot 1.70158): the second leg is cut short, ending 29.8 % of the way.
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f), 1 - 0.70158f, 1e-5f);
}

}  // namespace
