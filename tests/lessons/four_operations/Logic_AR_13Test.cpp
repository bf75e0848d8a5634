// The four-operation controller on its own scene: how each operation is armed (item, zone, arrow, hint), the
// hint hidden by any drag, the animation's end opening the current page, and the end pad after the fourth.
// Accepted drops are raised on the items directly (the widget's own tests drive real drags).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "lessons/four_operations/FourOperationsLesson.h"
#include "lessons/four_operations/Logic_AR_13.h"
#include "tests/lessons/LessonSceneTest.h"

using namespace engine;

namespace {

class FourOperationsTest : public lesson_test::LessonSceneTest<Logic_AR_13> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLesson(RegisterFourOperationsLesson, four_operations::kSceneName));
    Frame();  // the controller wires itself on its first frame
  }
  static bool On(GameObject* g) { return g && g->activeInHierarchy(); }
  MoveToRect* Item(int i) { return i == 0 ? lesson->moveItem0.get() : lesson->moveItem1.get(); }
  // An accepted drop, as the widget reports it.
  void Accept(MoveToRect* item) {
    item->onComplete.Invoke();
    item->isComplete = true;
  }
  Vector3 BlockAt(int b) { return SceneManager::GetActiveScene().FindPath("Model/Block" + std::to_string(b))->transform()->localPosition(); }
};

TEST_F(FourOperationsTest, EachOperationArmsItsItemZoneArrowAndHintThenTheEndPadOpens) {
  EXPECT_TRUE(On(lesson->pop.get()));
  EXPECT_FALSE(On(lesson->Model.get()));
  EXPECT_EQ(titles, (std::vector<bool>{true}));
  lesson->popExitButton->Press();
  EXPECT_FALSE(On(lesson->pop.get()));
  EXPECT_TRUE(On(lesson->Model.get()));
  ASSERT_TRUE(On(lesson->opPad.get()));

  struct Op {
    int item;
    Vector2 zone;
    Vector3 arrowPos;
    float arrowZ;
    Vector2 arrowSize;
  };
  const Op ops[] = {
      {1, {-238, 315}, {-305, 398, 0}, 30, {163.6687f, 481.2318f}},
      {1, {313.4f, 315}, {0, 304, 0}, 0, {49, 299}},
      {0, {-238, 315}, {0, 304, 0}, 0, {49, 299}},
      {0, {313.4f, 315}, {319, 340, 0}, -30, {163.6687f, 481.2318f}},
  };
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    const Op& op = ops[step];
    ASSERT_EQ(lesson->_step, step);
    MoveToRect* armed = Item(op.item);
    MoveToRect* other = Item(1 - op.item);
    EXPECT_TRUE(armed->interactable);
    EXPECT_FALSE(other->interactable);
    EXPECT_TRUE(On(lesson->opTip.get()));
    EXPECT_EQ(lesson->tipText->text(), lesson->tipStrings[step]);
    Transform* place = op.item == 0 ? lesson->moveItemPos0.get() : lesson->moveItemPos1.get();
    EXPECT_NEAR(glm::distance(lesson->opTip->transform()->position(), place->position()), 0, 1e-3f);
    const Vector2 zone = lesson->target->GetRectTransform()->anchoredPosition();
    EXPECT_NEAR(zone.x, op.zone.x, 1e-3f);
    EXPECT_NEAR(zone.y, op.zone.y, 1e-3f);
    RectTransform* arrow = lesson->arrow.get();
    EXPECT_NEAR(glm::distance(arrow->localPosition(), op.arrowPos), 0, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(arrow->localEulerAngles().z, op.arrowZ), 0, 1e-3f);
    EXPECT_NEAR(arrow->rect().width, op.arrowSize.x, 1e-3f);
    EXPECT_NEAR(arrow->rect().height, op.arrowSize.y, 1e-3f);

    // The other item's drop means nothing; the armed one plays this operation's animation.
    other->onComplete.Invoke();
    EXPECT_FALSE(lesson->stepTimelines[step]->isPlaying());
    const Vector3 home = armed->originalPosition();
    armed->transform()->setPosition(home + Vector3(300, 200, 0));  // where the visitor let go
    Accept(armed);
    EXPECT_NEAR(glm::distance(armed->transform()->position(), home), 0, 1e-3f);  // sent home at once
    EXPECT_TRUE(lesson->stepTimelines[step]->isPlaying());
    EXPECT_FALSE(On(lesson->desPages[step].get()));
    Wait(static_cast<float>(four_operations::kAnimationSeconds) + 0.1f);
    EXPECT_FALSE(lesson->stepTimelines[step]->isPlaying());
    ASSERT_TRUE(On(lesson->desPages[step].get()));
    EXPECT_FALSE(On(lesson->endPad.get()));
    lesson->desPageExitButtons[step]->Press();
    EXPECT_FALSE(On(lesson->desPages[step].get()));
  }
  EXPECT_TRUE(On(lesson->endPad.get()));
  EXPECT_FALSE(On(lesson->opPad.get()));
  EXPECT_EQ(lesson->_step, 0);
  EXPECT_EQ(titles, (std::vector<bool>{true, false}));
}

TEST_F(FourOperationsTest, DraggingEitherItemHidesTheHintUntilTheNextOperation) {
  lesson->popExitButton->Press();
  ASSERT_TRUE(On(lesson->opTip.get()));
  // A drag of the locked item hides it too, and a missed drop leaves it hidden.
  Item(0)->onDragging.Invoke();
  EXPECT_FALSE(On(lesson->opTip.get()));
  Item(1)->onWrong.Invoke();
  EXPECT_FALSE(On(lesson->opTip.get()));
  Accept(Item(1));
  Wait(3.2f);
  lesson->desPageExitButtons[0]->Press();
  EXPECT_TRUE(On(lesson->opTip.get()));
}

TEST_F(FourOperationsTest, AnyAnimationsEndOpensTheCurrentPageAndClosingItRestoresTheModel) {
  lesson->popExitButton->Press();
  const Vector3 start = BlockAt(2);
  Accept(Item(1));
  Wait(3.2f);
  // The addition moved the pile of three; its page is open.
  EXPECT_GT(glm::distance(BlockAt(2), start), 1.0f);
  ASSERT_TRUE(On(lesson->desPages[0].get()));
  lesson->desPageExitButtons[0]->Press();
  EXPECT_NEAR(glm::distance(BlockAt(2), start), 0, 1e-4f);
  ASSERT_EQ(lesson->_step, 1);

  // Another operation's animation stopping opens the page of the current one.
  lesson->stepTimelines[3]->Play();
  lesson->stepTimelines[3]->Stop();
  EXPECT_TRUE(On(lesson->desPages[1].get()));
  EXPECT_FALSE(On(lesson->desPages[3].get()));
}

}  // namespace
