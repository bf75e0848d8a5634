// The wind intensity page on its own scene: tabs against the level, the last level and the knowledge
// button, the knowledge pop's pages, and when the model may be turned.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "pages/wind_intensity/WindIntensity.h"
#include "pages/wind_intensity/WindIntensityPage.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {

constexpr float kDt = 1 / 60.f;

class WindIntensityPage : public ::testing::Test {
 protected:
  // The scene loads over several frames, so the player is stepped until the controller exists, for
  // at most 2 s. The ASSERT ends the set-up if it never does, before the null pointer could be
  // used.
  void SetUp() override {
    RegisterWindIntensityPage();
    SceneManager::LoadSceneAsync(wind_intensity::kSceneName);
    ASSERT_TRUE(player.StepUntil([] { return FindObjectOfType<AR_14_Contro>() != nullptr; }, 2));
    c = FindObjectOfType<AR_14_Contro>();
    model = FindObjectOfType<RotPlane>()->transform();
    player.StepSeconds(1);
  }
  void Click(Button* b) {
    // One frame follows the press, so what the page does in its next update has happened before a
    // test looks.
    b->Press();
    player.Step(kDt);
  }
  void CloseTitle() {
    // The close button is found by its place in the hierarchy, as the second child of the title's
    // first child; moving it in the scene breaks this path.
    Click(c->pop_title->GetChild(0)->GetChild(1)->GetComponent<Button>());
    player.StepSeconds(0.5f);
  }
  Button* Tab(int i) { return c->buttons->GetChild(i)->GetComponent<Button>(); }
  Color TabColor(int i) { return c->buttons->GetChild(i)->GetComponent<Image>()->color(); }
  std::string Text(int i) { return c->texts->GetChild(i)->GetComponent<TextMeshLabel>()->text(); }
  int Level() { return c->animator->GetInteger("level"); }
  // Gives the index of the one active child. None or several active gives -2, which equals no
  // level, so a level left showing beside the new one also fails the test.
  int ShownWind() {
    int shown = -1, count = 0;
    for (int j = 0; j < c->wind->childCount(); ++j)
      if (c->wind->GetChild(j)->gameObject()->activeSelf()) {
        shown = j;
        ++count;
      }
    return count == 1 ? shown : -2;
  }
  // A sideways drag over the model with the mouse; returns how far it turned about its own up.
  float Drag(float dx) {
    // The press, the move and the release each get a frame of their own, so the page can see the
    // pointer held down and then moved.
    const Quaternion before = model->localRotation();
    InputInjector::PointerDown(960, 500);
    player.Step(kDt);
    InputInjector::PointerMove(960 + dx, 500);
    player.Step(kDt);
    InputInjector::PointerUp(960 + dx, 500);
    player.Step(kDt);
    // The turn is taken relative to the start, in the model's own axes, so drags can follow one
    // another. The angle alone has no direction; the sign of the axis's y gives it. Without any
    // turn glm gives the z axis and the result is 0. Keep drags under 180 degrees (120 pixels), or
    // the result is hard to read.
    const Quaternion turn = glm::inverse(before) * model->localRotation();
    return glm::degrees(glm::angle(turn)) * (glm::axis(turn).y < 0 ? -1.0f : 1.0f);
  }

  Player player;
  AR_14_Contro* c = nullptr;
  Transform* model = nullptr;
};

TEST_F(WindIntensityPage, ATabMovesOnlyTheTextsAndWhereTheNextLevelContinues) {
  CloseTitle();
  ASSERT_EQ(c->windList.size(), 6u);
  // Cleared after the title's close button was pressed, so a key found from here on comes from a
  // later click.
  c->audioPlayer1->audioKey = "";
  Click(Tab(0));  // the current level: nothing
  EXPECT_EQ(Text(0), "风速在65-85mph");
  EXPECT_EQ(TabColor(0), AR_14_Contro::kTabOn);

  Click(Tab(3));
  EXPECT_EQ(c->saveIndex, 3);
  EXPECT_EQ(Text(0), "风速在136-165mph");
  EXPECT_EQ(Text(1), "约合218-266km/h");
  EXPECT_EQ(Text(2), "出现几率低，3.4%");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(TabColor(i), i == 3 ? AR_14_Contro::kTabOn : AR_14_Contro::kTabOff) << i;
  EXPECT_EQ(Level(), 0) << "the model is not touched";
  EXPECT_EQ(ShownWind(), 0);
  EXPECT_EQ(c->audioPlayer1->audioKey, "") << "tabs play no click";

  // The button goes on from saveIndex, not from the level the model shows: the tab left 3 there,
  // so the model jumps from level 0 straight to 4.
  Click(c->next_level.get());
  EXPECT_EQ(c->audioPlayer1->audioKey, "点击");
  EXPECT_EQ(Level(), 4);
  EXPECT_EQ(ShownWind(), 4);
  EXPECT_EQ(Text(0), "风速在166-200mph");
  EXPECT_EQ(TabColor(4), AR_14_Contro::kTabOn);
}

TEST_F(WindIntensityPage, TheLastLevelReachedByTheNextButtonBringsTheKnowledgeButtonHalfASecondLater) {
  CloseTitle();
  // The tab puts saveIndex at the last level while the model stays at 0. The next button then has
  // no level to go to, so neither the model nor the buttons change.
  Click(Tab(5));
  Click(c->next_level.get());
  player.StepSeconds(1);
  EXPECT_EQ(Level(), 0) << "a tab at the last level leaves nothing to step to";
  EXPECT_TRUE(c->next_level->gameObject()->activeSelf());
  EXPECT_FALSE(c->btn->gameObject()->activeSelf());

  Click(Tab(4));
  Click(c->next_level.get());
  EXPECT_EQ(Level(), 5);
  EXPECT_EQ(ShownWind(), 5);
  EXPECT_EQ(Text(2), "出现几率小于0.01%");
  // The two waits lie on either side of the half second: at about 0.4 s the button is still
  // hidden, at about 0.6 s it has taken the next button's place.
  player.StepSeconds(0.4f);
  EXPECT_FALSE(c->btn->gameObject()->activeSelf());
  player.StepSeconds(0.2f);
  EXPECT_TRUE(c->btn->gameObject()->activeSelf());
  EXPECT_FALSE(c->next_level->gameObject()->activeSelf());
}

TEST_F(WindIntensityPage, TheModelTurnsOnlyWhileThePageAllowsIt) {
  EXPECT_FLOAT_EQ(Drag(100), 0) << "the title is still open";
  CloseTitle();
  // 100 pixels at 1.5 degrees each make 150, and a drag to the right turns the model the negative
  // way.
  EXPECT_NEAR(Drag(100), -150, 0.5f) << "1.5 degrees a pixel, against the drag";
  EXPECT_NEAR(Drag(-40), 60, 0.5f);

  // Two fingers on the screen: no turn.
  InputInjector::TouchBegin(1, 200, 200);
  InputInjector::TouchBegin(2, 400, 200);
  player.Step(kDt);
  const Quaternion before = model->localRotation();
  // Only the first finger moves, which would turn the model if the second were not down. The
  // rotation is compared exactly because nothing may write to it.
  InputInjector::TouchMove(1, 300, 200);
  player.Step(kDt);
  InputInjector::TouchEnd(1);
  InputInjector::TouchEnd(2);
  player.Step(kDt);
  EXPECT_EQ(model->localRotation(), before);

  // Five steps lead from level 0 to 5, and 0.6 s outlasts the delay before the knowledge button
  // shows.
  for (int i = 0; i < 5; ++i) Click(c->next_level.get());
  player.StepSeconds(0.6f);
  Click(c->btn.get());
  EXPECT_FLOAT_EQ(Drag(100), 0) << "the knowledge pop is open";
}

TEST_F(WindIntensityPage, TheKnowledgePopShowsItsExitOnTheLastPageOnlyAndItLeadsToTheEnd) {
  CloseTitle();
  for (int i = 0; i < 5; ++i) Click(c->next_level.get());
  player.StepSeconds(0.6f);
  Click(c->btn.get());
  player.StepSeconds(0.7f);
  auto* pop = AR_14_Pop2::Instance();
  EXPECT_EQ(pop->transform()->localScale(), Vector3(1));
  EXPECT_NEAR(pop->bg->color().a, AR_14_Pop2::kBackdropAlpha, 1e-4f);
  auto on = [](const Handle<Button>& b) { return b->gameObject()->activeSelf(); };
  // Each row is one press and the state it leaves. A middle page shows only the arrow of the
  // direction it was reached in: page 1 has R when coming from page 0 and L when coming from page
  // 2. The first and the last page turn the direction round. The rows build on each other, so
  // their order matters.
  const struct {
    Button* press;
    int page;
    bool l, r, exit;
  } steps[] = {{pop->R.get(), 1, false, true, false}, {pop->R.get(), 2, false, true, false},
               {pop->R.get(), 3, true, false, true},  {pop->L.get(), 2, true, false, false},
               {pop->L.get(), 1, true, false, false}, {pop->L.get(), 0, false, true, false},
               {pop->R.get(), 1, false, true, false}, {pop->R.get(), 2, false, true, false},
               {pop->R.get(), 3, true, false, true}};
  for (auto& s : steps) {
    Click(s.press);
    EXPECT_EQ(pop->currentIndex, s.page);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(pop->childs[k]->activeSelf(), k == s.page) << s.page;
    EXPECT_EQ(on(pop->L), s.l) << s.page;
    EXPECT_EQ(on(pop->R), s.r) << s.page;
    EXPECT_EQ(on(pop->exit), s.exit) << s.page;
  }
  Click(pop->exit.get());
  // The end must still be closed 0.3 s after the press and open by 0.7 s.
  player.StepSeconds(0.3f);
  auto* end = Kem::Game_End::Instance();
  EXPECT_FALSE(end->opened()) << "the backdrop fades first";
  player.StepSeconds(0.4f);
  EXPECT_TRUE(end->opened());
  EXPECT_EQ(pop->transform()->localScale(), Vector3(0));
}

}  // namespace
