// The iron-making controller on its own scene: the step strip, the rub loop's channel, rubbing, the blend,
// and the smelting chain's arming rules. Accepted drops are raised on the items directly (the widget's own
// tests drive real drags).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UI.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "lessons/iron_making/IronMakingLesson.h"
#include "lessons/iron_making/Logic_AR_5.h"
#include "tests/lessons/LessonSceneTest.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class IronLessonTest : public lesson_test::LessonSceneTest<Logic_AR_5> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadLesson(RegisterIronMakingLesson, iron_making::kSceneName)); }

  bool On(const std::string& path) {
    GameObject* g = At(path);
    return g && g->activeInHierarchy();
  }
  AudioTrack* Sfx() { return SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx); }
  int ChannelsPlaying(const std::string& clip) { return Playing(TrackType::Sfx, clip); }
  // An accepted drop, as the widget reports it.
  void Accept(MoveToRect* item) {
    item->onComplete.Invoke();
    item->isComplete = true;
  }
  MoveToRect* Drop(int k) { return lesson->step4padmoverects[k].get(); }

};

TEST_F(IronLessonTest, OpensOnItsIntroPadWithTheTitleShown) {
  EXPECT_TRUE(On("Canvas/gameDesc"));
  EXPECT_TRUE(On("Canvas/iconTip"));
  EXPECT_FALSE(On("Canvas/opTip"));
  EXPECT_FALSE(On("Canvas/gameEnd"));
  EXPECT_EQ(lesson->_step, -1);
  EXPECT_EQ(titles, (std::vector<bool>{true}));
}

TEST_F(IronLessonTest, StepStripLaysOutChipsAndHidesThoseLeftFromALongerPhase) {
  lesson->SetOpTips(lesson->_opTips3, 2);  // six chips, the third current
  ASSERT_EQ(lesson->_opTipSteps.size(), 6u);
  struct Chip {
    float x;
    float alpha;
    bool active;
  };
  const Chip smelting[] = {{-288, 1 + 2 / 7.f, false}, {-144, 1 + 1 / 7.f, false}, {0, 1, true},
                           {144, 1 - 1 / 7.f, true},   {288, 1 - 2 / 7.f, true},   {432, 1 - 3 / 7.f, true}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    GameObject* chip = lesson->_opTipSteps[i].get();
    EXPECT_FLOAT_EQ(chip->rectTransform()->anchoredPosition().x, smelting[i].x);
    EXPECT_NEAR(chip->GetComponent<CanvasGroup>()->alpha(), std::min(1.0f, smelting[i].alpha), 1e-5f);
    EXPECT_EQ(chip->activeSelf(), smelting[i].active);
    EXPECT_EQ(chip->GetComponentInChildren<Text>(true)->text(), "Step " + std::to_string(i + 1));
  }
  // Later chips lie under earlier ones.
  EXPECT_LT(lesson->_opTipSteps[5]->transform()->GetSiblingIndex(), lesson->_opTipSteps[3]->transform()->GetSiblingIndex());
  EXPECT_EQ(At("Canvas/opTip/opTipContent")->GetComponent<Text>()->text(), lesson->_opTips3[2]);

  // Forging has two steps: chips 3 to 6 are hidden, the same chip objects are reused.
  GameObject* first = lesson->_opTipSteps[0].get();
  lesson->SetOpTips(lesson->_opTips4, 0);
  ASSERT_EQ(lesson->_opTipSteps.size(), 6u);
  EXPECT_EQ(lesson->_opTipSteps[0].get(), first);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lesson->_opTipSteps[i]->activeSelf(), i < 2) << i;

  // Moving on: past chips slide out and fade, the rest line up from the strip's left edge.
  lesson->MoveToTipStep(1);
  Frame(25);
  const float half = lesson->opTipBg->rect().width / 2;
  EXPECT_NEAR(lesson->_opTipSteps[0]->transform()->localPosition().x, -1000, 0.01f);
  EXPECT_NEAR(lesson->_opTipSteps[0]->GetComponent<CanvasGroup>()->alpha(), 0, 1e-4f);
  EXPECT_NEAR(lesson->_opTipSteps[1]->transform()->localPosition().x, -half, 0.01f);
  EXPECT_NEAR(lesson->_opTipSteps[1]->GetComponent<CanvasGroup>()->alpha(), 1, 1e-4f);
  EXPECT_EQ(At("Canvas/opTip/opTipContent")->GetComponent<Text>()->text(), lesson->_opTips4[1]);
  // Beyond the last step: held on the last one.
  lesson->MoveToTipStep(9);
  EXPECT_EQ(lesson->_tipIndex, 1);
}

TEST_F(IronLessonTest, RubLoopNeverStopsASoundTheLessonDidNotStartAndNeverOutlivesTheRubbing) {
  // Somebody else's loops, on channel 0 and on the last automatic choice, before any rub.
  SimpleAudioMgr* audio = SimpleAudioMgr::Instance();
  audio->Play(TrackType::Sfx, 0, "火燃烧", 0, 1, true);
  const int foreign = audio->PlaySfx("鼓风", 0, 1, true);
  lesson->gameDescExitBtn->Press();
  Frame(2);
  ASSERT_EQ(lesson->_step, 0);
  lesson->Op0DragBegin({0, 0});
  EXPECT_TRUE(Sfx()->GetTrack(0)->isPlaying());
  EXPECT_TRUE(Sfx()->GetTrack(foreign)->isPlaying());
  // A second drag restarts the loop: still one rub loop.
  lesson->Op0DragBegin({0, 0});
  EXPECT_EQ(ChannelsPlaying("搓泥条"), 1);
  EXPECT_TRUE(LessonKit::IsPlayingLoop(lesson->_soundId, "搓泥条"));
  // Into the spiral: the loop stops; a drag starts it again; the drops stop it for good.
  lesson->Step1();
  EXPECT_EQ(ChannelsPlaying("搓泥条"), 0);
  lesson->Op0DragBegin({0, 0});
  EXPECT_EQ(ChannelsPlaying("搓泥条"), 1);
  lesson->Step2();
  EXPECT_EQ(ChannelsPlaying("搓泥条"), 0);
  EXPECT_EQ(lesson->_soundId, LessonKit::kNoChannel);
  lesson->Op0DragBegin({0, 0});  // a late drag event in the drops step plays nothing
  EXPECT_EQ(ChannelsPlaying("搓泥条"), 0);
  EXPECT_TRUE(Sfx()->GetTrack(0)->isPlaying());
  EXPECT_TRUE(Sfx()->GetTrack(foreign)->isPlaying());
}

TEST_F(IronLessonTest, RubLengthAddsTheDistanceFromEachDragsStartSoOneLongDragFillsFaster) {
  lesson->gameDescExitBtn->Press();
  Frame(2);
  auto rub = [&](int drags, int steps, float stepPx) {
    lesson->draglen = 0;
    for (int d = 0; d < drags; ++d) {
      lesson->Op0DragBegin({500, 500});
      for (int s = 1; s <= steps; ++s) lesson->Op0Drag({500, 500 + s * stepPx});
    }
    return lesson->draglen;
  };
  // The same 1,000 pixels of finger travel.
  const float oneLong = rub(1, 20, 50);   // 50 x (1 + ... + 20) = 10,500
  const float tenShort = rub(10, 2, 50);  // 10 x 50 x (1 + 2) = 1,500
  EXPECT_FLOAT_EQ(oneLong, 10500);
  EXPECT_FLOAT_EQ(tenShort, 1500);
  // 1,500 units: a tenth and a half of the way, the hint gone, the lump part-rubbed.
  Frame();
  EXPECT_EQ(lesson->_step, 0);
  EXPECT_FALSE(lesson->OpAnimations[0]->gameObject()->activeSelf());
  EXPECT_NEAR(lesson->modelCuoni->transform()->localScale().x, 4 + 3 * 0.15f, 1e-4f);
  lesson->draglen = 10000;
  Frame();
  EXPECT_EQ(lesson->_step, 1);
  EXPECT_EQ(lesson->draglen, 0);
  // The wall shows as the spiral length grows; at 57,700 units the furnace is fired.
  lesson->draglen = 25000;
  Frame();
  MaterialPropertyBlock block;
  lesson->luoxuanRender->GetPropertyBlock(block);
  EXPECT_FLOAT_EQ(block.GetFloat("_xianshi"), -0.5f);
  lesson->draglen = 57600;
  Frame();
  EXPECT_EQ(lesson->_step, 1);
  lesson->draglen = 57700;
  Frame();
  EXPECT_EQ(lesson->_step, 2);
}

TEST_F(IronLessonTest, BlendCountersClampAndOnlyTwoToOneEnablesNext) {
  lesson->Step3();
  struct Case {
    int ore, lime;
    bool next;
    float blend;
  };
  const Case cases[] = {{1, 1, false, 0.5f}, {2, 1, true, 1},  {3, 1, false, 1.125f}, {4, 2, true, 1},
                        {5, 2, false, 1.0625f}, {10, 5, true, 1}, {10, 1, false, 2},   {1, 10, false, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ore << ":" << c.lime);
    lesson->step3Num0 = c.ore;
    lesson->step3Num1 = c.lime;
    lesson->DoBlend();
    EXPECT_EQ(lesson->step3next->interactable(), c.next);
    EXPECT_NEAR(lesson->step3blendImage->material()->GetFloat("_hunhe1"), c.blend, 1e-5f);
  }
  EXPECT_EQ(lesson->step3num0->text(), "1份");
  EXPECT_EQ(lesson->step3num1->text(), "10份");
  // Presses beyond the ends are clamped (the buttons live on the sub-pad the magnet opens).
  lesson->step31p->SetActive(true);
  for (int i = 0; i < 3; ++i) lesson->step3sub0->Press();
  EXPECT_EQ(lesson->step3Num0, 1);
  for (int i = 0; i < 12; ++i) lesson->step3add1->Press();
  EXPECT_EQ(lesson->step3Num1, 10);
  EXPECT_FALSE(Graphic::defaultMaterial()->HasProperty("_hunhe1"));
}

TEST_F(IronLessonTest, FurnaceDropsAreArmedOneAfterAnother) {
  lesson->Step2();
  auto& items = lesson->moveItems;
  EXPECT_TRUE(items[0]->interactable);
  EXPECT_FALSE(items[1]->interactable);
  EXPECT_FALSE(items[2]->interactable);
  Accept(items[0].get());
  EXPECT_TRUE(items[1]->interactable);
  EXPECT_FALSE(items[2]->interactable);
  EXPECT_TRUE(lesson->mutan->activeSelf());
  Accept(items[1].get());
  EXPECT_TRUE(items[2]->interactable);
  Accept(items[2].get());
  EXPECT_FALSE(lesson->fire->gameObject()->activeSelf());
  EXPECT_TRUE(lesson->tieqiao->activeSelf());
  player.StepSeconds(2.2f);
  EXPECT_EQ(lesson->_step, 3);
  EXPECT_TRUE(On("Canvas/Ops/Op3/step30p"));
  EXPECT_FALSE(lesson->tieqiao->activeSelf());
  EXPECT_EQ(items[0]->transform()->localScale(), Vector3(0));  // accepted items shrink away
}

// Drops 3 and 4 are armed together; the slag step opens once both have landed, whatever the order, and
// once only, also when both land within one shrink.
class IronLessonPairTest : public IronLessonTest {
 protected:
  void ToTheCharcoalAndPowderPad() {
    lesson->Step4();
    lesson->Step41();
    lesson->Step42();
    lesson->Step43();
    Frame();
  }
  void ExpectSlagStepOpenedOnce() {
    EXPECT_FALSE(lesson->step4pads[3]->activeSelf());
    EXPECT_TRUE(lesson->step4pads[4]->activeSelf());
    EXPECT_TRUE(lesson->liuchuHighter->isPulsing());
    EXPECT_EQ(Drop(3)->onComplete.listenerCount(), 0u);  // cleared
    EXPECT_EQ(Drop(5)->onComplete.listenerCount(), 1u);  // armed once
  }
};

TEST_F(IronLessonPairTest, EitherOrderWaitsForTheSecondDrop) {
  for (int first : {4, 3}) {
    SCOPED_TRACE(first == 4 ? "powder first" : "charcoal first");
    ToTheCharcoalAndPowderPad();
    Accept(Drop(first));
    EXPECT_FALSE(Drop(first)->interactable) << "an accepted item is locked while it shrinks";
    player.StepSeconds(0.5f);
    EXPECT_TRUE(lesson->step4pads[3]->activeSelf()) << "one of two is not enough";
    Accept(Drop(7 - first));
    player.StepSeconds(0.5f);
    ExpectSlagStepOpenedOnce();
    if (first == 3) break;
    // Back to the pair for the other order, in a fresh scene's state.
    auto op = SceneManager::LoadSceneAsync(iron_making::kSceneName);
    ASSERT_TRUE(player.StepUntil([&] { return op->isDone(); }, 5));
    lesson = FindObjectOfType<Logic_AR_5>();
  }
}

TEST_F(IronLessonPairTest, BothLandingWithinOneShrinkOpenTheSlagStepOnce) {
  ToTheCharcoalAndPowderPad();
  Accept(Drop(3));
  Accept(Drop(4));
  player.StepSeconds(0.5f);
  ExpectSlagStepOpenedOnce();
}

TEST_F(IronLessonTest, RawPowderStaysWhereItLandedLockedAndWiresNextOnce) {
  lesson->Step3();
  lesson->NextStep();
  Accept(lesson->step32Move.get());
  EXPECT_TRUE(lesson->knowladge->activeSelf());
  EXPECT_FALSE(lesson->step32Move->interactable);
  EXPECT_NE(lesson->step32Move->transform()->localScale(), Vector3(0));
  EXPECT_EQ(lesson->knowladgeNext->onClick.listenerCount(), 1u);
}

TEST_F(IronLessonTest, SharedPadDropsAreVisibleButLockedUntilTheirStepAndTheEndPadFollowsTheLastHammer) {
  lesson->Ops[4]->SetActive(true);
  lesson->Step45();
  EXPECT_TRUE(Drop(7)->gameObject()->activeInHierarchy());
  EXPECT_FALSE(Drop(7)->interactable);
  Accept(Drop(6));
  EXPECT_FALSE(Drop(7)->interactable) << "locked during the hammer's move";
  player.StepSeconds(1.1f);
  EXPECT_TRUE(Drop(7)->interactable);
  EXPECT_TRUE(lesson->posui->activeSelf());
  EXPECT_FALSE(lesson->ronglu->activeSelf());

  lesson->Step52();
  EXPECT_FALSE(Drop(10)->interactable);
  lesson->Step53();
  EXPECT_TRUE(Drop(10)->interactable);
  titles.clear();
  Accept(Drop(10));
  player.StepSeconds(1.9f);
  EXPECT_FALSE(On("Canvas/gameEnd"));
  player.StepSeconds(0.2f);
  EXPECT_TRUE(On("Canvas/gameEnd"));
  EXPECT_EQ(titles, (std::vector<bool>{false}));
  EXPECT_NEAR(lesson->tiekuai2->transform()->localScale().y, 0.3f, 1e-4f);
}

}  // namespace
