// The hearing game's controller on its own scene: the stage locks, the ear stage, and the tone game's
// rules (hits, misses, the clamped score, the two-bar timer, the accuracy) with its replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "lessons/hearing_game/HearingGame.h"
#include "lessons/hearing_game/Logic_Game32.h"
#include "tests/lessons/LessonSceneTest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Plays the hearing game through its buttons and public methods and checks the locks, the ear
// stage and the tone game. The tone tests start with StartToneGame, which unlocks the stages in
// order and closes the opening pop so that the game runs. They then fix the drop speed and place
// tones with ToneAt, so that heights, hits and misses are exact and not left to the random
// spawning. Score and counters change at once, while labels and destroyed tones are read after a
// further frame.
class HearingGameTest : public lesson_test::LessonSceneTest<Logic_Game32> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLesson(RegisterHearingGame, hearing_game::kSceneName, lesson_test::Audio::First));
    // Reached only after a successful load; a fatal failure leaves SetUp earlier, and GoogleTest
    // then skips the test body.
    game = lesson;
  }
  // Needs all parents active too, so a stage's content reads as off while the stage is hidden.
  bool On(const Handle<GameObject>& g) { return g && g->activeInHierarchy(); }
  bool Locked(int i) { return game->_chooseLocks[i]->activeSelf(); }
  // The type is qualified because this method's own name hides it inside the class.
  std::string Text(const Handle<engine::Text>& t) { return t->text(); }

  // Into the tone game, with no tone yet.
  void StartToneGame() {
    // Leaving stage 0 unlocks stage 1 and leaving stage 1 unlocks stage 2, so neither visit can be
    // dropped.
    game->startBtn->Press();
    game->ChooseStage(0);
    game->BackChoose();
    game->ChooseStage(1);
    game->BackChoose();
    game->ChooseStage(2);
    game->stage2PopClose->Press();
    ASSERT_TRUE(game->Running());
  }
  // A tone of `lane` at local height `y`, as SpawnTone places it but lower.
  RectTransform* ToneAt(int lane, float y) {
    // SpawnTone picks the lane itself, so tones are spawned until one has the wanted lane. After
    // 200 misses the result is null.
    for (int tries = 0; tries < 200; ++tries) {
      game->SpawnTone();
      RectTransform* t = game->tones.back().get();
      if (t->gameObject()->name() == "tone" + std::to_string(lane)) {
        // Keeps the x that SpawnTone gave it and replaces just the height.
        t->setLocalPosition({t->localPosition().x, y, 0});
        return t;
      }
      // A tone of the wrong lane is undone completely: its object, its list entry and its count.
      // Otherwise it would be hit, missed or counted in the accuracy.
      Object::DestroyImmediate(t->gameObject());
      game->tones.pop_back();
      game->_totalNum -= 1;
    }
    return nullptr;
  }
  int LiveTones() {
    int n = 0;
    // Searches the scene and not the game's list, inactive objects included, so a tone taken off
    // the list but never destroyed still shows up.
    for (auto* t : game->tuneRect->gameObject()->GetComponentsInChildren<RectTransform>(true))
      n += t->gameObject()->name().size() == 5 && t->gameObject()->name().rfind("tone", 0) == 0;  // tone0..tone3
    return n;
  }

  Logic_Game32* game = nullptr;
};

TEST_F(HearingGameTest, StageLocksOpenOneAfterAnotherAndALockedStageOnlyClicks) {
  EXPECT_TRUE(On(game->startPad));
  EXPECT_EQ(titles, (std::vector<bool>{true}));
  game->startBtn->Press();
  EXPECT_TRUE(On(game->choosePad));
  EXPECT_FALSE(Locked(0));
  EXPECT_TRUE(Locked(1));
  EXPECT_TRUE(Locked(2));

  game->stageBtns[2]->Press();
  EXPECT_TRUE(On(game->choosePad));
  EXPECT_FALSE(On(game->stages[2]));

  // Back from stage 0 opens stage 1 only; back from stage 1 opens stage 2; locks never close again.
  game->stageBtns[0]->Press();
  EXPECT_FALSE(On(game->choosePad));
  EXPECT_TRUE(On(game->stages[0]));
  game->backToChoose->Press();
  EXPECT_FALSE(Locked(1));
  EXPECT_TRUE(Locked(2));
  // Read through its own flag, since the question is whether the stage was switched off, not
  // whether it can be seen.
  EXPECT_TRUE(game->stages[0]->activeSelf());  // stays under the chooser
  game->stageBtns[1]->Press();
  EXPECT_FALSE(game->stages[0]->activeSelf());
  game->backToChoose->Press();
  EXPECT_FALSE(Locked(2));
  // Going through stage 0 a second time must not close stage 2, which was opened in between.
  game->stageBtns[0]->Press();
  game->backToChoose->Press();
  EXPECT_FALSE(Locked(1));
  EXPECT_FALSE(Locked(2));
}

TEST_F(HearingGameTest, TheEarStageShowsItsHotSpotsInOrderAndGoesOnOnceEveryToggleWasOpened) {
  game->startBtn->Press();
  game->stageBtns[0]->Press();
  auto shown = [&](const std::vector<Handle<Button>>& list) {
    std::vector<bool> on;
    for (auto& b : list) on.push_back(b->gameObject()->activeSelf());
    return on;
  };
  EXPECT_EQ(shown(game->hotspots), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(game->edSend->gameObject()->activeSelf());
  // Each press hides its own hot spot and uncovers the next, so the loop depends on this order;
  // the button to go on appears after the third.
  for (int i = 0; i < 3; ++i) {
    game->hotspots[i]->Press();
    EXPECT_TRUE(game->hotspotPops[i]->activeSelf());
  }
  EXPECT_EQ(shown(game->hotspots), (std::vector<bool>{false, false, false}));
  ASSERT_TRUE(game->edSend->gameObject()->activeSelf());
  game->edSend->Press();
  for (auto& p : game->hotspotPops) EXPECT_FALSE(p->activeSelf());
  EXPECT_TRUE(game->erduo_cs->activeSelf());
  game->edNext->Press();
  EXPECT_EQ(game->_currentStep, 1);
  EXPECT_TRUE(On(game->Stage0Steps[1]));
  EXPECT_FALSE(On(game->Stage0Steps[0]));

  // The toggles are a group: turning one on turns the last off, which does not count against it.
  game->infoToggles[0]->setIsOn(true);
  game->infoToggles[2]->setIsOn(true);
  EXPECT_FALSE(game->infoToggles[0]->isOn());
  // Toggles 0 and 2 have been opened and 1 has not. Progress is kept in _infoToggles, because the
  // group leaves just one toggle on at a time.
  EXPECT_FALSE(game->infoNext->gameObject()->activeSelf());
  game->infoToggles[1]->setIsOn(true);
  ASSERT_TRUE(game->infoNext->gameObject()->activeSelf());
  game->infoNext->Press();
  EXPECT_TRUE(On(game->Stage0Steps[2]));

  // Entering the stage again starts it over.
  game->backToChoose->Press();
  game->stageBtns[0]->Press();
  EXPECT_TRUE(On(game->Stage0Steps[0]));
  EXPECT_EQ(shown(game->hotspots), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(game->erduo_cs->activeSelf());
  EXPECT_FALSE(game->infoNext->gameObject()->activeSelf());
  EXPECT_EQ(game->_infoToggles, (std::vector<bool>{false, false, false}));
}

TEST_F(HearingGameTest, OneTapScoresEveryToneOfItsLaneOnTheHitLineAndNothingElse) {
  StartToneGame();
  // With no speed the tones stay at the heights given below, whatever frames are stepped.
  game->dropSpeed = 0;
  RectTransform* a = ToneAt(1, Logic_Game32::kHitLineY + 20);
  RectTransform* b = ToneAt(1, Logic_Game32::kHitLineY - 10);
  RectTransform* high = ToneAt(1, Logic_Game32::kHitLineY + 40);  // half its height is 30: not on the line
  RectTransform* other = ToneAt(2, Logic_Game32::kHitLineY);
  ASSERT_TRUE(a && b && high && other);
  game->audioBtns[3]->Press();  // an empty lane: costs nothing
  EXPECT_EQ(game->score, 0);
  game->audioBtns[1]->Press();
  // Two hits at 300 each: offsets of +20 and -10 lie within 30 of the line, +40 does not.
  EXPECT_EQ(game->score, 600);
  EXPECT_EQ(game->_rightNum, 2);
  // The high tone and the one in lane 2 are left.
  EXPECT_EQ(game->tones.size(), 2u);
  EXPECT_EQ(game->shengboMaterial->GetColor("_TintColor"), game->colors[1]);
  Frame();
  EXPECT_EQ(Text(game->stage2Score), "600");
  EXPECT_EQ(LiveTones(), 2);
}

TEST_F(HearingGameTest, AMissCosts150AndTheScoreNeverShowsBelowZero) {
  StartToneGame();
  game->dropSpeed = 0;
  // 100 less 150 would be -50, so this start brings the clamp into play.
  game->score = 100;
  ToneAt(0, -Logic_Game32::kHitLineY);
  ToneAt(0, -1000);  // below the field's bottom edge less 20
  Frame();
  EXPECT_EQ(game->score, 0);
  EXPECT_EQ(Text(game->stage2Score), "0");
  EXPECT_EQ(game->tones.size(), 1u);
  ToneAt(2, Logic_Game32::kHitLineY);
  game->audioBtns[2]->Press();
  Frame();
  // 300 and not 250: the clamp changed the stored score, so the next hit counts from 0 and not
  // from -50.
  EXPECT_EQ(Text(game->stage2Score), "300");
}

TEST_F(HearingGameTest, TheTwoTimerBarsShareTwentySegmentsTheOddOneOnTheFirst) {
  StartToneGame();
  struct Case {
    float left;
    float bar1, bar2;
    std::string middle, seconds;
  };
  // Each bar holds ten segments of 43. With 33.5 s left, 33.5 / 60 * 20 is 11.17, cut to 11: six
  // on the first bar (258) and five on the second (215). At 2.9 s the result is 0.97, which shows
  // no segment. The seconds are cut the same way.
  const Case cases[] = {
      {60, 430, 430, "1 : 0", "60 s"},   {33.5f, 258, 215, "0 : 33", "33 s"}, {31, 215, 215, "0 : 31", "31 s"},
      {30, 215, 215, "0 : 30", "30 s"},  {2.9f, 0, 0, "0 : 2", "2 s"},        {0.2f, 0, 0, "0 : 0", "0 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    // Set along with the fraction so that bars and texts describe the same moment.
    game->leftSec = c.left;
    game->SetProgress(c.left / game->totalSec);
    EXPECT_FLOAT_EQ(game->stage2Progress->sizeDelta().x, c.bar1);
    EXPECT_FLOAT_EQ(game->stage2Progress2->sizeDelta().x, c.bar2);
    EXPECT_EQ(Text(game->stage2MiddleTime), c.middle);
    EXPECT_EQ(Text(game->stage2Time), c.seconds);
  }
}

TEST_F(HearingGameTest, AccuracyCountsOnlyTonesHitOrFallenOffAndIsZeroWithoutThem) {
  StartToneGame();
  struct Case {
    int hits, spawned, stillFalling;
    std::string text;
  };
  // The rate is hits / (spawned - still falling): 2 / (4 - 1) gives 66.66667%. The score stays 0
  // because the hits are written straight into the counter.
  const Case cases[] = {
      {0, 0, 0, "获得了0分！你的正确率为0%。"},     // no tone at all: 0, not NaN
      {0, 3, 3, "获得了0分！你的正确率为0%。"},     // every tone still falling
      {2, 4, 1, "获得了0分！你的正确率为66.66667%。"},
      {3, 3, 0, "获得了0分！你的正确率为100%。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.spawned));
    // Clears the tones and counters of the previous case.
    game->ReplayGame();
    game->dropSpeed = 0;
    for (int i = 0; i < c.stillFalling; ++i) ToneAt(0, 0);
    // Written after the tones are placed, because SpawnTone raises this counter itself.
    game->_totalNum = c.spawned;
    game->_rightNum = c.hits;
    game->EndGame();
    EXPECT_EQ(Text(game->endText), c.text);
    EXPECT_TRUE(On(game->endGamePad));
  }
}

TEST_F(HearingGameTest, AGameEndsOnTimeAndAReplayStartsCleanWithoutTheOldTones) {
  StartToneGame();
  game->dropSpeed = -300;
  // A short game: both the length and the time left are set, since the running game has already
  // taken its time from the old length.
  game->totalSec = 5;
  game->leftSec = 5;
  ASSERT_TRUE(player.StepUntil([&] { return On(game->endGamePad); }, 6));
  // The end stores exactly -1, not the remainder of the last frame.
  EXPECT_EQ(game->leftSec, -1);
  EXPECT_TRUE(game->tones.empty());
  // Tones come about one a second, and the game ends before a fifth.
  EXPECT_EQ(game->_totalNum, 4);
  EXPECT_EQ(game->shengboMaterial->GetColor("_TintColor"), Logic_Game32::kRestTint);
  // The list is emptied at once, but the objects are counted after a frame has passed.
  Frame();
  EXPECT_EQ(LiveTones(), 0);

  const std::size_t errorsBefore = Debug::CountOf("", LogLevel::Warning);
  game->replay->Press();
  EXPECT_FALSE(On(game->endGamePad));
  EXPECT_EQ(game->score, 0);
  EXPECT_EQ(game->_totalNum, 0);
  // The replay takes its time from totalSec, here the shortened 5 s.
  EXPECT_FLOAT_EQ(game->leftSec, 5);
  player.StepSeconds(2.5f);
  EXPECT_EQ(game->_totalNum, 2);
  EXPECT_EQ(game->tones.size(), 2u);
  EXPECT_EQ(LiveTones(), 2);
  EXPECT_EQ(Debug::CountOf("", LogLevel::Warning), errorsBefore);
}

TEST_F(HearingGameTest, TheGameRunsOnBehindTheChooserAndFreezesInAnotherStage) {
  StartToneGame();
  game->dropSpeed = -300;
  // 70 frames are about 1.17 s, enough for one tone and too short for a second.
  Frame(70);
  ASSERT_EQ(game->tones.size(), 1u);
  const float y0 = game->tones[0]->localPosition().y;
  game->backToChoose->Press();
  EXPECT_TRUE(On(game->choosePad));
  Frame(10);
  // Ten frames at 300 units a second move the tone down 50.
  EXPECT_NEAR(game->tones[0]->localPosition().y, y0 - 50, 1e-3f);
  game->stageBtns[0]->Press();
  const float left = game->leftSec;
  Frame(10);
  EXPECT_FLOAT_EQ(game->leftSec, left);
  game->backToChoose->Press();
  game->stageBtns[2]->Press();
  Frame(10);
  EXPECT_LT(game->leftSec, left);
  // Coming back resumes the running game without showing the opening pop again.
  EXPECT_FALSE(On(game->stage2Pop));
}

TEST_F(HearingGameTest, WithTheDefaultDropSpeedTonesDriftUpAndNeverLeave) {
  StartToneGame();
  // A positive speed moves tones upwards, away from the bottom edge where a miss is counted.
  game->dropSpeed = 1;
  player.StepSeconds(10);
  // With no taps and no tone leaving, the list still holds every tone spawned.
  EXPECT_EQ(game->tones.size(), static_cast<std::size_t>(game->_totalNum));
  EXPECT_EQ(game->score, 0);
  for (auto& t : game->tones) EXPECT_GT(t->localPosition().y, 0);
}

}  // namespace
