// The reveal-and-match controller on its own scene: the chooser's locks, the reveal game's marks and end
// button, and the pair game's clock, matches, wrong pairs and the rules that keep its count honest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UI.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "lessons/reveal_match/Logic_AR_31.h"
#include "lessons/reveal_match/RevealMatchLesson.h"
#include "tests/lessons/LessonSceneTest.h"

using namespace engine;

namespace {

class RevealMatchTest : public lesson_test::LessonSceneTest<Logic_AR_31> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadLesson(RegisterRevealMatchLesson, reveal_match::kSceneName)); }
  bool On(const Handle<GameObject>& g) { return g && g->activeInHierarchy(); }
  bool On(Button* b) { return b && b->gameObject()->activeInHierarchy(); }
  bool On(const Handle<Button>& b) { return On(b.get()); }
  void Tap(const Handle<Button>& b) {
    ASSERT_TRUE(b && b->gameObject()->activeInHierarchy()) << "not shown";
    b->Press();
  }
  void Card(int i) { lesson->SelectLineItem(i); }
  bool CardShown(int i) { return On(lesson->_lineItems[i].obj); }
  int Playing(const std::string& clip) { return LessonSceneTest::Playing(TrackType::Sfx, clip); }

  // Through the chooser into the pair game, its intro pop closed: the clock runs.
  void IntoPairGame() {
    Tap(lesson->startBtn);
    lesson->chooseLocks[1]->SetActive(false);
    lesson->chooseLocks[2]->SetActive(false);
    Tap(lesson->chooseLineBtn);
    Tap(lesson->linePopClose);
    ASSERT_FLOAT_EQ(lesson->leftTime, 60);
  }
};

TEST_F(RevealMatchTest, ChooserOpensOneActivityAfterAnotherAndIgnoresLockedOnesSilently) {
  EXPECT_TRUE(On(lesson->startPad));
  EXPECT_EQ(titles, (std::vector<bool>{true}));
  Tap(lesson->startBtn);
  EXPECT_FALSE(On(lesson->startPad));
  ASSERT_TRUE(On(lesson->chooseGamePad));
  EXPECT_FALSE(lesson->chooseLocks[0]->activeSelf());

  // Both games locked: nothing opens, nothing plays.
  Frame(2);
  const std::size_t logged = Debug::Entries().size();
  Tap(lesson->choosePopBtn);
  Tap(lesson->chooseLineBtn);
  Frame(2);
  EXPECT_TRUE(On(lesson->chooseGamePad));
  EXPECT_FALSE(On(lesson->popGamePad));
  EXPECT_FALSE(On(lesson->lineGamePad));
  EXPECT_EQ(Debug::Entries().size(), logged);

  // The description's two pages unlock the reveal game; its pad is hidden by its last page's button.
  Tap(lesson->chooseDesBtn);
  EXPECT_TRUE(On(lesson->desPop1Pad));
  EXPECT_FALSE(On(lesson->desPop2Pad));
  Tap(lesson->desPop1Close);
  EXPECT_TRUE(On(lesson->desPop2Pad));
  Tap(lesson->desPop2Close);
  EXPECT_FALSE(On(lesson->desPad));
  EXPECT_FALSE(lesson->chooseLocks[1]->activeSelf());
  EXPECT_TRUE(lesson->chooseLocks[2]->activeSelf());
  Tap(lesson->chooseLineBtn);
  EXPECT_FALSE(On(lesson->lineGamePad));
  Tap(lesson->choosePopBtn);
  EXPECT_TRUE(On(lesson->popGamePad));
  EXPECT_FALSE(On(lesson->chooseGamePad));
  // The title pad is never hidden by this lesson.
  EXPECT_EQ(titles, (std::vector<bool>{true}));
}

TEST_F(RevealMatchTest, RevealGameEndsOnlyWhenEveryButtonIsTappedAndEveryQuestionClosedAgainOnReplay) {
  Tap(lesson->startBtn);
  lesson->chooseLocks[1]->SetActive(false);
  Tap(lesson->choosePopBtn);
  ASSERT_EQ(lesson->_btns.size(), static_cast<std::size_t>(reveal_match::kRevealButtons));
  ASSERT_EQ(lesson->popCloseBtns.size(), 7u);
  EXPECT_FALSE(On(lesson->endBtn));

  auto playThrough = [&] {
    for (int i = 0; i < reveal_match::kRevealButtons; ++i) {
      Tap(lesson->_btns[i]);
      EXPECT_TRUE(On(lesson->_pops[i])) << i;
    }
    // Every button marked, but the questions still wait: a question's button stays and can be tapped again.
    for (int k = 0; k < 7; ++k) {
      const int b = lesson->popquest[k];
      EXPECT_TRUE(On(lesson->_btns[b].get())) << b;
      EXPECT_TRUE(On(lesson->popQuest[k]));
      EXPECT_FALSE(On(lesson->showNames[k]));
    }
    EXPECT_FALSE(On(lesson->_btns[0].get()));
    EXPECT_FALSE(On(lesson->endBtn));
    for (int k = 0; k < 7; ++k) {
      EXPECT_FALSE(On(lesson->endBtn)) << k;
      Tap(lesson->popCloseBtns[k]);
      EXPECT_FALSE(On(lesson->popQuest[k]));
      EXPECT_TRUE(On(lesson->showNames[k]));
      EXPECT_FALSE(On(lesson->_pops[lesson->popquest[k]]));
    }
    EXPECT_TRUE(On(lesson->endBtn));
  };
  playThrough();

  // Replay from a fresh set-up: every mark clear, so one tap short leaves the end button hidden.
  lesson->SetUpPopGame();
  EXPECT_FALSE(On(lesson->endBtn));
  for (auto& b : lesson->_btns) EXPECT_TRUE(On(b.get()));
  for (auto& n : lesson->showNames) EXPECT_FALSE(On(n));
  for (int k = 0; k < 7; ++k) {
    Tap(lesson->_btns[lesson->popquest[k]]);
    Tap(lesson->popCloseBtns[k]);
  }
  EXPECT_FALSE(On(lesson->endBtn));
  lesson->SetUpPopGame();
  playThrough();

  Tap(lesson->endBtn);
  EXPECT_FALSE(On(lesson->popGamePad));
  EXPECT_TRUE(On(lesson->chooseGamePad));
  EXPECT_FALSE(lesson->chooseLocks[2]->activeSelf());
}

TEST_F(RevealMatchTest, CardsPairUpByIndexAndTheClockRunsDown) {
  ASSERT_EQ(lesson->_lineItems.size(), static_cast<std::size_t>(reveal_match::kCards));
  for (int i = 0; i < reveal_match::kCards; ++i) EXPECT_EQ(lesson->_lineItems[i].target, i % 2 ? i - 1 : i + 1);
  // No game yet: cards take no taps.
  Card(0);
  EXPECT_EQ(lesson->_selectedItem, -1);

  IntoPairGame();
  EXPECT_EQ(lesson->_leftPair, 6);
  Wait(10.5f);
  EXPECT_NEAR(lesson->leftTime, 49.5f, 0.05f);
  EXPECT_EQ(lesson->stage2MiddleTime->text(), "0 : 49");
  // 49.5 / 60 of twenty segments: 16, eight on each bar.
  EXPECT_FLOAT_EQ(lesson->stage2Progress->sizeDelta().x, 8 * 43);
  EXPECT_FLOAT_EQ(lesson->stage2Progress2->sizeDelta().x, 8 * 43);
}

TEST_F(RevealMatchTest, MatchAddsFiveSecondsAndHidesBothAfterTheirBlinkWrongPairStays) {
  IntoPairGame();
  auto& items = lesson->_lineItems;
  // Select, then unselect by a second tap.
  Card(4);
  EXPECT_EQ(lesson->_selectedItem, 4);
  EXPECT_TRUE(items[4].selectTbg->gameObject()->activeSelf());
  Card(4);
  EXPECT_EQ(lesson->_selectedItem, -1);
  EXPECT_TRUE(items[4].normalTbg->gameObject()->activeSelf());

  // A wrong pair: both shown wrong, then back to normal; they stay in play.
  Card(0);
  Card(2);
  EXPECT_EQ(lesson->_selectedItem, -1);
  EXPECT_TRUE(items[0].wrongTbg->gameObject()->activeSelf());
  EXPECT_TRUE(items[2].wrongTbg->gameObject()->activeSelf());
  Wait(1.6f);
  EXPECT_TRUE(CardShown(0));
  EXPECT_TRUE(items[0].normalTbg->gameObject()->activeSelf());
  EXPECT_EQ(items[2].frame->color(), lesson->normalColor);
  EXPECT_EQ(lesson->_leftPair, 6);

  // A match, in either order of the pair.
  const float before = lesson->leftTime;
  Card(3);
  Card(2);
  EXPECT_NEAR(lesson->leftTime, before + 5, 0.05f);
  EXPECT_EQ(lesson->_leftPair, 5);
  EXPECT_TRUE(CardShown(2));
  Wait(1.45f);
  EXPECT_TRUE(CardShown(3));
  Wait(0.1f);
  EXPECT_FALSE(CardShown(2));
  EXPECT_FALSE(CardShown(3));
  EXPECT_EQ(items[3].frame->color(), lesson->normalColor);
  EXPECT_TRUE(items[3].normalTbg->gameObject()->activeSelf());
}

TEST_F(RevealMatchTest, PairIsNeverCountedTwiceWhileItBlinks) {
  IntoPairGame();
  Card(0);
  Card(1);
  ASSERT_EQ(lesson->_leftPair, 5);
  const float bonus = lesson->leftTime;
  // The visitor taps the blinking pair again, in both orders, and a blinking card against a fresh one.
  Wait(0.3f);
  Card(0);
  Card(1);
  Card(1);
  Card(0);
  EXPECT_EQ(lesson->_selectedItem, -1);
  Card(4);
  Card(0);
  EXPECT_EQ(lesson->_selectedItem, 4);
  EXPECT_EQ(lesson->_leftPair, 5);
  EXPECT_NEAR(lesson->leftTime, bonus - 0.3f, 0.05f);
  Wait(1.3f);
  EXPECT_FALSE(CardShown(0));
  EXPECT_FALSE(CardShown(1));
  EXPECT_EQ(lesson->_selectedItem, 4);
}

TEST_F(RevealMatchTest, TimeUpEndsTheGameAndItsCardsAreIgnoredUntilARetry) {
  IntoPairGame();
  Card(6);
  Wait(60.1f);
  EXPECT_TRUE(On(lesson->lineFail));
  EXPECT_FALSE(On(lesson->lineSuccess));
  EXPECT_FLOAT_EQ(lesson->leftTime, 0);
  EXPECT_FLOAT_EQ(lesson->stage2Progress->sizeDelta().x, 0);
  EXPECT_EQ(lesson->stage2MiddleTime->text(), "0 : 0");

  // Taps after the time is up find nothing: no match, no bonus seconds that would restart the clock.
  Card(7);
  Card(0);
  Card(1);
  EXPECT_FLOAT_EQ(lesson->leftTime, 0);
  EXPECT_EQ(lesson->_leftPair, 6);
  Frame(2);
  EXPECT_EQ(Playing("对对碰消除音效"), 0);
  Wait(1);
  EXPECT_FLOAT_EQ(lesson->leftTime, 0);

  // The retry starts with no card selected.
  Tap(lesson->lineFailRetryBtn);
  EXPECT_FALSE(On(lesson->lineFail));
  EXPECT_EQ(lesson->_selectedItem, -1);
  EXPECT_FLOAT_EQ(lesson->leftTime, 60);
  EXPECT_TRUE(lesson->_lineItems[6].normalTbg->gameObject()->activeSelf());
  Card(7);
  EXPECT_EQ(lesson->_selectedItem, 7);
}

TEST_F(RevealMatchTest, WinShowsTheScoreAndARetryAtOnceKeepsEveryCardOfTheNewGame) {
  IntoPairGame();
  for (int p = 0; p < 6; ++p) {
    Wait(2);
    Card(2 * p + 1);
    Card(2 * p);
  }
  // 12 s used, 30 s won back: more bonus than time used scores 0, never below.
  EXPECT_TRUE(On(lesson->lineSuccess));
  EXPECT_FALSE(On(lesson->lineFail));
  EXPECT_EQ(lesson->successTime->text(), "成绩：0“");
  EXPECT_FLOAT_EQ(lesson->leftTime, 0);
  // The last pair still blinks when the visitor retries.
  Tap(lesson->successRetryBtn);
  Wait(2);
  for (int i = 0; i < reveal_match::kCards; ++i) {
    EXPECT_TRUE(CardShown(i)) << i;
    EXPECT_EQ(lesson->_lineItems[i].frame->color(), lesson->normalColor) << i;
  }
  EXPECT_EQ(lesson->_leftPair, 6);

  // A slower win: the score is the seconds used less the bonus.
  for (int p = 0; p < 6; ++p) {
    Wait(9.25f);
    Card(2 * p);
    Card(2 * p + 1);
  }
  EXPECT_EQ(lesson->successTime->text(), "成绩：27“");  // 2 + 55.5 s used, 30 s back
  Tap(lesson->successBackBtn);
  EXPECT_FALSE(On(lesson->lineGamePad));
  EXPECT_TRUE(On(lesson->chooseGamePad));
}

}  // namespace
