// Callout lines, easing toward and copying a transform, and going back to the first position.
#include "toolkit/effects/LinePopView.h"
#include "toolkit/effects/MotionHelpers.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

// Drives the effect components frame by frame at a fixed step, so every expected value follows
// from a frame count and no real time passes. Each test builds its objects, sets public fields,
// steps the player and reads transforms or active flags. The callout tests share a fixture that
// lays out two lines and a pop object and records their sizes before any test starts the sequence.
// The remaining tests create their own follower and target objects.
constexpr float kDt = 1.0f / 60.0f;

class MotionHelpersTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the player exists before SetUp creates any object
  // and no state carries over between tests.
  Player player;
};

class MotionHelpersLinePopViewTest : public MotionHelpersTest {
 protected:
  void SetUp() override {
    StagingScope staging;
    auto* root = GameObject::CreateUI("Callout");
    pop = GameObject::CreateUI("Pop", root->transform());
    line1 = GameObject::CreateUI("Line1", root->transform())->AddComponent<Image>();
    line1->rectTransform()->setSizeDelta({100, 10});
    line2 = GameObject::CreateUI("Line2", root->transform())->AddComponent<Image>();
    line2->rectTransform()->setSizeDelta({300, 10});
    view = root->AddComponent<LinePopView>();
    view->lines = {line1, line2};
    view->popView = pop->transform();
    // Each test decides when the sequence starts.
    view->playOnEnable = false;
    // Must come after the sizes and the lines list are set, since the recorded widths are what the
    // lines later grow back to.
    view->RecordLength();
  }
  float W(Image* line) const { return line->rectTransform()->sizeDelta().x; }
  GameObject* pop = nullptr;
  Image *line1 = nullptr, *line2 = nullptr;
  LinePopView* view = nullptr;
};

TEST_F(MotionHelpersLinePopViewTest, LinesGrowOneAfterAnotherThenThePopViewShows) {
  EXPECT_FLOAT_EQ(view->totalLength, 400);
  EXPECT_EQ(view->lineLengthArray, (std::vector<Vector2>{{100, 10}, {300, 10}}));
  view->Show();
  // Only the width collapses; the height of 10 stays.
  EXPECT_EQ(line1->rectTransform()->sizeDelta(), Vector2(0, 10));
  EXPECT_EQ(W(line2), 0);
  EXPECT_FALSE(pop->activeSelf());

  player.StepFrames(12, kDt);  // 0.2 s of line 1's 0.25 s
  EXPECT_GT(W(line1), 0);
  EXPECT_LT(W(line1), 100);
  EXPECT_EQ(W(line2), 0);
  player.StepFrames(18, kDt);  // 0.5 s
  EXPECT_FLOAT_EQ(W(line1), 100);
  EXPECT_GT(W(line2), 0);
  EXPECT_LT(W(line2), 300);
  EXPECT_FALSE(pop->activeSelf());
  // Frame 61 in total, about 1.017 s, just past the end of the one-second sequence.
  player.StepFrames(31, kDt);
  EXPECT_FLOAT_EQ(W(line2), 300);
  EXPECT_TRUE(pop->activeSelf());
}

TEST_F(MotionHelpersLinePopViewTest, ResetCollapsesAtOnceWhileARunningShowGoesOn) {
  view->Show();
  player.StepFrames(20, kDt);
  view->Change(false);
  EXPECT_EQ(W(line1), 0);
  EXPECT_FALSE(pop->activeSelf());
  player.StepSeconds(1.2f, kDt);
  EXPECT_FLOAT_EQ(W(line2), 300) << "the running sequence is not stopped by Reset";
  EXPECT_TRUE(pop->activeSelf());

  view->Reset();
  // No frame is stepped before the checks: the full state is restored at once from the recorded
  // sizes.
  view->CheckShowState();
  EXPECT_FLOAT_EQ(W(line1), 100);
  EXPECT_FLOAT_EQ(W(line2), 300);
  EXPECT_TRUE(pop->activeSelf());

  // Showing again kills the running sequence and starts over.
  view->Show();
  player.StepFrames(5, kDt);
  view->Show();
  EXPECT_EQ(W(line1), 0);
  player.StepSeconds(1.1f, kDt);
  EXPECT_TRUE(pop->activeSelf());
}

TEST_F(MotionHelpersLinePopViewTest, LineWithoutARecordedSizeIsLeftAloneWithAnError) {
  view->lineLengthArray.pop_back();
  view->Show();
  EXPECT_FLOAT_EQ(W(line2), 300);
  EXPECT_TRUE(Debug::Contains("LinePopView on 'Callout': no recorded size for line 1"));
  player.StepSeconds(1.1f, kDt);
  EXPECT_TRUE(pop->activeSelf());
}

TEST_F(MotionHelpersTest, LerpToTranformEasesByTheSpeedTimesFrameTime) {
  auto* target = GameObject::Create("Target")->transform();
  target->setPosition({10, 0, 0});
  target->setLocalScale({3, 3, 3});
  target->setRotation(QuaternionEuler({0, 90, 0}));
  auto* lerp = GameObject::Create("Follower")->AddComponent<LerpToTranform>();
  lerp->target = target;
  lerp->spped = 6;  // factor 0.1 at 60 frames a second
  // One step covers a tenth of the gap: x goes from 0 to 1, scale from 1 to 1.2.
  player.Step(kDt);
  EXPECT_NEAR(lerp->transform()->position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(lerp->transform()->localScale().x, 1.2f, 1e-4f);
  EXPECT_GT(lerp->transform()->eulerAngles().y, 1.0f);
  // After 180 steps the remaining gap is 10 * 0.9^180, far below the tolerance.
  player.StepSeconds(3, kDt);
  EXPECT_NEAR(lerp->transform()->position().x, 10.0f, 1e-2f);
  EXPECT_NEAR(QuaternionAngle(lerp->transform()->rotation(), target->rotation()), 0, 0.1f);

  lerp->spped = 1000;  // the factor is clamped: all the way, never past
  target->setPosition({-5, 0, 0});
  // Unclamped, the factor would be 1000 / 60, about 16.7, and x would land near -240.
  player.Step(kDt);
  EXPECT_NEAR(lerp->transform()->position().x, -5.0f, 1e-4f);
}

TEST_F(MotionHelpersTest, TransformSyncCopiesOnlyWhatItsFlagsSay) {
  auto* target = GameObject::Create("Target")->transform();
  auto* sync = GameObject::Create("Copy")->AddComponent<TransformSync>();
  sync->target = target;
  sync->syncPosition = true;
  target->setPosition({1, 2, 3});
  target->setRotation(QuaternionEuler({0, 45, 0}));
  target->setLocalScale({2, 2, 2});
  player.Step(kDt);
  EXPECT_EQ(sync->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(sync->transform()->localScale(), Vector3(1, 1, 1));
  sync->syncRotation = sync->syncScale = true;
  player.Step(kDt);
  EXPECT_NEAR(QuaternionAngle(sync->transform()->rotation(), target->rotation()), 0, 1e-3f);
  EXPECT_EQ(sync->transform()->localScale(), Vector3(2, 2, 2));
  // Destroyed at once, while the component still refers to it; the step after it only has to run
  // through.
  Object::DestroyImmediate(target->gameObject());
  player.Step(kDt);  // a gone target is left alone
}

TEST_F(MotionHelpersTest, ResPosPutsTheObjectBackWhereItStarted) {
  auto* go = GameObject::Create("Card");
  go->transform()->setPosition({4, 5, 6});
  go->AddComponent<ResPos>();
  // The starting position is recorded on the first frame, not when the component is added, so this
  // step must precede the move.
  player.Step(kDt);
  go->transform()->setPosition({0, 0, 9});
  // Deactivating restores the position immediately, with no further step.
  go->SetActive(false);
  EXPECT_EQ(go->transform()->position(), Vector3(4, 5, 6));

  // Disabled before its first frame: it has recorded nothing and leaves the object where it is.
  auto* early = GameObject::Create("Early");
  early->transform()->setPosition({7, 7, 7});
  early->AddComponent<ResPos>();
  early->SetActive(false);
  EXPECT_EQ(early->transform()->position(), Vector3(7, 7, 7));
}

}  // namespace
