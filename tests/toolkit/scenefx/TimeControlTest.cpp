// The debug keys: Alt with a digit sets the time scale, a digit alone does nothing, and Escape asks the
// module to quit once per press, which the host app's player reports while the process goes on.
#include "toolkit/scenefx/TimeControl.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

class TimeControlTest : public ::testing::Test {
 protected:
  TimeControlTest() {
    saved = Application::s;
    GameObject::Create("Debug")->AddComponent<TimeControl>();
  }
  ~TimeControlTest() override {
    Time::setTimeScale(1);
    Application::s = saved;
  }
  void Press(std::vector<std::string> keys) {
    for (auto& k : keys) InputInjector::KeyDown(k);
    player.StepFrames(2);
    for (auto& k : keys) InputInjector::KeyUp(k);
    player.StepFrames(2);
  }
  Application::Settings saved;
  Player player;
};

TEST_F(TimeControlTest, AltAndADigitSetTheTimeScale) {
  struct Case {
    std::vector<std::string> keys;
    float scale;
  } cases[] = {
      {{"left alt", "3"}, 3}, {{"3"}, 3}, {{"right alt", "9"}, 9}, {{"left alt", "1"}, 1},
      {{"left alt"}, 1},      {{"left alt", "0"}, 1}, {{"left alt", "7"}, 7},
  };
  for (const auto& c : cases) {
    Press(c.keys);
    EXPECT_EQ(Time::timeScale(), c.scale) << c.keys.back();
  }
  EXPECT_FALSE(Application::quitRequested());
}

TEST_F(TimeControlTest, EscapeAsksToQuitOncePerPressAndTheRunGoesOn) {
  int reported = 0;
  Application::s.onQuit = [&] { ++reported; };
  InputInjector::KeyDown("escape");
  player.StepFrames(10);  // held
  EXPECT_EQ(reported, 1);
  InputInjector::KeyUp("escape");
  player.StepFrames(2);
  Press({"escape"});
  EXPECT_EQ(reported, 2);
  EXPECT_EQ(Application::quitRequests(), 2);
  player.StepFrames(5);  // still running
}

}  // namespace
