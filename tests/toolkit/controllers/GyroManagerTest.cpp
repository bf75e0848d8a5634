// Tilt classification from injected gravity, one reading per frame, with the 0.025 / 0.015 hysteresis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "toolkit/controllers/GyroManager.h"

using namespace engine;

namespace {

class GyroManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputInjector::SetGravity({0, 0, -1});
    gyro = GameObject::Create("Gyro")->AddComponent<GyroManager>();
    gyro->LandscapeTransToDefault.AddListener([this] { landscape.push_back("-"); });
    gyro->LandscapeTransToAdd.AddListener([this](int d) { landscape.push_back("add" + std::to_string(d)); });
    gyro->LandscapeTransToReduce.AddListener([this](int d) { landscape.push_back("reduce" + std::to_string(d)); });
    gyro->PortraitTransToDefault.AddListener([this] { portrait.push_back("-"); });
    gyro->PortraitTransToAdd.AddListener([this](int d) { portrait.push_back("add" + std::to_string(d)); });
    gyro->PortraitTransToReduce.AddListener([this](int d) { portrait.push_back("reduce" + std::to_string(d)); });
  }

  // One frame per reading.
  void Feed(const std::vector<Vector3>& readings) {
    for (const Vector3& g : readings) {
      InputInjector::SetGravity(g);
      player.Step(1.0f / 60.0f);
    }
  }
  void Clear() {
    landscape.clear();
    portrait.clear();
  }

  Player player;
  GyroManager* gyro = nullptr;
  std::vector<std::string> landscape, portrait;
};

TEST_F(GyroManagerTest, ADeviceLyingStillRaisesBothDefaultsEveryFrame) {
  Feed(std::vector<Vector3>(5, {0, 0, -1}));
  EXPECT_TRUE(Input::gyro().enabled());
  EXPECT_EQ(landscape, std::vector<std::string>(5, "-"));
  EXPECT_EQ(portrait, std::vector<std::string>(5, "-"));
}

TEST_F(GyroManagerTest, LandscapeTiltsStartAt0025AndGoOnWhileTheyChangeBy0015) {
  struct Row {
    float x, z;
    const char* action;
  };
  // Gravity x per frame; z tells which way the device faces.
  const Row rows[] = {
      {0.00f, -0.8f, "-"},
      {0.02f, -0.8f, "-"},       // 0.02 after rest: still
      {0.04f, -0.8f, "-"},
      {0.07f, -0.8f, "add1"},    // 0.03: a tilt, x grew with the device face up -> to the right
      {0.09f, -0.8f, "add1"},    // 0.02 after a reported tilt: reported
      {0.10f, -0.8f, "-"},       // 0.01: still
      {0.12f, -0.8f, "-"},       // 0.02 after rest again: still
      {0.065f, -0.8f, "reduce3"},  // x fell by 0.055 -> to the left; 0.055 x 60 = 3.3 -> 3
      {0.12f, 0.8f, "add3"},       // z changed sign upward (cz >= lz), x >= 0 -> to the right
      {0.175f, 0.8f, "reduce3"},   // both faces above 0, x grew -> to the left
      {0.10f, 0.8f, "add4"},     // both above 0, x fell -> to the right
      {-0.05f, -0.8f, "add9"},   // z fell through 0 (cz < lz), x <= 0 -> to the right
      {0.00f, -0.8f, "add3"},    // both below 0, x grew -> to the right
      {0.00f, -0.8f, "-"},
  };
  std::vector<Vector3> readings;
  std::vector<std::string> expected;
  for (const Row& r : rows) {
    readings.push_back({r.x, 0, r.z});
    expected.push_back(r.action);
  }
  Feed(readings);
  EXPECT_EQ(landscape, expected);
}

TEST_F(GyroManagerTest, PortraitComparesWithZeroOnItsFirstFrameThenFrameByFrame) {
  const std::vector<Vector3> readings = {
      {0, -0.5f, -0.8f},  // first frame: against zero, z below the zero of last -> up
      {0, -0.5f, -0.8f},
      {0, -0.53f, -0.8f},  // both below 0, y fell -> down
      {0, -0.51f, -0.8f},  // 0.02 after a tilt: reported, y grew -> up
      {0, -0.51f, 0.3f},   // still
      {0, -0.47f, 0.3f},   // both above 0, y grew -> down
      {0, -0.51f, -0.3f},  // z fell through 0 -> up
  };
  Feed(readings);
  EXPECT_EQ(portrait, (std::vector<std::string>{"add30", "-", "reduce1", "add1", "-", "reduce2", "add2"}));
  EXPECT_EQ(gyro->PortraitEGyroType, EGyroType::ToUp);
}

TEST_F(GyroManagerTest, EnablingTwiceChangesNothingAndDisablingStopsTheActions) {
  Feed({{0, 0, -1}, {0.05f, 0, -1}});
  ASSERT_EQ(gyro->LandscapeEGyroType, EGyroType::ToRight);
  gyro->SetGyroEnable(true);  // already on: the state stays
  EXPECT_EQ(gyro->LandscapeEGyroType, EGyroType::ToRight);
  EXPECT_EQ(gyro->LandscapeGyroDifference, 3);
  Feed({{0.07f, 0, -1}});  // 0.02: still reported, since the tilt was not reset
  EXPECT_EQ(landscape.back(), "add1");

  gyro->SetGyroEnable(false);
  EXPECT_FALSE(Input::gyro().enabled());
  Clear();
  Feed({{0.5f, 0, -1}, {-0.5f, 0, -1}});
  EXPECT_TRUE(landscape.empty());
  EXPECT_TRUE(portrait.empty());

  // Switched on again, landscape starts from the reading of that moment, portrait from zero.
  InputInjector::SetGravity({-0.5f, 0.2f, -1});
  gyro->SetGyroEnable(true);
  EXPECT_EQ(gyro->mLastLandscapeGyroValue, Vector2(-0.5f, -1));
  EXPECT_EQ(gyro->mLastPortraitGyroValue, Vector2(0, 0));
  Feed({{-0.5f, 0.2f, -1}});
  EXPECT_EQ(landscape, (std::vector<std::string>{"-"}));
  EXPECT_EQ(portrait, (std::vector<std::string>{"add12"}));
}

}  // namespace
