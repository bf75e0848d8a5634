// Frame-rate overlay: measurement over real-time intervals, the T toggle and the screen-mode keys.
#include "framework/debug/ShowFPS.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/util/Format.h"

using namespace engine;
using TavoGame::ShowFPS;

namespace {

class ShowFPSTest : public ::testing::Test {
 protected:
  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }
  // Steps a frame after the press and another after the release, so the next tap counts as a new
  // press.
  void Tap(const char* key) {
    InputInjector::KeyDown(key);
    Frame();
    InputInjector::KeyUp(key);
    Frame();
  }
  Player player;
  // Declared after the player because members are built in order, and the object needs a living
  // player.
  ShowFPS* fps = GameObject::Create("FPS")->AddComponent<ShowFPS>();
};

TEST_F(ShowFPSTest, LabelShowsTheRateRefreshedTwiceASecondOnceToggledOn) {
  // 40 frames at 1/60 s are about 0.67 s, longer than one 0.5 s interval, so a rate has been
  // measured before the label is shown.
  Frame(40);
  EXPECT_FALSE(fps->drawnLabel()) << "hidden until T";
  Tap("t");
  ASSERT_TRUE(fps->drawnLabel());
  const auto& label = *fps->drawnLabel();
  EXPECT_EQ(label.position, (Rect{0, 0, 300, 300}));
  EXPECT_EQ(label.style.fontSize, 20);
  EXPECT_EQ(label.style.textColor, Color::red());
  EXPECT_EQ(label.text, "FPS:" + ToString(fps->f_Fps, "F2"));
  EXPECT_NEAR(fps->f_Fps, 60, 2.5f);

  // One new value per interval of 0.5 s.
  int changes = 0;
  float last = fps->f_LastInterval;
  for (int i = 0; i < 120; ++i) {
    Frame();
    if (fps->f_LastInterval != last) ++changes, last = fps->f_LastInterval;
  }
  // 120 frames last 2 s, and 2 / 0.5 gives four refreshes.
  EXPECT_EQ(changes, 4);
  EXPECT_NEAR(fps->f_Fps, 60, 2.5f);
  // Compares only the whole number, leaving the two decimals free to vary.
  EXPECT_EQ(fps->drawnLabel()->text.substr(0, 6), "FPS:60");

  Tap("t");
  EXPECT_FALSE(fps->drawnLabel()) << "T twice hides it again";
  EXPECT_EQ(fps->flag, 0);
}

TEST_F(ShowFPSTest, LeftAltSpaceSwitchesBetweenFullScreenAndAWindow) {
  const bool startedFull = Screen::fullScreen();
  // Stays held across both taps; each space press then switches the mode.
  InputInjector::KeyDown("left alt");
  Frame();
  Tap("space");
  EXPECT_NE(Screen::fullScreen(), startedFull);
  if (startedFull) {
    EXPECT_EQ(Screen::width(), 960);
    EXPECT_EQ(Screen::height(), 540);
  }
  Tap("space");
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1082);
  InputInjector::KeyUp("left alt");
  Frame();
  // With left alt released, the same key must leave full screen as it was.
  Tap("space");
  EXPECT_TRUE(Screen::fullScreen()) << "space alone does nothing";
}

}  // namespace
