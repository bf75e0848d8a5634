// The train controller on its own scene: the hot spots read in order, the long press it unlocks, the
// swipes of the station (one-way, then free), the label drops, the departure clock and the end pad.
// Swipes and drops are raised on their components directly (the toolkit's own tests drive real gestures).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UI.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "lessons/train/Logic_AR_25.h"
#include "lessons/train/TrainLesson.h"
#include "tests/lessons/LessonSceneTest.h"
#include "toolkit/markers/ObjectMarker.h"

using namespace engine;

namespace {

class TrainLessonTest : public lesson_test::LessonSceneTest<Logic_AR_25> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadLesson(RegisterTrainLesson, train_lesson::kSceneName)); }
  template <class T>
  static bool On(const Handle<T>& h) {
    if constexpr (std::is_same_v<T, GameObject>) return h && h->activeInHierarchy();
    else return h && h->gameObject()->activeInHierarchy();
  }
  Button* Spot(int i) { return lesson->step2Spots->GetComponentsInChildren<Button>(true)[i]; }
  float BgX() { return lesson->step4Bg->transform()->localPosition().x; }
  void IntoStep2() {
    lesson->popExitButton->Press();
    lesson->step1Spot->Press();
    ASSERT_TRUE(player.StepUntil([&] { return On(lesson->step2); }, 3));
  }
  void Read(int i) {
    Spot(i)->Press();
    lesson->step2PopDescClose->Press();
  }
  // Straight to the station, through the two hot-spot steps.
  void IntoStation() {
    IntoStep2();
    for (int i = 0; i < train_lesson::kSpots; ++i) Read(i);
    lesson->ShowStep3();
    lesson->step3Next->Press();
    ASSERT_TRUE(On(lesson->step4));
    lesson->step4PaiziNext->Press();
  }
};

TEST_F(TrainLessonTest, SpotsCountFromTheFirstAndOnlyAllOfThemUnlockTheLongPress) {
  EXPECT_TRUE(On(lesson->pop));
  EXPECT_FALSE(On(lesson->model));
  EXPECT_FALSE(lesson->step2FiguePress->enabled());
  EXPECT_FALSE(lesson->modelUI->interactable);
  EXPECT_EQ(titles, (std::vector<bool>{true}));
  IntoStep2();
  EXPECT_TRUE(On(lesson->modelUI));
  EXPECT_FALSE(On(lesson->step2Figue));
  ASSERT_EQ(lesson->step2Clicks.size(), static_cast<std::size_t>(train_lesson::kSpots));

  Spot(1)->Press();
  EXPECT_TRUE(On(lesson->step2PopDesc));
  EXPECT_FALSE(On(lesson->step2title));
  EXPECT_EQ(lesson->step2PopDescText->text(), lesson->step2Descs[1]);
  EXPECT_EQ(lesson->step2PopDescTitle->sprite(), lesson->step2Titles[1]);
  EXPECT_FLOAT_EQ(lesson->step2SpotsCanvas[1]->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(lesson->step2SpotsCanvas[0]->alpha(), 1);
  lesson->step2PopDescClose->Press();
  Read(2);
  // Spots 1 and 2 read, spot 0 not: the figure waits at its faintest, and a long press does nothing.
  EXPECT_TRUE(On(lesson->step2Figue));
  EXPECT_FLOAT_EQ(lesson->step2Figue->alpha(), 0.4f);
  EXPECT_TRUE(On(lesson->step2tip1));
  EXPECT_FALSE(lesson->step2FiguePress->enabled());
  Read(0);
  EXPECT_NEAR(lesson->step2Figue->alpha(), 0.76f, 1e-5f);
  EXPECT_FALSE(On(lesson->step2tip1));
  EXPECT_TRUE(lesson->step2FiguePress->enabled());
  EXPECT_TRUE(lesson->step2FigueAnimation->isPlaying());

  // Pressing spins the figure's ring faster; the long press runs the train, which the visitor may turn.
  lesson->step2FiguePress->onPressDown.Invoke();
  EXPECT_FLOAT_EQ(lesson->step2FigueRotate->degreesPerSecond.z, -60);
  lesson->step2FiguePress->onPressUp.Invoke();
  EXPECT_FLOAT_EQ(lesson->step2FigueRotate->degreesPerSecond.z, -10);
  lesson->step2FiguePress->onLongPress.Invoke();
  EXPECT_FALSE(On(lesson->step2));
  EXPECT_TRUE(On(lesson->step3hotspot));
  EXPECT_TRUE(lesson->modelUI->interactable);
  EXPECT_TRUE(lesson->modelAnimator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  lesson->modelUI->onRotate.Invoke(Quaternion(1, 0, 0, 0));
  EXPECT_FALSE(On(lesson->step3hotspot));

  // Leaving step 3 stops the turning and drops the rotate listener.
  lesson->step3Next->Press();
  EXPECT_FALSE(lesson->modelUI->interactable);
  EXPECT_EQ(lesson->modelUI->onRotate.listenerCount(), 0u);
  EXPECT_FALSE(On(lesson->model));
}

TEST_F(TrainLessonTest, StationSwipesGoOneWayUntilBothPlacesAreNamedThenBothWays) {
  IntoStation();
  ASSERT_TRUE(On(lesson->step4dragable));
  TouchClick* area = lesson->step4dragable.get();
  area->onSwapLeft.Invoke();  // the wrong way: nothing
  Wait(0.6f);
  EXPECT_FLOAT_EQ(BgX(), 0);
  area->onSwapRight.Invoke();
  Wait(0.6f);
  EXPECT_NEAR(BgX(), 1036.26f, 0.01f);
  EXPECT_TRUE(On(lesson->step4Tip0));
  EXPECT_FALSE(On(lesson->step4dragable));
  EXPECT_FALSE(On(lesson->step4Paizi));

  lesson->step4TipBtn0->Press();
  EXPECT_TRUE(On(lesson->step4TipName0));
  // One swipe now reaches the second place only (the first swipe's listener is gone).
  area->onSwapRight.Invoke();
  Wait(0.6f);
  EXPECT_NEAR(BgX(), 2034.2f, 0.01f);
  EXPECT_TRUE(On(lesson->step4Tip1));
  EXPECT_FALSE(On(lesson->step4Tip0));

  lesson->step4TipBtn1->Press();
  EXPECT_FALSE(On(lesson->step4Tip1));  // its tip goes, as the first one's does
  EXPECT_TRUE(On(lesson->step4DragPad));
  EXPECT_TRUE(On(lesson->step4dragable));
  area->onSwapLeft.Invoke();
  Wait(0.6f);
  EXPECT_NEAR(BgX(), 1036.26f, 0.01f);
  area->onSwapLeft.Invoke();
  Wait(0.6f);
  EXPECT_NEAR(BgX(), 1036.26f, 0.01f);
  area->onSwapRight.Invoke();
  Wait(0.6f);
  EXPECT_NEAR(BgX(), 2034.2f, 0.01f);
  EXPECT_FALSE(On(lesson->step4Tip0));
}

TEST_F(TrainLessonTest, PlacedLabelsShrinkAwayAndBothOpenTheDeparture) {
  IntoStation();
  lesson->step4dragable->onSwapRight.Invoke();
  lesson->step4TipBtn0->Press();
  lesson->step4dragable->onSwapRight.Invoke();
  lesson->step4TipBtn1->Press();
  MoveToRect* label0 = lesson->step4DragItems[0].get();
  MoveToRect* label1 = lesson->step4DragItems[1].get();

  label1->onSelected.Invoke();
  EXPECT_FALSE(On(lesson->step4TipDragHand));
  label1->onWrong.Invoke();
  Frame(2);
  EXPECT_EQ(Playing(TrackType::Sound, "错误"), 1);
  label0->onComplete.Invoke();
  Frame(2);
  EXPECT_EQ(Playing(TrackType::Sfx, "拖动正确"), 1);
  Wait(0.35f);
  EXPECT_NEAR(label0->transform()->localScale().x, 0, 1e-4f);
  EXPECT_FALSE(On(lesson->step4GoPad));
  label1->onComplete.Invoke();
  EXPECT_TRUE(On(lesson->step4GoPad));
  EXPECT_FALSE(On(lesson->step4TipDrag));
  EXPECT_FALSE(On(lesson->step4MoveTarget0));
  EXPECT_FALSE(On(lesson->step4TipName1));
}

TEST_F(TrainLessonTest, DepartureLoopsAtFourTimesRealTimeAndItsClockWrapsAtTenSeconds) {
  IntoStation();
  lesson->TrainStartGo();
  EXPECT_FALSE(On(lesson->step4dragable));
  EXPECT_TRUE(On(lesson->smoke));
  EXPECT_TRUE(On(lesson->step4EndPad));
  for (auto& w : lesson->wheels) EXPECT_TRUE(w->isRotating);
  Wait(0.35f);
  EXPECT_NEAR(lesson->step4Bg->transform()->localScale().x, 0.5f, 1e-4f);
  EXPECT_NEAR(BgX(), 206.12f, 0.01f);

  SequencePlayer* go = lesson->trainGo.get();
  ASSERT_TRUE(go->isPlaying());
  Wait(1.2f);
  const float clock = lesson->_time;
  EXPECT_NEAR(clock, 1.55f, 0.02f);
  EXPECT_NEAR(go->time(), std::fmod(clock * 4.0, go->duration), 1e-3);
  EXPECT_NEAR(lesson->step4Bg->uvRect().x, clock, 1e-4f);
  EXPECT_NEAR(lesson->step4Bg0->uvRect().x, clock * 0.2f, 1e-4f);
  // Past 10 s the clock starts again; the sequence keeps looping.
  Wait(9.0f);
  EXPECT_LT(lesson->_time, 1.0f);
  EXPECT_TRUE(go->isPlaying());

  lesson->step4EndPadNext->Press();
  EXPECT_FALSE(On(lesson->step4));
  EXPECT_TRUE(On(lesson->gameEnd));
  EXPECT_EQ(titles, (std::vector<bool>{true, false}));
}

TEST_F(TrainLessonTest, TrainWithoutItsMarkerIsALoggedNoOpAndTheLessonGoesOn) {
  IntoStep2();
  for (int i = 0; i < train_lesson::kSpots; ++i) Read(i);
  Frame(2);  // the handle binds the train's marker
  ASSERT_NE(lesson->modelUI->marker(), nullptr);
  GameObject* mark = lesson->modelUI->marker()->gameObject();
  GameObject::DestroyImmediate(mark);
  const std::size_t from = Debug::Entries().size();
  lesson->step2FiguePress->onLongPress.Invoke();
  EXPECT_NE(Debug::FindFrom(from, "no train marker in the registry", LogLevel::Warning), Debug::npos);
  Frame(2);
  lesson->step3Next->Press();
  EXPECT_TRUE(On(lesson->step4));
  EXPECT_TRUE(On(lesson->step4Paizi));
}

}  // namespace
