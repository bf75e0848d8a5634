// The space station exhibit on its own scene: the countdown and its 31 s, the flight's own clock, which hits
// count, the booster packs, the craft's sink, tilt and boost, and the caution sign.
#include <gtest/gtest.h>

#include <string>

#include "Scratch.h"
#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "exhibits/space_station/SpaceStationExhibit.h"
#include "exhibits/space_station/TiangongSpaceStationMgr.h"
#include "framework/audio/SimpleAudioMgr.h"

using namespace engine;

namespace {

class SpaceStationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::s.persistentDataPath = data.path().string();
    Application::s.streamingAssetsPath = MUSEUM_BUILD_CONTENT;
    Application::s.developmentBuild = true;
    SimpleAudioMgr::Instance();
    ASSERT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 5));
    RegisterSpaceStationExhibit();
    auto op = SceneManager::LoadSceneAsync(space_station::kSceneName);
    ASSERT_TRUE(player.StepUntil([&] { return op->isDone(); }, 5));
    Frame(2);
    mgr = TiangongSpaceStationMgr::instance.get();
    craft = TianGongHaoMgr::Instance.get();
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(craft, nullptr);
  }
  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }
  void Seconds(float s) { Frame(static_cast<int>(s * 60 + 0.5f)); }
  bool Shown(const char* page) {
    auto* p = TransformHelper::TavoShowHideFindChild(mgr->transform(), page);
    return p && p->currentState;
  }
  bool On(const char* name) {
    Transform* t = TransformHelper::TavoFindChild(mgr->transform(), name);
    return t && t->gameObject()->activeInHierarchy();
  }
  bool FlameOn() { return craft->Satellite->Find("TianGongHao_Penhuo")->gameObject()->activeSelf(); }
  std::string Count() { return mgr->CountDown->text(); }
  Collider* Debris() { return GameObject::Find("Debris")->GetComponent<Collider>(); }
  Collider* Station() { return GameObject::Find("Station")->GetComponent<Collider>(); }
  float Height() { return craft->Satellite->localPosition().y; }
  void Fly() {
    mgr->Btn("page_1_InteractExit")->Press();
    Seconds(0.5f);
    mgr->Btn("page_2_OpenGame")->Press();
    Frame();
  }

  testing_scratch::ScratchDir data{"space-station"};
  TiangongSpaceStationMgr* mgr = nullptr;
  TianGongHaoMgr* craft = nullptr;
  Player player;
};

TEST_F(SpaceStationTest, TheCountdownShowsThirtyToZeroAndTheTheoryPageFollowsThirtyOneSecondsAfterTheStart) {
  EXPECT_TRUE(Shown("page_1_Interact"));
  Fly();
  EXPECT_NE(Debug::FindFrom(0, "飞行面板"), Debug::npos);
  EXPECT_TRUE(Shown("page_2_Game"));
  EXPECT_EQ(Count(), "00:30");
  // Keep the craft clear of the debris meanwhile.
  craft->DownloadingSpeed = 0;
  // Each second ends on the first frame past it, so the count runs a frame or so behind the clock.
  Seconds(10.2f);
  EXPECT_EQ(Count(), "00:20");
  Seconds(20.2f);
  EXPECT_EQ(Count(), "00:00");
  EXPECT_FALSE(Shown("page_Theory"));
  Seconds(0.5f);
  EXPECT_FALSE(Shown("page_Theory"));
  Seconds(0.6f);
  EXPECT_TRUE(Shown("page_Theory"));
  EXPECT_FALSE(Shown("GameFail"));
  mgr->Btn("page_Theory_But")->Press();
  Frame();
  EXPECT_TRUE(Shown("GameVictory"));
}

TEST_F(SpaceStationTest, TheCraftFliesThirtySecondsFromItsOwnStartHoweverLongTheIntroWasRead) {
  Seconds(20);  // reading the intro
  EXPECT_FALSE(craft->isOpen);
  const float start = Height();
  Fly();
  EXPECT_TRUE(craft->isOpen);
  craft->DownloadingSpeed = 0.001f;
  Seconds(29);
  EXPECT_TRUE(craft->isOpen);
  EXPECT_LT(Height(), start - 1.0f);  // still sinking 29 s in
  Seconds(1.2f);
  EXPECT_FALSE(craft->isOpen);
  const float stopped = Height();
  Seconds(1);
  EXPECT_FLOAT_EQ(Height(), stopped);
}

TEST_F(SpaceStationTest, HitsCountOnlyDuringAFlight) {
  Fly();
  craft->DownloadingSpeed = 0;
  craft->OnTriggerEnter(Debris());
  EXPECT_TRUE(Shown("GameFail"));
  EXPECT_FALSE(craft->isOpen);
  const std::string stoppedAt = Count();
  // On the failure page another contact changes nothing.
  mgr->BoosterPack_Value = 2;
  craft->OnTriggerEnter(Debris());
  EXPECT_EQ(mgr->BoosterPack_Value, 2);
  Seconds(2);
  EXPECT_EQ(Count(), stoppedAt);

  // The retry flies again from the start, a fresh clock with it.
  mgr->Btn("GameFail_But")->Press();
  Seconds(0.5f);
  EXPECT_FALSE(Shown("GameFail"));
  EXPECT_TRUE(craft->isOpen);
  EXPECT_EQ(mgr->BoosterPack_Value, 2);  // the packs of an attempt reset on its failure only
  Seconds(31);
  ASSERT_TRUE(Shown("page_Theory"));
  // After the countdown the craft may drift into the debris: the theory page stays.
  craft->OnTriggerEnter(Debris());
  Frame();
  EXPECT_FALSE(Shown("GameFail"));
  EXPECT_TRUE(Shown("page_Theory"));
}

TEST_F(SpaceStationTest, PacksGiveOneBoostFewerThanTheirImagesAndAFailureResetsTheImagesOnly) {
  Fly();
  craft->DownloadingSpeed = 0;
  const int images = static_cast<int>(mgr->BoosterPacks.size());
  ASSERT_GE(images, 2);
  const float start = Height();
  for (int k = 1; k < images; ++k) {
    SCOPED_TRACE(k);
    mgr->LaunchBoosterPack();
    mgr->LaunchBoosterPack();  // while the pack flies: nothing
    EXPECT_EQ(mgr->BoosterPack_Value, k);
    for (int j = 0; j < images; ++j) EXPECT_EQ(mgr->BoosterPacks[j]->gameObject()->activeSelf(), j == k) << j;
    EXPECT_EQ(On("BoosterPacksBut_Imgae"), k == images - 1);
    Seconds(1.1f);  // the pack arrives: the boost starts, tilted back
    EXPECT_TRUE(craft->isUpLoadingSpeed);
    EXPECT_TRUE(FlameOn());
    EXPECT_FLOAT_EQ(craft->SatelliteEuler, -20);
    Seconds(0.6f);
    EXPECT_FALSE(craft->isUpLoadingSpeed);
    EXPECT_FALSE(FlameOn());
    EXPECT_NEAR(Height(), start + TianGongHaoMgr::kBoost * k, 1e-4f);
  }
  // The last press only shows the empty count; nothing more flies this attempt.
  mgr->LaunchBoosterPack();
  EXPECT_EQ(mgr->BoosterPack_Value, images);
  EXPECT_TRUE(mgr->BoosterPacks[images - 1]->gameObject()->activeSelf());
  EXPECT_FALSE(mgr->BoosterPack->gameObject()->activeSelf());
  mgr->LaunchBoosterPack();
  EXPECT_EQ(mgr->BoosterPack_Value, images);

  mgr->Fail_Fun();
  EXPECT_EQ(mgr->BoosterPack_Value, 0);
  for (int j = 0; j < images; ++j) EXPECT_EQ(mgr->BoosterPacks[j]->gameObject()->activeSelf(), j == 0) << j;
  EXPECT_TRUE(On("BoosterPacksBut_Imgae"));
  EXPECT_FLOAT_EQ(Height(), start);
}

TEST_F(SpaceStationTest, TheCraftSinksAndTiltsEachPhysicsStepAndAFailureMidBoostLeavesItAtItsStart) {
  Fly();
  const float start = Height();
  const float sink = craft->DownloadingSpeed;
  player.StepFrames(10, 0.02f);  // ten physics steps
  EXPECT_NEAR(Height(), start - 10 * sink, 1e-4f);
  EXPECT_NEAR(craft->SatelliteEuler, 1.0f, 1e-4f);
  craft->SatelliteEuler = 19.95f;
  player.StepFrames(2, 0.02f);
  EXPECT_FLOAT_EQ(craft->SatelliteEuler, 20);
  // Halfway through a boost the attempt fails: the craft stays where it was restored.
  craft->UpLoading_Fun();
  EXPECT_FLOAT_EQ(craft->SatelliteEuler, -20);
  Seconds(0.2f);
  craft->OnTriggerEnter(Debris());
  Seconds(1);
  EXPECT_FLOAT_EQ(Height(), start);
  EXPECT_FALSE(craft->isUpLoadingSpeed);
  EXPECT_FALSE(FlameOn());
}

TEST_F(SpaceStationTest, TouchingTheStationShowsTheCautionUntilItLeaves) {
  Fly();
  craft->OnTriggerEnter(Station());
  EXPECT_TRUE(On("Caution"));
  EXPECT_FALSE(Shown("GameFail"));
  craft->OnTriggerExit(Station());
  EXPECT_FALSE(On("Caution"));
  EXPECT_NE(Debug::FindFrom(0, "Station"), Debug::npos);
}

}  // namespace
