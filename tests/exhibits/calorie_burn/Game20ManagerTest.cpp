// The calorie-burn game in its scene "Game_20": the minutes, bar time and sentence of an exercise and a
// food, replay keeping the choices, the food strip's snap and its selector, the exercise highlight, and
// the confirm without an exercise.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Selectable.h"
#include "exhibits/calorie_burn/CalorieBurnGame.h"
#include "exhibits/calorie_burn/Game20Manager.h"
#include "player/ContentRegistry.h"
#include "tests/player/BuiltScene.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so the scene is loaded afresh and no exercise,
// food or pop-up state carries over between tests. Within one test the loops share the scene, so
// each case starts from whatever the previous one left.
class Game20 : public ::testing::Test {
 protected:
  // The assertion is fatal: if the scene does not load, SetUp returns before the Find results are
  // dereferenced, and GoogleTest skips the test body.
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, calorie_burn::kSceneName,
                                            [] { return GameObject::Find("Canvas/Game20") != nullptr; }));
    game = GameObject::Find("Canvas/Game20")->GetComponent<Game20Manager>();
    strip = GameObject::Find("Canvas/Game20/Main/FoodView/FoodStrip")->GetComponent<DragButtons>();
    selector = GameObject::Find("Canvas/Game20/Main/FoodView/Selector")->GetComponent<DragButtonItem>();
  }
  // Tests the handle before using it, and asks for activity in the hierarchy, so an object under a
  // hidden parent counts as inactive.
  bool Active(const Handle<GameObject>& g) const { return g && g->activeInHierarchy(); }
  // Declared before the player, hence destroyed after it: the scratch directory outlives the
  // running scene.
  testing_scratch::ScratchDir scratch{"game20"};
  Player player;
  Handle<Game20Manager> game;
  Handle<DragButtons> strip;
  Handle<DragButtonItem> selector;
};

// The expected bar times are 0.15 s per minute named in the sentence: 83 minutes give 12.45 s, 110
// give 16.5 s, 9 give 1.35 s and 74 give 11.1 s. A change to that rate must change both columns
// together.
TEST_F(Game20, EachChoiceFillsTheBarForItsMinutesAndNamesThemInTheSentence) {
  struct Case {
    int action, food;
    float seconds;
    const char* sentence;
  };
  const Case cases[] = {
      {0, 0, 12.45f, "你需要跑步约83分钟才能消耗掉1罐150g的爆米花的热量"},
      {3, 3, 16.5f, "你需要跳舞约110分钟才能消耗掉1个200g的汉堡包的热量"},
      {1, 4, 1.35f, "你需要游泳约9分钟才能消耗掉1根200g的胡萝卜的热量"},
      {2, 2, 11.1f, "你需要跳绳约74分钟才能消耗掉1块100g 的巧克力的热量"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sentence);
    game->ChoseAction(k.action);
    // Written directly, without going through the strip, so this test does not depend on dragging.
    game->foodIndex = k.food;
    game->ClickQueding();
    EXPECT_FALSE(Active(game->main->gameObject()));
    EXPECT_TRUE(Active(game->actions[k.action]));
    EXPECT_TRUE(Active(game->foods[k.food]));
    EXPECT_FLOAT_EQ(game->time, k.seconds);
    // The bar is due to be full 0.25 s plus its own time after the confirm. This stops 0.1 s short
    // of that and the next step ends 0.1 s past it; for the 9-minute case the checks fall at 1.5 s
    // and 1.7 s, either side of 1.6 s.
    player.StepSeconds(0.25f + k.seconds - 0.1f);
    EXPECT_LT(game->jindu->fillAmount(), 1.0f);
    EXPECT_EQ(game->renwu->speed(), 1.0f);
    EXPECT_FALSE(Active(game->wenzi->gameObject()));
    player.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(game->jindu->fillAmount(), 1.0f);
    EXPECT_EQ(game->renwu->speed(), 0.0f);
    EXPECT_TRUE(Active(game->wenzi->gameObject()));
    EXPECT_EQ(game->wenzi->text(), k.sentence);
    // The finish button must still be hidden when the sentence appears; it is expected only after
    // the sentence has moved up to y 400.
    EXPECT_FALSE(Active(game->wancheng));
    player.StepSeconds(0.8f);
    EXPECT_FLOAT_EQ(game->wenzi->transform()->localPosition().y, 400.0f);
    EXPECT_TRUE(Active(game->wancheng));
    EXPECT_TRUE(Active(game->chongwan));

    game->ClickChongwan();
    EXPECT_FALSE(Active(game->result->gameObject()));
    EXPECT_TRUE(Active(game->main->gameObject()));
    EXPECT_FLOAT_EQ(game->jindu->fillAmount(), 0.0f);
    // Replay empties the bar but keeps the exercise, so the player can confirm again without
    // choosing anew.
    EXPECT_EQ(game->actionIndex, k.action);
    // Lets the main panel fade back in fully, which also gives the next case a settled start.
    player.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(game->main->alpha(), 1.0f);
  }
}

TEST_F(Game20, ConfirmingWithoutAnExerciseDoesNothing) {
  // A food is set so that the missing exercise is the only reason left for the confirm to be
  // refused.
  game->foodIndex = 2;
  game->ClickQueding();
  // A full second is longer than the 0.25 s lead used above, so a switch of panels that merely
  // came late would still be caught.
  player.StepSeconds(1);
  EXPECT_TRUE(Active(game->main->gameObject()));
  EXPECT_FALSE(Active(game->result->gameObject()));
  EXPECT_TRUE(game->time_t.empty());
}

// The sequence 1, 2, 1 goes back to a button that has already lost its highlight, so both
// switching off and switching on again are covered.
TEST_F(Game20, OnlyTheChosenExerciseButtonIsHighlightedAndSwimmingLiesDown) {
  game->ChoseAction(1);
  game->ChoseAction(2);
  game->ChoseAction(1);
  for (int i = 0; i < Game20Manager::kExercises; ++i) EXPECT_EQ(game->bes[i]->enabled(), i == 1) << i;
  player.StepSeconds(0.3f);
  EXPECT_NEAR(glm::distance(game->renwu->transform()->localPosition(), game->t2->localPosition()), 0, 1e-3);
  // The angle is sampled twice, half a second apart, to show that the ring of the chosen button
  // keeps turning; its value does not matter.
  const float before = game->bes[1]->quan->localEulerAngles().z;
  player.StepSeconds(0.5f);
  EXPECT_NE(game->bes[1]->quan->localEulerAngles().z, before);
  // Leaving exercise 1 must undo the pose at t2: the figure returns to its local origin.
  game->ChoseAction(0);
  player.StepSeconds(0.3f);
  EXPECT_NEAR(glm::length(game->renwu->transform()->localPosition()), 0, 1e-3);
}

TEST_F(Game20, TheSelectorReadsOnlyFoodIndexNames) {
  struct Case {
    const char* name;
    int expected;  // the strip's food afterwards (it starts at 4)
  };
  // The cases run in order on one strip, so a refused name keeps the last accepted value: 4
  // becomes 3, then 5, and stays 5 through the refused names until "0" shows that the selector
  // still reads. "2x" guards against accepting a leading digit, and "7" against an index beyond
  // the foods.
  const Case cases[] = {{"3", 3}, {"5", 5}, {"apple", 5}, {"7", 5}, {"-1", 5}, {"2x", 5}, {"", 5}, {"0", 0}};
  strip->foodIndex = 4;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* other = GameObject::Create(k.name);
    // The trigger callback is called directly, so the result depends on the object's name and not
    // on a physics overlap.
    selector->OnTriggerEnter2D(other->AddComponent<BoxCollider2D>());
    EXPECT_EQ(strip->foodIndex, k.expected);
    GameObject::DestroyImmediate(other);
  }
}

TEST_F(Game20, TheFoodUnderTheSelectorSnapsToTheMiddleOnRelease) {
  PointerEventData e;
  strip->OnBeginDrag(e);
  // Carry the strip so that food 2 lies under the selector; its collider enters the trigger.
  e.delta = {Game20Manager::StripX(2) - Game20Manager::StripX(0) + 40, 0};
  strip->OnDrag(e);
  player.StepSeconds(0.2f);
  EXPECT_EQ(strip->foodIndex, 2);
  // While the strip is being dragged no food is emphasised, not even the one already recorded
  // under the selector.
  for (auto& item : strip->allItem) EXPECT_FLOAT_EQ(item->alpha(), 0.25f);
  strip->OnEndDrag(e);
  player.StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(strip->transform()->localPosition().x, 138.0f);
  // The strip's own index was 2 during the drag; this checks that the release also hands it to the
  // game, which is what the confirm reads.
  EXPECT_EQ(game->foodIndex, 2);
  EXPECT_EQ(strip->allItem[2]->transform()->GetSiblingIndex(), 5);
  for (int i = 0; i < Game20Manager::kFoods; ++i) EXPECT_FLOAT_EQ(strip->allItem[i]->alpha(), i == 2 ? 1.0f : 0.25f);
}

TEST_F(Game20, ThePopUpComesDownWithItsButtonAndCanComeAgainAfterHiding) {
  // Relies on the close button being the pop-up's second child; reordering the children in the
  // scene breaks this lookup.
  auto* close = game->pop->transform()->GetChild(1)->GetComponent<Button>();
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->interactable());
  // The second round shows that hiding leaves the pop-up able to travel down, fade in and enable
  // its button again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    game->ShowPop();
    player.StepSeconds(0.6f);
    EXPECT_NEAR(glm::distance(game->pop->transform()->position(), game->target->position()), 0, 1e-3);
    EXPECT_TRUE(close->interactable());
    EXPECT_FLOAT_EQ(game->pop->alpha(), 1.0f);
    game->HidePop();
    player.StepSeconds(0.3f);
    EXPECT_FALSE(game->pop->gameObject()->activeSelf());
  }
}

TEST_F(Game20, TheFinishButtonOpensTheEndPanel) {
  game->ClickWancheng();
  // GameObject::Find sees active objects only, so finding the panel at all already shows that it
  // was opened.
  auto* end = GameObject::Find("Canvas/GameEnd");
  ASSERT_NE(end, nullptr);
  player.StepSeconds(0.5f);
  EXPECT_EQ(end->transform()->localScale(), Vector3(1));
}

}  // namespace
