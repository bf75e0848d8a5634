// The deep-sea dive in its scene "AR_19": what counts as a swipe and which way it goes, the glide of
// camera, submarine, depth label and bar, a dive replaced by a swipe back mid-way, the deepest level, the
// creature taps and the finish check.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "exhibits/deep_sea/DeepInsideMgr.h"
#include "exhibits/deep_sea/DeepSeaExhibit.h"
#include "player/ContentRegistry.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

class DeepSea : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, deep_sea::kSceneName,
                                            [] { return GameObject::Find("Canvas/DeepInside") != nullptr; }));
    mgr = DeepInsideMgr::Instance.get();
    ASSERT_TRUE(mgr);
    player.StepSeconds(0.1f);
    mgr->SetIsCameraDive(true);
  }
  static GameObject* Obj(const std::string& path) {
    auto* canvas = GameObject::Find("Canvas");
    Transform* t = canvas ? canvas->transform()->Find("DeepInside/" + path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static bool Shown(const std::string& path) {
    auto* go = Obj(path);
    return go && go->activeSelf();
  }
  std::string Depth() { return Obj("SeaDeep")->GetComponent<TextMeshLabel>()->text(); }
  float CameraY() { return mgr->TargetCamera->localPosition().y; }
  float SubY() { return mgr->SubmarineDive->localPosition().y; }
  // Swipes down `n` times, each dive played out.
  void Down(int n) {
    for (int i = 0; i < n; ++i) {
      mgr->Swipe(-200);
      player.StepSeconds(5.2f);
    }
  }
  bool Diving() const { return mgr->Tweener_1.IsActive() || mgr->Tweener_2.IsActive() || mgr->Tweener_3.IsActive(); }
  testing_scratch::ScratchDir scratch{"deepsea"};
  Player player;
  DeepInsideMgr* mgr = nullptr;
};

TEST_F(DeepSea, SwipeSizeAndDirectionPickTheLevel) {
  struct Case {
    int from;
    float dy;
    int to;
  };
  const Case cases[] = {
      {1, 9, 1},     {1, -9, 1},    // under 10 px: no swipe
      {1, -10, 2},   {1, -300, 2},  // down
      {1, 50, 2},                   // a short upward swipe still dives
      {1, 99, 2},    {1, 100, 0},   {1, 150, 0},
      {0, 150, 0},   {13, -50, 13},  // clamped at both ends
  };
  for (const auto& c : cases) {
    mgr->TheCurrentLevel = c.from;
    mgr->Swipe(c.dy);
    EXPECT_EQ(mgr->TheCurrentLevel, c.to) << "from " << c.from << " dy " << c.dy;
  }
}

TEST_F(DeepSea, SwipesOnlyCountWhileAllowed) {
  auto swipeDown = [&] {
    InputInjector::PointerDown(500, 600);
    player.Step(1.0f / 60);
    InputInjector::PointerMove(500, 400);
    player.Step(1.0f / 60);
    InputInjector::PointerUp(500, 400);
    player.StepSeconds(0.1f);
  };
  mgr->SetIsCameraDive(false);
  swipeDown();
  EXPECT_EQ(mgr->TheCurrentLevel, 0);
  mgr->SetIsCameraDive(true);
  swipeDown();
  EXPECT_EQ(mgr->TheCurrentLevel, 1);
}

TEST_F(DeepSea, ADiveGlidesCameraSubmarineAndCountsTheDepth) {
  mgr->Swipe(-200);
  mgr->Swipe(-200);  // to level 2 (200 m)
  player.StepSeconds(3.05f);
  EXPECT_NEAR(CameraY(), -6, 0.01f);  // the camera arrives in 3 s
  EXPECT_GT(SubY(), -6);
  const std::string mid = Depth();
  EXPECT_NE(mid, "200m");
  EXPECT_EQ(mid.find('.'), std::string::npos);  // whole metres only
  player.StepSeconds(2.1f);
  EXPECT_NEAR(SubY(), -6, 0.01f);
  EXPECT_EQ(Depth(), "200m");
  EXPECT_NEAR(mgr->JinDu_Tiao->sizeDelta().x, 2 / 13.0f * 146 + 10, 0.01f);
  EXPECT_FALSE(Shown("MarineFishIntroduce"));  // shallow levels open their card only by a tap
  EXPECT_FALSE(Shown("WanCheng_Plane"));
}

// A swipe back while the camera is still within reach of the level it left: the running dive is replaced,
// so everything comes back to that level instead of finishing the abandoned dive.
TEST_F(DeepSea, ASwipeBackMidDiveBringsEverythingToTheSameLevel) {
  Down(2);
  mgr->Swipe(-200);  // towards level 3
  player.StepSeconds(0.2f);
  ASSERT_LT(std::abs(CameraY() + 6), 1.0f);
  mgr->Swipe(200);  // back to level 2
  player.StepSeconds(5.2f);
  EXPECT_EQ(mgr->TheCurrentLevel, 2);
  EXPECT_NEAR(CameraY(), -6, 0.01f);
  EXPECT_NEAR(SubY(), -6, 0.01f);
  EXPECT_EQ(Depth(), "200m");
  EXPECT_NEAR(mgr->JinDu_Tiao->sizeDelta().x, 2 / 13.0f * 146 + 10, 0.01f);
}

TEST_F(DeepSea, TheDeepestLevelOpensItsCardAndStaysPut) {
  Down(8);
  EXPECT_FALSE(Shown("MarineFishIntroduce"));
  Down(1);  // level 9: its card opens on arrival
  EXPECT_TRUE(Shown("MarineFishIntroduce"));
  EXPECT_TRUE(Shown("MarineFishIntroduce/Card_9"));
  Down(4);
  EXPECT_EQ(mgr->TheCurrentLevel, 13);
  EXPECT_TRUE(Shown("WanCheng_Plane"));
  EXPECT_TRUE(Shown("MarineFishIntroduce/Card_13"));
  EXPECT_EQ(Depth(), "3000m");
  mgr->Swipe(-200);
  player.StepSeconds(0.5f);
  EXPECT_EQ(mgr->TheCurrentLevel, 13);
  EXPECT_TRUE(Shown("MarineFishIntroduce"));  // not hidden by a swipe past the bottom
  EXPECT_FALSE(Diving());
  mgr->Swipe(200);
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("MarineFishIntroduce"));
  EXPECT_FALSE(Shown("WanCheng_Plane"));
}

TEST_F(DeepSea, ATapOpensTheCardOnlyAtItsLevelButAlwaysLightsTheMarker) {
  mgr->MarineFishIntroduce("帝企鹅");  // level 0: not its level
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("MarineFishIntroduce"));
  EXPECT_TRUE(Shown("Markers/Slot_QiEr_Show/QiEr_Show"));
  Down(2);
  mgr->MarineFishIntroduce("蓝鲸");
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Shown("MarineFishIntroduce"));
  EXPECT_TRUE(Shown("MarineFishIntroduce/MarineFishIntroduce_Bg"));
  EXPECT_TRUE(Shown("MarineFishIntroduce/Card_2"));
  EXPECT_TRUE(Shown("MarineFishIntroduce/Card_2/Detail"));
  EXPECT_FALSE(Shown("MarineFishIntroduce/Card_4/Detail"));
  mgr->MarineFishIntroduce("鲨鱼");  // none of the five
  player.StepSeconds(0.5f);
  EXPECT_EQ(DeepInsideMgr::MarkerOf("鲨鱼"), "");
}

TEST_F(DeepSea, FinishingNeedsAllFiveMarkers) {
  for (const char* n : {"帝企鹅", "蓝鲸", "独角鲸", "欧氏尖吻鲛"}) mgr->MarineFishIntroduce(n);
  player.StepSeconds(0.5f);
  const int index = mgr->Index;
  mgr->JudgeExit();
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Shown("JudgeTiShi"));
  EXPECT_FALSE(Shown("GameVictory"));
  EXPECT_EQ(mgr->Index, index);
  mgr->MarineFishIntroduce("玻璃章鱼");
  player.StepSeconds(0.5f);
  mgr->JudgeExit();
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Shown("GameVictory"));
  EXPECT_FALSE(mgr->isCameraDive);
}

}  // namespace
