// The Mobius runway exhibit in its scene "AR_1": the chooser and its locks, a runway's start, lane
// changes by tilt and by the arrow keys, the 20 s exit door, an obstacle and the retry (which restarts only
// the runner that failed), the stage clear and the victory; and the runways' paths as built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "exhibits/mobius_strip/MobiusStripExhibit.h"
#include "exhibits/mobius_strip/MobiusStripMgr.h"
#include "exhibits/mobius_strip/PathAnimator.h"
#include "exhibits/mobius_strip/PathBezier.h"
#include "framework/core/AppSignals.h"
#include "player/ContentRegistry.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

std::vector<bool> g_pad;
void OnPad(bool shown) { g_pad.push_back(shown); }

class Mobius : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, mobius_strip::kSceneName,
                                            [] { return GameObject::Find("Canvas/MobiusStrip") != nullptr; }));
    mgr = MobiusStripMgr::Instance;
    ASSERT_TRUE(mgr);
  }
  static GameObject* Obj(const std::string& path) {
    auto* canvas = GameObject::Find("Canvas");
    Transform* t = canvas ? canvas->transform()->Find("MobiusStrip/" + path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static bool Shown(const std::string& path) {
    auto* go = Obj(path);
    return go && go->activeSelf();
  }
  // The runway roots, found through the controller (inactive roots are not found by name).
  GameObject* Runway(int k) { return mgr->RunwayObj[k]->gameObject(); }
  GameObject* RunwayPart(int k, const std::string& path) {
    Transform* t = Runway(k)->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  void Press(const std::string& path) {
    auto* go = Obj(path);
    ASSERT_TRUE(go) << path;
    go->GetComponent<Button>()->onClick.Invoke();
    player.StepSeconds(0.5f);
  }
  // From the intro to the game page of runway k (earlier runways must be unlocked).
  void ToRunway(int k) {
    if (Shown("page_1_Interact")) Press("page_1_Interact/page_1_InteractExit");
    mgr->ChangeRunway(k - mgr->RunwayIndex);
    player.StepSeconds(0.6f);
    Press("page_2_Start/StartGoBut");
  }
  MousePlayer* Runner(int k) { return RunwayPart(k, "Runner")->GetComponent<MousePlayer>(); }
  PathAnimator* Path(int k) { return Runner(k)->pathAnimator.get(); }
  Vector3 MouseAt(int k) { return RunwayPart(k, "Runner/Mouse")->transform()->localPosition(); }
  static void Tilt(float degrees) {
    const Quaternion q = QuaternionEuler({0, degrees, 0});
    InputInjector::SetGravity(glm::inverse(q) * Vector3(0, 0, -1));
  }
  void Key(const char* name) {
    InputInjector::KeyDown(name);
    player.StepFrames(2);
    InputInjector::KeyUp(name);
    player.StepFrames(2);
  }
  // Runs runway k's path to its end without touching an obstacle (a jump past them).
  void Finish(int k) {
    Path(k)->Seek(0.97f);
    player.StepSeconds(0.03f * mobius_strip::kPlans[k].pathTime + 0.3f);
  }
  testing_scratch::ScratchDir scratch{"mobius"};
  Player player;
  Handle<MobiusStripMgr> mgr;
};

TEST_F(Mobius, TheIntroLeadsToTheChooserWhoseArrowsStopAtTheEnds) {
  EXPECT_TRUE(Shown("page_1_Interact"));
  EXPECT_FALSE(Shown("page_2_Start"));
  Press("page_1_Interact/page_1_InteractExit");
  EXPECT_TRUE(Shown("page_2_Start"));
  EXPECT_FALSE(Shown("page_2_Start/LeftBut"));
  EXPECT_TRUE(Shown("page_2_Start/RightBut"));
  auto* strip = Obj("page_2_Start/Runway")->GetComponent<RectTransform>();
  struct Step {
    int delta, index;
    bool left, right;
  };
  for (Step s : {Step{1, 1, true, true}, Step{1, 2, true, false}, Step{5, 2, true, false}, Step{-1, 1, true, true},
                 Step{-9, 0, false, true}}) {
    SCOPED_TRACE(s.delta);
    mgr->ChangeRunway(s.delta);
    player.StepSeconds(0.55f);
    EXPECT_EQ(mgr->RunwayIndex, s.index);
    EXPECT_EQ(Shown("page_2_Start/LeftBut"), s.left);
    EXPECT_EQ(Shown("page_2_Start/RightBut"), s.right);
    EXPECT_NEAR(strip->anchoredPosition().x, mgr->RunwayTargets[s.index].x, 0.01f);
  }
}

TEST_F(Mobius, ALockedRunwayIsRefusedAndAnIndexOutsideTheListIsIgnored) {
  Press("page_1_Interact/page_1_InteractExit");
  const int index = mgr->Index;
  mgr->ChangeRunway(1);
  player.StepSeconds(0.6f);
  Press("page_2_Start/StartGoBut");
  EXPECT_TRUE(Shown("page_2_Start"));
  EXPECT_FALSE(Shown("page_3_Game"));
  EXPECT_EQ(mgr->Index, index);
  EXPECT_TRUE(Debug::Contains("MobiusStripMgr: runway 1 is locked"));
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(Runway(k)->activeSelf());

  for (int bad : {-1, 3, 40}) {
    mgr->RunwayIndex = bad;
    mgr->ToRunCool();
    EXPECT_TRUE(Shown("page_2_Start"));
    EXPECT_EQ(mgr->Index, index);
  }
  EXPECT_EQ(Debug::CountOf("is not in the list; ignored", LogLevel::Warning), 3u);
}

TEST_F(Mobius, StartingARunwayShowsItsGamePageAndUnlocksTheNext) {
  EXPECT_TRUE(Shown("page_2_Start/Runway/RunwayUI_1/lock"));
  ToRunway(0);
  EXPECT_FALSE(Shown("page_2_Start"));
  EXPECT_TRUE(Shown("page_3_Game"));
  EXPECT_TRUE(Shown("page_3_Game/OpenGame"));
  EXPECT_TRUE(Shown("page_3_Game/Explain_1"));
  EXPECT_FALSE(Shown("page_3_Game/Explain_2"));
  EXPECT_TRUE(Shown("page_3_Game/MouseMap_0"));
  EXPECT_FALSE(Shown("page_3_Game/MouseMap_1"));
  EXPECT_FALSE(Shown("page_2_Start/Runway/RunwayUI_1/lock"));
  EXPECT_TRUE(Shown("page_2_Start/Runway/RunwayUI_2/lock"));
  EXPECT_EQ(Runway(0)->name(), "Runway_0");
  EXPECT_TRUE(Runway(0)->activeSelf());
  EXPECT_FALSE(Runway(1)->activeSelf());
  EXPECT_TRUE(RunwayPart(0, "StartMen")->activeSelf());
  EXPECT_FALSE(RunwayPart(0, "FinalMen")->activeSelf());
  EXPECT_EQ(mgr->pathAnimator.get(), Runner(0));
  EXPECT_FALSE(Path(0)->isPlaying());
}

TEST_F(Mobius, TiltAndArrowKeysMoveTheRunnerBetweenItsLanes) {
  ToRunway(0);
  Press("page_3_Game/OpenGame");
  const Vector3 right = Runner(0)->RouteMouse_1->localPosition(), left = Runner(0)->RouteMouse_2->localPosition();
  EXPECT_EQ(MouseAt(0), left);
  Tilt(20);  // gravity x grows: a landscape tilt to the right
  player.StepSeconds(0.25f);
  const Vector3 half = MouseAt(0);
  EXPECT_NEAR(half.x, 0, 0.1f);  // linear over 0.5 s
  player.StepSeconds(0.3f);
  EXPECT_EQ(MouseAt(0), right);
  Tilt(0);
  player.StepSeconds(0.6f);
  EXPECT_EQ(MouseAt(0), left);
  Key("right");
  player.StepSeconds(0.5f);
  EXPECT_EQ(MouseAt(0), right);
  Key("left");
  player.StepSeconds(0.5f);
  EXPECT_EQ(MouseAt(0), left);
}

TEST_F(Mobius, TheExitDoorOpensTwentySecondsIntoTheRun) {
  ToRunway(0);
  Press("page_3_Game/OpenGame");
  Tilt(20);  // out of the first obstacle's lane ...
  player.StepSeconds(8);
  Key("left");  // ... and back before the second
  player.StepSeconds(11.4f - 4.0f / 60);
  EXPECT_FALSE(RunwayPart(0, "FinalMen")->activeSelf());
  EXPECT_TRUE(RunwayPart(0, "StartMen")->activeSelf());
  player.StepSeconds(0.2f);
  EXPECT_TRUE(RunwayPart(0, "FinalMen")->activeSelf());
  EXPECT_FALSE(RunwayPart(0, "StartMen")->activeSelf());
  EXPECT_FALSE(Shown("page_3_Game/GameFailed"));
  EXPECT_FALSE(Shown("StageClear"));
  player.StepSeconds(4.5f);  // 24 s path
  EXPECT_TRUE(Shown("StageClear"));
  EXPECT_FALSE(Path(0)->isPlaying());
  Press("StageClear/StageClearConfirm");
  EXPECT_TRUE(Shown("page_2_Start"));
  EXPECT_FALSE(Shown("page_3_Game"));
  EXPECT_EQ(mgr->Index, 2);
}

TEST_F(Mobius, AnObstacleStopsTheRunAndCloseTheDoorAndTheRetryStartsAgain) {
  ToRunway(0);
  Press("page_3_Game/OpenGame");
  const std::size_t before = Debug::Count();
  player.StepSeconds(5.2f);  // the first obstacle stands in the starting lane at a fifth of 24 s
  EXPECT_NE(Debug::FindFrom(before, "小松鼠撞死了"), Debug::npos);
  EXPECT_TRUE(Shown("page_3_Game/GameFailed"));
  EXPECT_FALSE(Path(0)->isPlaying());
  const float stoppedAt = Path(0)->percentage();
  EXPECT_NEAR(stoppedAt, 0.2f, 0.03f);
  EXPECT_EQ(mgr->MouseMap->GetCurrentAnimatorStateInfo(0).name, "init");
  player.StepSeconds(20);  // no door while failed
  EXPECT_FALSE(RunwayPart(0, "FinalMen")->activeSelf());
  EXPECT_EQ(Path(0)->percentage(), stoppedAt);

  Press("page_3_Game/GameFailed/ReChallenge");
  EXPECT_FALSE(Shown("page_3_Game/GameFailed"));
  EXPECT_TRUE(Path(0)->isPlaying());
  EXPECT_LT(Path(0)->percentage(), 0.05f);  // from the beginning
  EXPECT_EQ(mgr->MouseMap->GetCurrentAnimatorStateInfo(0).name, "PaoDao");
  Tilt(20);
  player.StepSeconds(8);
  Key("left");
  player.StepSeconds(11.3f);
  EXPECT_FALSE(RunwayPart(0, "FinalMen")->activeSelf());
  player.StepSeconds(0.3f);
  EXPECT_TRUE(RunwayPart(0, "FinalMen")->activeSelf());  // 20 s after the retry, whatever came before
  EXPECT_FALSE(Shown("page_3_Game/GameFailed"));
}

// Every runner that failed listens on the one retry button; a press must restart only the one failing now.
TEST_F(Mobius, ARetryRestartsOnlyTheRunnerThatFailed) {
  ToRunway(0);
  Press("page_3_Game/OpenGame");
  player.StepSeconds(5.2f);
  ASSERT_TRUE(Runner(0)->failed());
  Button* retry = Obj("page_3_Game/GameFailed/ReChallenge")->GetComponent<Button>();
  Press("page_3_Game/GameFailed/ReChallenge");
  Finish(0);
  ASSERT_TRUE(Shown("StageClear"));
  Press("StageClear/StageClearConfirm");

  ToRunway(1);
  Press("page_3_Game/OpenGame");
  player.StepSeconds(5.6f);
  ASSERT_TRUE(Runner(1)->failed());
  EXPECT_EQ(retry->onClick.listenerCount(), 2u);  // one per runner that failed
  const float runner0At = Path(0)->percentage();
  Press("page_3_Game/GameFailed/ReChallenge");
  EXPECT_TRUE(Path(1)->isPlaying());
  EXPECT_FALSE(Path(0)->isPlaying());
  EXPECT_EQ(Path(0)->percentage(), runner0At);
  EXPECT_FALSE(Runner(0)->OpenMenCor);
  // A second failure of the same runner adds nothing to the button.
  player.StepSeconds(5.6f);
  ASSERT_TRUE(Runner(1)->failed());
  EXPECT_EQ(retry->onClick.listenerCount(), 2u);
}

TEST_F(Mobius, ClearingTheThirdRunwayLeadsToTheVictoryWithTheTitlePadHidden) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ToRunway(k);
    ASSERT_TRUE(Shown("page_3_Game/OpenGame"));
    Press("page_3_Game/OpenGame");
    Finish(k);
    ASSERT_TRUE(Shown("StageClear"));
    if (k == 2) {
      g_pad.clear();
      Signals::Get<TitlePadSignal>().AddListener(&OnPad);
    }
    Press("StageClear/StageClearConfirm");
    EXPECT_EQ(Shown("page_2_Start"), k < 2);
  }
  EXPECT_TRUE(mgr->isFinish);
  EXPECT_TRUE(Shown("GameVictory"));
  EXPECT_EQ(g_pad, std::vector<bool>{false});
}

// The runways as built: rotations of neighbouring control points on the same side (so no slerp goes the
// long way), the Mobius path ending where it began with its up turned back, the runners on their paths.
TEST_F(Mobius, TheRunwayPathsAreBuiltForTheirRunners) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    PathBezier* path = RunwayPart(k, "Path")->GetComponent<PathBezier>();
    const int n = path->numberOfControlPoints();
    for (int i = 0; i < path->numberOfUseablePoints(); ++i)
      EXPECT_GT(glm::dot(path->GetPoint(i)->rotation(), path->GetPoint(i + 1)->rotation()), 0.5f) << i;
    EXPECT_GT(path->storedTotalArcLength(), 20);
    EXPECT_EQ(Path(k)->pathTime, mobius_strip::kPlans[k].pathTime);
    EXPECT_EQ(Path(k)->mode, PathAnimator::Modes::Once);
    EXPECT_GT(n, 8);
  }
  EXPECT_TRUE(RunwayPart(1, "Path")->GetComponent<PathBezier>()->isLoop);
  PathBezier* mobius = RunwayPart(2, "Path")->GetComponent<PathBezier>();
  const Vector3 upStart = glm::normalize(mobius->GetPathRotation(0)) * Vector3(0, 1, 0);
  const Vector3 upHalf = glm::normalize(mobius->GetPathRotation(0.5f)) * Vector3(0, 1, 0);
  const Vector3 upEnd = glm::normalize(mobius->GetPathRotation(1)) * Vector3(0, 1, 0);
  EXPECT_NEAR(glm::dot(upStart, upHalf), -1, 1e-3f);  // one round: on the other face
  EXPECT_NEAR(glm::dot(upStart, upEnd), 1, 1e-3f);
  EXPECT_NEAR(glm::length(mobius->GetPathPosition(0) - mobius->GetPathPosition(1)), 0, 1e-3f);
}

}  // namespace
