// Plays the page's player visits inside the test process too, so a failure shows the module's last lines.
#include <gtest/gtest.h>

#include <string>

#include "tests/content/VisitRunner.h"

namespace {

TEST(FlowerClockVisit, PlaysFromTheRoadThroughTwelveFlowersToTheEndPanelAndAgain) {
  std::string out;
  EXPECT_EQ(content_test::PlayVisit("pages/flower_clock/FlowerClock_full.visit", out), 0) << out;
}

TEST(FlowerClockVisit, ALostPictureUndoesTheFlowerInProgressDuringTheBloomTheWaitAndACard) {
  std::string out;
  EXPECT_EQ(content_test::PlayVisit("pages/flower_clock/FlowerClock_lost.visit", out), 0) << out;
}

}  // namespace
