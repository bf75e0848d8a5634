// The golden section's slider (clamps, arrows, presses during a slide) and its figure adjusters (the
// portrait's event once both kinds of change are made, the chest at half the head's move and limits, the
// statue's height limits, restoring on enable).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "exhibits/golden_section/GoldenCutMgr.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;

namespace {

// Builds the slider in code, without a scene: limits of -400 and 400, a step of 160 and a target
// starting at 0. Every expected position in the tests follows from these numbers.
class GoldenSlider : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* canvas = kit::MakeCanvas();
    auto* page = kit::Panel("FangZi", canvas->transform());
    slider = page->AddComponent<GoldenSectionDisplay>();
    slider->vector2 = {-400, 400};
    slider->DisplacementDistance = 160;
    slider->Traget = kit::Decor("Traget", page->transform(), {0, 0}, {60, 120})->rectTransform();
    left = kit::MakeButton("LeftBut", page->transform(), {0, 0}, {10, 10}, "")->gameObject();
    right = kit::MakeButton("RightBut", page->transform(), {0, 0}, {10, 10}, "")->gameObject();
  }
  float X() const { return slider->Traget->localPosition().x; }
  // The 0.6 s lets a slide finish, so presses made through this helper add up. A left press raises
  // x and a right press lowers it.
  void Press(bool l) {
    l ? slider->LeftMove() : slider->RightMove();
    player.StepSeconds(0.6f);
  }
  Player player;
  GoldenSectionDisplay* slider = nullptr;
  GameObject *left = nullptr, *right = nullptr;
};

TEST_F(GoldenSlider, ClampsAtTheLimitsAndHidesTheArrowTowardsThem) {
  // Two steps reach 320, which leaves 80 to the upper limit. That is less than 100, so the left
  // arrow hides.
  Press(true);
  Press(true);
  EXPECT_NEAR(X(), 320, 0.01f);
  EXPECT_FALSE(left->activeSelf());  // within 100 of the upper limit
  // The hidden arrow doesn't stop a direct call: 320 + 160 would be 480, and the clamp holds it at
  // 400.
  Press(true);
  EXPECT_NEAR(X(), 400, 0.01f);
  // Five steps of 160 take 400 down to -400 exactly, and the sixth has to be absorbed by the lower
  // clamp.
  for (int i = 0; i < 6; ++i) Press(false);
  EXPECT_NEAR(X(), -400, 0.01f);
  EXPECT_TRUE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
}

TEST_F(GoldenSlider, APressDuringASlideChangesNothing) {
  slider->LeftMove();
  player.StepSeconds(0.3f);
  // Arrives halfway through the first slide. If it counted, or were queued, the target would end
  // beyond 160.
  slider->LeftMove();
  player.StepSeconds(0.3f);
  EXPECT_NEAR(X(), 160, 0.01f);
  EXPECT_FALSE(slider->isMove);
  Press(true);
  EXPECT_NEAR(X(), 320, 0.01f);
}

// Both figures are built inactive and activated only after their limits, Reset and listener are in
// place, so enabling sees a complete figure.
class GoldenFigures : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* p = kit::Node("MengNaLiSha", nullptr, {0, 0, 0}, false);
    head = kit::Node("joint5", p->transform(), {0, 1, 0})->transform();
    chest = kit::Node("joint1", p->transform(), {0, 0.5f, 0})->transform();
    mona = p->AddComponent<MengNaLiShaMgr>();
    mona->MengNaLiSha_Z_Clamp = {-0.001f, 0.001f};
    mona->MengNaLiSha_Scale_Clamp = {0.9f, 1.1f};
    mona->Reset();
    mona->ChuFaGuo_Event.AddListener([this] { ++raised; });
    p->SetActive(true);
    auto* s = kit::Node("WeiNaSi", nullptr, {0, 0, 0}, false);
    body = kit::Node("ShanBanShen", s->transform(), {0, 0.01f, 0})->transform();
    venus = s->AddComponent<WeiNaSiMgr>();
    venus->Reset();
    s->SetActive(true);
  }
  Player player;
  MengNaLiShaMgr* mona = nullptr;
  WeiNaSiMgr* venus = nullptr;
  Transform *head = nullptr, *chest = nullptr, *body = nullptr;
  int raised = 0;
};

TEST_F(GoldenFigures, ThePortraitRaisesItsEventOnceBothKindsOfChangeAreMade) {
  // L/R move the head, +/- scale it.
  struct Case {
    const char* presses;
    int raised;
  } cases[] = {
      {"LR", 0},
      {"+-", 0},
      // The check runs before the press's own change: the second kind marks, the next press raises.
      {"+L+", 1},
      {"L+-L", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    // The marks persist on the component, so each case clears them. In "L+-L" the first two
    // presses set both marks, the minus raises the event, and the last press must not raise it
    // again.
    mona->isMove = mona->isSuoFang = mona->isChuFaGuo = false;
    raised = 0;
    for (const char* k = c.presses; *k; ++k) {
      switch (*k) {
      case 'L': mona->NaoDai_LeftMove(); break;
      case 'R': mona->NaoDai_RightMove(); break;
      case '+': mona->FangDa(); break;
      default: mona->SuoXiao(); break;
      }
    }
    EXPECT_EQ(raised, c.raised);
  }
}

TEST_F(GoldenFigures, TheChestMovesHalfAsFarWithinHalfTheLimits) {
  mona->NaoDai_LeftMove();
  EXPECT_NEAR(head->localPosition().z, 0.0005f, 1e-6f);
  EXPECT_NEAR(chest->localPosition().z, 0.00025f, 1e-6f);
  // At 0.0005 a press, eleven presses would reach 0.0055. The head stops at its limit of 0.001 and
  // the chest at half of that, 0.0005.
  for (int i = 0; i < 10; ++i) mona->NaoDai_LeftMove();
  EXPECT_NEAR(head->localPosition().z, 0.001f, 1e-6f);
  EXPECT_NEAR(chest->localPosition().z, 0.0005f, 1e-6f);
  for (int i = 0; i < 20; ++i) mona->FangDa();
  EXPECT_NEAR(head->localScale().x, 1.1f, 1e-5f);
  // Enabling again restores the figure.
  mona->gameObject()->SetActive(false);
  mona->gameObject()->SetActive(true);
  EXPECT_NEAR(head->localPosition().z, 0, 1e-6f);
  EXPECT_NEAR(chest->localPosition().z, 0, 1e-6f);
  EXPECT_NEAR(head->localScale().x, 1, 1e-6f);
}

TEST_F(GoldenFigures, TheStatueStaysWithinItsHeightLimits) {
  // The body starts at 0.01, in the middle of a range from 0 to 0.02. The second loop makes twice
  // as many presses because it has to cross the whole range.
  for (int i = 0; i < 30; ++i) venus->LaChang();
  EXPECT_NEAR(body->localPosition().y, 0.02f, 1e-6f);
  for (int i = 0; i < 60; ++i) venus->SuoDuan();
  EXPECT_NEAR(body->localPosition().y, 0, 1e-6f);
  venus->gameObject()->SetActive(false);
  venus->gameObject()->SetActive(true);
  EXPECT_NEAR(body->localPosition().y, 0.01f, 1e-6f);
}

}  // namespace
