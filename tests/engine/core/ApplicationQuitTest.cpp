// A quit request is recorded and handed to the player's handler; it does not end the process.
#include <gtest/gtest.h>

#include "engine/core/Application.h"

TEST(ApplicationQuitTest, RequestsAreCountedAndReportedAndTheProcessGoesOn) {
  auto saved = engine::Application::s;
  int reported = 0;
  engine::Application::s.onQuit = [&] { ++reported; };
  engine::Application::Quit();
  engine::Application::Quit();
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_EQ(engine::Application::quitRequests(), 2);
  EXPECT_EQ(reported, 2);
  engine::Application::s = saved;
}
