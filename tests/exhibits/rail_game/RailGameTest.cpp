// The rail game in its scene "Game_33": every level won with the timing of its track plan, each failure
// rule of the level tables, replaying a level, the tutorial run once however often it is asked for, and a
// finished level's trains and handlers kept out of the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "exhibits/rail_game/Game_33_Contro.h"
#include "exhibits/rail_game/RailGame.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

// A tap at `at` seconds after the level was started: switch k (1..3), or the signal (k = 0).
struct Tap {
  float at;
  int k;
};
constexpr int L = 0;

// The taps that win each level with the scene's waypoints and speeds (the trains leave 3.5 s after the
// start), and when the win is due.
struct Winning {
  int level;
  std::vector<Tap> taps;
  float wonBy;
};
const std::vector<Winning> kWinning = {
    {1, {{1, 1}, {1.5f, 2}, {9.5f, 1}, {17.5f, 2}}, 26},
    {2, {{1, L}, {1.5f, 1}, {2, 2}, {8.5f, 1}, {11, L}, {16.5f, 2}}, 28},
    {3, {{1, L}, {1.5f, 1}, {2, 2}, {8, 1}, {9.5f, L}, {18.5f, 2}}, 30},
    {4, {{1, L}, {1.5f, 1}, {2, 2}, {7, 1}, {8.5f, L}, {15.5f, 2}}, 28},
    {5, {{1, L}, {1.5f, 2}, {2, 3}, {12, 2}, {17.5f, 3}, {18, 1}, {21, L}}, 37},
};

std::string LogSince(std::size_t from) {
  std::string all;
  for (std::size_t i = from; i < Debug::Count(); ++i) all += Debug::At(i).text + "\n";
  return all;
}

std::size_t Problems(std::size_t from) {
  std::size_t n = 0;
  for (std::size_t i = from; i < Debug::Count(); ++i) n += Debug::At(i).level != LogLevel::Info;
  return n;
}

class RailGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, rail_game::kSceneName,
                                            [] { return GameObject::Find("Canvas/Game33") != nullptr; }));
    game = Game_33_Contro::Instance();
    ASSERT_TRUE(game);
    tips = Game_33_LevelTipCtr::Instance();
    from = Debug::Count();
  }

  Game_33_LightBtn* Light(int n) { return game->LevelLight(n); }
  void Press(int n, int k) {
    if (k == L) Light(n)->ChangeLight();  // what the signal's button does
    else game->SwitchTapped(n, k);
  }
  // Starts level n and plays the taps due until `until`, at their times.
  void Play(int n, const std::vector<Tap>& taps, float until) {
    game->SetLevel(static_cast<Game_33_Contro::Level>(n));
    level_ = n;
    taps_ = taps;
    next_ = 0;
    now_ = 0;
    RunTo(until);
  }
  // Goes on to `until` (seconds since the level started), tapping on the way.
  void RunTo(float until) {
    for (; next_ < taps_.size() && taps_[next_].at <= until; ++next_) {
      player.StepSeconds(taps_[next_].at - now_);
      now_ = taps_[next_].at;
      Press(level_, taps_[next_].k);
    }
    player.StepSeconds(until - now_);
    now_ = until;
  }
  bool PanelShown() const { return tips->transform()->localScale().x > 0.99f; }
  bool Failed() const { return game->gamePause && game->gameFeild->gameObject()->activeSelf(); }

  testing_scratch::ScratchDir scratch{"game33"};
  Player player;
  Handle<Game_33_Contro> game;
  Handle<Game_33_LevelTipCtr> tips;
  std::size_t from = 0;

 private:
  int level_ = 0;
  std::vector<Tap> taps_;
  std::size_t next_ = 0;
  float now_ = 0;
};

TEST_F(RailGame, EveryLevelIsWonWithItsTiming) {
  for (const Winning& w : kWinning) {
    SCOPED_TRACE("level " + std::to_string(w.level));
    tips->transform()->setLocalScale({0, 0, 0});
    Play(w.level, w.taps, w.wonBy - 2);
    EXPECT_FALSE(PanelShown());
    RunTo(w.wonBy);
    EXPECT_FALSE(Failed()) << LogSince(from);
    if (w.level < 5) EXPECT_TRUE(PanelShown()) << LogSince(from);
    else EXPECT_TRUE(Kem::Game_End::Instance()->opened()) << LogSince(from);
    // What still runs after the win cannot fail the won level.
    player.StepSeconds(10);
    EXPECT_FALSE(Failed()) << LogSince(from);
  }
  EXPECT_EQ(Problems(from), 0u) << LogSince(from);
}

// One case per kind of failure in the tables: a wrong switch at an arrival or a finished turn, a train
// reaching a green signal (with the guard switch either way), and a release while the guard is thrown.
TEST_F(RailGame, EachFailureRuleOpensTheFailBox) {
  struct Case {
    const char* what;
    int level;
    std::vector<Tap> taps;
    float failsAfter, failsBy;
    std::vector<std::string> logs;
  };
  const std::vector<Case> cases = {
      {"level 1, green at switch 1 left normal", 1, {}, 6.5f, 7, {"打开第一关"}},
      {"level 1, orange at switch 2 left thrown", 1, {{1, 1}, {1.5f, 2}, {9.5f, 1}}, 19.5f, 20.5f, {}},
      {"level 2, green reaches the green signal, guard thrown", 2, {{1.5f, 1}}, 6.3f, 7,
       {"level_2_Point1 : True", "绿灯情况", "绿灯情况下，铁路无法通过"}},
      {"level 2, green released with the guard thrown", 2, {{1, L}, {1.5f, 1}, {11, L}}, 10.9f, 11.1f,
       {"lg:Red", "红灯情况", "lg:Green"}},
      {"level 3, green at switch 1 left normal", 3, {{1, L}}, 6.8f, 7.2f, {"green:False", "绿色 错误1"}},
      {"level 3, red reaches the green signal, guard normal", 3, {}, 6.5f, 6.7f,
       {"level_3_Point1:Falselevel3Light: True", "绿灯情况", "绿灯情况下，铁路可以通过"}},
      {"level 4, orange at switch 1 left normal", 4, {{1, L}}, 5.4f, 5.6f, {"节点一，无法通过"}},
      {"level 5, orange turns with switch 1 thrown", 5, {{1, L}, {1.5f, 2}, {2, 3}, {8, 1}}, 9.2f, 9.5f,
       {"红灯情况,原地等待", "红色 level_5_Point1:False", "橙色 错误1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t start = Debug::Count();
    Play(c.level, c.taps, c.failsAfter);
    EXPECT_FALSE(Failed()) << LogSince(start);
    RunTo(c.failsBy);
    EXPECT_TRUE(Failed()) << LogSince(start);
    std::size_t at = start;
    for (const std::string& line : c.logs) {
      at = Debug::FindFrom(at, line);
      EXPECT_NE(at, Debug::npos) << "no line \"" << line << "\" in order:\n" << LogSince(start);
      if (at == Debug::npos) break;
      ++at;
    }
    // The failed level's trains finish their moves and then stand: nothing more wins or fails.
    player.StepSeconds(15);
    EXPECT_FALSE(PanelShown());
  }
  EXPECT_EQ(Problems(from), 0u) << LogSince(from);
}

TEST_F(RailGame, ReplayingALevelResetsItAndRunsEachRuleOnce) {
  Play(2, {{1.5f, 1}}, 7);  // green finds the signal green
  ASSERT_TRUE(Failed());
  // After the failure taps still sound and change the lamps and switches, but release nothing.
  Press(2, L);
  Press(2, 2);
  EXPECT_TRUE(game->level_2_Point2);
  player.StepSeconds(8);
  Transform* box = game->gameFeild->GetChild(0);
  player.StepSeconds(1);
  const std::size_t replayAt = Debug::Count();
  box->GetChild(1)->GetComponent<Button>()->onClick.Invoke();
  EXPECT_TRUE(Debug::Contains("重置关卡：level_2"));
  EXPECT_FALSE(game->gamePause);
  EXPECT_FALSE(game->gameFeild->gameObject()->activeSelf());
  EXPECT_FALSE(game->level_2_Point1);
  EXPECT_FALSE(game->level_2_Point2);
  EXPECT_TRUE(game->level2Light);
  EXPECT_EQ(Light(2)->myLight, LG::Green);
  EXPECT_TRUE(Light(2)->green->activeSelf());
  const auto& trains = game->LevelTrains(2);
  ASSERT_EQ(trains.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(trains[i]->gameObject()->activeSelf(), i < 2) << i;
    EXPECT_EQ(trains[i]->transform()->position(), trains[i]->savePos) << i;
    EXPECT_EQ(trains[i]->endPointIndex, 0);
  }
  auto* rail = Level_2_RailCtr::Instance();
  EXPECT_FALSE(rail->g2->enabled());
  EXPECT_TRUE(rail->g10->enabled());
  for (auto& tip : game->level_2_SquareTip) EXPECT_TRUE(tip->tip1->activeSelf());

  // Replayed once more from the start, then won: red's two arrivals log once each.
  const std::size_t winAt = Debug::Count();
  Play(2, kWinning[1].taps, kWinning[1].wonBy);
  EXPECT_TRUE(PanelShown()) << LogSince(winAt);
  std::size_t redLogs = 0;
  for (std::size_t i = winAt; i < Debug::Count(); ++i) redLogs += Debug::At(i).text.rfind("level_2_Point1 : ", 0) == 0;
  EXPECT_EQ(redLogs, 2u) << LogSince(winAt);
  EXPECT_EQ(Debug::FindFrom(replayAt, "打开第二关") != Debug::npos, true);
  EXPECT_EQ(Problems(from), 0u) << LogSince(from);
}

TEST_F(RailGame, TheTutorialRunsOnceAndLeadsToTheFirstPanel) {
  auto* pop = Game_33_PopTitle::Instance();
  for (int i = 0; i < 3; ++i) {
    pop->exit->onClick.Invoke();
    player.StepSeconds(0.5f);
  }
  auto* label = game->displayTip->GetChild(0)->GetComponent<TextMeshLabel>();
  EXPECT_EQ(label->text(), game->tipsStr[0]);
  std::vector<std::string> texts{label->text()};
  for (int i = 0; i < 40 * 10 && !PanelShown(); ++i) {
    player.StepSeconds(0.1f);
    if (label->text() != texts.back()) texts.push_back(label->text());
  }
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(texts, std::vector<std::string>(game->tipsStr.begin(), game->tipsStr.end()));
  EXPECT_EQ(game->saveIndex, 4);
  EXPECT_EQ(tips->currentLevel, 1);
  EXPECT_TRUE(game->displayTip->GetChild(3)->gameObject()->activeSelf());  // icon 2 with the last text
  // Asked for again after its end, it stays over.
  game->Display();
  player.StepSeconds(8);
  EXPECT_EQ(game->saveIndex, 4);
  EXPECT_EQ(Problems(from), 0u) << LogSince(from);
}

TEST_F(RailGame, AFinishedLevelsTrainsCannotActInTheNextOne) {
  // The tutorial is cut short by level 1: its trains would otherwise turn, show panels and run on.
  game->Display();
  player.StepSeconds(8);
  game->SetLevel(Game_33_Contro::Level::level_1);
  for (auto& t : game->display) EXPECT_FALSE(t->tweener.IsActive());
  // Level 1 left with green moving towards a switch that would fail it; level 2 starts instead.
  player.StepSeconds(3.5f + 1);
  ASSERT_TRUE(game->LevelTrains(1)[1]->tweener.IsActive());
  game->SetLevel(Game_33_Contro::Level::level_2);
  for (auto& t : game->LevelTrains(1)) EXPECT_FALSE(t->tweener.IsActive());
  Press(2, L);
  Press(2, 1);
  Press(2, 2);
  player.StepSeconds(20);
  EXPECT_FALSE(Failed()) << LogSince(from);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Problems(from), 0u) << LogSince(from);
}

TEST_F(RailGame, SwitchTapsDuringTheCountdownAreWhatTheRulesRead) {
  game->SetLevel(Game_33_Contro::Level::level_1);
  player.StepSeconds(1);
  EXPECT_TRUE(game->time->gameObject()->activeSelf());
  auto& orange = game->LevelTrains(1)[0];
  const Vector3 start = orange->transform()->position();
  game->SwitchTapped(1, 1);
  EXPECT_TRUE(game->level_1_Point1);
  EXPECT_TRUE(Level_1_RailCtr::Instance()->g1->enabled());
  EXPECT_FALSE(Level_1_RailCtr::Instance()->g8->enabled());
  game->SwitchTapped(1, 1);
  EXPECT_FALSE(game->level_1_Point1);
  EXPECT_TRUE(Level_1_RailCtr::Instance()->g8->enabled());
  game->SwitchTapped(1, 1);
  player.StepSeconds(2.4f);
  EXPECT_EQ(orange->transform()->position(), start);  // standing until the count ends
  player.StepSeconds(0.2f);
  EXPECT_FALSE(game->time->gameObject()->activeSelf());
  player.StepSeconds(3.5f);  // green turns at switch 1 instead of failing
  EXPECT_FALSE(Failed());
  EXPECT_EQ(game->LevelTrains(1)[1]->endPointIndex, 1);
}

}  // namespace
