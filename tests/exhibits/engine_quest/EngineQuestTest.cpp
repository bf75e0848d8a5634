// The engine quest in its scene "AR_2": a leg's countdown and scroll, lane changes (only while the map
// scrolls, one per tilt, clamped), hits and the lives label, the failure and its retry, and the engines'
// panels with their questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Text.h"
#include "exhibits/engine_quest/EngineMysteryMgr.h"
#include "exhibits/engine_quest/EngineQuestExhibit.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/AppSignals.h"
#include "player/ContentRegistry.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

// Filled by OnPad. It outlives the single test, so the test that uses it clears it first.
std::vector<bool> g_pad;
// A plain function rather than a lambda, so that TearDown can name the same listener to
// RemoveListener.
void OnPad(bool shown) { g_pad.push_back(shown); }

class EngineQuest : public ::testing::Test {
 protected:
  // Gravity starts with x at 0, the value gravityX_ starts from too, and two frames pass before a
  // test sends its first input. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, engine_quest::kSceneName,
                                            [] { return GameObject::Find("Canvas/EngineMystery") != nullptr; }));
    mgr = Obj("")->GetComponent<EngineMysteryMgr>();
    ASSERT_TRUE(mgr);
    InputInjector::SetGravity({0, 0, -1});
    player.StepFrames(2);
  }
  // Runs after every test, also when an ASSERT ended the body early, so OnPad does not stay
  // registered for the tests that follow.
  void TearDown() override { Signals::Get<TitlePadSignal>().RemoveListener(&OnPad); }
  // An empty path gives the exhibit's root, any other path is looked up below it. The result is
  // null when the canvas or the object does not exist.
  static GameObject* Obj(const std::string& path) {
    auto* canvas = GameObject::Find("Canvas");
    Transform* t = canvas ? canvas->transform()->Find(path.empty() ? "EngineMystery" : "EngineMystery/" + path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // Reads the object's own active flag, not that of its parents: a child can count as shown below
  // a hidden page. A path without an object counts as not shown.
  static bool Shown(const std::string& path) {
    auto* go = Obj(path);
    return go && go->activeSelf();
  }
  // Invokes the button's click event directly, without a pointer, then plays `settle` seconds so
  // that pages can open and close. A missing object ends only this helper, not the calling test.
  void Press(const std::string& path, float settle = 0.5f) {
    auto* go = Obj(path);
    ASSERT_TRUE(go) << path;
    go->GetComponent<Button>()->onClick.Invoke();
    player.StepSeconds(settle);
  }
  // Returned as text, not as a number, because the label may hold something that is no number at
  // all.
  static std::string Lives(int leg) {
    return Obj("MapPlane/Car/Player_" + std::to_string(leg) + "/BloodVolume")->GetComponent<TextMeshLabel>()->text();
  }
  static CarMgr* Car(int leg) { return Obj("MapPlane/Car/Player_" + std::to_string(leg))->GetComponent<CarMgr>(); }
  static Collider2D* Enemy(int n) {
    return Obj("MapPlane/Map/Enemy_" + std::to_string(n))->GetComponent<Collider2D>();
  }
  static bool Dead(int n) { return Obj("MapPlane/Map/Enemy_" + std::to_string(n))->GetComponent<Animator>()->GetBool("Die"); }
  Vector2 MapAt() const { return mgr->Map->anchoredPosition(); }
  float CarX() const { return mgr->Player->anchoredPosition().x; }
  // From the intro to leg 1 with the map scrolling.
  void StartLeg1() {
    // The countdown starts with this press, whose 0.5 s of settling already count towards it.
    // After the full countdown below, the map has therefore been scrolling for about half a
    // second.
    Press("page_1_Interact/page_1_InteractExit");
    player.StepSeconds(EngineMysteryMgr::kCountdownSeconds);
    ASSERT_TRUE(mgr->LegRunning());
  }
  // A tilt to the right (gravity x grows) or left over `frames` frames, then held.
  void Tilt(float perFrame, int frames) {
    // gravityX_ keeps its value between calls, so each tilt goes on from where the last one ended:
    // 0.05 over six frames and then -0.05 over six brings the device back to level.
    for (int i = 0; i < frames; ++i) {
      gravityX_ += perFrame;
      InputInjector::SetGravity({gravityX_, 0, -0.9f});
      player.StepFrames(1);
    }
    // The value holds still for three frames, which sets this tilt apart from the next one.
    player.StepFrames(3);
  }
  // One frame down and one frame up, so that a following call is a new press and not a held key.
  void Key(const char* name) {
    InputInjector::KeyDown(name);
    player.StepFrames(1);
    InputInjector::KeyUp(name);
    player.StepFrames(1);
  }
  // Moves the scroll on to `share` of the leg.
  void SeekLeg(float share) { mgr->MoveMapTween.Goto(share * mgr->GameOpenduration, true); }

  float gravityX_ = 0;
  testing_scratch::ScratchDir scratch{"enginequest"};
  EngineMysteryMgr* mgr = nullptr;
  // Members are destroyed in reverse order, so the player goes first, while its scratch directory
  // still exists.
  Player player;
};

TEST_F(EngineQuest, ALegCountsDownSixSecondsScrollsForItsTimeThenWinsTheEngine) {
  EXPECT_TRUE(Shown("MapPlane"));
  EXPECT_TRUE(Shown("page_1_Interact"));
  EXPECT_EQ(mgr->FlowIndex, 1);
  // One manager is expected for each entry of the obstacle table.
  EXPECT_EQ(mgr->enemyMgrs.size(), std::size(engine_quest::kObstacles));
  const Vector2 start = MapAt();
  Press("page_1_Interact/page_1_InteractExit");
  EXPECT_FALSE(Shown("page_1_Interact"));
  EXPECT_TRUE(Shown("MapPlane/Car/Player_1"));
  EXPECT_FALSE(Shown("MapPlane/Car/Player_2"));
  EXPECT_TRUE(Shown("MapPlane/ExplainMap"));
  EXPECT_EQ(Lives(1), "5");
  EXPECT_TRUE(mgr->CountdownPending());
  EXPECT_TRUE(Obj("MapPlane/PrepareAnim")->GetComponent<Animator>()->GetBool("Open"));
  // With the 0.5 s of Press this is 5.9 s after the start, just before the countdown ends; the
  // next 0.2 s take it to 6.1 s, just past it.
  player.StepSeconds(5.4f);
  EXPECT_FALSE(mgr->isMove);
  EXPECT_EQ(MapAt(), start);
  player.StepSeconds(0.2f);
  EXPECT_TRUE(mgr->isMove);
  EXPECT_FALSE(Obj("MapPlane/PrepareAnim")->GetComponent<Animator>()->GetBool("Open"));
  EXPECT_EQ(mgr->ScheduleAnim->GetCurrentAnimatorStateInfo(0).name, "Schedule_1");
  player.StepSeconds(40);
  // The scroll has run for about 40.1 of its 80 s, so y is near the midpoint of start and target;
  // the tolerance leaves room for the extra tenth.
  EXPECT_NEAR(MapAt().y, (start.y + mgr->MoveMapTarget.y) / 2, 30);  // linear over 80 s
  // Goes to 79.2 s of 80, so the last 0.8 s still play and the leg ends through its own finish.
  SeekLeg(0.99f);
  player.StepSeconds(1);
  EXPECT_FALSE(mgr->isMove);
  EXPECT_EQ(MapAt(), mgr->MoveMapTarget);
  // The press on the intro took the flow from 1 to 2, and the finished scroll takes it to 3.
  EXPECT_EQ(mgr->FlowIndex, 3);
  EXPECT_TRUE(Shown("Engine_1_Plane/Performance"));
  EXPECT_TRUE(Debug::Contains("进行第一台发动机获取环节"));
}

TEST_F(EngineQuest, LanesChangeOnlyWhileTheMapScrollsOneLanePerTiltWithinTheRoad) {
  // Lane 0 is the right edge, 1 the middle and 2 the left edge, so a move to the right lowers
  // currentTracks.
  const float lanes[3] = {engine_quest::kLaneX[0], engine_quest::kLaneX[1], engine_quest::kLaneX[2]};
  Press("page_1_Interact/page_1_InteractExit");
  Key("left");
  Tilt(0.1f, 4);
  EXPECT_EQ(mgr->currentTracks, 1);  // the countdown: nothing moves
  // Levels the device again during the countdown: 4 x 0.1 - 0.4 = 0. The cases below then begin
  // without any tilt left over.
  Tilt(-0.4f, 1);
  player.StepSeconds(EngineMysteryMgr::kCountdownSeconds);
  ASSERT_TRUE(mgr->isMove);
  EXPECT_EQ(CarX(), lanes[1]);

  struct Case {
    const char* what;
    std::function<void()> input;
    int lane;
  };
  // The order matters, since each case starts in the lane where the one before ended: 1, 0, 0, 1,
  // 2, 2, 1. Each `lane` is the lane expected after the input.
  const std::vector<Case> cases = {
      {"a slow tilt right over six frames: one lane", [&] { Tilt(0.05f, 6); }, 0},
      {"right again at the right edge", [&] { Key("right"); }, 0},
      {"tilting back left: one lane", [&] { Tilt(-0.05f, 6); }, 1},
      {"the left arrow", [&] { Key("left"); }, 2},
      {"left again at the left edge", [&] { Tilt(-0.1f, 3); }, 2},
      {"the right arrow", [&] { Key("right"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.input();
    // The lane number changes at once with the input, while the car needs the time stepped below
    // to glide there and must then rest exactly on the lane's x.
    EXPECT_EQ(mgr->currentTracks, c.lane);
    player.StepSeconds(0.25f);
    player.StepSeconds(0.3f);
    EXPECT_EQ(CarX(), lanes[c.lane]);
  }
  // The finished leg's engine panels: no lane changes.
  SeekLeg(0.999f);
  // 0.999 of 80 s leaves 0.08 s of scrolling, so half a second covers the finish and the opening
  // of the panel.
  player.StepSeconds(0.5f);
  ASSERT_TRUE(Shown("Engine_1_Plane/Performance"));
  Key("left");
  EXPECT_EQ(mgr->currentTracks, 1);
}

TEST_F(EngineQuest, AHitCostsALifeAndALabelThatIsNoNumberCountsAsFull) {
  // The leg has to run first, because hits count only then.
  StartLeg1();
  CarMgr* car = Car(1);
  struct Case {
    const char* label;
    const char* after;
  };
  // "abc", the empty text and "五" are read as 5 and so drop to 4, while " 2 " is still read as 2.
  // No case reaches 0, so the failure page stays closed throughout.
  for (Case c : {Case{"5", "4"}, Case{"3", "2"}, Case{"abc", "4"}, Case{"", "4"}, Case{" 2 ", "1"}, Case{"五", "4"}}) {
    SCOPED_TRACE(c.label);
    Obj("MapPlane/Car/Player_1/BloodVolume")->GetComponent<TextMeshLabel>()->setText(c.label);
    // The handler is called directly with the obstacle's collider, so the car need not meet it on
    // the road.
    car->OnTriggerEnter2D(Enemy(2));
    EXPECT_EQ(Lives(1), c.after);
    EXPECT_TRUE(Dead(2));
    EXPECT_TRUE(car->GetComponent<Animator>()->GetBool("injured"));
    // Leaving the obstacle clears "injured", so the next case sees the flag set anew.
    car->OnTriggerExit2D(Enemy(2));
    EXPECT_FALSE(car->GetComponent<Animator>()->GetBool("injured"));
  }
  EXPECT_FALSE(Shown("MapPlane/GameFailed"));
}

// The car staying in the middle lane meets obstacles 1, 3, 5, 7 and 9 there: the fifth hit fails the leg.
TEST_F(EngineQuest, TheFifthHitFailsTheLegWhichRestartsBehindTheFailurePage) {
  StartLeg1();
  // The three waits sample the leg at about 9.5, 57.5 and 73.5 s of 80, counting the half second
  // StartLeg1 has already scrolled: one hit, four hits, then the fifth.
  player.StepSeconds(0.1f * 80 + 1);
  EXPECT_EQ(Lives(1), "4");
  EXPECT_TRUE(Dead(1));
  EXPECT_FALSE(Dead(2));
  player.StepSeconds(0.6f * 80);
  EXPECT_EQ(Lives(1), "1");
  EXPECT_FALSE(Shown("MapPlane/GameFailed"));
  player.StepSeconds(0.2f * 80);
  // The label reads 5 and not 0, because the failure fills the lives again for the retry.
  EXPECT_EQ(Lives(1), "5");
  EXPECT_TRUE(Shown("MapPlane/GameFailed"));
  EXPECT_TRUE(Debug::Contains("EngineMysteryMgr: the leg failed"));
  EXPECT_FALSE(mgr->MoveMapTween.IsActive());
  EXPECT_EQ(MapAt(), mgr->MapPos);
  // The obstacles hit on the way are alive again too, ready for the next attempt.
  for (int n = 1; n <= 9; ++n) EXPECT_FALSE(Dead(n)) << n;
  EXPECT_EQ(mgr->FlowIndex, 2);  // the killed scroll ran no finish
  EXPECT_EQ(mgr->ScheduleAnim->GetCurrentAnimatorStateInfo(0).name, "ScheduleAnimItem");
  // Behind the failure page the car still steers (the scroll stopped without clearing the flag), but hits
  // do not count.
  EXPECT_TRUE(mgr->isMove);
  Key("right");
  EXPECT_EQ(mgr->currentTracks, 0);
  Car(1)->OnTriggerEnter2D(Enemy(2));
  EXPECT_EQ(Lives(1), "5");

  // Only 0.1 s of settling, so that the second press arrives while the page is still hiding.
  Press("MapPlane/GameFailed/TryAgain", 0.1f);
  Press("MapPlane/GameFailed/TryAgain", 0.1f);  // a second press while the page hides: no second countdown
  // Asks the ShowHide for its state, which does not depend on whether the hiding has been played
  // out.
  EXPECT_FALSE(Obj("MapPlane/GameFailed")->GetComponent<Tavo::Game::ShowHide>()->currentState);
  Car(1)->OnTriggerEnter2D(Enemy(2));  // the countdown: no hit either
  EXPECT_EQ(Lives(1), "5");
  player.StepSeconds(EngineMysteryMgr::kCountdownSeconds);
  EXPECT_TRUE(mgr->LegRunning());
  // One start from the intro and one from the retry; a second countdown would have added a third.
  EXPECT_EQ(Debug::CountOf("EngineMysteryMgr: the map scrolls"), 2u);
  SeekLeg(0.999f);
  player.StepSeconds(0.5f);
  EXPECT_EQ(mgr->FlowIndex, 3);
  // Waits long after the finish: a scroll left running from the double press would have the time
  // to move the flow on.
  player.StepSeconds(10);
  EXPECT_EQ(mgr->FlowIndex, 3);  // one finish only
}

TEST_F(EngineQuest, AFailureCancelsThePendingCountdown) {
  Press("page_1_Interact/page_1_InteractExit");
  ASSERT_TRUE(mgr->CountdownPending());
  // Called by hand, since no hit can fail a leg that is still counting down.
  mgr->GameFailed();
  EXPECT_FALSE(mgr->CountdownPending());
  // Goes a second past the time at which the cancelled countdown would have started the scroll.
  player.StepSeconds(EngineMysteryMgr::kCountdownSeconds + 1);
  EXPECT_FALSE(mgr->isMove);
  EXPECT_FALSE(mgr->MoveMapTween.IsActive());
  EXPECT_EQ(MapAt(), mgr->MapPos);
  EXPECT_TRUE(Shown("MapPlane/GameFailed"));
  Press("MapPlane/GameFailed/TryAgain", EngineMysteryMgr::kCountdownSeconds + 0.1f);
  EXPECT_TRUE(mgr->LegRunning());
  // The single start belongs to the retry.
  EXPECT_EQ(Debug::CountOf("EngineMysteryMgr: the map scrolls"), 1u);
}

// Enters each engine's panel by setting the flow index, without playing the leg before it, and
// goes from Performance through Question to Succeed and the next leg.
TEST_F(EngineQuest, EachEnginesQuestionMarksAWrongLetterAndOpensTheSuccessOnTheRightOne) {
  auto sound = [](const char* name) { return Obj(name)->GetComponent<AudioPlayer>(); };
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const std::string plane = "Engine_" + std::to_string(k) + "_Plane/";
    // An even index 2k makes FlowPath open engine k's panel, as the finished first leg does at 2.
    mgr->FlowIndex = 2 * k;
    mgr->FlowPath();
    player.StepSeconds(0.5f);
    ASSERT_TRUE(Shown(plane + "Performance"));
    Press(plane + "Performance/GoOn");
    EXPECT_FALSE(Shown(plane + "Performance"));
    ASSERT_TRUE(Shown(plane + "Question"));
    auto* answer = Obj(plane + "Question/answer")->GetComponent<TextMeshLabel>();
    EXPECT_EQ(answer->text(), "");

    // Confirming with no letter: the error sound, nothing marked.
    Obj(plane + "Question/QueDing")->GetComponent<Button>()->onClick.Invoke();
    // Read before any frame runs. Press would step time first, so the button is invoked directly.
    EXPECT_TRUE(sound("ErrorSound")->Dirty);
    player.StepSeconds(0.1f);
    for (const char* l : {"A", "B", "C", "D"}) EXPECT_FALSE(Shown(plane + "Question/" + l + "/mistake"));

    const std::string right = engine_quest::kRightAnswers[k - 1];
    // Picks a letter that differs from the right one, whichever that is.
    const std::string wrong = right == "A" ? "D" : "A";
    Press(plane + "Question/" + wrong, 0.1f);
    EXPECT_EQ(answer->text(), wrong);
    Obj(plane + "Question/QueDing")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(sound("ErrorSound")->Dirty);
    player.StepSeconds(0.1f);
    EXPECT_TRUE(Shown(plane + "Question/" + wrong + "/mistake"));
    EXPECT_TRUE(Shown(plane + "Question"));
    EXPECT_FALSE(Shown(plane + "Succeed"));

    // A wrong answer does not lock the question: another letter can be chosen and confirmed.
    Press(plane + "Question/" + right, 0.1f);
    Obj(plane + "Question/QueDing")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(sound("CorrectSound")->Dirty);
    player.StepSeconds(0.5f);
    EXPECT_FALSE(Shown(plane + "Question"));
    EXPECT_TRUE(Shown(plane + "Question/" + wrong + "/mistake"));  // the mark stays
    ASSERT_TRUE(Shown(plane + "Succeed"));
    // Both clicks come before any frame runs, while the page is still open.
    Obj(plane + "Succeed/ToExperience")->GetComponent<Button>()->onClick.Invoke();
    Obj(plane + "Succeed/ToExperience")->GetComponent<Button>()->onClick.Invoke();  // one next leg only
    player.StepSeconds(0.5f);
    EXPECT_FALSE(Shown(plane + "Succeed"));
    // For k = 1 the index goes from 2 to 3 with the panel and to 4 with the next leg; a counted
    // second click would have taken it further.
    EXPECT_EQ(mgr->FlowIndex, 2 * k + 2);
    EXPECT_TRUE(Shown("MapPlane/Car/Player_" + std::to_string(k + 1)));
    EXPECT_FALSE(Shown("MapPlane/Car/Player_" + std::to_string(k)));
    EXPECT_EQ(Lives(k + 1), "5");
  }
}

TEST_F(EngineQuest, TheLastEngineHasNoQuestionAndHidesTheTitlePadAsItsSuccessOpens) {
  g_pad.clear();
  Signals::Get<TitlePadSignal>().AddListener(&OnPad);
  mgr->FlowIndex = 8;
  mgr->FlowPath();
  player.StepSeconds(0.5f);
  // The object itself must not exist, which is more than being hidden.
  EXPECT_FALSE(Obj("Engine_4_Plane/Question"));
  Press("Engine_4_Plane/Performance/GoOn");
  // Comparing the whole list also proves that the signal came just once.
  EXPECT_EQ(g_pad, std::vector<bool>{false});
  EXPECT_TRUE(Shown("Engine_4_Plane/Succeed"));
  EXPECT_EQ(mgr->FlowIndex, 9);
  // The step after the last one does nothing.
  mgr->FlowPath();
  // The index still rises past the end, but the success page stays as it is.
  EXPECT_EQ(mgr->FlowIndex, 10);
  EXPECT_TRUE(Shown("Engine_4_Plane/Succeed"));
}

}  // namespace
