// Idle float-and-pulse: seeded phase, the motion formula, the pulse rate, Stop and ResetState.
#include "toolkit/effects/FloatingItem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Checks the idle motion against its formula, recomputed here from the component's own _time, so
// the tests hold for whatever phase the random draw gives. Make places the object at (3, 4, 5)
// with scale 2 and applies the settings inside a staging scope, then the player advances _time by
// kDt a frame. The first test follows the float, Stop, ResetState and Play; the second measures
// the pulse rate with default settings.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kTau = 2 * Mathf::PI;

class FloatingItemTest : public ::testing::Test {
 protected:
  FloatingItem* Make(const std::function<void(FloatingItem*)>& setup) {
    StagingScope staging;
    auto* go = GameObject::Create("Insect");
    go->transform()->setLocalPosition({3, 4, 5});
    go->transform()->setLocalScale({2, 2, 2});
    auto* f = go->AddComponent<FloatingItem>();
    setup(f);
    return f;
  }
  Player player;
};

TEST_F(FloatingItemTest, SeededPhaseDrivesTheFloatAroundTheStart) {
  Random::InitState(2024);
  const float t0 = Random::Range(0.0f, kTau);
  // Seeding again replays the same sequence, so the component draws the very value just stored in
  // t0.
  Random::InitState(2024);
  FloatingItem* f = Make([](FloatingItem* i) {
    i->offset = {1, 2, 0.5f};
    i->floatingFrequency = {0.5f, 1, 2};
    i->scaleRangeMin = {0.5f, 0.5f, 0.5f};
    i->scaleRangeMax = {1.5f, 1.5f, 1.5f};
    i->playAwake = true;
  });
  EXPECT_FLOAT_EQ(f->_time, t0);
  EXPECT_TRUE(f->_animate);

  player.StepFrames(30, kDt);
  const float t = f->_time;
  EXPECT_NEAR(t, t0 + 0.5f, 1e-4f);
  // x follows a cosine, y and z a sine, each with its own frequency and reach around the start
  // position.
  const Vector3 expected = Vector3(3, 4, 5) + Vector3(std::cos(t * kTau * 0.5f) * 1, std::sin(t * kTau * 1) * 2,
                                                      std::sin(t * kTau * 2) * 0.5f);
  EXPECT_NEAR(glm::length(f->transform()->localPosition() - expected), 0, 1e-4f);
  // The scale range is 1 wide, so the sine is added unscaled to the minimum of 0.5; the starting
  // scale of 2 plays no part.
  EXPECT_NEAR(f->transform()->localScale().y, 0.5f + std::fabs(std::sin(2 * t * kTau)), 1e-4f);

  f->Stop();
  const Vector3 held = f->transform()->localPosition();
  player.StepFrames(20, kDt);
  EXPECT_EQ(f->transform()->localPosition(), held) << "Stop leaves it where it is";
  f->ResetState();
  EXPECT_EQ(f->transform()->localPosition(), Vector3(3, 4, 5));
  EXPECT_EQ(f->transform()->localScale(), Vector3(2, 2, 2));
  f->Play();
  player.StepFrames(1, kDt);
  EXPECT_NE(f->transform()->localPosition(), Vector3(3, 4, 5));
}

TEST_F(FloatingItemTest, DefaultScaleRangePulsesFourTimesASecond) {
  Random::InitState(7);
  FloatingItem* f = Make([](FloatingItem*) {});
  EXPECT_FALSE(f->_animate) << "playAwake is off by default";
  f->Play();
  std::vector<float> s;
  float worst = 0;
  for (int i = 0; i < 240; ++i) {
    player.Step(kDt);
    s.push_back(f->transform()->localScale().x);
    worst = std::max(worst, std::fabs(s.back() - std::fabs(std::sin(2 * f->_time * kTau))));
  }
  EXPECT_LT(worst, 1e-5f) << "from 0 to 1: |sin(2 x 2 pi t)|";
  std::vector<int> peaks;
  // Strict on the left and not on the right, so two equal samples at a top count as one peak.
  for (std::size_t i = 1; i + 1 < s.size(); ++i)
    if (s[i] > s[i - 1] && s[i] >= s[i + 1] && s[i] > 0.9f) peaks.push_back(static_cast<int>(i));
  // Four seconds hold 16 peaks, but one may fall on the first or last sample, which the loop
  // cannot judge.
  ASSERT_GE(peaks.size(), 15u);
  for (std::size_t i = 1; i < peaks.size(); ++i)
    EXPECT_NEAR(peaks[i] - peaks[i - 1], 15, 1) << "four peaks a second (every 15 frames)";
  EXPECT_EQ(f->transform()->localPosition(), Vector3(3, 4, 5)) << "no offset: no float";

  FloatingItem* flat = Make([](FloatingItem* i) { i->scaleFrequency = 0; });
  // A frequency of 0 has been replaced by 1 by the time Make returns.
  EXPECT_EQ(flat->scaleFrequency, 1.0f);
}

}  // namespace
