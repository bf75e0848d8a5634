// The flight page on its own scene: the pop-ups (and a hot point opened while another closes), the tip
// sheets against the rotator when the flight starts, the stick's turns, the held buttons and the reset.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"
#include "pages/flight/Flight.h"
#include "pages/flight/FlightPage.h"
#include "toolkit/pagekit/Kem_RotateModel.h"

using namespace engine;
using Pose = AR_16_Controller::Pose;

namespace {

constexpr float kDt = 1 / 60.f;

class FlightPage : public ::testing::Test {
 protected:
  // The scene loads asynchronously, so the singletons exist only some frames later. The wait ends
  // as soon as the pop-up instance is there, and the extra second lets the intro settle before a
  // test presses anything.
  void SetUp() override {
    RegisterFlightPage();
    SceneManager::LoadSceneAsync(flight::kSceneName);
    ASSERT_TRUE(player.StepUntil([] { return AR_16_Pop::Instance() != nullptr; }, 2));
    pop = AR_16_Pop::Instance();
    buttons = AR_16_Buttons::Instance();
    player.StepSeconds(1);
  }
  // Presses the button directly, with no screen position involved, and then runs one frame. What
  // the press starts over time has only just begun when this returns, so tests add their own
  // waits.
  void Click(Button* b) {
    b->Press();
    player.Step(kDt);
  }
  Transform* Content(int i) { return pop->pops[i]->transform(); }
  Button* ButtonAt(int content, int child) { return Content(content)->GetChild(child)->GetComponent<Button>(); }
  // Hot point names are not pop-up indices: in these tests "0" opens pops[1] and "1" opens
  // pops[3]. The lookup goes through the current hot point group, which has to be set by then.
  Button* HotPoint(const char* name) {
    return AR_16_HotPoint::_current->transform()->Find(name)->GetComponent<Button>();
  }
  Kem_RotateModel* Rotator() { return Kem_RotateModel::Instance(); }
  // Intro closed, look mode on.
  void Look() {
    // Child 2 of the first content closes the intro. The half second after each click outlasts the
    // closing, and then the 0.35 s growth of the tip sheet that the look button opens.
    Click(ButtonAt(0, 2));
    player.StepSeconds(0.5f);
    Click(buttons->buttons[0].get());
    player.StepSeconds(0.5f);
  }
  // Needs the intro closed first. The second frame gives the flight object its first run, after
  // which its instance is handed out; callers use the result without a null check unless they test
  // for one.
  AR_16_Controller* Fly() {
    Click(buttons->buttons[1].get());
    player.Step(kDt);
    return AR_16_Controller::Instance();
  }

  Player player;
  AR_16_Pop* pop = nullptr;
  AR_16_Buttons* buttons = nullptr;
};

TEST_F(FlightPage, AHotPointOpenedWhileAPopUpShrinksStaysOpenOverItsBackdrop) {
  Look();
  Click(HotPoint("1"));
  player.StepSeconds(0.5f);
  ASSERT_TRUE(pop->pops[3]->activeSelf());
  // Child 2 closes this one-page card. The backdrop has to let presses through from the first
  // frame of the closing, or the hot point could not be reached while the card shrinks.
  Click(ButtonAt(3, 2));
  EXPECT_FALSE(pop->image->raycastTarget());
  player.StepSeconds(0.1f);
  Click(HotPoint("0"));  // the card is still shrinking
  // Long enough for both the old shrinking and the new growing to end, so an end handler left over
  // from the first close would have fired by now and hidden pops[1].
  player.StepSeconds(0.6f);
  EXPECT_TRUE(pop->pops[1]->activeSelf()) << "the old close's end must not hide the new pop-up";
  EXPECT_FALSE(pop->pops[3]->activeSelf()) << "the shrinking one is put away";
  EXPECT_EQ(pop->_index, 1);
  EXPECT_EQ(pop->transChild->localScale(), Vector3(1));
  EXPECT_TRUE(pop->image->raycastTarget());
  // An open pop-up keeps the scene from turning. The rotator comes back on only after the last
  // close further down, not at the end of the interrupted one.
  EXPECT_FALSE(Rotator()->enabled());

  // Content 1 has two pages: child 4 goes on to the second, and only there does child 5 close the
  // pop-up, hence two clicks with a wait after each.
  Click(ButtonAt(1, 4));
  player.StepSeconds(0.4f);
  Click(ButtonAt(1, 5));
  player.StepSeconds(0.4f);
  EXPECT_FALSE(pop->pops[1]->activeSelf());
  EXPECT_FALSE(pop->image->raycastTarget());
  EXPECT_EQ(pop->image->color().a, 0);
  EXPECT_TRUE(Rotator()->enabled());
}

TEST_F(FlightPage, ATipSheetStillGrowingWhenTheFlightStartsDoesNotTurnTheRotatorOn) {
  Click(ButtonAt(0, 2));
  player.StepSeconds(0.5f);
  Click(buttons->buttons[0].get());  // sheet 1 grows for 0.35 s and would then allow turning
  player.StepSeconds(0.1f);
  // The flight starts with about 0.25 s of the sheet's growth left. The half second that follows
  // passes the moment when the growth would have ended and switched the rotator on.
  AR_16_Controller* c = Fly();
  ASSERT_NE(c, nullptr);
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Rotator()->enabled());
  auto* sheets = AR_16_Pop1::Instance();
  // Each sheet is checked, not just the interrupted one, because a growth that kept running would
  // leave its sheet at a scale above zero.
  for (auto& s : sheets->pops) EXPECT_EQ(s->localScale(), Vector3(0));
  EXPECT_FALSE(AR_16_HotPoint::_current->gameObject()->activeSelf());
  EXPECT_FALSE(buttons->_360->activeSelf());
  // The aircraft was put at its start when the flight object first ran.
  EXPECT_NEAR(glm::distance(c->airModel->localPosition(), AR_16_Controller::kResetPosition), 0, 1e-4f);
}

TEST_F(FlightPage, ClosingATwoPagePopUpAfterItsSecondPageReopensOnItsFirst) {
  Look();
  Click(HotPoint("0"));
  player.StepSeconds(0.5f);
  Click(ButtonAt(1, 4));
  player.StepSeconds(0.4f);
  // The strip that holds both pages and slides sideways between them. The pointer is kept and read
  // again after the reopening, so both checks look at the same object.
  auto* content = Content(1)->GetChild(3)->GetChild(0)->GetChild(0)->gameObject()->rectTransform();
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, AR_16_Pop::kPageShift1);
  EXPECT_EQ(Content(1)->GetChild(6)->GetComponent<Image>()->color(), AR_16_Pop::kDotOn);
  Click(ButtonAt(1, 5));
  player.StepSeconds(0.4f);

  Click(HotPoint("0"));
  // Only a tenth of a second is allowed, so the first page must already be in place when the
  // pop-up grows in. The second page must not be seen sliding back.
  player.StepSeconds(0.1f);
  EXPECT_NEAR(content->anchoredPosition().x, 0, 0.01f);
  EXPECT_TRUE(Content(1)->GetChild(4)->gameObject()->activeSelf());
  EXPECT_FALSE(Content(1)->GetChild(5)->gameObject()->activeSelf());
  // The dots run against the child order: child 7 stands for the first page and child 6 for the
  // second, which is why child 6 was lit after the page turn above.
  EXPECT_EQ(Content(1)->GetChild(6)->GetComponent<Image>()->color(), AR_16_Pop::kDotOff);
  EXPECT_EQ(Content(1)->GetChild(7)->GetComponent<Image>()->color(), AR_16_Pop::kDotOn);
}

struct StickCase {
  const char* name;
  float degrees;
  Pose pose;
  float steps;  // forward steps this frame
};

class FlightStick : public FlightPage, public ::testing::WithParamInterface<StickCase> {};

TEST_P(FlightStick, ATurnBeyondFiveDegreesBanksAndMovesTwiceAsFar) {
  const StickCase& k = GetParam();
  Look();
  AR_16_Controller* c = Fly();
  // One frame with the stick at rest, so that the starting position is read after the aircraft has
  // been placed and the next frame holds nothing but the stick's own move.
  player.Step(kDt);
  const Vector3 before = c->airModel->position();
  // Sine goes to x and cosine to y because the angle counts from straight ahead, positive to the
  // right. Six degrees gives about (0.105, 0.995).
  const float r = glm::radians(k.degrees);
  c->joystick->SetValue({std::sin(r), std::cos(r)});
  player.Step(kDt);
  const float moved = glm::distance(c->airModel->position(), before);
  // Only the forward part of the stick drives the aircraft. At 6 degrees the expected distance is
  // 2 * 0.9945 * kSpeed / 60, while at 3 degrees it is a single step.
  EXPECT_NEAR(moved, k.steps * AR_16_Controller::kSpeed * std::cos(r) * kDt, 1e-3f);
  EXPECT_EQ(c->pose, k.pose);
  EXPECT_NEAR(c->Axis2Angle(true), k.degrees, 1e-3f);
}

// The -5 case pins the limit: a turn needs more than five degrees, and exactly five still counts
// as flying ahead.
INSTANTIATE_TEST_SUITE_P(Angles, FlightStick,
                         ::testing::Values(StickCase{"Ahead", 0, Pose::Standby, 1},
                                           StickCase{"SlightRight", 3, Pose::Standby, 1},
                                           StickCase{"Right", 6, Pose::TurnRight, 2},
                                           StickCase{"Left", -6, Pose::TurnLeft, 2},
                                           StickCase{"EdgeLeft", -5, Pose::Standby, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightPage, TheStickAngleIsMeasuredFromStraightAhead) {
  Look();
  AR_16_Controller* c = Fly();
  // A centred stick reads as straight ahead instead of an undefined angle, and straight back reads
  // as +180, not -180.
  const struct {
    Vector2 v;
    float deg;
  } cases[] = {{{0, 0}, 0}, {{0, 1}, 0}, {{1, 0}, 90}, {{-1, 0}, -90}, {{0, -1}, 180}};
  for (auto& k : cases) {
    c->joystick->SetValue(k.v);
    EXPECT_NEAR(c->Axis2Angle(true), k.deg, 1e-3f) << k.v.x << "," << k.v.y;
  }
  // The flag chooses the unit: true asks for degrees, false for radians, so full right is 90 or
  // half of pi.
  c->joystick->SetValue({1, 0});
  EXPECT_NEAR(c->Axis2Angle(false), Mathf::PI / 2, 1e-5f);
}

TEST_F(FlightPage, ARepeatedTurnStartsNoNewBankUntilAnotherPoseIsAsked) {
  Look();
  AR_16_Controller* c = Fly();
  Transform* air = c->airModel.get();
  c->joystick->SetValue({0.5f, 0.8f});
  player.Step(kDt);
  EXPECT_EQ(c->pose, Pose::TurnRight);
  // Kill returns how many tweens it stopped on the aircraft, so it serves as a counter here. It
  // also clears them, so the next count starts from zero.
  EXPECT_EQ(tw::Kill(air), 1) << "the first right turn banks";
  // A second with the stick centred does not re-arm the bank; only another turn does, as the end
  // of the test shows.
  c->joystick->ResetValue();
  player.StepSeconds(1);
  c->joystick->SetValue({0.5f, 0.8f});
  player.Step(kDt);
  EXPECT_EQ(tw::Kill(air), 0) << "the same pose again: no bank tween";
  c->joystick->SetValue({-0.5f, 0.8f});
  player.Step(kDt);
  EXPECT_EQ(c->pose, Pose::TurnLeft);
  c->joystick->SetValue({0.5f, 0.8f});
  player.Step(kDt);
  // No Kill ran since the left turn, so the count holds two banks: the left one, still running
  // after a single frame, and the new right one.
  EXPECT_EQ(tw::Kill(air), 2) << "a left turn in between re-arms the right bank";
}

TEST_F(FlightPage, OnlyTheFirstHeldButtonClimbsOrSinksAndOnlyItsReleaseStops) {
  Look();
  AR_16_Controller* c = Fly();
  Transform* air = c->airModel.get();
  player.StepSeconds(0.5f);
  const float y0 = air->position().y;
  c->PointerDown("Up");
  EXPECT_EQ(c->pose, Pose::Up);
  c->PointerDown("Down");  // a second finger on the other button
  EXPECT_EQ(c->firstPressedName, "Up");
  EXPECT_EQ(c->pose, Pose::Up);
  player.StepFrames(10);
  // Releasing a button that did not own the press changes nothing. The climb runs on through both
  // blocks of ten frames, which makes the twenty in the height check.
  c->PointerUp("Down");
  EXPECT_TRUE(c->isPressed);
  player.StepFrames(10);
  // Along the aircraft's own up, which its pitch tilts a little.
  EXPECT_NEAR(air->position().y - y0, 20 * AR_16_Controller::kClimb, 0.02f) << "once a frame, not scaled by time";
  c->PointerUp("Up");
  EXPECT_FALSE(c->isPressed);
  const float y1 = air->position().y;
  player.StepFrames(10);
  // No frame after the release may add height, so the comparison has no tolerance beyond float
  // rounding.
  EXPECT_FLOAT_EQ(air->position().y, y1);

  // The release freed the hold, so the other button can now take it. Its pose stays Down after it
  // is let go as well.
  c->PointerDown("Down");
  player.StepFrames(10);
  c->PointerUp("Down");
  EXPECT_EQ(c->pose, Pose::Down);
  EXPECT_NEAR(air->position().y - y1, -10 * AR_16_Controller::kClimb, 0.02f);
}

TEST_F(FlightPage, TheResetPutsTheAircraftBackButKeepsTheLastPose) {
  Look();
  AR_16_Controller* c = Fly();
  c->joystick->SetValue({-0.6f, 0.8f});
  player.StepSeconds(1);
  c->joystick->ResetValue();
  ASSERT_EQ(c->pose, Pose::TurnLeft);
  Click(c->resetBtn.get());
  Transform* air = c->airModel.get();
  EXPECT_NEAR(glm::distance(air->localPosition(), AR_16_Controller::kResetPosition), 0, 1e-4f);
  // DeltaAngle measures the short way round, so a heading read back as 270 still matches -90.
  EXPECT_NEAR(Mathf::DeltaAngle(air->localEulerAngles().y, -90), 0, 0.5f);
  EXPECT_EQ(c->pose, Pose::TurnLeft);
  EXPECT_EQ(c->ap1->audioKey, "点击");
}

}  // namespace
