/*
 * Checks how a SequencePlayer moves its clock, applies tracks, fires markers and raises its
 * played, paused and stopped events. The fixture builds an inactive object, so each test can set
 * the wrap mode, update mode or playOnAwake before activating it. Events and markers go into one
 * journal, which shows their order relative to each other, while the track's times go into a
 * separate list. Frames advances the clock by 0.25 s a frame, except in manual mode, where setTime
 * does so.
 */
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/anim/SequencePlayer.h"

using namespace engine;
using animtest::AnimTest;

namespace {

// A two-second sequence with markers at 0, 1 and 2 s and one track that records the times it is applied at.
class SeqPlayerTest : public AnimTest {
 protected:
  void SetUp() override {
    go = GameObject::Create("timeline");
    // The object stays inactive during setup because enabling it is what triggers playOnAwake; the
    // settings must be in place by then.
    go->SetActive(false);
    seq = go->AddComponent<SequencePlayer>();
    seq->duration = 2.0;
    seq->playOnAwake = false;
    for (double t : {0.0, 1.0, 2.0})
      seq->AddMarker(t, [this, t] { journal.push_back("mark " + std::to_string(int(t))); });
    // The track stores the time it is given, so the last entry of applied tells which pose was
    // evaluated last.
    seq->AddTrack("pose", [this](double t) { applied.push_back(t); });
    seq->stopped.AddListener([this](SequencePlayer*) { journal.push_back("stopped"); });
    seq->played.AddListener([this](SequencePlayer*) { journal.push_back("played"); });
    seq->paused.AddListener([this](SequencePlayer*) { journal.push_back("paused"); });
  }
  GameObject* go = nullptr;
  SequencePlayer* seq = nullptr;
  std::vector<std::string> journal;
  std::vector<double> applied;
};

TEST_F(SeqPlayerTest, WrapNoneStopsAtTheEndRaisesStoppedAndRewinds) {
  seq->extrapolationMode = SequenceWrapMode::None;
  go->SetActive(true);
  seq->Play();
  EXPECT_EQ(seq->state(), SequenceState::Playing);
  Frames(4);
  EXPECT_DOUBLE_EQ(seq->time(), 1.0);
  // The eighth frame reaches 2.0 s. The final marker fires before the stopped event, and after
  // that the clock goes back to 0.
  Frames(4);
  EXPECT_EQ(journal, (std::vector<std::string>{"played", "mark 0", "mark 1", "mark 2", "stopped"}));
  EXPECT_EQ(seq->state(), SequenceState::Paused);
  EXPECT_EQ(seq->time(), 0.0);
  EXPECT_DOUBLE_EQ(applied.back(), 2.0);  // the last frame was applied before stopping
  Frames(4);
  EXPECT_EQ(journal.size(), 5u);
}

TEST_F(SeqPlayerTest, HoldStaysPlayingOnTheLastFrameAndLoopStartsOver) {
  go->SetActive(true);
  seq->Play();
  // Twelve frames are 3 s, one more than the sequence has. The clock is held at 2.0, and the
  // marker there must not fire again on each held frame.
  Frames(12);
  EXPECT_TRUE(seq->isPlaying());
  EXPECT_DOUBLE_EQ(seq->time(), 2.0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "stopped"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "mark 2"), 1);

  seq->Stop();
  // Cleared after Stop, so that the stopped event of the first run does not show up in the second.
  journal.clear();
  seq->extrapolationMode = SequenceWrapMode::Loop;
  seq->Play();
  // 2.5 s wraps to 0.5 s, and the marker at 0 fires a second time because the new pass starts on
  // it.
  Frames(10);  // 2.5 s
  EXPECT_DOUBLE_EQ(seq->time(), 0.5);
  EXPECT_EQ(journal, (std::vector<std::string>{"played", "mark 0", "mark 1", "mark 2", "mark 0"}));
}

TEST_F(SeqPlayerTest, ManualModeMovesOnlyWhenTheTimeIsSet) {
  seq->timeUpdateMode = SequenceUpdateMode::Manual;
  seq->extrapolationMode = SequenceWrapMode::None;
  go->SetActive(true);
  seq->Play();
  Frames(8);
  EXPECT_EQ(seq->time(), 0.0);
  EXPECT_EQ(journal, (std::vector<std::string>{"played", "mark 0"}));
  // The jump from 0 to 1.5 passes the marker at 1, which fires although the clock never rested on
  // it.
  seq->setTime(1.5);
  Frames(1);
  EXPECT_DOUBLE_EQ(seq->time(), 1.5);
  EXPECT_EQ(journal.back(), "mark 1");
  seq->setTime(2.0);
  seq->Evaluate();  // at once, without waiting for the frame
  EXPECT_EQ(journal.back(), "stopped");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "mark 2"), 1);
}

TEST_F(SeqPlayerTest, PauseResumeStopAndRewindWithEvaluate) {
  go->SetActive(true);
  seq->Play();
  Frames(2);
  seq->Pause();
  Frames(4);
  EXPECT_DOUBLE_EQ(seq->time(), 0.5);
  EXPECT_EQ(seq->state(), SequenceState::Paused);
  seq->Resume();
  Frames(2);
  EXPECT_DOUBLE_EQ(seq->time(), 1.0);
  seq->Stop();
  // Resume raises played again but does not repeat the marker at 0. The marker at 1 fires on
  // arrival at exactly 1.0 s.
  EXPECT_EQ(journal, (std::vector<std::string>{"played", "mark 0", "paused", "played", "mark 1", "stopped"}));
  seq->Stop();  // already stopped: no second event
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "stopped"), 1);

  // Rewinding a stopped sequence: time 0 and evaluate puts the tracks back at the start.
  seq->setTime(1.25);
  seq->Evaluate();
  EXPECT_DOUBLE_EQ(applied.back(), 1.25);
  seq->setTime(0);
  seq->Evaluate();
  EXPECT_DOUBLE_EQ(applied.back(), 0.0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "mark 1"), 1);  // evaluation when stopped fires no marker
}

TEST_F(SeqPlayerTest, PlayOnAwakePlaysOnEveryEnableAndDeactivationStopsQuietly) {
  seq->playOnAwake = true;
  seq->timeUpdateMode = SequenceUpdateMode::UnscaledGameTime;
  go->SetActive(true);
  EXPECT_TRUE(seq->isPlaying());
  // With the game's scale at 0, two unscaled frames still add 0.5 s. The scale is global, so it is
  // put back to 1 afterwards.
  Time::setTimeScale(0.0f);
  Frames(2);
  Time::setTimeScale(1.0f);
  EXPECT_DOUBLE_EQ(seq->time(), 0.5);
  // Deactivation rewinds to 0 without a stopped event, unlike a call to Stop.
  go->SetActive(false);
  EXPECT_FALSE(seq->isPlaying());
  EXPECT_EQ(seq->time(), 0.0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "stopped"), 0);
  go->SetActive(true);
  EXPECT_TRUE(seq->isPlaying());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "played"), 2);
}

TEST_F(SeqPlayerTest, MarkerThatStopsThePlayerEndsTheFrameCleanly) {
  seq->AddMarker(0.5, [this] { seq->Stop(); }, "halt");
  seq->AddMarker(0.75, [this] { journal.push_back("too late"); });
  go->SetActive(true);
  seq->Play();
  // Four frames would reach 1.0 s, but the marker at 0.5 stops the player from within its own
  // update. Neither the marker at 0.75 nor the one at 1 may follow.
  Frames(4);
  EXPECT_FALSE(seq->isPlaying());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "too late"), 0);
  EXPECT_EQ(journal.back(), "stopped");
}

}  // namespace
