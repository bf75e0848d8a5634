// One call per tilt from the gyroscope detector's per-frame reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "toolkit/controllers/GyroManager.h"
#include "toolkit/controllers/TiltSteps.h"

using namespace engine;

namespace {

// Feeds a scripted row of gravity x values to a real GyroManager, one per frame, and records what
// the tiltsteps listener makes of its per-frame reports. SetUp subscribes the two callbacks, Feed
// plays the readings, and both push into steps, which the tests compare. A run of reports in one
// direction must give one entry carrying the size of the first report; a still frame or a change
// of direction ends the run.
class TiltStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputInjector::SetGravity({0, 0, -1});
    owner = GameObject::Create("Owner");
    gyro = owner->AddComponent<GyroManager>();
    tiltsteps::Listen(
        gyro, owner, [this](int d) { steps.push_back("add" + std::to_string(d)); },
        [this](int d) { steps.push_back("reduce" + std::to_string(d)); });
  }
  // One frame per gravity x (device face up).
  void Feed(const std::vector<float>& xs) {
    for (float x : xs) {
      InputInjector::SetGravity({x, 0, -0.9f});
      player.Step(1.0f / 60.0f);
      x_ = x;
    }
  }
  // Back to level too slowly to count as a tilt, then at rest.
  void Rest() {
    while (x_ != 0) Feed({x_ > 0 ? std::max(0.0f, x_ - 0.02f) : std::min(0.0f, x_ + 0.02f)});
    // The level frames end the current run, so the next case starts from rest.
    Feed({0, 0});
  }
  float x_ = 0;
  std::vector<std::string> steps;
  GameObject* owner = nullptr;
  GyroManager* gyro = nullptr;
  // Declared last and so destroyed first, while steps, which the callbacks write to, still exists.
  Player player;
};

TEST_F(TiltStepsTest, EachRunOfReportsInOneDirectionIsOneStep) {
  struct Case {
    const char* what;
    std::vector<float> xs;
    std::vector<std::string> steps;
  };
  // The number is the first change times 60: 0.1 x 60 = 6, and the later frames of that run add
  // nothing.
  const std::vector<Case> cases = {
      {"a tilt over five frames", {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f}, {"add6"}},
      {"a tilt and back", {0, 0.1f, 0.2f, 0.2f, 0.1f, 0.0f, 0.0f}, {"add6", "reduce6"}},
      {"a turn the other way without a pause", {0, 0.1f, 0.2f, 0.1f, 0.0f}, {"add6", "reduce6"}},
      {"two tilts the same way with a pause between", {0, 0.1f, 0.1f, 0.2f, 0.2f}, {"add6", "add6"}},
      {"a slow drift is no tilt", {0, 0.02f, 0.04f, 0.06f, 0.08f}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rest();
    steps.clear();
    Feed(c.xs);
    EXPECT_EQ(steps, c.steps);
  }
}

TEST_F(TiltStepsTest, NothingRunsOnceTheOwnerIsGone) {
  GameObject* gone = GameObject::Create("Gone");
  std::vector<std::string> late;
  tiltsteps::Listen(gyro, gone, [&late](int) { late.push_back("add"); }, [&late](int) { late.push_back("reduce"); });
  tiltsteps::Listen(nullptr, gone, [](int) {}, [](int) {});  // no detector: nothing to listen to
  Object::DestroyImmediate(gone);
  // The fixture's own listener shares this detector, so its add6 and reduce12 (0.2 x 60) prove
  // that reports were raised while late stayed empty.
  Feed({0, 0.1f, 0.2f, 0.0f});
  EXPECT_TRUE(late.empty());
  EXPECT_EQ(steps, (std::vector<std::string>{"add6", "reduce12"}));
}

}  // namespace
