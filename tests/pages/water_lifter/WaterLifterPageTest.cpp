// The water lifter page on its own scene: the build steps in both orders, the tube's drop rule, gluing in
// either order, the tank and the tap, the topics after the unlock and the end.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "pages/water_lifter/WaterLifter.h"
#include "pages/water_lifter/WaterLifterPage.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {

// The values index c->buttons, so their order must match that array: kTube is 0 and kComplete is
// 5.
enum { kTube, kBottle, kGun, kTank, kHelp, kComplete };

class WaterLifterPage : public ::testing::Test {
 protected:
  // The wait covers only AR_6_Button; the other two singletons must exist by the same moment,
  // which the assertions check before any test uses them.
  void SetUp() override {
    RegisterWaterLifterPage();
    SceneManager::LoadSceneAsync(water_lifter::kSceneName);
    ASSERT_TRUE(player.StepUntil([] { return AR_6_Button::Instance() != nullptr; }, 2));
    c = AR_6_Button::Instance();
    pop = AR_6_Pop::Instance();
    tips = AR_6_Pop1::Instance();
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(tips, nullptr);
    player.StepSeconds(0.5f);
  }
  // Invokes the click event itself and not the button, so a hidden or non-interactable button does
  // not stop it. When a step is refused, the refusal comes from the page's handler.
  void Press(int i) {
    c->buttons[i]->onClick.Invoke();
    player.Step(1 / 60.f);
  }
  // A tip is hidden at scale 0 and fully shown at 1.
  float TipScale(int i) { return tips->tips.pops[i]->localScale().x; }
  // Waits only for the intro to shrink. Tip 0 needs about another 0.4 s, which tests that check it
  // add themselves.
  void CloseIntro() {
    pop->exitBtn->onClick.Invoke();
    player.StepSeconds(0.4f);
  }
  // Both parts must have grown before the tube can be dragged, so this has to run before Wind().
  void ChooseParts() {
    Press(kTube);
    Press(kBottle);
    player.StepSeconds(0.4f);
  }
  // Presses the object, moves the pointer to `to` (screen pixels) over a few frames and, when asked,
  // releases it there.
  void DragTo(Transform* t, Vector3 toWorld, bool release = true) {
    Camera* cam = Camera::main();
    // Pointer input is in screen pixels, so both ends are projected through the main camera. The
    // press lands on the object's own position.
    const Vector3 a = cam->WorldToScreenPoint(t->position());
    const Vector3 b = cam->WorldToScreenPoint(toWorld);
    InputInjector::PointerDown(a.x, a.y);
    player.Step(1 / 60.f);
    // Twelve equal steps, one per frame, so the object passes through the places between and
    // contact can be noticed on the way; at i = 3 the pointer has covered a quarter of the path.
    for (int i = 1; i <= 12; ++i) {
      const Vector3 p = a + (b - a) * (static_cast<float>(i) / 12);
      InputInjector::PointerMove(p.x, p.y);
      player.Step(1 / 60.f);
    }
    // Without a release the pointer stays down, and the caller has to send PointerUp itself.
    if (!release) return;
    InputInjector::PointerUp(b.x, b.y);
    player.Step(1 / 60.f);
  }
  // Drops the tube within reach of the bottle, then waits 0.6 s for the winding, 0.5 s before tip
  // 2 and 0.4 s for that tip to grow.
  void Wind() {
    DragTo(c->guanZi.get(), c->pingZi->position() + Vector3(0.2f, 0.3f, 0));
    player.StepSeconds(0.6f + 0.5f + 0.4f);
  }
  // Glue spot i, with the nozzle put on it for a few physics steps.
  void Glue(int i) {
    Transform* spot = c->pingZi->GetChild(i);
    c->jiaoQiang->setPosition(spot->position());
    player.StepSeconds(0.1f);
  }
  // Counts entries whose whole text matches, so an action that ran twice shows up as 2.
  int Logged(const std::string& text) {
    int n = 0;
    for (auto& e : Debug::Entries()) n += e.text == text;
    return n;
  }

  Player player;
  AR_6_Button* c = nullptr;
  AR_6_Pop* pop = nullptr;
  AR_6_Pop1* tips = nullptr;
};

TEST_F(WaterLifterPage, WakesWithTheIntroOpenAndTheBuildHidden) {
  EXPECT_TRUE(pop->gameObject()->activeSelf());
  EXPECT_TRUE(pop->pops[0]->activeSelf());
  EXPECT_FALSE(pop->pops[1]->activeSelf());
  EXPECT_EQ(pop->goTmp->localScale(), Vector3(1));
  EXPECT_NEAR(pop->img->color().a, AR_6_Pop::kBackdropAlpha, 1e-6f);
  for (auto* t : {c->guanZi.get(), c->pingZi.get(), c->jiaoQiang.get(), c->shuiGang.get()})
    EXPECT_FALSE(t->gameObject()->activeSelf()) << t->name();
  EXPECT_FALSE(c->buttons[kComplete]->gameObject()->activeSelf());
  EXPECT_FALSE(RotateMouseDown::Instance()->gameObject()->activeSelf());
  for (int i = 0; i < 7; ++i) EXPECT_EQ(TipScale(i), 0) << i;
  CloseIntro();
  EXPECT_FALSE(pop->gameObject()->activeSelf());
  player.StepSeconds(0.4f);
  EXPECT_EQ(TipScale(0), 1) << "the intro's close leads to tip 0";
  EXPECT_EQ(Logged("OpenPop : 0"), 1);
}

// Either part first: the drag step opens only when both have grown (the second grow's check).
class WaterLifterParts : public WaterLifterPage, public ::testing::WithParamInterface<int> {};

TEST_P(WaterLifterParts, TheDragStepOpensOnlyWhenBothPartsHaveGrown) {
  const int first = GetParam();
  CloseIntro();
  Press(first);
  EXPECT_FALSE(c->buttons[first]->interactable());
  // Choosing a part hides tip 0 within the same frame.
  EXPECT_EQ(TipScale(0), 0);
  player.StepSeconds(0.4f);
  EXPECT_FALSE(c->tips->activeSelf()) << "one part only";
  Press(first == kTube ? kBottle : kTube);
  // Long enough to show that pressing the second button is not what opens the drag step; its
  // growth has to finish first.
  player.StepSeconds(0.1f);
  EXPECT_FALSE(c->tips->activeSelf()) << "the second part still grows";
  player.StepSeconds(0.7f);
  EXPECT_TRUE(c->tips->activeSelf());
  EXPECT_EQ(TipScale(1), 1);
  EXPECT_EQ(c->zuList.size(), 2u);
  EXPECT_EQ(c->guanZi->localPosition(), AR_6_Button::kTubeStart);
  // Weight 100 is the tube before winding; the winding takes it down to 0.
  EXPECT_EQ(c->guanZi->GetComponent<SkinnedMeshRenderer>()->GetBlendShapeWeight(0), 100);
  EXPECT_EQ(c->pingZi->localScale(), Vector3(0.85f, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Order, WaterLifterParts, ::testing::Values(kTube, kBottle),
                         [](const auto& info) { return info.param == kTube ? "TubeFirst" : "BottleFirst"; });

TEST_F(WaterLifterPage, TheTubeFixesOnlyWithinReachOfTheBottleAndThenWinds) {
  CloseIntro();
  ChooseParts();
  auto* drag = c->guanZi->GetComponent<AR_6_Drag>();
  // The bottle's top end: touching its collider, 2.8 units from its centre.
  DragTo(c->guanZi.get(), c->pingZi->position() + Vector3(0.3f, 3.0f, 0));
  EXPECT_FALSE(drag->isTrigger);
  EXPECT_EQ(c->guanZi->localPosition(), AR_6_Button::kTubeStart) << "released away from the bottle";
  Press(kGun);
  EXPECT_FALSE(c->jiaoQiang->gameObject()->activeSelf()) << "the gun waits for the winding";

  DragTo(c->guanZi.get(), c->pingZi->position() + Vector3(0.2f, 0.3f, 0), false);
  EXPECT_TRUE(drag->isTrigger) << "fixed while still dragged";
  // Both colliders go off as soon as the tube is fixed, while the pointer is still down.
  EXPECT_FALSE(c->guanZi->GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(c->pingZi->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(c->ap2->audioKey, "绕软管");
  EXPECT_FALSE(c->tips->activeSelf());
  InputInjector::PointerUp();
  player.Step(1 / 60.f);
  EXPECT_NE(c->guanZi->localPosition(), AR_6_Button::kTubeStart) << "a fixed tube stays on the bottle";
  player.StepSeconds(0.6f);
  EXPECT_EQ(c->guanZi->GetComponent<SkinnedMeshRenderer>()->GetBlendShapeWeight(0), 0);
  EXPECT_TRUE(c->rongJi);
  EXPECT_TRUE(c->finger1->activeSelf());
  EXPECT_EQ(TipScale(1), 0);
  EXPECT_EQ(TipScale(2), 0) << "tip 2 comes 0.5 s after the winding";
  player.StepSeconds(0.9f);
  EXPECT_EQ(TipScale(2), 1);
}

TEST_F(WaterLifterPage, GluingSpotOneFirstHidesEveryCircleAndTheSecondSpotOpensTheTank) {
  CloseIntro();
  ChooseParts();
  Wind();
  // The tube is wound but nothing is glued yet, so the handler must refuse the tank.
  Press(kTank);
  EXPECT_FALSE(c->shuiGang->gameObject()->activeSelf()) << "the tank waits for the glue";
  Press(kGun);
  ASSERT_TRUE(c->jiaoQiang->gameObject()->activeSelf());
  EXPECT_TRUE(c->tips1->activeSelf());
  EXPECT_FALSE(c->finger1->activeSelf());
  // The nozzle is the gun's first child and keeps the count of glued spots.
  auto* nozzle = c->jiaoQiang->GetChild(0)->GetComponent<JiangQiangTrigger>();

  Glue(1);
  Transform* spot1 = c->pingZi->GetChild(1);
  EXPECT_TRUE(spot1->GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(spot1->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(c->ap2->audioKey, "胶枪");
  player.StepSeconds(0.4f);
  EXPECT_EQ(nozzle->count, 1);
  EXPECT_FALSE(c->tips1->activeSelf()) << "spot 1 hides all the circles";
  EXPECT_FALSE(c->shuigang);
  // The spot's collider is already off, so bringing the nozzle back must leave the count at 1.
  Glue(1);  // glued once only
  player.StepSeconds(0.4f);
  EXPECT_EQ(nozzle->count, 1);

  Glue(0);
  player.StepSeconds(0.4f);
  EXPECT_EQ(nozzle->count, 2);
  EXPECT_TRUE(c->shuigang);
  EXPECT_FALSE(c->jiaoQiang->gameObject()->activeSelf());
  player.StepSeconds(0.4f);
  EXPECT_EQ(TipScale(3), 1);
  // About 3.5 s have passed since spot 1 was first glued, which covers the 2 s wait and the
  // shrinking.
  player.StepSeconds(1.6f);
  EXPECT_EQ(spot1->localScale(), Vector3(0)) << "the glue shrinks 2 s after it was put on";
}

TEST_F(WaterLifterPage, TheTapTurnsTheModelAndOnlyTopicsAfterTheUnlockCount) {
  CloseIntro();
  // If this topic counted, topic 1 after the unlock would already be the second one and the
  // complete button would show too early.
  pop->SetActiveAndTween(2);  // before the unlock: counts for nothing
  player.StepSeconds(0.4f);
  pop->exitBtn->onClick.Invoke();
  player.StepSeconds(0.4f);
  EXPECT_TRUE(pop->list.empty());
  ChooseParts();
  Wind();
  Press(kGun);
  // Here spot 0 comes first, the reverse of the gluing test, and the tank must open all the same.
  Glue(0);
  Glue(1);
  // The second spot is counted only after a short delay, and the tank button is refused until
  // then.
  player.StepSeconds(0.4f);
  Press(kTank);
  EXPECT_TRUE(c->shuiGang->gameObject()->activeSelf());
  player.StepSeconds(0.55f);
  EXPECT_NEAR(c->model->localPosition().x, 0.83f, 1e-4f);
  player.StepSeconds(0.4f);
  EXPECT_EQ(TipScale(4), 1);
  auto* tap = RotateMouseDown::Instance();
  ASSERT_TRUE(tap->gameObject()->activeSelf());

  int called = 0;
  // The listener captures a local by reference, which holds because the tap is pressed within this
  // test body.
  tap->callBack.AddListener([&] { ++called; });
  // The tap is pressed with real pointer input at its projected position, unlike the menu buttons,
  // whose events are invoked directly.
  const Vector3 p = Camera::main()->WorldToScreenPoint(tap->transform()->position());
  InputInjector::PointerDown(p.x, p.y);
  player.Step(1 / 60.f);
  InputInjector::PointerUp(p.x, p.y);
  player.Step(1 / 60.f);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(tap->gameObject()->activeSelf());
  EXPECT_TRUE(c->model->GetComponent<Animator>()->enabled());
  EXPECT_TRUE(c->model->GetChild(1)->gameObject()->activeSelf());
  Transform* running = c->guanZi->GetChild(0);
  // At 3.2 s the water value has reached its end at 2, but the running water, due at 4 s, is still
  // off.
  player.StepSeconds(3.2f);
  EXPECT_NEAR(c->shui->GetComponent<Renderer>()->material()->GetFloat("_subtract"), 2, 1e-4f);
  EXPECT_FALSE(running->gameObject()->activeSelf());
  player.StepSeconds(1.0f);
  EXPECT_TRUE(running->gameObject()->activeSelf()) << "4 s after the tap";
  EXPECT_FALSE(pop->canClick);
  // Close to 9 s after the tap the running water is off again, and only now do topics unlock and
  // the finger appear.
  player.StepSeconds(4.6f);
  EXPECT_FALSE(running->gameObject()->activeSelf());
  EXPECT_TRUE(pop->canClick);
  EXPECT_TRUE(pop->finger->gameObject()->activeSelf());

  const float fingerY = pop->finger->anchoredPosition().y;
  pop->SetActiveAndTween(1);
  // No frame is stepped in between: the finger jumps down by 230 inside the call itself.
  EXPECT_EQ(pop->finger->anchoredPosition().y, fingerY - 230);
  EXPECT_EQ(Logged("INDEX:1"), 1);
  player.StepSeconds(0.4f);
  pop->SetActiveAndTween(1);  // the same topic again counts once and moves nothing
  // The list holds different topics, so opening one again leaves it at one entry.
  EXPECT_EQ(pop->list.size(), 1u);
  EXPECT_EQ(pop->finger->anchoredPosition().y, fingerY - 230);
  EXPECT_FALSE(c->buttons[kComplete]->gameObject()->activeSelf());
  // Topics 1 and 3 are the two different topics opened since the unlock, and the second brings the
  // complete button and removes the finger.
  pop->SetActiveAndTween(3);
  EXPECT_TRUE(c->buttons[kComplete]->gameObject()->activeSelf());
  EXPECT_FALSE(pop->finger->gameObject()->activeSelf());

  Press(kComplete);
  EXPECT_FALSE(c->buttons[kComplete]->gameObject()->activeSelf());
  EXPECT_TRUE(Kem::Game_End::Instance()->opened());
}

TEST_F(WaterLifterPage, HelpShowsItsTipAtAnyTimeAndHidesTheCurrentOne) {
  CloseIntro();
  player.StepSeconds(0.4f);
  ASSERT_EQ(TipScale(0), 1);
  Press(kHelp);
  // The current tip goes within the frame of the press, while the help tip, index 6, needs time to
  // grow.
  EXPECT_EQ(TipScale(0), 0);
  player.StepSeconds(0.4f);
  EXPECT_EQ(TipScale(6), 1);
  // The click and the tip sound use separate players, so neither key overwrites the other. This
  // fixture adds no audio database, so only the keys are compared.
  EXPECT_EQ(c->ap1->audioKey, "点击");
  EXPECT_EQ(tips->audioPlayer->audioKey, "提示");
}

}  // namespace
