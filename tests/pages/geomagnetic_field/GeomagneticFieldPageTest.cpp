// The geomagnetic field page on its own scene: the scene-bound intro exit and first turn, the continue
// steps (a double press while the panel slides counts once), the disconnect's earth swap (dropped once the
// visitor has moved on), the two points and the end.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "pages/geomagnetic_field/GeomagneticField.h"
#include "pages/geomagnetic_field/GeomagneticFieldPage.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/pagekit/Kem_RotateModel.h"

using namespace engine;

namespace {

class GeomagneticFieldPage : public ::testing::Test {
 protected:
  // The pointers are checked together because the tests use them without further checks. The last
  // wait covers the intro's growth and the first fade of the field lines, both of which the tests
  // expect to be over.
  void SetUp() override {
    RegisterGeomagneticFieldPage();
    SceneManager::LoadSceneAsync(geomagnetic_field::kSceneName);
    ASSERT_TRUE(player.StepUntil([] { return AR_7_Controller::Instance() != nullptr; }, 2));
    c = AR_7_Controller::Instance();
    tips = AR_7_Pop1::Instance();
    panel = AR_7_Pop2::Instance();
    sides = AR_7_Pop3::Instance();
    rotator = Kem_RotateModel::Instance();
    ASSERT_TRUE(tips && panel && sides && rotator);
    player.StepSeconds(1.2f);
  }
  Button* Close() { return c->pop->GetChild(0)->GetChild(1)->GetComponent<Button>(); }
  // Refuses a button that a user could not see, which catches a step taken out of order. A failed
  // ASSERT leaves only this helper, so the calling test still runs on after it.
  void Click(Button* b) {
    ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << b->name();
    b->Press();
    player.Step(1 / 60.f);
  }
  // Drags one finger from x 900 to 1100 in ten moves of 20 pixels, one move a frame, so the
  // rotator sees a steady turn and not a single jump.
  void Swipe() {
    InputInjector::TouchBegin(0, 900, 500);
    player.Step(1 / 60.f);
    for (int i = 1; i <= 10; ++i) {
      InputInjector::TouchMove(0, 900 + 20.0f * static_cast<float>(i), 500);
      player.Step(1 / 60.f);
    }
    InputInjector::TouchEnd(0);
    player.StepSeconds(0.1f);
  }
  // Reads the first field line only and takes its material as standing for the whole set, whose
  // lines fade together.
  float Opacity() {
    return c->ciGanXian[0]->GetChild(0)->GetComponent<Renderer>()->material()->GetFloat("_Opacity");
  }
  float PanelY() { return panel->bg->anchoredPosition().y; }
  bool On(GameObject* g) { return g->activeSelf(); }
  bool On(Component* b) { return b->gameObject()->activeSelf(); }
  // Intro closed, connected and turned: text 0 is up with its continue button (step 1).
  void ToText0() {
    // Each wait lets the slide or fade begun by the click before it finish. Step 1 is reached only
    // when the panel has fully slid in, so the last wait cannot be dropped.
    Click(Close());
    player.StepSeconds(0.4f);
    Click(c->lianjie.get());
    player.StepSeconds(0.4f);
    Swipe();
    player.StepSeconds(0.4f);
    ASSERT_EQ(panel->step, 1);
  }
  // Continue (turning ends, Earth to -45) and disconnect: text 1 is up (step 2).
  void ToText1() {
    ToText0();
    Click(panel->continueBtn.get());
    player.StepSeconds(0.4f);
    Click(c->duankai.get());
    player.StepSeconds(0.4f);
    ASSERT_EQ(panel->step, 2);
  }
  void ToPoints() {
    ToText1();
    // Together with the 0.4 s already spent since the disconnect this passes the 1.5 s earth swap,
    // so the point stage starts with no swap pending.
    player.StepSeconds(1.5f);
    Click(panel->continueBtn.get());
    player.StepSeconds(0.4f);
    ASSERT_EQ(panel->step, 3);
    // The press that leaves step 3 brings up no further text; it opens the points in the same
    // frame, so no wait is needed before the check.
    Click(panel->continueBtn.get());
    ASSERT_TRUE(On(c->point1.get()));
  }

  Player player;
  AR_7_Controller* c = nullptr;
  AR_7_Pop1* tips = nullptr;
  AR_7_Pop2* panel = nullptr;
  AR_7_Pop3* sides = nullptr;
  Kem_RotateModel* rotator = nullptr;
};

TEST_F(GeomagneticFieldPage, TheIntroClosesThroughItsBoundButtonAndTheFirstTurnThroughTheRotatorsEvent) {
  EXPECT_EQ(c->pop->localScale(), Vector3(1));
  EXPECT_NEAR(c->pop->GetComponent<Image>()->color().a, AR_7_Controller::kIntroAlpha, 1e-5f);
  EXPECT_NEAR(Opacity(), 0, 1e-5f) << "the lines fade out at the start";
  EXPECT_FALSE(rotator->enabled());
  EXPECT_FALSE(On(c->earth2.get()));
  EXPECT_FALSE(On(c->duankai.get()));
  EXPECT_FALSE(On(panel->continueBtn.get()));
  EXPECT_EQ(PanelY(), AR_7_Pop2::kHidden);

  Click(Close());
  player.StepSeconds(0.4f);
  EXPECT_EQ(c->pop->localScale(), Vector3(0));
  player.StepSeconds(0.4f);
  // An open tip rests at scale 1.1, not 1, and a hidden one at exactly 0.
  EXPECT_NEAR(tips->tips.pops[0]->localScale().x, 1.1f, 1e-5f);

  // The same gesture is tried before and after the connect: here the rotator is still disabled and
  // must not even note a turn.
  Swipe();
  EXPECT_EQ(rotator->isRotate, false) << "no turning before the connect";
  Click(c->lianjie.get());
  EXPECT_FALSE(On(c->lianjie.get()));
  EXPECT_TRUE(On(c->_360.get()));
  EXPECT_TRUE(rotator->enabled());
  for (auto& label : c->nanbei) EXPECT_TRUE(label->gameObject()->activeSelf());
  player.StepSeconds(1.1f);
  EXPECT_NEAR(Opacity(), 1, 1e-5f);
  EXPECT_NEAR(tips->tips.pops[1]->localScale().x, 1.1f, 1e-5f);
  EXPECT_EQ(panel->step, 0);

  // The turn is applied to the parent of the first Earth, so the angle has to be read there.
  const float yaw = c->earth1->transform()->parent()->eulerAngles().y;
  Swipe();
  EXPECT_NE(c->earth1->transform()->parent()->eulerAngles().y, yaw) << "the Earth turned";
  EXPECT_EQ(tips->tips.pops[1]->localScale().x, 0) << "the first turn hides the tip";
  EXPECT_TRUE(On(panel->texts[0].get()));
  player.StepSeconds(0.4f);
  EXPECT_EQ(PanelY(), AR_7_Pop2::kShown);
  EXPECT_TRUE(On(panel->continueBtn.get()));
  EXPECT_EQ(panel->step, 1);
  // The panel has already counted its step. Were later turns reported as well, the text would open
  // again and the step would move without the continue button.
  Swipe();
  EXPECT_EQ(panel->step, 1) << "only the first turn after OpenRotate counts";
}

TEST_F(GeomagneticFieldPage, TheContinueStepsLeadToThePointStage) {
  ToText0();
  Click(panel->continueBtn.get());
  EXPECT_FALSE(rotator->enabled());
  EXPECT_TRUE(On(c->duankai.get()));
  EXPECT_FALSE(On(c->_360.get()));
  EXPECT_FALSE(On(panel->continueBtn.get()));
  player.StepSeconds(0.4f);
  // The Earth is brought to -45 degrees, which reads back as 315 because Euler angles come out
  // between 0 and 360.
  EXPECT_NEAR(c->earth1->transform()->parent()->eulerAngles().y, 315, 0.01f);
  EXPECT_EQ(PanelY(), AR_7_Pop2::kHidden);
  EXPECT_NEAR(tips->tips.pops[2]->localScale().x, 1.1f, 1e-5f);

  Click(c->duankai.get());
  EXPECT_EQ(tips->tips.pops[2]->localScale().x, 0);
  // Waits past the fade of the lines and then past the swap, so both results of the one click can
  // be checked together.
  player.StepSeconds(1.6f);
  EXPECT_NEAR(Opacity(), 0, 1e-5f);
  EXPECT_TRUE(On(c->earth2.get())) << "the swap 1.5 s after the disconnect";
  EXPECT_FALSE(On(c->earth1.get()));
  EXPECT_TRUE(On(panel->texts[1].get()));
  EXPECT_EQ(panel->step, 2);

  // Continue brings the first Earth back in the same frame, while the lines need about a second to
  // fade in again, hence the wait before the opacity check.
  Click(panel->continueBtn.get());
  EXPECT_TRUE(On(c->earth1.get()));
  EXPECT_FALSE(On(c->earth2.get()));
  EXPECT_TRUE(On(panel->texts[2].get()));
  player.StepSeconds(1.1f);
  EXPECT_NEAR(Opacity(), 1, 1e-5f);
  EXPECT_EQ(panel->step, 3);

  Click(panel->continueBtn.get());
  // No text belongs to this step, so the panel is away and its button hidden; from here on only
  // the two points lead further.
  EXPECT_EQ(PanelY(), AR_7_Pop2::kHidden);
  EXPECT_FALSE(On(panel->continueBtn.get()));
  EXPECT_FALSE(On(c->animal.get()));
  EXPECT_TRUE(On(c->Tips1.get()));
  EXPECT_TRUE(On(c->point1.get()));
  EXPECT_TRUE(On(c->point2.get()));
}

TEST_F(GeomagneticFieldPage, ContinuePressedTwiceWhileThePanelSlidesInCountsOnce) {
  ToText1();
  player.StepSeconds(1.5f);
  Click(panel->continueBtn.get());
  // The panel (already up) slides to where it is, for 0.35 s; its step counts when the slide ends.
  ASSERT_EQ(panel->step, 2);
  // The step is still 2 at this moment, so a press that was accepted would run the same stage
  // again and count twice when the slides end. The expected 3 shows that it is dropped.
  Click(panel->continueBtn.get());
  player.StepSeconds(0.5f);
  EXPECT_EQ(panel->step, 3);
  EXPECT_TRUE(On(panel->continueBtn.get()));
  Click(panel->continueBtn.get());
  EXPECT_TRUE(On(c->point1.get())) << "the next press reaches the point stage";
  EXPECT_TRUE(On(c->Tips1.get()));
}

// Continue pressed while the disconnect's lines still fade (0.4 s after it), and once they have faded and
// only the swap's last 0.5 s were left (1.2 s after it).
class GeomagneticFieldSwap : public GeomagneticFieldPage, public ::testing::WithParamInterface<float> {};

TEST_P(GeomagneticFieldSwap, APendingDisconnectSwapIsDroppedOnceTheVisitorMovesOn) {
  ToText1();
  // The parameter comes on top of the 0.4 s spent in ToText1, so the press lands 0.4 s or 1.2 s
  // after the disconnect, both before the swap at 1.5 s.
  player.StepSeconds(GetParam());
  ASSERT_TRUE(On(c->earth1.get()));
  Click(panel->continueBtn.get());
  // Two seconds go well beyond the time the swap was due, so a swap that was merely delayed and
  // not dropped would show up here.
  player.StepSeconds(2);
  EXPECT_TRUE(On(c->earth1.get())) << "the disconnect's swap came after the reconnect";
  EXPECT_FALSE(On(c->earth2.get()));
  EXPECT_NEAR(Opacity(), 1, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Pending, GeomagneticFieldSwap, ::testing::Values(0.0f, 0.8f),
                         [](const auto& info) { return info.param == 0 ? "WhileFading" : "AfterTheFade"; });

TEST_F(GeomagneticFieldPage, PointsFlipTheLinesOnlyTheFirstSwapsAndTwoVisitsShowComplete) {
  ToPoints();
  // The sign of the y scale carries the direction of the lines. The starting value is kept so that
  // a flip reads as -sy and the way back as sy.
  const float sy = c->ciGanXian[0]->localScale().y;
  RectTransform* left = sides->leftRect.get();
  RectTransform* right = sides->rightRect.get();
  const float w = left->sizeDelta().x;

  Click(c->point1.get());
  EXPECT_EQ(c->count, 1);
  EXPECT_EQ(c->ciGanXian[0]->localScale().y, -sy);
  EXPECT_FALSE(On(c->point1.get()));
  EXPECT_FALSE(On(c->point2.get()));
  EXPECT_FALSE(On(c->Tips1.get()));
  // The back button is locked until the point's show has run its course, so the visitor cannot
  // leave before the swap.
  EXPECT_FALSE(sides->buttons[0]->interactable());
  player.StepSeconds(0.4f);
  // The panel's shown place is worked out from its own width: a panel 400 wide rests at 200, and
  // hidden it sits at -200 less the margin.
  EXPECT_NEAR(left->anchoredPosition().x, w / 2, 1e-3f);
  // Now 1.6 s after the press, between the swap at 1.5 s and the unlocking at 2 s, so each can be
  // told apart from the other.
  player.StepSeconds(1.2f);
  EXPECT_TRUE(On(c->earth2.get())) << "1.5 s after the first point";
  EXPECT_FALSE(sides->buttons[0]->interactable());
  player.StepSeconds(0.5f);
  EXPECT_TRUE(sides->buttons[0]->interactable()) << "2 s after the first point";
  EXPECT_TRUE(On(c->Tips2.get()));

  // A double press on the way back flips the lines back once.
  Click(sides->buttons[0].get());
  Click(sides->buttons[0].get());
  player.StepSeconds(0.4f);
  EXPECT_NEAR(left->anchoredPosition().x, -w / 2 - AR_7_Pop3::kMargin, 1e-3f);
  // Back at the starting sign. Had both presses flipped the lines, the value here would be -sy.
  EXPECT_EQ(c->ciGanXian[0]->localScale().y, sy);
  EXPECT_TRUE(On(c->earth1.get()));
  EXPECT_FALSE(On(c->earth2.get()));
  EXPECT_TRUE(On(c->point1.get()));
  // One visit is not enough; the complete button waits for the return from the second.
  EXPECT_FALSE(On(c->complete.get()));

  Click(c->point2.get());
  player.StepSeconds(0.4f);
  EXPECT_NEAR(right->anchoredPosition().x, -right->sizeDelta().x / 2, 1e-3f);
  player.StepSeconds(0.7f);
  EXPECT_TRUE(sides->buttons[1]->interactable()) << "1 s after the second point";
  // Carries the time since the press to 2.1 s, past the 1.5 s at which the first point would have
  // swapped the Earths.
  player.StepSeconds(1.0f);
  EXPECT_TRUE(On(c->earth1.get())) << "the second point never swaps";
  Click(sides->buttons[1].get());
  player.StepSeconds(0.4f);
  EXPECT_TRUE(On(c->complete.get()));

  Click(c->complete.get());
  EXPECT_TRUE(Kem::Game_End::Instance()->opened());
}

// The page counts visits and does not remember which point was visited, so the other point may be
// left out altogether.
TEST_F(GeomagneticFieldPage, TheSamePointTwiceCountsAsTwoVisits) {
  ToPoints();
  for (int visit = 0; visit < 2; ++visit) {
    Click(c->point2.get());
    // The back button unlocks 1 s after this point is pressed, so a shorter wait would leave the
    // click without effect.
    player.StepSeconds(1.1f);
    Click(sides->buttons[1].get());
    player.StepSeconds(0.4f);
  }
  EXPECT_EQ(c->count, 2);
  EXPECT_TRUE(On(c->complete.get()));
}

TEST_F(GeomagneticFieldPage, PoleLabelsFollowTheirAnchorsFromTheStartAndHotPointsGrowIn) {
  Camera* cam = Camera::main();
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(c->nanbei[i]->gameObject()->activeSelf());
    // Interface positions are screen pixels here, so a label sits right when it matches its
    // anchor's projection. It is checked while hidden: the labels follow from the start and do not
    // jump when shown.
    EXPECT_LT(glm::distance(c->nanbei[i]->position(), cam->WorldToScreenPoint(c->nanbeiji->GetChild(i)->position())),
              1e-3f);
  }
  auto* hot = c->point1->transform()->parent()->GetComponent<AR_7_HotPoint>();
  ASSERT_NE(hot, nullptr);
  EXPECT_NEAR(c->point1->transform()->localScale().x, 1, 1e-3f);
  EXPECT_LT(glm::distance(c->point1->transform()->position(),
                          cam->WorldToScreenPoint(hot->hotPointParent->GetChild(0)->position())),
            1e-3f);
  // Switching the component off and on restarts the growth from zero, so the points grow in on
  // each showing and not just on the first.
  hot->setEnabled(false);
  hot->setEnabled(true);
  EXPECT_EQ(c->point2->transform()->localScale(), Vector3(0));
  player.StepSeconds(0.3f);
  EXPECT_NEAR(c->point2->transform()->localScale().x, 1, 1e-3f);
}

}  // namespace
