// The windmill irrigation exhibit in its scene "AR_10": the wind meter and its band, the map pieces and
// the victory, the failure and leaving it, the continue buttons; and the player visits (a whole run to the
// victory page, and a run that over-blows into the failure panel and tries again).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "exhibits/windmill/AroundTheWindmillMgr.h"
#include "exhibits/windmill/WindmillExhibit.h"
#include "framework/core/AppSignals.h"
#include "player/ContentRegistry.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

std::vector<bool> g_pad;
void OnPad(bool shown) { g_pad.push_back(shown); }

class Windmill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, windmill::kSceneName,
                                            [] { return GameObject::Find("Canvas/AroundTheWindmill") != nullptr; }));
    mgr = AroundTheWindmillMgr::instance;
    ASSERT_TRUE(mgr);
  }
  static GameObject* Obj(const std::string& path) {
    auto* canvas = GameObject::Find("Canvas");
    Transform* t = canvas ? canvas->transform()->Find("AroundTheWindmill/" + path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static bool Shown(const std::string& path) {
    auto* go = Obj(path);
    return go && go->activeSelf();
  }
  // The state reached by the tips and the gear repair: the map page and blow control are on.
  void Repaired() {
    mgr->IsRepair = true;
    mgr->ShowPageContinue("page_2");
    mgr->Index = 9;
    mgr->FlowPathFun();
    player.StepSeconds(0.5f);
  }
  void Blow(float seconds) {
    mgr->SetIsChuiFeng(true);
    player.StepSeconds(seconds);
    mgr->SetIsChuiFeng(false);
  }
  SmallMapMgr* Map() { return mgr->smallMapMgr.get(); }
  testing_scratch::ScratchDir scratch{"windmill"};
  Player player;
  Handle<AroundTheWindmillMgr> mgr;
};

TEST_F(Windmill, BlowingSteadilyWatersAfterOneAndAHalfSecondsAndBreaksAfterSixAndAHalf) {
  Repaired();
  mgr->SetIsChuiFeng(true);
  player.StepSeconds(1.45f);
  EXPECT_FALSE(Map()->isWatering);
  player.StepSeconds(0.1f);
  EXPECT_TRUE(Map()->isWatering);
  EXPECT_TRUE(Shown("TuDiBianHua"));
  EXPECT_GT(mgr->particleSystems[0]->main.startColor.a, 0.0f);
  EXPECT_FLOAT_EQ(mgr->particleSystems[0]->main.startColor.b, 1.0f);  // colour kept, alpha follows the flow
  player.StepSeconds(4.9f);  // 6.45 s
  EXPECT_FALSE(mgr->IsOutOfOrder);
  player.StepSeconds(0.1f);
  EXPECT_TRUE(mgr->IsOutOfOrder);
  EXPECT_FALSE(Map()->isWatering);
  EXPECT_TRUE(Shown("page_2/ShuiQi"));
  EXPECT_FLOAT_EQ(mgr->particleSystems[0]->main.startColor.a, 0.0f);
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Shown("page_2/FailurePlane"));
  const float stopped = mgr->ChuiFengTime;
  player.StepSeconds(1);
  EXPECT_FLOAT_EQ(mgr->ChuiFengTime, stopped);  // the meter stays stopped
}

TEST_F(Windmill, TheMeterFallsAtHalfTheRisingSpeedAndDrivesTheGauges) {
  Blow(5);
  EXPECT_NEAR(mgr->ChuiFengTime, 0.5f, 0.01f);
  player.StepSeconds(2);
  EXPECT_NEAR(mgr->ChuiFengTime, 0.4f, 0.01f);
  EXPECT_FLOAT_EQ(mgr->FengLiQuan_Image->fillAmount(), mgr->ChuiFengTime);
  EXPECT_NEAR(mgr->FengLiTiao_Rect->sizeDelta().y, mgr->ChuiFengTime * 652 + 30, 0.01f);
  player.StepSeconds(20);
  EXPECT_FLOAT_EQ(mgr->ChuiFengTime, 0.0f);
  EXPECT_FLOAT_EQ(mgr->FengLiTiao_Rect->sizeDelta().y, 30.0f);
}

TEST_F(Windmill, BeforeTheRepairFullWindTurnsTheWindmillButBreaksNothing) {
  Blow(11);
  EXPECT_FLOAT_EQ(mgr->ChuiFengTime, 1.0f);
  EXPECT_FALSE(mgr->IsOutOfOrder);
  EXPECT_FALSE(Shown("page_2/FailurePlane"));
  auto* animator = FengCheMgr::Instance->GetComponent<Animator>();
  EXPECT_NEAR(animator->speed(), (1.0f - 0.15f) * 3, 0.01f);
}

// The band held in pieces (a pause below 0.15 keeps the watering time): four pieces, then the victory
// after more than 10 s of watering in total.
TEST_F(Windmill, HoldingTheBandRevealsThePiecesThenTheVictory) {
  Repaired();
  Blow(3);                // 0.3: 1.5 s in the band rising
  player.StepSeconds(5);  // 3 s more falling to 0.15, then a pause below it
  EXPECT_FALSE(Map()->isWatering);
  EXPECT_NEAR(Map()->WateringTime, 4.5f, 0.05f);
  EXPECT_EQ(Map()->Index, 2);
  g_pad.clear();
  Signals::Get<TitlePadSignal>().AddListener(&OnPad);
  int cycles = 0;
  float lastTime = 0;
  while (!Shown("GameVictory") && cycles++ < 20) {
    lastTime = Map()->WateringTime;
    Blow(1);
    player.StepSeconds(2);
    if (!Shown("GameVictory")) EXPECT_LE(Map()->WateringTime, 10.0f + 1.0f / 30);
  }
  ASSERT_TRUE(Shown("GameVictory"));
  EXPECT_EQ(g_pad, std::vector<bool>{false});  // the victory hides the title pad
  EXPECT_GT(Map()->WateringTime, 10.0f);
  EXPECT_GT(lastTime, 4.5f);
  EXPECT_TRUE(mgr->IsOutOfOrder);
  EXPECT_EQ(mgr->Index, 11);
  EXPECT_EQ(Map()->Index, 4);
  for (auto& piece : Map()->Maps) EXPECT_TRUE(piece->gameObject()->activeSelf());
  player.StepSeconds(3);
  EXPECT_EQ(mgr->Index, 11);  // victory asked for once
}

TEST_F(Windmill, AFailureClearsTheMapAndTheFailurePanelStartsTheWindGameAgain) {
  Repaired();
  Blow(4.8f);  // 3.3 s in the band: one piece
  EXPECT_EQ(Map()->Index, 1);
  Blow(2);  // over 0.65
  ASSERT_TRUE(mgr->IsOutOfOrder);
  EXPECT_EQ(Map()->Index, 0);
  EXPECT_FLOAT_EQ(Map()->WateringTime, 0.0f);
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Map()->Maps[0]->gameObject()->activeSelf());
  Obj("page_2/FailurePlane/FailurePlane_Exit")->GetComponent<Button>()->Press();
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("page_2/FailurePlane"));
  EXPECT_FALSE(Shown("page_2/ShuiQi"));
  EXPECT_FALSE(mgr->IsOutOfOrder);
  EXPECT_FALSE(mgr->isChuiFeng);
  EXPECT_FLOAT_EQ(mgr->ChuiFengTime, 0.0f);
  Blow(2);
  EXPECT_TRUE(Map()->isWatering);
}

TEST_F(Windmill, ATipsContinueButtonPressedTwiceRunsOneStep) {
  Obj("page_1_Interact/page_1_InteractExit")->GetComponent<Button>()->Press();
  player.StepSeconds(0.5f);
  ASSERT_EQ(mgr->Index, 2);
  ASSERT_TRUE(Shown("TiShi/TiShi_1"));
  auto* exit = Obj("TiShi/TiShi_1/TiShi_1_Exit")->GetComponent<Button>();
  exit->Press();
  exit->Press();
  EXPECT_EQ(mgr->Index, 3);
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("TiShi/TiShi_1"));
  EXPECT_TRUE(Shown("page_2/WindPowerBut"));
  EXPECT_FALSE(Shown("TiShi/TiShi_2"));
}

// The buttons from the intro to the watering game; the repair swaps the gears once, even when its button
// is pressed again while it hides.
TEST_F(Windmill, TheGearRepairSwapsTheGearsAndOpensTheWateringGame) {
  auto press = [&](const std::string& path) {
    auto* go = Obj(path);
    ASSERT_TRUE(go && go->activeInHierarchy()) << path;
    go->GetComponent<Button>()->Press();
    player.StepSeconds(0.5f);
  };
  press("page_1_Interact/page_1_InteractExit");
  press("TiShi/TiShi_1/TiShi_1_Exit");
  press("page_2/WindPowerBut");
  press("TiShi/TiShi_2/TiShi_2_Exit");
  press("page_2/FixTheWindmill/ChiLunJianCha/ChiLun_1");
  EXPECT_FALSE(Obj("page_2/FixTheWindmill/ChiLunJianCha/ChiLun_2")->GetComponent<Button>()->interactable());
  press("TiShi/TiShi_3/TiShi_3_Exit");
  ASSERT_EQ(mgr->Index, 7);
  EXPECT_FALSE(mgr->IsRepair);
  Transform* model = FengCheMgr::Instance->transform();
  EXPECT_FALSE(model->Find("new gear")->gameObject()->activeSelf());
  auto* fix = Obj("page_2/FixTheWindmill/FixTheWindmillBut")->GetComponent<Button>();
  fix->Press();
  fix->Press();
  EXPECT_TRUE(model->Find("new gear")->gameObject()->activeSelf());
  EXPECT_FALSE(model->Find("Broken gear")->gameObject()->activeSelf());
  player.StepSeconds(0.5f);
  press("page_2/FixTheWindmillPlane/FixTheWindmillPlane_Exit");
  EXPECT_EQ(mgr->Index, 8);  // one step for the one repair
  EXPECT_TRUE(mgr->IsRepair);
  EXPECT_FALSE(Shown("page_2/FixTheWindmillPlane"));
  press("TiShi/TiShi_4/TiShi_4_Exit");
  press("page_2/SucceedPlane/SucceedPlane_Exit");
  EXPECT_EQ(mgr->Index, 10);
  EXPECT_TRUE(Shown("page_2/WindPowerPlane"));
  EXPECT_TRUE(Shown("page_2/SmallMapMgr"));
  EXPECT_TRUE(Shown("page_2/WindPowerBut"));
}

}  // namespace
