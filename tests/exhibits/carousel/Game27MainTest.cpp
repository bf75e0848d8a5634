// The object carousel game in its scene "Game_27": stepping with wrap-around and its texts and pictures,
// quick presses settling on one object in the middle, the empty row, the two views with the gyroscope
// look, the reset, and the finish button after the third interaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/fx/GyroCameraLook.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "exhibits/carousel/CarouselGame.h"
#include "exhibits/carousel/Game27Main.h"
#include "player/ContentRegistry.h"
#include "tests/player/BuiltScene.h"

using namespace engine;

namespace {

// Holds the game and the main camera's transform, since the view tests check the camera's pose and
// the gyroscope component on it rather than the game alone.
class Game27Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, carousel::kSceneName,
                                            [] { return GameObject::Find("Canvas/Game27") != nullptr; }));
    game = GameObject::Find("Canvas/Game27")->GetComponent<Game27::Game27Main>();
    camera = Camera::main()->transform();
  }
  // Returns the indices of the active objects in row order. Comparing the whole list with a single
  // index proves both that the right object is shown and that no other was left on.
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(game->AllBall.size()); ++i)
      if (game->AllBall[i]->gameObject()->activeSelf()) shown.push_back(i);
    return shown;
  }
  GyroCameraLook* Gyro() const { return camera->GetComponent<GyroCameraLook>(); }
  testing_scratch::ScratchDir scratch{"game27"};
  Player player;
  Handle<Game27::Game27Main> game;
  Handle<Transform> camera;
};

// MoveyouBall steps to the previous object, which comes in from x = -3, and MovezuoBall to the
// next, which comes in from x = 3. The start positions are checked before any frame runs, while
// the slide has not yet moved them.
TEST_F(Game27Test, SteppingWrapsRoundBothWaysWithTheObjectsTexts) {
  const int count = static_cast<int>(game->AllBall.size());
  // With only two objects the previous and the next one would be the same, and the wrap could not
  // be told from a step forward.
  ASSERT_GE(count, 3);
  EXPECT_EQ(Shown(), std::vector<int>{0});
  game->MoveyouBall();
  EXPECT_EQ(game->Ballnum, count - 1);
  EXPECT_FLOAT_EQ(game->AllBall[count - 1]->localPosition().x, -3.0f);
  player.StepSeconds(0.6f);
  EXPECT_EQ(Shown(), std::vector<int>{count - 1});
  // The two leading characters have a fully transparent colour, so they take up room as an indent
  // without being seen.
  EXPECT_EQ(game->jieshao->text(), "<color=#00000000>一二</color>" + game->Alljieshao[count - 1]);
  EXPECT_EQ(game->title->sprite(), game->titlename[count - 1]);
  EXPECT_EQ(game->entitle->sprite(), game->Entitle[count - 1]);
  // The title's width must follow the new picture, or names of different lengths would be
  // stretched to one size.
  EXPECT_FLOAT_EQ(game->title->rectTransform()->sizeDelta().x, game->titlename[count - 1]->size().x);
  game->MovezuoBall();
  EXPECT_FLOAT_EQ(game->AllBall[0]->localPosition().x, 3.0f);
  player.StepSeconds(0.6f);
  EXPECT_EQ(Shown(), std::vector<int>{0});
  EXPECT_FLOAT_EQ(game->AllBall[count - 1]->localPosition().x, -3.0f);  // next sends it off to the left
  EXPECT_EQ(game->Ballnum, 0);
}

// Presses come 0.1 s apart, well within the 0.6 s allowed for a slide, so each one interrupts the
// move before it. The object finally chosen must still end alone and exactly at x = 0.
TEST_F(Game27Test, QuickPressesSettleOnOneObjectInTheMiddle) {
  struct Case {
    const char* presses;  // n next, p previous, 0.1 s apart
    int expected;
  };
  const int last = static_cast<int>(game->AllBall.size()) - 1;
  // The expected index is the start at 0 plus each step with wrapping: "pnp" goes last, 0, last,
  // and "pp" goes last, last - 1.
  const Case cases[] = {{"nn", 2}, {"np", 0}, {"pn", 0}, {"pnp", last}, {"nnnp", 2}, {"pp", last - 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.presses);
    for (const char* c = k.presses; *c; ++c) {
      if (*c == 'n') game->MovezuoBall();
      else game->MoveyouBall();
      player.StepSeconds(0.1f);
    }
    player.StepSeconds(0.6f);
    EXPECT_EQ(Shown(), std::vector<int>{k.expected});
    EXPECT_FLOAT_EQ(game->AllBall[k.expected]->localPosition().x, 0.0f);
    // Back to the first object for the next case.
    while (game->Ballnum != 0) game->MovezuoBall();
    // The presses that lead back to 0 happen without a frame between them; this wait lets the
    // slides finish before the next case starts.
    player.StepSeconds(0.6f);
  }
}

// Stepping in an empty row must leave the index at 0 and log once for each press, hence two
// messages for the two directions.
TEST_F(Game27Test, AnEmptyRowIsALoggedNoOp) {
  game->AllBall.clear();
  game->MovezuoBall();
  game->MoveyouBall();
  player.StepSeconds(0.6f);
  EXPECT_EQ(game->Ballnum, 0);
  EXPECT_EQ(Debug::CountOf("Game27Main: no object to step to"), 2u);
}

TEST_F(Game27Test, TheViewSwitchMovesTheCameraAndTheGyroscopeLookFollows) {
  // Taken before the first switch, as the pose the camera has to come back to.
  const Vector3 main = game->ZhuPos;
  ASSERT_TRUE(Gyro()->enabled());
  game->ChangeShijiao();
  EXPECT_FALSE(game->IsZhushiTu);
  // The look goes off at once when leaving the main view, but on the way back it waits for the
  // camera to arrive, so it does not turn the camera during the move.
  EXPECT_FALSE(Gyro()->enabled());
  player.StepSeconds(0.6f);
  EXPECT_NEAR(glm::distance(camera->position(), game->MoveDingPos->position()), 0, 1e-3);
  EXPECT_NEAR(camera->eulerAngles().x, 45, 1e-2);
  game->ChangeShijiao();
  EXPECT_TRUE(game->IsZhushiTu);
  player.StepSeconds(0.3f);
  EXPECT_FALSE(Gyro()->enabled());  // only once the camera is back
  player.StepSeconds(0.3f);
  EXPECT_NEAR(glm::distance(camera->position(), main), 0, 1e-3);
  EXPECT_TRUE(Gyro()->enabled());
}

// The second switch starts the move back and the third interrupts it after 0.2 s. The last 0.6 s
// run past the moment the interrupted move would have ended, so a completion left over from it
// would show up as a gyroscope switched on in the fixed view.
TEST_F(Game27Test, APressDuringTheMoveBackLeavesTheGyroscopeOffInTheFixedView) {
  game->ChangeShijiao();
  player.StepSeconds(0.6f);
  game->ChangeShijiao();
  player.StepSeconds(0.2f);
  game->ChangeShijiao();
  player.StepSeconds(0.6f);
  EXPECT_FALSE(game->IsZhushiTu);
  EXPECT_FALSE(Gyro()->enabled());
  EXPECT_NEAR(glm::distance(camera->position(), game->MoveDingPos->position()), 0, 1e-3);
}

TEST_F(Game27Test, ResetPutsTheCameraAtTheMainPoseWithoutTheGyroscope) {
  game->ChangeShijiao();
  player.StepSeconds(0.6f);
  // No frame is stepped after this call: the reset has to place the camera immediately, not by a
  // move. The flag is expected to be false afterwards even though the camera stands at the main
  // pose.
  game->StartHd();
  EXPECT_FALSE(Gyro()->enabled());
  EXPECT_FALSE(game->IsZhushiTu);
  EXPECT_NEAR(glm::distance(camera->position(), game->ZhuPos), 0, 1e-4);
  EXPECT_NEAR(glm::length(camera->eulerAngles()), 0, 1e-3);
}

TEST_F(Game27Test, TheThirdInteractionRevealsTheFinishButton) {
  // Goes on to a fourth call to show that the button stays visible once the third has revealed it.
  for (int i = 1; i <= 4; ++i) {
    game->FinishAR();
    EXPECT_EQ(game->FinishBtn->activeSelf(), i >= 3) << i;
  }
}

}  // namespace

namespace {

TEST_F(Game27Test, AFingerDragTurnsTheShownObjectAboutTheWorldAxes) {
  Transform* ball = game->AllBall[0].get();
  const Quaternion before = ball->rotation();
  InputInjector::TouchBegin(0, 500, 500);
  // Gives the touch a frame of its own, so that the later move is measured from (500, 500).
  player.StepFrames(1);
  EXPECT_EQ(ball->rotation(), before);  // a touch that has not moved turns nothing
  InputInjector::TouchMove(0, 540, 516);
  // The move must be seen in a frame before the touch ends, or the drag would have no frame in
  // which to turn the object.
  player.StepFrames(1);
  InputInjector::TouchEnd(0);
  player.StepFrames(1);
  // The finger moves 40 across and 16 up, and eight units make one degree: 2 degrees about x and
  // -5 about y. The turn is multiplied on the left of the old rotation, which applies it about the
  // world axes and not the object's own.
  const Quaternion expected = QuaternionEuler({16 / 8.0f, -40 / 8.0f, 0}) * before;
  // The dot product of two unit quaternions is 1 when they are equal, so this compares the whole
  // rotation with one tolerance.
  EXPECT_NEAR(glm::dot(ball->rotation(), expected), 1.0f, 1e-5f);
}

}  // namespace
