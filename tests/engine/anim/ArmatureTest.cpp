/*
 * Checks the playback rules of an Armature by stepping frames and comparing a journal of its
 * events. The fixture gives one component two animations, idle of 1 s and bloom of 0.5 s with a
 * count of 2, and its listeners write what they hear into the journal. A test calls Play, Stop,
 * Reset or setTimeScale, advances with Frames, then reads the journal and the state getters. The
 * expected times rest on a frame of 0.25 s, so four frames make one second.
 */
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/anim/Armature.h"

using namespace engine;
using animtest::AnimTest;

namespace {

class ArmatureTest : public AnimTest {
 protected:
  void SetUp() override {
    arm = GameObject::Create("flower")->AddComponent<Armature>();
    arm->AddAnimation("idle", 1.0f);
    arm->AddAnimation("bloom", 0.5f, 2);
    // These listeners are registered before a test adds its own, so the journal notes an event
    // before a test's handler reacts to it.
    arm->onStart.AddListener([this](const std::string& n) { journal.push_back("start " + n); });
    arm->onLoopComplete.AddListener([this](const std::string& n) { journal.push_back("loop " + n); });
    arm->onComplete.AddListener([this](const std::string& n) { journal.push_back("complete " + n); });
  }
  Armature* arm = nullptr;
  std::vector<std::string> journal;
};

TEST_F(ArmatureTest, PlayNTimesRaisesALoopEndPerPlayThenCompletes) {
  ASSERT_TRUE(arm->Play("bloom", 3));
  EXPECT_EQ(arm->lastAnimationName(), "bloom");
  EXPECT_TRUE(arm->isPlaying());
  Frames(1);
  EXPECT_EQ(journal, std::vector<std::string>{"start bloom"});
  Frames(1);  // 0.5 s: first play done
  EXPECT_EQ(journal.back(), "loop bloom");
  EXPECT_EQ(arm->currentPlayTimes(), 1);
  Frames(4);  // 1.5 s
  EXPECT_EQ(journal, (std::vector<std::string>{"start bloom", "loop bloom", "loop bloom", "loop bloom",
                                                "complete bloom"}));
  EXPECT_TRUE(arm->isCompleted());
  EXPECT_FALSE(arm->isPlaying());
  // A completed animation rests on its end, 0.5 s, and does not wrap back to 0.
  EXPECT_FLOAT_EQ(arm->currentTime(), 0.5f);
  Frames(4);
  EXPECT_EQ(journal.size(), 5u);  // nothing after the end
}

TEST_F(ArmatureTest, EndlessPlayNeverCompletesAndDefaultsComeFromTheData) {
  ASSERT_TRUE(arm->Play("", 0));  // the default animation: the first added
  EXPECT_EQ(arm->lastAnimationName(), "idle");
  Frames(20);  // 5 s of a 1 s animation
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "loop idle"), 5);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "complete idle"), 0);
  EXPECT_TRUE(arm->isPlaying());

  journal.clear();
  arm->Play("bloom");  // -1: the animation's own count, 2
  // Two plays of 0.5 s are over after four frames; the other four must add nothing to the journal.
  Frames(8);
  EXPECT_EQ(journal, (std::vector<std::string>{"start bloom", "loop bloom", "loop bloom", "complete bloom"}));

  arm->defaultAnimation = "bloom";
  EXPECT_EQ(arm->defaultAnimationName(), "bloom");
}

TEST_F(ArmatureTest, TimeScaleZeroHoldsTheCurrentFrame) {
  arm->Play("idle", 1);
  Frames(2);
  arm->setTimeScale(0.0f);
  Frames(8);
  EXPECT_FLOAT_EQ(arm->currentTime(), 0.5f);
  EXPECT_TRUE(arm->isPlaying());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "complete idle"), 0);
  // The clock stands at 0.5 s, and one frame at double speed adds 0.25 * 2 = 0.5 s, which lands
  // exactly on the 1 s end.
  arm->setTimeScale(2.0f);
  Frames(1);
  EXPECT_TRUE(arm->isCompleted());

  // A negative scale is stored as 0 and logged; the previous value 2 is not kept.
  arm->setTimeScale(-1.0f);
  EXPECT_EQ(arm->timeScale(), 0.0f);
  EXPECT_TRUE(Debug::Contains("time scale -1 is negative"));
}

TEST_F(ArmatureTest, StopResetAndUnknownNames) {
  arm->Play("idle");
  Frames(2);
  arm->Stop("bloom");  // not the one playing
  EXPECT_TRUE(arm->isPlaying());
  arm->Stop();
  EXPECT_FALSE(arm->isPlaying());
  EXPECT_FALSE(arm->isCompleted());
  // Eight frames are 2 s, enough for a loop event if the stop had not taken hold.
  Frames(8);
  EXPECT_FLOAT_EQ(arm->currentTime(), 0.5f);  // a stopped animation keeps its frame
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "loop idle"), 0);

  arm->Reset();
  EXPECT_EQ(arm->lastAnimationName(), "");
  EXPECT_EQ(arm->currentTime(), 0.0f);

  EXPECT_FALSE(arm->Play("wilt"));
  EXPECT_TRUE(Debug::Contains("no animation 'wilt' to play"));
  EXPECT_FALSE(arm->isPlaying());
}

TEST_F(ArmatureTest, HandlerThatReplaysStartsAFreshRun) {
  // The pattern of a page chaining animations: the end of one starts the next.
  arm->onComplete.AddListener([this](const std::string& n) {
    if (n == "bloom") arm->Play("idle", 1);
  });
  arm->Play("bloom", 1);
  // Bloom ends on the second frame and the handler calls Play from inside onComplete, so finishing
  // the old run must not mark the new one as completed.
  Frames(2);
  EXPECT_EQ(arm->lastAnimationName(), "idle");
  EXPECT_TRUE(arm->isPlaying());
  Frames(5);
  EXPECT_EQ(journal, (std::vector<std::string>{"start bloom", "loop bloom", "complete bloom", "start idle",
                                                "loop idle", "complete idle"}));
}

TEST_F(ArmatureTest, InactiveArmatureDoesNotAdvance) {
  arm->Play("idle");
  arm->gameObject()->SetActive(false);
  Frames(8);
  // Not even the start event is here: it is raised when a frame advances the animation, not by
  // Play itself.
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(arm->currentTime(), 0.0f);
}

}  // namespace
