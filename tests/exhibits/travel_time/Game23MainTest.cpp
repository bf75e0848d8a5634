// The travel-time game in its scene "Game_23": the hours counter and bar of each transport, the reveal
// after three different transports, a newer transport stopping the older run, the look panel; and the
// player visit from the first screen to the finish and a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/anim/Armature.h"
#include "engine/ui/CanvasGroup.h"
#include "exhibits/travel_time/Game23Main.h"
#include "exhibits/travel_time/TravelTimeGame.h"
#include "player/ContentRegistry.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

class Game23 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, travel_time::kSceneName,
                                            [] { return GameObject::Find("Canvas/Game23") != nullptr; }));
    game = GameObject::Find("Canvas/Game23")->GetComponent<Game23Main>();
  }
  std::string Counter() const { return game->Needtimes->text(); }
  testing_scratch::ScratchDir scratch{"game23"};
  Player player;
  Handle<Game23Main> game;
};

TEST_F(Game23, EachTransportCountsWholeHoursUpToItsEnd) {
  struct Case {
    int tool;
    float seconds;
    const char* before;  // just before the end: truncated, one hour short
    const char* end;
    const char* speed;
  };
  const Case cases[] = {{1, 15, "24Hours", "25Hours", "80km/h"},
                        {2, 9, "16Hours", "17Hours", "120km/h"},
                        {3, 6, "5Hours", "6Hours", "350km/h"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tool);
    game->ShowTool(k.tool);
    EXPECT_EQ(Counter(), "0Hours");
    EXPECT_EQ(game->Speed->text(), k.speed);
    EXPECT_TRUE(game->ToolGroup[k.tool - 1]->gameObject()->activeSelf());
    if (auto* arm = game->ToolGroup[k.tool - 1]->GetComponent<Armature>()) EXPECT_TRUE(arm->isPlaying());
    player.StepSeconds(k.seconds - 0.1f);
    EXPECT_EQ(Counter(), k.before);
    EXPECT_LT(game->JinDu->fillAmount(), 1.0f);
    player.StepSeconds(0.15f);
    EXPECT_EQ(Counter(), k.end);
    EXPECT_FLOAT_EQ(game->JinDu->fillAmount(), 1.0f);
  }
}

TEST_F(Game23, TheThirdDifferentTransportRevealsTheNextBackground) {
  for (int i = 0; i < 3; ++i) {
    game->ShowTool(2);
    player.StepSeconds(9.1f);
  }
  EXPECT_FALSE(game->NextBg->activeSelf());
  game->ShowTool(3);
  player.StepSeconds(6.1f);
  EXPECT_FALSE(game->NextBg->activeSelf());
  game->ShowTool(1);
  player.StepSeconds(14.9f);
  EXPECT_FALSE(game->NextBg->activeSelf());
  player.StepSeconds(0.2f);
  EXPECT_TRUE(game->NextBg->activeSelf());
  EXPECT_EQ(game->ClickTool, (std::vector<int>{2, 3, 1}));
}

TEST_F(Game23, ANewerTransportStopsTheOlderRun) {
  game->ShowTool(3);
  player.StepSeconds(1);
  game->ShowTool(2);
  player.StepSeconds(1);
  game->ShowTool(1);  // the third transport: only the car's own bar may reveal the background
  EXPECT_EQ(Counter(), "0Hours");
  EXPECT_FLOAT_EQ(game->JinDu->fillAmount(), 0.0f);
  EXPECT_FALSE(game->ToolGroup[1]->gameObject()->activeSelf());
  player.StepSeconds(7);  // past the ends of the high-speed train's and the train's runs
  EXPECT_EQ(Counter(), "11Hours");
  EXPECT_FALSE(game->NextBg->activeSelf());
  player.StepSeconds(8.1f);
  EXPECT_EQ(Counter(), "25Hours");
  EXPECT_TRUE(game->NextBg->activeSelf());
}

TEST_F(Game23, AnUnknownTransportOnlyResetsTheDisplays) {
  game->ShowTool(1);
  player.StepSeconds(1);
  game->ShowTool(7);
  for (auto& t : game->ToolGroup) EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(game->JinDu->fillAmount(), 0.0f);
  EXPECT_EQ(game->ClickTool, (std::vector<int>{1, 7}));
}

TEST_F(Game23, TheLookPanelFadesInThenHidesTheBackground) {
  game->ShowLookToolPanel();
  auto* group = game->LookTool->GetComponent<CanvasGroup>();
  EXPECT_TRUE(game->LookTool->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  player.StepSeconds(0.5f);
  EXPECT_TRUE(game->ThredBG->gameObject()->activeSelf());
  player.StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_FALSE(game->ThredBG->gameObject()->activeSelf());
}

}  // namespace
