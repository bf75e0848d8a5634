// The ski training exhibit in its scene "AR_21": the warm-up and the start, lane shifts (by tilt, one per
// tilt, and by keys, not gated), coins counted once with the score texts, arrival on the shifted body and
// the victory; the coin manager's preparation and the two follow cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "exhibits/ski_training/SkiTrainingExhibit.h"
#include "exhibits/ski_training/SkiTrainingMachineMgr.h"
#include "framework/core/AppSignals.h"
#include "player/ContentRegistry.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

// The listener is a plain function, so that it can be removed by its address in TearDown. It has
// no fixture to write to, which is why the list is global and has to be cleared before use.
std::vector<bool> g_pad;
void OnPad(bool shown) { g_pad.push_back(shown); }

class Ski : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, ski_training::kSceneName,
                                            [] { return GameObject::Find("Canvas/SkiTraining") != nullptr; }));
    mgr = SkiTrainingMachineMgr::Instance.get();
    skier = AR_21_Player::Instance.get();
    ASSERT_TRUE(mgr && skier);
    // No sideways gravity to begin with, matching gravityX_ = 0. The tilts of the tests are then
    // changes from a level device.
    InputInjector::SetGravity({0, 0, -1});
    player.StepFrames(2);
  }
  // Removing it here also covers a test that stops early at a failed ASSERT. Otherwise the
  // listener would still be attached in the tests that follow.
  void TearDown() override { Signals::Get<TitlePadSignal>().RemoveListener(&OnPad); }
  // The search starts from the Canvas transform because many of the pages asked for are hidden,
  // and a hidden page is not found by a path from the scene's root.
  static GameObject* Ui(const std::string& path) {
    auto* canvas = GameObject::Find("Canvas");
    Transform* t = canvas ? canvas->transform()->Find("SkiTraining/" + path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // A path that does not exist counts as not shown, so a mistyped one would pass an EXPECT_FALSE.
  // Only the object's own flag is read, not whether its parents are active.
  static bool Shown(const std::string& path) {
    auto* go = Ui(path);
    return go && go->activeSelf();
  }
  static std::string Text(const std::string& path) { return Ui(path)->GetComponent<TextMeshLabel>()->text(); }
  // Through their parent: a picked-up coin is inactive, and inactive objects are not found by path.
  static GameObject* Coin(int n) {
    Transform* t = GameObject::Find("GoldCoins")->transform()->Find("Coin_" + std::to_string(n));
    return t ? t->gameObject() : nullptr;
  }
  // The half second after the click belongs to the timing of the test: waits that follow a Press
  // start 0.5 s after it.
  void Press(const std::string& path) {
    Ui(path)->GetComponent<Button>()->onClick.Invoke();
    player.StepSeconds(0.5f);
  }
  float BodyX() const { return skier->PlayerTarget->localPosition().x; }
  // The sideways value adds up over calls. Six frames of 0.05 bring it to 0.3, and six of -0.05
  // bring it back to 0. The three frames at the end hold the device still, which ends the tilt.
  void Tilt(float perFrame, int frames) {
    for (int i = 0; i < frames; ++i) {
      gravityX_ += perFrame;
      InputInjector::SetGravity({gravityX_, 0, -0.9f});
      player.StepFrames(1);
    }
    player.StepFrames(3);
  }
  // One frame down and one frame up, so each call is a separate key press.
  void Key(const char* name) {
    InputInjector::KeyDown(name);
    player.StepFrames(1);
    InputInjector::KeyUp(name);
    player.StepFrames(1);
  }
  // Puts the skier's body on coin n (the run not started) and lets the contact happen.
  void Touch(int n) {
    skier->PlayerTarget->setPosition(Coin(n)->transform()->position());
    player.StepFrames(3);
  }

  float gravityX_ = 0;
  testing_scratch::ScratchDir scratch{"ski"};
  SkiTrainingMachineMgr* mgr = nullptr;
  AR_21_Player* skier = nullptr;
  // Declared last and therefore destroyed first, while the scratch directory still exists.
  Player player;
};

TEST_F(Ski, TheWarmUpLastsSixSecondsThenTheSkierSetsOffAndArrivesAtTheVictory) {
  EXPECT_TRUE(Shown("page_1_Interact"));
  Press("page_1_Interact/page_1_InteractExit");
  EXPECT_FALSE(Shown("page_1_Interact"));
  EXPECT_TRUE(Shown("page_2_HuoXue"));
  EXPECT_TRUE(mgr->PrepareAnim->GetBool("Open"));
  // With the 0.5 s of Press this is 5.9 s after the click, and the next step makes it 6.1 s. The
  // six-second start falls between the two.
  player.StepSeconds(5.4f);
  EXPECT_FALSE(skier->DetermineTheEnd);
  EXPECT_EQ(skier->transform()->position(), Vector3(0, 0, 0));
  player.StepSeconds(0.2f);
  EXPECT_TRUE(skier->DetermineTheEnd);
  EXPECT_TRUE(mgr->PlayerRoute->GetBool("Open"));
  EXPECT_FALSE(mgr->PrepareAnim->GetBool("Open"));
  EXPECT_TRUE(skier->PlayerAnim->GetBool("Open"));
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Shown("LuXianJingDu"));
  EXPECT_FALSE(Shown("page_2_HuoXue"));  // one page of the group at a time
  player.StepSeconds(0.6f);
  // The route's Open flag is only held for a short while: it was set at the 6.1 s check and is
  // down again by 7.2 s.
  EXPECT_FALSE(mgr->PlayerRoute->GetBool("Open"));

  // Listening starts only now, so the list holds what is sent around the arrival and nothing from
  // the warm-up. A single false is expected.
  g_pad.clear();
  Signals::Get<TitlePadSignal>().AddListener(&OnPad);
  // Arrival is decided on the body within 5 units of the goal.
  const float arriveZ = ski_training::kGoalZ - std::sqrt(25.0f - ski_training::kLaneX * ski_training::kLaneX - 0.64f);
  // Stops up to 0.3 units short of the arrival point, so the victory page can still be seen to be
  // hidden. The skier covers the rest within the next 0.2 s.
  ASSERT_TRUE(player.StepUntil([&] { return skier->PlayerTarget->position().z > arriveZ - 0.3f; }, 30));
  EXPECT_FALSE(Shown("GameVictory"));
  player.StepSeconds(0.2f);
  EXPECT_FALSE(skier->DetermineTheEnd);
  EXPECT_FALSE(skier->PlayerAnim->GetBool("Open"));
  EXPECT_TRUE(Debug::Contains("ExitMove"));
  EXPECT_TRUE(Shown("GameVictory"));
  EXPECT_EQ(g_pad, std::vector<bool>{false});
  EXPECT_EQ(mgr->Index, 3);
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("LuXianJingDu"));
  // After arrival the skier still shifts lanes.
  Key("d");
  player.StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(BodyX(), ski_training::kLaneX);
}

TEST_F(Ski, OneTiltShiftsTheSkierOnceAndTheKeysShiftItBeforeTheStart) {
  // The skier begins in the lane of Pos_1, at -kLaneX. Pos_2 is the other lane, at +kLaneX.
  EXPECT_FLOAT_EQ(BodyX(), -ski_training::kLaneX);
  const std::size_t before = Debug::Count();
  Tilt(0.05f, 6);  // six frames of one tilt to the right
  // The tilt lasts six frames, and a shift started on each of them would log six lines.
  EXPECT_EQ(Debug::CountOf("AR_21_Player: to Pos_2 (tilt)"), 1u);
  player.StepSeconds(0.45f);
  EXPECT_FLOAT_EQ(BodyX(), ski_training::kLaneX);
  Tilt(-0.05f, 6);
  EXPECT_EQ(Debug::CountOf("AR_21_Player: to Pos_1 (tilt)"), 1u);
  player.StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(BodyX(), -ski_training::kLaneX);
  struct Case {
    const char* key;
    float x;
  };
  // The keys alternate between right and left, so every press starts in the opposite lane and has
  // to move the body. The tilts above left it at -kLaneX.
  for (Case c : {Case{"right", ski_training::kLaneX}, Case{"a", -ski_training::kLaneX}, Case{"d", ski_training::kLaneX},
                 Case{"left", -ski_training::kLaneX}}) {
    SCOPED_TRACE(c.key);
    Key(c.key);
    player.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(BodyX(), c.x);
  }
  EXPECT_NE(Debug::FindFrom(before, "AR_21_Player: to Pos_2 (key)"), Debug::npos);
}

TEST_F(Ski, ACoinCountsOnceAndTheScoreTextsFollow) {
  EXPECT_EQ(Text("LuXianJingDu/Score/Grade"), "0分");
  Touch(1);
  EXPECT_FLOAT_EQ(mgr->Grade(), 5);
  EXPECT_EQ(Text("LuXianJingDu/JiaFen"), "+5分");
  EXPECT_EQ(Text("LuXianJingDu/Score/Grade"), "5分");
  EXPECT_EQ(Text("GameVictory/JieShuMianBan_Text"), "一共获得了5分");
  // The collider goes off at the contact, while the coin itself stays visible for up to a quarter
  // of a second. During that time the body is still on it, and the disabled collider keeps it from
  // counting again.
  EXPECT_FALSE(Coin(1)->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(Coin(1)->activeSelf());
  player.StepSeconds(0.25f);
  EXPECT_FALSE(Coin(1)->activeSelf());
  // Standing on where it was counts nothing more.
  player.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(mgr->Grade(), 5);

  struct Case {
    float v;
    const char* gain;
    const char* grade;
    const char* end;
  };
  // SetGrade takes the new total, and the gain text is the difference from the one before: 7.5 - 5
  // gives "+2.5分", then 22.5 - 7.5 gives "+15分". The rows therefore depend on their order and on
  // the 5 points of the coin above.
  for (Case c : {Case{7.5f, "+2.5分", "7.5分", "一共获得了7.5分"}, Case{22.5f, "+15分", "22.5分", "一共获得了22.5分"}}) {
    SCOPED_TRACE(c.v);
    mgr->SetGrade(c.v);
    EXPECT_EQ(Text("LuXianJingDu/JiaFen"), c.gain);
    EXPECT_EQ(Text("LuXianJingDu/Score/Grade"), c.grade);
    EXPECT_EQ(Text("GameVictory/JieShuMianBan_Text"), c.end);
  }
}

TEST_F(Ski, TheCoinManagerPreparesEveryCoinAndARevivedCoinKeepsItsColliderOff) {
  auto* coins = GameObject::Find("GoldCoins")->GetComponent<GoldCoinMgr>();
  for (int n = 1; n <= static_cast<int>(std::size(ski_training::kCoins)); ++n) {
    SCOPED_TRACE(n);
    auto* item = Coin(n)->GetComponent<GoldCoinItem>();
    ASSERT_TRUE(item);
    EXPECT_FLOAT_EQ(item->grade, ski_training::kCoinValue);
    // All coins share the manager's one audio player.
    EXPECT_EQ(item->audioPlayer.get(), coins->audioPlayer.get());
    EXPECT_TRUE(Coin(n)->GetComponent<BoxCollider>()->isTrigger);
  }
  const Vector3 home = Coin(2)->transform()->localPosition();
  Touch(2);
  player.StepSeconds(0.3f);
  ASSERT_FALSE(Coin(2)->activeSelf());
  // The body leaves the coin's place first, so that the coin is not revived underneath it.
  skier->PlayerTarget->setLocalPosition(skier->Pos_1->localPosition());
  // Cleared by hand, so that finding it set again below proves that activating the coin did it.
  // The collider's enabled flag is not restored the same way.
  Coin(2)->GetComponent<BoxCollider>()->isTrigger = false;
  Coin(2)->SetActive(true);
  EXPECT_EQ(Coin(2)->transform()->localPosition(), home);
  EXPECT_TRUE(Coin(2)->GetComponent<BoxCollider>()->isTrigger);
  EXPECT_FALSE(Coin(2)->GetComponent<BoxCollider>()->enabled());

  // OnReset gives a coin without a collider a trigger box.
  Object::DestroyImmediate(Coin(3)->GetComponent<BoxCollider>());
  coins->OnReset();
  ASSERT_TRUE(Coin(3)->GetComponent<BoxCollider>());
  EXPECT_TRUE(Coin(3)->GetComponent<BoxCollider>()->isTrigger);
}

TEST_F(Ski, TheFollowCameraRisesWhenSomethingHidesTheSkier) {
  auto* cam = GameObject::Find("SkiCamera")->GetComponent<CameraMove>();
  const Vector3 p = skier->PlayerTarget->position();
  Vector3 c[5];
  // c[0] is the normal view. c[1] to c[3] climb step by step, and c[4] is as far from the skier as
  // c[0] but has the skier's own x.
  cam->Candidates(p, c);
  EXPECT_NEAR(Distance(c[4], p), Distance(c[0], p), 1e-3f);
  EXPECT_NEAR(c[4].x, p.x, 1e-4f);
  EXPECT_GT(c[2].y, c[1].y);
  EXPECT_GT(c[3].y, c[2].y);
  player.StepSeconds(2);
  EXPECT_LT(Distance(cam->transform()->position(), c[0]), 0.05f);  // nothing in the way: the normal view

  // A wall between the normal view and the skier: the camera moves to the first candidate that sees it.
  auto* wall = scenekit::Node("Wall", nullptr, (c[0] + p) * 0.5f);
  // The box is centred halfway along the line of sight and is only 1.2 high, so it blocks the
  // normal view while a higher one can look over it.
  scenekit::AddBox(wall, {6, 1.2f, 0.2f});
  player.StepSeconds(3);
  RaycastHit hit;
  const Vector3 at = cam->transform()->position();
  // The first thing hit from the camera towards the skier must be the player and not the wall. The
  // height check that follows rules out that the camera simply stayed at the normal view.
  ASSERT_TRUE(Physics::Raycast(at, glm::normalize(p - at), hit));
  EXPECT_TRUE(hit.collider->CompareTag("Player"));
  EXPECT_GT(at.y, c[0].y + 0.5f);
}

TEST_F(Ski, TheChaseCameraFollowsBehindAndAboveThePlayer) {
  auto* go = scenekit::Node("Chase", nullptr, {10, 10, 10});
  auto* chase = go->AddComponent<CameraFindPlayerScript>();
  player.StepSeconds(3);
  // Nobody assigned a target: the component found the skier's body by itself.
  ASSERT_EQ(chase->followed.get(), skier->PlayerTarget.get());
  const Vector3 p = skier->PlayerTarget->position();
  // Five units up and five back along the body's forward direction, about 7.1 units away in all.
  // The camera starts elsewhere, at (10, 10, 10), and has 3 s to get there.
  const Vector3 goal = p + Vector3(0, 5, 0) - 5.0f * skier->PlayerTarget->forward();
  EXPECT_LT(Distance(go->transform()->position(), goal), 0.05f);
  // A dot product above 0.999 means the camera looks at the player to within about 2.6 degrees.
  EXPECT_GT(glm::dot(go->transform()->forward(), glm::normalize(p - go->transform()->position())), 0.999f);
}

}  // namespace
