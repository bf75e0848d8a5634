// Plays the lesson's player visit inside the test process too, so a failure shows the module's last lines.
#include <gtest/gtest.h>

#include <string>

#include "tests/content/VisitRunner.h"

namespace {

TEST(IronLessonVisit, PlaysTheWholeLessonToItsEndPadAndRetries) {
  std::string out;
  EXPECT_EQ(content_test::PlayVisit("lessons/iron_making/IronLesson_full.visit", out), 0) << out;
}

}  // namespace
