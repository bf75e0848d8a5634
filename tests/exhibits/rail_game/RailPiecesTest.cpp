// The rail game's pieces on their own: the train's numbered arrivals and turns, its reset, and the moves it
// refuses; the signal's alternating colours; the switch tips; a rail drawing's two pieces per switch.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/anim/AnimatorController.h"
#include "exhibits/rail_game/RailPieces.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;

namespace {

class RailPieces : public ::testing::Test {
 protected:
  void SetUp() override {
    auto states = AnimatorController::Create("Train");
    states->AddState("Stop", "Stop", 1, true);
    states->AddState("Right", "Right", 1);  // shorter than the turn: the turn still takes 4.2 s
    states->AddState("Left", "Left", 9);
    auto* go = kit::Node("train", nullptr, {0, 0, 0});
    kit::AddAnimator(go, states);
    train = go->AddComponent<Game_33_TweenTrain>();
    // The first leg is 100 units and takes 2 s at speed 50, the second is 50 units and takes 1 s.
    // The waits in the tests are set just before and just after these times.
    train->endPos = {{100, 0, 0}, {100, 50, 0}};
    train->speed = 50;
    // Both lists keep growing for the whole test. A reset of the train does not clear them, so
    // numbers from before and after it stand side by side.
    train->TweenEnd.AddListener([this](int k) { arrivals.push_back(k); });
    train->AnimEnd.AddListener([this](int k) { turns.push_back(k); });
    player.StepFrames(1);
  }
  // Whatever is neither Right nor Left reads as "Stop", so a "Stop" result really says that no
  // turn is showing.
  std::string State() const {
    return train->animator->GetCurrentAnimatorStateInfo(0).IsName("Right")  ? "Right"
           : train->animator->GetCurrentAnimatorStateInfo(0).IsName("Left") ? "Left"
                                                                            : "Stop";
  }

  Player player;
  Handle<Game_33_TweenTrain> train;
  std::vector<int> arrivals, turns;
};

TEST_F(RailPieces, ArrivalsAndTurnsAreNumberedFromTheLastReset) {
  train->PlayTween(true);
  player.StepSeconds(1.9f);
  EXPECT_TRUE(arrivals.empty());
  player.StepSeconds(0.2f);  // 100 units at 50 a second
  EXPECT_EQ(arrivals, std::vector<int>{1});
  EXPECT_FLOAT_EQ(train->transform()->position().x, 100);
  train->PlayAnim(Game_33_TweenTrain::Dir::Right);
  EXPECT_EQ(State(), "Right");
  // The two waits, 4.1 s and then 0.2 s, enclose the turn's end at 4.2 s. The Right state itself
  // is over after 1 s, which must not report the turn early.
  player.StepSeconds(4.1f);
  EXPECT_TRUE(turns.empty());
  player.StepSeconds(0.2f);
  EXPECT_EQ(turns, std::vector<int>{1});
  // The second leg starts where the first ended, at x = 100, and climbs 50 units in 1 s. Its
  // arrival is number 2 because nothing was reset in between.
  train->PlayTween(false);
  player.StepSeconds(1.1f);
  EXPECT_EQ(arrivals, (std::vector<int>{1, 2}));

  train->ResetTrain();
  EXPECT_EQ(train->transform()->position(), Vector3(0, 0, 0));
  EXPECT_EQ(State(), "Stop");
  train->PlayTween(true);
  player.StepSeconds(2.1f);
  // The last entry is 1 and not 3: the reset starts the numbering again as well as putting the
  // train back at its first place.
  EXPECT_EQ(arrivals, (std::vector<int>{1, 2, 1}));
}

TEST_F(RailPieces, ANewMoveReplacesTheRunningOneAndOnlyItArrives) {
  train->PlayTween(true);
  player.StepSeconds(1);  // halfway
  train->PlayTween(true);  // the same waypoint, timed from here: 1 s more
  player.StepSeconds(0.9f);
  EXPECT_TRUE(arrivals.empty());
  player.StepSeconds(0.2f);
  EXPECT_EQ(arrivals, std::vector<int>{1});
  // The replaced move would have been due at 2 s, the same moment as the new one. If it still ran,
  // it would show as a second entry in the list, so the count matters here and not just the time.
  player.StepSeconds(2);
  EXPECT_EQ(arrivals, std::vector<int>{1});
}

TEST_F(RailPieces, AResetDropsThePendingMoveAndTurn) {
  train->PlayTween(true);
  train->PlayAnim(Game_33_TweenTrain::Dir::Left);
  player.StepSeconds(1);
  train->ResetTrain();
  EXPECT_EQ(train->transform()->position(), Vector3(0, 0, 0));
  EXPECT_EQ(State(), "Stop");
  // Six seconds go well past both due times, 2 s for the move and 4.2 s for the turn, so a
  // callback that survived the reset would have been recorded by now.
  player.StepSeconds(6);
  EXPECT_TRUE(arrivals.empty());
  EXPECT_TRUE(turns.empty());
  EXPECT_EQ(train->endPointIndex, 0);
  EXPECT_EQ(train->animIndex, 0);
}

TEST_F(RailPieces, TwoTurnsInARowEachReportOnce) {
  train->PlayAnim(Game_33_TweenTrain::Dir::Right);
  player.StepSeconds(1);
  train->PlayAnim(Game_33_TweenTrain::Dir::Left);
  // The first turn is due 3.2 s into this wait and the second 4.2 s into it. Starting the second
  // therefore must not cancel the first one's report, nor make either report twice.
  player.StepSeconds(5);
  EXPECT_EQ(turns, (std::vector<int>{1, 2}));
}

// A move past the last waypoint, or at no speed, could never report its arrival: the train stays where it
// is, keeps any move it has, and the log says why.
TEST_F(RailPieces, AMoveThatCannotArriveIsALoggedNoOp) {
  struct Case {
    const char* what;
    float speed;
    int index;
  };
  // endPos has two entries, so index 2 is the first one past the end. The two speed cases use the
  // valid indexes 0 and 1, which leaves the speed as the only reason to refuse.
  for (const Case& c : {Case{"past the last waypoint", 50, 2}, Case{"speed 0", 0, 0}, Case{"negative speed", -5, 1}}) {
    SCOPED_TRACE(c.what);
    // The reset comes before the case's values are set, because it puts endPointIndex back to 0
    // and would wipe out the index under test.
    train->ResetTrain();
    train->speed = c.speed;
    train->endPointIndex = c.index;
    // Warnings of the earlier cases stay in the log, so each case compares with the count taken
    // just before its own move.
    const std::size_t warnings = Debug::CountOf("Game_33_TweenTrain 'train'", LogLevel::Warning);
    train->PlayTween(true);
    EXPECT_EQ(Debug::CountOf("Game_33_TweenTrain 'train'", LogLevel::Warning), warnings + 1);
    EXPECT_FALSE(train->tweener.IsActive());
    player.StepSeconds(3);
    EXPECT_EQ(train->transform()->position(), Vector3(0, 0, 0));
    EXPECT_TRUE(arrivals.empty());
  }
  // A refused move leaves a running one alone.
  train->ResetTrain();
  // The last case left a negative speed behind. Without a valid one the move that should keep
  // running would be refused itself.
  train->speed = 50;
  train->PlayTween(true);
  player.StepSeconds(1);
  train->speed = 0;
  train->PlayTween(true);
  // Together with the first second this makes 2.1 s, just past the arrival of the move started at
  // speed 50.
  player.StepSeconds(1.1f);
  EXPECT_EQ(arrivals, std::vector<int>{1});
}

TEST_F(RailPieces, ASpareResetBeforeItWokeKeepsItsPlace) {
  // The parent is inactive, so the spare has not woken when ResetTrain is called and has had no
  // chance to record its place. A reset that used an unset savePos would send it to the origin
  // instead of leaving it at (300, 40, 0).
  auto* parent = kit::Node("root", nullptr, {0, 0, 0}, false);
  auto* go = kit::Node("spare", parent->transform(), {300, 40, 0});
  auto* spare = go->AddComponent<Game_33_TweenTrain>();
  spare->ResetTrain();
  parent->SetActive(true);
  EXPECT_EQ(spare->transform()->position(), Vector3(300, 40, 0));
  EXPECT_EQ(spare->savePos, Vector3(300, 40, 0));
}

class RailSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* canvas = kit::MakeCanvas();
    // The holder stays inactive until its children and the listener are in place. Otherwise the
    // wake-up event would be raised before anyone could record it.
    auto* holder = kit::Rect("Light", canvas->transform(), {0, 0}, {80, 80}, false);
    kit::Decor("Red", holder->transform(), {0, 0}, {60, 60});
    kit::Decor("Green", holder->transform(), {0, 0}, {60, 60});
    button = kit::Control<Button>("Btn", holder->transform(), {0, 0}, {80, 80}, {0, 0, 0, 0.1f});
    light = holder->AddComponent<Game_33_LightBtn>();
    // Listening before it wakes, to see the event of its wake-up.
    light->lightEvent.AddListener([this](LG c) { seen.push_back(c); });
    holder->SetActive(true);
  }
  Player player;
  Handle<Game_33_LightBtn> light;
  Handle<Button> button;
  std::vector<LG> seen;
};

TEST_F(RailSignal, WakesGreenAndTapsAlternate) {
  EXPECT_EQ(seen, std::vector<LG>{LG::Green});
  EXPECT_TRUE(light->green->activeSelf());
  EXPECT_FALSE(light->red->activeSelf());
  button->onClick.Invoke();
  button->onClick.Invoke();
  EXPECT_EQ(seen, (std::vector<LG>{LG::Green, LG::Red, LG::Green}));
  button->onClick.Invoke();
  EXPECT_EQ(light->myLight, LG::Red);
  EXPECT_TRUE(light->red->activeSelf());
  EXPECT_FALSE(light->green->activeSelf());

  light->ResetLight();
  // Four events so far: Green on waking, then Red, Green and Red from three taps. The reset turns
  // the lamp green silently, and the next tap gives Red again as the fifth.
  EXPECT_EQ(seen.size(), 4u);  // no event
  EXPECT_EQ(light->myLight, LG::Green);
  EXPECT_TRUE(light->green->activeSelf());
  button->onClick.Invoke();
  EXPECT_EQ(seen.back(), LG::Red);

  light->canChange = false;
  button->onClick.Invoke();
  // With canChange off the tap raises no event, so the count stays at five.
  EXPECT_EQ(seen.size(), 5u);
}

TEST(RailSwitchTip, EnablingShowsTheNormalTipAndEachTapToggles) {
  Player player;
  auto* canvas = kit::MakeCanvas();
  auto* b = kit::Rect("Switch", canvas->transform(), {0, 0}, {100, 80}, false);
  kit::Rect("Normal", b->transform(), {0, 0}, {100, 80});
  kit::Rect("Thrown", b->transform(), {0, 0}, {100, 80});
  auto* tip = b->AddComponent<Game_33_SquareTip>();
  b->SetActive(true);
  EXPECT_TRUE(tip->tip1->activeSelf());
  EXPECT_FALSE(tip->tip2->activeSelf());
  EXPECT_FALSE(tip->switchBool);
  tip->ChangeTip();
  EXPECT_TRUE(tip->tip2->activeSelf());
  EXPECT_FALSE(tip->tip1->activeSelf());
  EXPECT_TRUE(tip->switchBool);
  tip->ChangeTip();
  EXPECT_TRUE(tip->tip1->activeSelf());
  EXPECT_FALSE(tip->switchBool);
  // The switch is left thrown on purpose before it is disabled, so that enabling it has something
  // to put back.
  tip->ChangeTip();
  b->SetActive(false);
  b->SetActive(true);  // enabled again: back to normal
  EXPECT_TRUE(tip->tip1->activeSelf());
  EXPECT_FALSE(tip->switchBool);
}

TEST(RailSet, EachSwitchDrawsOneOfItsTwoPiecesAndResetDrawsTheNormalOnes) {
  Player player;
  auto* go = kit::Node("Track_5", nullptr, {0, 0, 0}, false);
  auto* set = go->AddComponent<Level_5_RailCtr>();
  // The pieces are listed in pairs, one pair per switch, with the thrown piece before the normal
  // one. In the lists below, {false, true} is a normal switch and {true, false} a thrown one.
  Handle<MeshRenderer>* pieces[] = {&set->g1, &set->g7, &set->g4, &set->g13, &set->g2, &set->g14};
  for (auto* p : pieces) *p = kit::AddBoxShape(kit::Node("g", go->transform(), {0, 0, 0}), {1, 1, 1}, {1, 1, 1, 1});
  go->SetActive(true);
  EXPECT_EQ(Level_5_RailCtr::Instance(), set);
  auto drawn = [&] {
    std::vector<bool> d;
    for (auto* p : pieces) d.push_back((*p)->enabled());
    return d;
  };
  const std::vector<bool> normal = {false, true, false, true, false, true};
  EXPECT_EQ(drawn(), normal);
  set->Button1(true);
  set->Button3(true);
  // Switches 1 and 3 are thrown, and the middle pair keeps its normal piece: a button touches only
  // its own pair.
  EXPECT_EQ(drawn(), (std::vector<bool>{true, false, false, true, true, false}));
  set->Button1(false);
  set->Button3(false);
  EXPECT_EQ(drawn(), normal);
  // Switches 1 and 3 were put back by hand above, so switch 2 is thrown to give ResetRail
  // something to undo.
  set->Button2(true);
  set->ResetRail();
  EXPECT_EQ(drawn(), normal);
}

}  // namespace
