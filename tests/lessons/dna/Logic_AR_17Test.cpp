// The DNA lesson on its own scene: the fragment targets and their scanning with the lesson's rig, the spin
// that opens the knowledge pad, the hover colours and the one index per fragment, the combining, the bases
// and the end. The recognition images are the built ones (the content build's archive folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/device/CameraFeed.h"
#include "engine/ui/UI.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "lessons/dna/DnaLesson.h"
#include "lessons/dna/Logic_AR_17.h"
#include "tests/lessons/LessonSceneTest.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;
// The fragments' target data as the content build made it (the archive's folder).
const fs::path kBuiltImages =
    fs::path(MUSEUM_BUILD_CONTENT) / "../content-work/recognition/RecognitionImage/17-GeneticSculpture";
const std::string kPictures = std::string(MUSEUM_BUILD_CONTENT) + "/pictures/";

class DnaLessonTest : public lesson_test::LessonSceneTest<Logic_AR_17> {
 protected:
  void SetUp() override {
    // The data folder holds the installed fragment images.
    kImages = (scratch / "data").string();
    const fs::path folder = fs::path(kImages) / "RecognitionImage/17-GeneticSculpture";
    fs::create_directories(folder);
    fs::copy(kBuiltImages, folder, fs::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(LoadLesson(RegisterDnaLesson, dna::kSceneName));
  }
  void TearDown() override {
    device::CameraFeed::Clear();
    LessonSceneTest::TearDown();
  }

  void Seconds(float s) { Frame(static_cast<int>(s * 60 + 0.5f)); }
  bool On(const Handle<GameObject>& g) { return g && g->activeInHierarchy(); }
  int TipShown() {
    int shown = -1;
    for (int i = 0; i < static_cast<int>(lesson->tips.size()); ++i)
      if (lesson->tips[i]->activeSelf()) {
        EXPECT_EQ(shown, -1) << "two tips at once";
        shown = i;
      }
    return shown;
  }
  // A hit on a drop place, as the hover ray reports it.
  RaycastHit HitOn(int place) {
    RaycastHit hit;
    hit.collider = Handle<Collider>(lesson->highlighter_sub_pds[place]->GetComponent<Collider>());
    return hit;
  }
  void ToCombining() {
    lesson->ClosePop();
    lesson->ShowKnowledge();
    lesson->CloseKnowledge();
    lesson->ShowScanPad();
    lesson->CloseSacnPad();
    lesson->CombineDna();
  }

  std::string kImages;
};

TEST_F(DnaLessonTest, OpensOnItsIntroWithTheModelHiddenAndTheTargetsReadingTheRecognitionImages) {
  EXPECT_TRUE(On(lesson->pop));
  EXPECT_TRUE(On(lesson->background));
  EXPECT_FALSE(On(lesson->model));
  EXPECT_FALSE(lesson->scanBtn->gameObject()->activeSelf());
  EXPECT_FALSE(On(lesson->arMode));
  EXPECT_FALSE(On(lesson->blackCamera));
  EXPECT_EQ(lesson->founds, std::vector<bool>(dna::kFragmentCount, false));
  for (auto& p : lesson->TAGCPops) EXPECT_FALSE(p->activeSelf());
  EXPECT_EQ(titles, (std::vector<bool>{true}));
  ASSERT_EQ(lesson->dnas.size(), static_cast<std::size_t>(dna::kFragmentCount));
  for (int i = 0; i < dna::kFragmentCount; ++i) {
    SCOPED_TRACE(i);
    auto* t = lesson->dnas[i].get();
    EXPECT_EQ(t->sourceType, ar::TargetSourceType::TargetDataFile);
    EXPECT_EQ(t->targetDataFileSource.path,
              kImages + "/RecognitionImage/17-GeneticSculpture/dna" + std::to_string(i) + ".etd");
    EXPECT_EQ(t->imageFileSource.name, "dna" + std::to_string(i));
    EXPECT_FLOAT_EQ(t->imageFileSource.scale, 0.1f);
  }
  // Every active helix renderer starts white.
  ASSERT_FALSE(lesson->jiyinRedners.empty());
  for (auto& r : lesson->jiyinRedners) {
    MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    EXPECT_EQ(b.GetColor("_Color"), Color(1, 1, 1, 1));
  }
}

TEST_F(DnaLessonTest, TheKnowledgePadOpensOnceTheSpinPassesTwoTurnsAndOnlyOnce) {
  lesson->popExitButton->Press();
  Frame(2);
  ASSERT_TRUE(On(lesson->model));
  EXPECT_EQ(TipShown(), 0);
  ObjectMarkerUISync* spin = lesson->dnaRoatte.get();
  ASSERT_NE(spin->marker(), nullptr);
  PointerEventData e;
  e.position = {960, 540};
  spin->OnBeginDrag(e);
  // Steps of 20 px add 10 degrees each to the turn, which builds up while the finger keeps moving.
  int steps = 0;
  while (!On(lesson->knowledgePad) && steps < 200) {
    e.position.x += 20;
    spin->OnDrag(e);
    ++steps;
    Frame();
    if (!On(lesson->knowledgePad)) {
      EXPECT_LE(spin->GetSumRotate().y, 720) << steps;
    }
  }
  ASSERT_TRUE(On(lesson->knowledgePad));
  EXPECT_EQ(spin->GetSumRotate().y, 0);  // the reset clears the sum
  EXPECT_EQ(TipShown(), -1);
  spin->OnEndDrag(e);
  lesson->knowledgeCloseBtn->Press();
  Frame();
  EXPECT_EQ(lesson->_step, 1);
  EXPECT_FALSE(On(lesson->knowledgePad));
  EXPECT_TRUE(lesson->scanBtn->gameObject()->activeSelf());
  EXPECT_EQ(TipShown(), 1);
  // Spinning on in step 1 never opens it again.
  spin->OnBeginDrag(e);
  for (int i = 0; i < 200; ++i) {
    e.position.x += 20;
    spin->OnDrag(e);
  }
  Frame();
  EXPECT_FALSE(On(lesson->knowledgePad));
}

TEST_F(DnaLessonTest, ScanningFindsEachFragmentOnceAndClosesWithTheRigDisposedAfterTheLastFlight) {
  lesson->ClosePop();
  lesson->ShowKnowledge();
  lesson->CloseKnowledge();
  lesson->scanBtn->Press();
  Frame(2);
  EXPECT_FALSE(lesson->mainCamera->gameObject()->activeSelf());
  EXPECT_TRUE(On(lesson->arMode));
  EXPECT_TRUE(On(lesson->scanPad));
  EXPECT_FALSE(On(lesson->model));
  ar::ImageTracker* tracker = lesson->arMode->GetComponentInChildren<ar::ImageTracker>();
  ASSERT_TRUE(player.StepUntil([&] { return tracker->loadedTargets().size() == 4u; }, 2));

  auto see = [&](int i) {
    ASSERT_TRUE(device::CameraFeed::SetPicture(kPictures + "17-GeneticSculpture-dna" + std::to_string(i) + ".png"));
    ASSERT_TRUE(player.StepUntil([&] { return lesson->founds[i]; }, 2)) << "fragment " << i;
  };
  // Fragments 0 and 1 within 4 s fly in together; seeing 0 again changes nothing.
  see(0);
  Seconds(1);
  see(1);
  device::CameraFeed::SetPicture(kPictures + "17-GeneticSculpture-dna0.png");
  Seconds(0.5f);
  EXPECT_TRUE(lesson->foundText->currentState);
  RectTransform* flyer = lesson->foundDnaAnims[0].get();
  EXPECT_GT(flyer->localScale().x, 1.0f);  // mid-flight, scaled up
  see(2);
  see(3);
  EXPECT_TRUE(On(lesson->scanPad));
  Seconds(4.2f);
  EXPECT_EQ(lesson->foundDones, std::vector<bool>(4, true));
  EXPECT_NE(Debug::FindFrom(0, "Finish", LogLevel::Info), Debug::npos);
  EXPECT_FALSE(On(lesson->scanPad));
  EXPECT_FALSE(On(lesson->arMode));
  EXPECT_TRUE(On(lesson->DNAEnd));
  EXPECT_FALSE(On(lesson->modelUI));
  EXPECT_TRUE(lesson->mainCamera->gameObject()->activeSelf());
  EXPECT_EQ(TipShown(), 2);
  // Each fragment landed at its slot at scale 1.
  EXPECT_EQ(flyer->localPosition(), Vector3(0));
  EXPECT_FLOAT_EQ(flyer->localScale().x, 1);
  // The rig is stopped for good: its worker and its frame path are disposed.
  auto* controller = lesson->arMode->GetComponent<ar::ARController>();
  EXPECT_TRUE(controller->display().disposed());
  EXPECT_TRUE(controller->worker().disposed());
  EXPECT_TRUE(lesson->arMode->GetComponentInChildren<ar::ARSession>(true)->assembly().disposed());
}

TEST_F(DnaLessonTest, HoverIsGreenOnTheDraggedFragmentsOwnPlaceRedElsewhereAndOffAfterRelease) {
  ToCombining();
  ASSERT_TRUE(lesson->isHoviering);
  EXPECT_EQ(TipShown(), 3);
  // The items' ids are not positions in the place lists: the place is found by the fragment's index.
  ASSERT_GE(lesson->combineDnas[1]->uniqueId, static_cast<int>(lesson->highlighter_sub_pds.size()));
  lesson->combineDnas[1]->onSelected.Invoke();
  EXPECT_EQ(lesson->dragingIndex, 1);
  EXPECT_EQ(lesson->dragingTargetIndex, lesson->combineDnas[1]->uniqueId);
  auto& places = lesson->highlighter_sub_pds;
  lesson->onHover(HitOn(2));
  EXPECT_TRUE(places[2]->isHovered());
  EXPECT_EQ(places[2]->hoverColor, lesson->hoverWrong);
  lesson->onHover(HitOn(1));
  EXPECT_TRUE(places[1]->isHovered());
  EXPECT_EQ(places[1]->hoverColor, lesson->hoverRight);
  EXPECT_FALSE(places[2]->isHovered());  // one place lit at a time
  places[0]->ConstantOn();
  lesson->combineDnas[1]->onUnSelected.Invoke();
  EXPECT_EQ(lesson->dragingIndex, -1);
  for (auto& p : places) {
    EXPECT_FALSE(p->isConstant());
    EXPECT_FALSE(p->isHovered());
  }
  // Without a drag, hovering lights nothing.
  lesson->onHover(HitOn(1));
  EXPECT_FALSE(places[1]->isHovered());
}

TEST_F(DnaLessonTest, AFragmentIndexBeyondTheSceneListsReadsAsNothing) {
  ToCombining();
  const auto firstLine = Debug::Count();
  lesson->OnDragDna(7);
  EXPECT_EQ(lesson->dragingIndex, -1);
  EXPECT_EQ(lesson->dragingTargetIndex, -1);
  lesson->onHover(HitOn(0));
  EXPECT_FALSE(lesson->highlighter_sub_pds[0]->isHovered());
  // A fragment with an item but no place of its own: its hover is never "right".
  lesson->highlighter_sub_pds.pop_back();
  lesson->OnDragDna(3);
  lesson->onHover(HitOn(0));
  EXPECT_EQ(lesson->highlighter_sub_pds[0]->hoverColor, lesson->hoverWrong);
  lesson->CombineDnas(3);
  EXPECT_TRUE(lesson->dnapds[3]->activeSelf());
  EXPECT_NE(Debug::FindFrom(firstLine, "highlighter_sub_pds[3] is missing", LogLevel::Error), Debug::npos);
  lesson->CombineDnas(-1);
  EXPECT_NE(Debug::FindFrom(firstLine, "combineDnas[-1] is missing", LogLevel::Error), Debug::npos);
}

TEST_F(DnaLessonTest, AMissedDropShowsTheTipAndEveryPlacedFragmentLeadsToThePulseThenTheBasesAndTheEnd) {
  ToCombining();
  lesson->combineDnas[0]->onWrong.Invoke();
  EXPECT_EQ(TipShown(), 4);
  for (int i = 0; i < dna::kFragmentCount; ++i) {
    lesson->combineDnas[i]->onComplete.Invoke();
    EXPECT_FALSE(lesson->combineDnas[i]->gameObject()->activeSelf());
    EXPECT_TRUE(lesson->dnapds[i]->activeSelf());
    EXPECT_FALSE(lesson->highlighter_sub_pds[i]->gameObject()->activeSelf());
    EXPECT_EQ(lesson->isHoviering, i < dna::kFragmentCount - 1);
  }
  EXPECT_EQ(TipShown(), 5);
  EXPECT_FALSE(On(lesson->combineDnaPad));
  EXPECT_TRUE(lesson->highlighter_DNA->isPulsing());
  for (auto& h : lesson->highlighter_pds) EXPECT_TRUE(h->isPulsing());
  EXPECT_FALSE(lesson->dnaRoatte->interactable);
  EXPECT_TRUE(lesson->dnaRoatte->recovering());

  Seconds(3.9f);
  EXPECT_FALSE(On(lesson->blackCamera));
  Seconds(0.2f);
  EXPECT_TRUE(On(lesson->blackCamera));
  EXPECT_EQ(TipShown(), 6);
  EXPECT_FALSE(lesson->highlighter_DNA->isPulsing());
  for (auto& r : lesson->jiyinRedners) {
    MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    EXPECT_EQ(b.GetColor("_Color"), Color(1, 1, 1, 0));
  }
  for (int b = 0; b < 4; ++b) {
    EXPECT_TRUE(lesson->TAGC[b]->gameObject()->activeSelf());
    EXPECT_TRUE(lesson->TAGC[b]->isConstant());
    EXPECT_TRUE(lesson->TAGCBtns[b]->gameObject()->activeSelf());
  }

  // The same base twice counts once: three bases open, no end.
  for (int b : {0, 1, 1, 2}) lesson->TAGCBtns[b]->Press();
  Seconds(5);
  EXPECT_FALSE(On(lesson->gameEnd));
  lesson->TAGCBtns[3]->Press();
  Seconds(3.9f);
  EXPECT_FALSE(On(lesson->gameEnd));
  Seconds(0.2f);
  EXPECT_TRUE(On(lesson->gameEnd));
  EXPECT_FALSE(On(lesson->blackCamera));
  EXPECT_EQ(TipShown(), -1);
  EXPECT_EQ(titles, (std::vector<bool>{true, false}));
}

}  // namespace
