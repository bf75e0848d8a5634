// The assemble-and-spin controller: its tables from the markers, placing parts and the description rows, the
// safe-area homes (and that only its own safe-area listeners leave with it), markers missing from the
// registry, and the spin chain to the end pad. Drops are raised on the items (the widget's tests drive drags).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Screen.h"
#include "engine/ui/UI.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "lessons/assemble_spin/AssembleSpinLesson.h"
#include "lessons/assemble_spin/Logic_AR_8.h"
#include "tests/lessons/LessonSceneTest.h"
#include "toolkit/markers/ObjectMarker.h"
#include "toolkit/markers/ObjectMarkerUISync.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

// Checks the lesson's controller by raising events on its items and pressing its buttons, then
// reading its public fields back, so no pointer input is simulated. Most of the tests go through
// Load, which brings the built scene up and runs two frames. The missing-marker test instead
// registers a small scene of its own in code and fills the inherited `lesson` pointer itself. The
// tests share one order of play: every part is completed, step5 opens the remaining description
// rows, and the spin follows from step6.
class AssembleSpinTest : public lesson_test::LessonSceneTest<Logic_AR_8> {
 protected:
  // Each test sets the screen or the markers up first.
  void Load() {
    // A fatal failure inside LoadLesson returns from LoadLesson alone; this wrapper makes Load
    // return too, so no frames are stepped on a scene that did not load.
    ASSERT_NO_FATAL_FAILURE(
        LoadLesson(RegisterAssembleSpinLesson, assemble_spin::kSceneName, lesson_test::Audio::First));
    // The controller wires its tables and hides the parts on its first frame, so the fields are
    // not ready to read straight after loading.
    Frame(2);
  }
  // Rounds to the nearest whole frame at 60 per second: 0.4 s gives 24 frames, 0.2 s gives 12. The
  // added half keeps a product just under a whole number from losing a frame.
  void Seconds(float s) { Frame(static_cast<int>(s * 60 + 0.5f)); }
  // Reads the object's own flag and ignores hidden parents; an empty handle counts as off.
  static bool On(const Handle<GameObject>& g) { return g && g->activeSelf(); }
  template <class T>
  static bool On(const Handle<T>& c) {
    return c && c->gameObject()->activeSelf();
  }
  bool SoundPlaying(const std::string& clip) { return Playing(TrackType::Sound, clip) > 0; }
  // The marker is dereferenced unchecked, so `index` must be registered in the group: k for a
  // part, kPlaceIndex + k for its place.
  GameObject* Marker(int index) { return ObjectMarker::GetMark(assemble_spin::kMarkerGroup, index)->gameObject(); }

};

TEST_F(AssembleSpinTest, TheFirstFrameHidesEveryPartAndTiesEachItemToItsPlacesRenderers) {
  Load();
  EXPECT_EQ(titles, (std::vector<bool>{true}));
  EXPECT_TRUE(On(lesson->pop));
  ASSERT_EQ(lesson->MoveToRects.size(), static_cast<std::size_t>(assemble_spin::kPartCount));
  for (int k = 0; k < assemble_spin::kPartCount; ++k) {
    SCOPED_TRACE(k);
    MoveToRect* item = lesson->MoveToRects[k].get();
    EXPECT_FALSE(lesson->sets[k]);
    EXPECT_EQ(lesson->markObjs[k].get(), Marker(k));
    EXPECT_FALSE(Marker(k)->activeSelf());
    EXPECT_FALSE(item->useLerp);
    EXPECT_FLOAT_EQ(item->lerpSpeed, 0.3f);
    // Asserted, not expected, because the next check indexes element 0.
    ASSERT_EQ(lesson->_renders[k].size(), 1u);
    EXPECT_EQ(lesson->_renders[k][0].get(), Marker(assemble_spin::kPlaceIndex + k)->GetComponent<MeshRenderer>());
  }
}

TEST_F(AssembleSpinTest, PartsGoInAnyOrderEachWithItsRowAndTheLastOneShowsTheNextButtonWithItsOwnRow) {
  Load();
  MoveToRect* motor = lesson->MoveToRects[2].get();
  motor->onSelected.Invoke();
  EXPECT_TRUE(Marker(2)->activeSelf());
  motor->onWrong.Invoke();
  EXPECT_TRUE(SoundPlaying("错误"));
  motor->onMoveAtBack.Invoke();
  EXPECT_FALSE(Marker(2)->activeSelf());

  // Part 2 was picked up and dropped wrongly above and now comes last, which shows that a failed
  // try neither counts as placed nor blocks a later drop.
  for (int k : {3, 0, 4, 1, 2}) {
    SCOPED_TRACE(k);
    // Checked before each drop, so it also covers the moment when four of the five parts are
    // placed.
    EXPECT_FALSE(On(lesson->step5));
    MoveToRect* item = lesson->MoveToRects[k].get();
    item->onSelected.Invoke();
    item->onComplete.Invoke();
    EXPECT_FALSE(item->interactable);
    EXPECT_FALSE(Marker(k)->activeSelf());
    EXPECT_EQ(lesson->_renders[k][0]->sharedMaterial(), lesson->after);
    EXPECT_TRUE(lesson->sets[k]);
    EXPECT_EQ(lesson->desPopTitle->text(), lesson->despopTitleStrings[k]);
    EXPECT_EQ(lesson->desPopDes->text(), lesson->despopDesStrings[k]);
    EXPECT_TRUE(lesson->Despop->currentState);
  }
  EXPECT_TRUE(On(lesson->step5));
  // Showing the next button leaves the last part's description up; row 5 waits for the button's
  // press.
  EXPECT_EQ(lesson->desPopTitle->text(), lesson->despopTitleStrings[2]);
}

TEST_F(AssembleSpinTest, DescriptionRowsHideTheDividerWithoutATitleAndShowNoPictureWithoutOne) {
  Load();
  struct Row {
    int index;
    bool line, npc, sign;
  };
  // Row 5 has a character but no sign; row 6 neither, and no title.
  for (Row r : {Row{0, true, true, true}, Row{5, true, true, false}, Row{6, false, false, false}}) {
    SCOPED_TRACE(r.index);
    lesson->ShowDes(r.index);
    EXPECT_EQ(lesson->desPopLine->gameObject()->activeSelf(), r.line);
    // A missing picture is made transparent while its colour stays white, so the check is on alpha
    // and not on the active flag.
    EXPECT_EQ(lesson->desPopNpc->color(), r.npc ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0));
    EXPECT_EQ(lesson->desPopSign->color(), r.sign ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0));
  }
  // A row beyond the table shows nothing and changes nothing.
  lesson->ShowDes(6);
  lesson->ShowDes(7);
  lesson->ShowDes(-1);
  EXPECT_EQ(lesson->desPopDes->text(), lesson->despopDesStrings[6]);
}

TEST_F(AssembleSpinTest, ASafeAreaChangeGivesItemsTheirNewHomeAndOnlyTheLessonsListenersLeaveWithIt) {
  int others = 0;
  // Stands for a listener that belongs to someone else; its count shows later whether it survived
  // the lesson.
  const ListenerId other = Screen::safeAreaChanged().AddListener([&](Rect) { ++others; });
  // Taken after the test's own listener and before Load, so the difference is exactly one listener
  // per item.
  const std::size_t before = Screen::safeAreaChanged().listenerCount();
  Load();
  EXPECT_EQ(Screen::safeAreaChanged().listenerCount(), before + assemble_spin::kPartCount);

  // The layout moves an item (a rotation), then the safe area changes: its glide back ends at its new place.
  MoveToRect* item = lesson->MoveToRects[1].get();
  const Vector3 moved = item->transform()->position() + Vector3(0, -40, 0);
  item->transform()->setPosition(moved);
  Screen::SetSafeArea(Rect(0, 0, 1800, 1080));
  EXPECT_EQ(others, 1);
  EXPECT_EQ(item->originalPosition(), moved);

  // Leaving the lesson takes its own five listeners and nothing else.
  Object::DestroyImmediate(lesson->gameObject());
  // DestroyImmediate runs the clean-up within the call, so the count can be compared without
  // stepping a frame.
  EXPECT_EQ(Screen::safeAreaChanged().listenerCount(), before);
  Screen::ResetSafeArea();
  // The reset raises the signal once more, and the foreign listener still hears it after the
  // lesson has gone.
  EXPECT_EQ(others, 2);
  // The listener captures a local by reference and the signal outlives this test, so it has to be
  // removed here.
  Screen::safeAreaChanged().RemoveListener(other);
}

TEST_F(AssembleSpinTest, AMarkerMissingFromTheRegistryIsReportedAndItsPartGoesWithoutIt) {
  // A scene of one part whose item names no registered marker and whose zone names a marker without a
  // renderer.
  SceneManager::RegisterScene("AR_8_missing", [](Scene) {
    namespace kit = scenekit;
    kit::MakeCamera("Cam", {0, 0, -10});
    // Registers 80/1 with no renderer. The zone below finds this marker but gets an empty renderer
    // list, while the item asks for 80/7 and finds no marker at all.
    kit::Marker("Bare", nullptr, {0, 0, 0}, 80, 1);
    Transform* C = kit::MakeCanvas("Canvas", nullptr, {1920, 1080})->transform();
    auto* zone = kit::DropZone("Zone", C, {0}, {0, 0}, {100, 100});
    auto* zoneSync = zone->gameObject()->AddComponent<ObjectMarkerUISync>();
    zoneSync->group = 80;
    zoneSync->index = 1;
    auto* item = kit::DragItem("Item", C, 0, {-500, 0}, {100, 100}, "件", zone);
    auto* itemSync = item->gameObject()->AddComponent<ObjectMarkerUISync>();
    itemSync->group = 80;
    itemSync->index = 7;
    auto* step5 = kit::MakeButton("step5", C, {0, -300}, {200, 80}, "下一步", kit::kButtonColor, false);
    auto* logic = GameObject::Create("Logic")->AddComponent<Logic_AR_8>();
    // With a single item, one completed drop fills the whole set and must bring step5 up.
    logic->MoveToRects = {item};
    logic->step5 = step5;
  });
  // Remembers where the log stands, so the search below sees only lines written from this load on.
  const std::size_t first = Debug::Count();
  auto op = SceneManager::LoadSceneAsync("AR_8_missing");
  ASSERT_TRUE(player.StepUntil([&] { return op->isDone(); }, 5));
  Frame(2);
  lesson = FindObjectOfType<Logic_AR_8>();
  ASSERT_NE(lesson, nullptr);
  EXPECT_NE(Debug::FindFrom(first, "no marker 80/7 for part", LogLevel::Warning), Debug::npos);
  // The table stays empty, without a null entry in the part's position, so code that indexes it
  // must check its size first.
  EXPECT_TRUE(lesson->markObjs.empty());
  EXPECT_TRUE(lesson->_renders[0].empty());
  MoveToRect* item = lesson->MoveToRects[0].get();
  item->onSelected.Invoke();
  item->onComplete.Invoke();
  EXPECT_TRUE(lesson->sets[0]);
  EXPECT_TRUE(On(lesson->step5));
}

TEST_F(AssembleSpinTest, TheSpinRunsUpAfterHalfASecondDownTwoSecondsAfterPageSevenAndTheEndPadHidesTheTitle) {
  Load();
  // Completing without a selection first is enough to place a part.
  for (auto& item : lesson->MoveToRects) item->onComplete.Invoke();
  lesson->step5->Press();
  EXPECT_EQ(lesson->desPopTitle->text(), lesson->despopTitleStrings[5]);
  lesson->step55->Press();
  EXPECT_EQ(lesson->desPopDes->text(), lesson->despopDesStrings[6]);
  lesson->step6->Press();
  EXPECT_TRUE(lesson->enter->GetCurrentAnimatorStateInfo(0).IsName("Enter"));
  EXPECT_TRUE(On(lesson->step7));
  EXPECT_FALSE(lesson->Despop->currentState);
  // 24 frames, then 12 more: the half second, at frame 30, falls between the two checks.
  Seconds(0.4f);
  EXPECT_FALSE(On(lesson->zhuanquan));
  Seconds(0.2f);
  EXPECT_TRUE(On(lesson->zhuanquan));
  lesson->step7->Press();
  EXPECT_TRUE(On(lesson->page7));
  lesson->closestep7->Press();
  // The two seconds run from closing page 7. These are 114 frames and the next wait makes 126, on
  // either side of frame 120.
  Seconds(1.9f);
  EXPECT_TRUE(On(lesson->zhuanquan));
  EXPECT_FALSE(On(lesson->step8));
  Seconds(0.2f);
  EXPECT_FALSE(On(lesson->zhuanquan));
  EXPECT_TRUE(On(lesson->step8));
  EXPECT_TRUE(lesson->exit->GetCurrentAnimatorStateInfo(0).IsName("Exit"));
  lesson->step8->Press();
  lesson->closestep8->Press();
  EXPECT_TRUE(On(lesson->page9));
  EXPECT_EQ(titles, (std::vector<bool>{true, false}));
}

}  // namespace
