// The earth interior page on its own scene: the intro and the tappables under it, the rig and quake scenes
// (each counted once, back cancelling a sheet still on its way), the compare button after the depth fill,
// the pull-apart gesture (armed only by fingers on opposite halves, once per visit of the stage), the layer
// buttons (a name that is no layer number does nothing) and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "pages/earth_interior/EarthInterior.h"
#include "pages/earth_interior/EarthInteriorPage.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/pagekit/Kem_RotateModel.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

// Counting this log line tells how often the earth opened; the state of the drag pad only tells
// whether it did.
constexpr const char* kOpens = "AR_28_Controller: the earth opens";

// Holds the page's singletons, fetched once the scene is up. The helpers form a chain, CloseIntro,
// BothSeen, ToOpeningStage, ToLayers, where each runs the one before it and brings the page one
// stage further, so a test calls just the one for the stage it needs.
class EarthInteriorPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, earth_interior::kSceneName,
                                            [] { return AR_28_Controller::Instance() != nullptr; }));
    c = AR_28_Controller::Instance();
    pop = AR_28_Pop::Instance();
    sheet = AR_28_Pop1::Instance();
    radius = AR_28_Radius::Instance();
    points = AR_28_EarthPoint::Instance();
    rig = AR_28_ZuanJing::Instance();
    quake = AR_28_DiZhen::Instance();
    // Checked together before any use, so a scene lacking one of these objects stops in SetUp
    // instead of crashing in a test.
    ASSERT_TRUE(pop && sheet && radius && points && rig && quake);
    drag = c->drag->GetComponent<AR_28_CenterDrag>();
    ASSERT_TRUE(drag);
    player.StepSeconds(1);
  }
  // Press would not ask whether the button can be seen, so the check does. A failed ASSERT returns
  // from this helper only; the calling test carries on with the failure recorded.
  void Click(Button* b) {
    ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << b->name();
    b->Press();
    player.Step(1 / 60.f);
  }
  // A press and release of the mouse at the object's screen point (what reaches its collider).
  void Tap(Component* target) {
    // The point is computed from the camera as it stands now, so a tap made while the view is
    // still moving may miss the collider.
    const Vector3 p = Camera::main()->WorldToScreenPoint(target->transform()->position());
    InputInjector::PointerDown(p.x, p.y);
    player.Step(1 / 60.f);
    InputInjector::PointerUp(p.x, p.y);
    player.Step(1 / 60.f);
  }
  void CloseIntro() {
    Click(pop->exit.get());
    player.StepSeconds(0.6f);
  }
  // Rig, back, quake, back: the next button is up.
  void BothSeen() {
    // The order matters: the next button appears on a back press after both scenes have been
    // visited. The half-second waits let the view settle so that the following tap hits its
    // target.
    CloseIntro();
    Tap(rig);
    player.StepSeconds(0.5f);
    Click(c->back.get());
    player.StepSeconds(0.5f);
    Tap(quake);
    player.StepSeconds(0.5f);
    Click(c->back.get());
    player.StepSeconds(0.5f);
    ASSERT_TRUE(c->next->gameObject()->activeSelf());
  }
  void ToOpeningStage() {
    BothSeen();
    Click(c->next.get());
    player.StepSeconds(0.5f);
    ASSERT_TRUE(c->drag->activeSelf());
  }
  // Two fingers down at a and b, each moved by its own delta over ten frames, then lifted.
  void Fingers(Vector2 a, Vector2 b, Vector2 da, Vector2 db) {
    // Both fingers rest for one frame before moving, so the gesture code can take their starting
    // points.
    InputInjector::TouchBegin(0, a.x, a.y);
    InputInjector::TouchBegin(1, b.x, b.y);
    player.Step(1 / 60.f);
    for (int i = 1; i <= 10; ++i) {
      // Each finger covers a tenth of its delta per frame, and the last step lands on the full
      // delta.
      const float t = static_cast<float>(i) / 10;
      InputInjector::TouchMove(0, a.x + da.x * t, a.y + da.y * t);
      InputInjector::TouchMove(1, b.x + db.x * t, b.y + db.y * t);
      player.Step(1 / 60.f);
    }
    InputInjector::TouchEnd(0);
    InputInjector::TouchEnd(1);
    player.Step(1 / 60.f);
  }
  // The fingers start on opposite halves and go from 800 to 600 and from 1100 to 1300, so their
  // distance grows from 300 to 700 pixels.
  void OpenWithFingers() { Fingers({800, 500}, {1100, 500}, {-200, 0}, {200, 0}); }
  // Opened, and the layer buttons up (2 + 2 + 3 + 1.5 s).
  void ToLayers() {
    ToOpeningStage();
    OpenWithFingers();
    // The sequence's waits add up to 8.5 s, which leaves half a second to spare.
    player.StepSeconds(9);
    ASSERT_TRUE(points->Buttons()->gameObject()->activeSelf());
  }
  // The child index equals the layer number the page reads from the object's name, as long as the
  // names are left alone.
  Button* LayerButton(int i) { return points->Buttons()->GetChild(i)->GetComponent<Button>(); }
  float SheetY() { return sheet->childImg->anchoredPosition().y; }
  // The sheet rests below the screen edge at a negative y, so the sign tells whether it is up.
  bool SheetUp() { return SheetY() > 0; }
  bool SheetShows(int topic) { return sheet->pops[topic]->gameObject()->activeSelf(); }

  // Declared before the player, hence destroyed after it: the directory outlives the player that
  // was given it.
  testing_scratch::ScratchDir scratch{"earth_interior"};
  AR_28_Controller* c = nullptr;
  AR_28_Pop* pop = nullptr;
  AR_28_Pop1* sheet = nullptr;
  AR_28_Radius* radius = nullptr;
  AR_28_EarthPoint* points = nullptr;
  AR_28_ZuanJing* rig = nullptr;
  AR_28_DiZhen* quake = nullptr;
  AR_28_CenterDrag* drag = nullptr;
  Player player;  // last: destroyed first, while the fixture's pointers still name live objects
};

TEST_F(EarthInteriorPage, UnderTheIntroNothingIsTappableAndClosingItAllowsTheRigTheQuakeAndTurning) {
  EXPECT_EQ(pop->childBg->localScale(), Vector3(AR_28_Pop::kCardScale, AR_28_Pop::kCardScale, 1));
  EXPECT_NEAR(pop->image->color().a, AR_28_Pop::kAlpha, 1e-4f);
  EXPECT_FALSE(rig->box->enabled());
  EXPECT_FALSE(quake->box->enabled());
  EXPECT_FALSE(Kem_RotateModel::Instance()->enabled());
  EXPECT_FALSE(radius->gameObject()->activeSelf()) << "the depth pages put themselves away";
  EXPECT_FALSE(c->back->gameObject()->activeSelf());
  EXPECT_FALSE(c->next->gameObject()->activeSelf());
  EXPECT_LT(SheetY(), 0);
  // With its collider off the rig gets no tap, so no visit is counted.
  Tap(rig);
  EXPECT_TRUE(c->count.empty());

  CloseIntro();
  EXPECT_EQ(pop->childBg->localScale(), Vector3(0));
  EXPECT_FALSE(pop->image->raycastTarget());
  EXPECT_TRUE(rig->box->enabled());
  EXPECT_TRUE(quake->box->enabled());
  EXPECT_TRUE(Kem_RotateModel::Instance()->enabled());
}

TEST_F(EarthInteriorPage, EachSceneCountsOnceAndNextComesOnlyAfterBothAndABack) {
  CloseIntro();
  // Two visits to the same scene, to show that count records distinct scenes and not taps.
  for (int visit = 0; visit < 2; ++visit) {
    Tap(rig);
    player.StepSeconds(0.5f);
    EXPECT_TRUE(radius->gameObject()->activeSelf());
    EXPECT_FALSE(c->dizhen->activeSelf());
    EXPECT_FALSE(c->earthRight->activeSelf());
    EXPECT_NEAR(c->_camera->fieldOfView(), AR_28_Controller::kCloseFov, 1e-3f);
    Click(c->back.get());
    player.StepSeconds(0.5f);
    EXPECT_FALSE(radius->gameObject()->activeSelf());
    EXPECT_TRUE(c->earthRight->activeSelf());
  }
  EXPECT_EQ(c->count, std::vector<std::string>{"ZuanJing"});
  EXPECT_FALSE(c->next->gameObject()->activeSelf()) << "the rig twice is not both scenes";

  // Remembered before the tap, since the shake moves this very position.
  const Vector3 rest = c->dizhen->transform()->localPosition();
  Tap(quake);
  EXPECT_FALSE(quake->box->enabled()) << "the quake is not tapped again while it shakes";
  EXPECT_FALSE(c->fangzi->activeSelf());
  // Longer than the 0.35 s turn, after which the shaking and the sheet begin.
  player.StepSeconds(0.8f);
  EXPECT_NE(c->dizhen->transform()->localPosition(), rest) << "the quake shakes once the earth has turned";
  // Angles are read back between 0 and 360, so a turn to -36 degrees appears as 324.
  EXPECT_NEAR(Kem_RotateModel::Instance()->transform()->eulerAngles().y, 360 - 36, 0.5f);
  EXPECT_TRUE(SheetShows(0));
  EXPECT_TRUE(SheetUp());
  EXPECT_FALSE(c->next->gameObject()->activeSelf()) << "next waits for the way back";
  // Click steps a single frame, so the next button and the quake's collider must come back at once
  // and not after a tween.
  Click(c->back.get());
  EXPECT_TRUE(c->next->gameObject()->activeSelf());
  EXPECT_TRUE(quake->box->enabled());
  EXPECT_EQ(c->count.size(), 2u);
}

TEST_F(EarthInteriorPage, BackCancelsASheetStillOnItsWay) {
  CloseIntro();
  // The drilling sheet rises 1 s after the rig: back before then keeps it down.
  Tap(rig);
  // Halfway to the sheet's rise at 1 s. The 2 s waited after back go well past that moment, so a
  // call left pending would show.
  player.StepSeconds(0.5f);
  EXPECT_FALSE(SheetUp());
  Click(c->back.get());
  player.StepSeconds(2);
  EXPECT_FALSE(SheetUp()) << "the drilling sheet came up over the main page";

  // The quake sheet comes when the earth has turned (0.35 s): back before then drops it and the shake.
  const Vector3 rest = c->dizhen->transform()->localPosition();
  Tap(quake);
  // Leaves while the earth is still turning, before the turn's end can start the shake and raise
  // the sheet.
  player.StepSeconds(0.1f);
  Click(c->back.get());
  player.StepSeconds(1);
  EXPECT_FALSE(SheetUp()) << "the quake sheet came up over the main page";
  EXPECT_EQ(c->dizhen->transform()->localPosition(), rest) << "the quake shook on the main page";
  // The main page's angle, 290 degrees. Ending at 324 would mean the quake's turn had won over the
  // one back.
  EXPECT_NEAR(Kem_RotateModel::Instance()->transform()->eulerAngles().y, 360 - 70, 0.5f);
}

TEST_F(EarthInteriorPage, TheCompareButtonComesAfterTheDepthFillAndLeadsToTheComparison) {
  CloseIntro();
  Tap(rig);
  Image* depth = radius->pages[0]->transform()->GetChild(1)->GetComponent<Image>();
  // Between two events: the sheet came at 1 s, while the depth fill still runs. Half a second
  // later, at 1.7 s, the fill is complete and the button is up.
  player.StepSeconds(1.2f);
  EXPECT_FALSE(radius->duibiBtn->gameObject()->activeSelf());
  EXPECT_LT(depth->fillAmount(), 1);
  EXPECT_TRUE(SheetShows(1));
  player.StepSeconds(0.5f);
  EXPECT_EQ(depth->fillAmount(), 1);
  ASSERT_TRUE(radius->duibiBtn->gameObject()->activeSelf());
  Click(radius->duibiBtn.get());
  EXPECT_FALSE(radius->duibiBtn->gameObject()->activeSelf());
  EXPECT_TRUE(radius->pages[1]->activeSelf());
  // Time for the depth page to shrink to nothing and for the comparison's parts to appear.
  player.StepSeconds(0.9f);
  EXPECT_EQ(radius->pages[0]->transform()->localScale(), Vector3(0));
  EXPECT_TRUE(radius->_12->activeSelf());
  EXPECT_TRUE(radius->title->activeSelf());

  // A second visit starts the depth page over: full size, button hidden until the fill is done again.
  Click(c->back.get());
  EXPECT_FALSE(radius->_12->activeSelf());
  Tap(rig);
  // Read just after the tap, so the page must be reset on entering; the previous visit had left it
  // at scale zero.
  EXPECT_EQ(radius->pages[0]->transform()->localScale(), Vector3(1));
  EXPECT_FALSE(radius->pages[1]->activeSelf());
  player.StepSeconds(1);
  EXPECT_FALSE(radius->duibiBtn->gameObject()->activeSelf());
}

TEST_F(EarthInteriorPage, OnlyFingersFromOppositeHalvesThatMoveFarAndEndApartOpenTheEarth) {
  struct Case {
    const char* label;
    Vector2 a, b, da, db;
    bool opens;
  };
  // Each refused row breaks one condition and meets the others. In the third the distance grows
  // from 120 to 220, but each finger moves just 50 pixels, which is not enough. In the fourth both
  // move 300, but the distance falls from 1100 to 500. The accepted row has to be last, because
  // opening puts the drag pad away.
  const Case cases[] = {
      {"both on the left half", {500, 500}, {800, 500}, {-200, 0}, {200, 0}, false},
      {"both on the right half", {1100, 500}, {1400, 500}, {-200, 0}, {200, 0}, false},
      {"each 50 pixels or less", {900, 500}, {1020, 500}, {-50, 0}, {50, 0}, false},
      {"far, but closer together", {400, 500}, {1500, 500}, {300, 0}, {-300, 0}, false},
      {"apart from opposite halves", {800, 500}, {1100, 500}, {-200, 0}, {200, 0}, true},
  };
  ToOpeningStage();
  for (const Case& k : cases) {
    // Clearing the log makes the count belong to this row alone.
    Debug::Clear();
    Fingers(k.a, k.b, k.da, k.db);
    EXPECT_EQ(Debug::CountOf(kOpens), k.opens ? 1u : 0u) << k.label;
    EXPECT_EQ(c->drag->activeSelf(), !k.opens) << k.label;
  }
  EXPECT_FALSE(drag->outLayer->activeSelf());
}

TEST_F(EarthInteriorPage, ThePullApartOpensTheEarthOncePerVisitOfTheStage) {
  ToOpeningStage();
  // The right mouse button and the fingers in the same frame.
  InputInjector::TouchBegin(0, 800, 500);
  InputInjector::TouchBegin(1, 1100, 500);
  player.Step(1 / 60.f);
  // The button press and both finger moves are queued before one Step, so the page meets them in
  // the same frame and still may open only once.
  InputInjector::PointerDown(960, 300, 1);
  InputInjector::TouchMove(0, 600, 500);
  InputInjector::TouchMove(1, 1300, 500);
  player.Step(1 / 60.f);
  InputInjector::PointerUp(960, 300, 1);
  InputInjector::TouchEnd(0);
  InputInjector::TouchEnd(1);
  player.Step(1 / 60.f);
  EXPECT_EQ(Debug::CountOf(kOpens), 1u);

  // Back and next again: a new visit of the stage opens the earth again, and its sequence starts over.
  player.StepSeconds(3);
  // Only about 3 s into the first sequence, so its later steps are still pending when the stage is
  // left.
  Click(c->back.get());
  ASSERT_TRUE(c->next->gameObject()->activeSelf());
  Click(c->next.get());
  EXPECT_TRUE(c->drag->activeSelf());
  OpenWithFingers();
  EXPECT_EQ(Debug::CountOf(kOpens), 2u);
  // By now the first sequence would be some 11 s old and would have shown the buttons at 8.5 s.
  // The second is about 8 s old, so hidden buttons prove that the first was stopped. One more
  // second takes the second past its own 8.5 s.
  player.StepSeconds(8);
  EXPECT_FALSE(points->Buttons()->gameObject()->activeSelf()) << "the first sequence went on";
  player.StepSeconds(1);
  EXPECT_TRUE(points->Buttons()->gameObject()->activeSelf());
}

TEST_F(EarthInteriorPage, TheOpeningSequenceFillsTheMarkersThenOffersTheLayers) {
  ToOpeningStage();
  OpenWithFingers();
  Image* first = points->Markers()->GetChild(0)->GetComponent<Image>();
  Image* last = points->Markers()->GetChild(3)->GetComponent<Image>();
  EXPECT_EQ(c->animator->GetCurrentAnimatorStateInfo(0).name, "EarthAnim");
  // The steps add up to 2.1, 4.6, 5.9, 7.4 and 8.6 s after the opening, each chosen to fall
  // between two changes of the 2 + 2 + 3 + 1.5 s sequence.
  player.StepSeconds(2.1f);
  EXPECT_EQ(c->animator->GetCurrentAnimatorStateInfo(0).name, "ShowPos");
  player.StepSeconds(2.5f);
  EXPECT_EQ(first->fillAmount(), 1);
  EXPECT_LT(last->fillAmount(), 1) << "the markers fill one after another";
  player.StepSeconds(1.3f);
  EXPECT_EQ(last->fillAmount(), 1);
  // At 7.4 s the first three waits, 7 s together, are over: the markers are empty again and the
  // last animation plays, with the buttons still about a second away.
  player.StepSeconds(1.5f);
  EXPECT_EQ(first->fillAmount(), 0);
  EXPECT_EQ(c->animator->GetCurrentAnimatorStateInfo(0).name, "PoniterAnim");
  EXPECT_FALSE(points->Buttons()->gameObject()->activeSelf());
  player.StepSeconds(1.2f);
  EXPECT_TRUE(points->Buttons()->gameObject()->activeSelf());
}

TEST_F(EarthInteriorPage, EachLayerTurnsTheViewShowsItsLabelAndSheetAndTheFourthDifferentOneEnds) {
  ToLayers();
  // Layer 2 comes twice on purpose: it must react again, yet count lists it once, giving 2, 0, 1.
  for (int i : {2, 0, 2, 1}) {
    Click(LayerButton(i));
    player.StepSeconds(0.7f);
    // The view turns 2 degrees per layer number, so layer 2 stands at 4 degrees and layer 0 at
    // none.
    EXPECT_NEAR(points->cam->eulerAngles().y, 2.0f * static_cast<float>(i), 0.01f);
    Transform* label = points->Labels()->GetChild(i);
    EXPECT_TRUE(label->gameObject()->activeSelf());
    // Where the button stood when the turn ended (it follows its anchor a frame behind the camera).
    EXPECT_LT(glm::distance(label->position(), LayerButton(i)->transform()->position()), 20.0f);
    EXPECT_EQ(label->GetChild(1)->GetComponent<Image>()->fillAmount(), 1);
    // The label of the layer chosen before must have gone, so that one label at a time is shown.
    for (int j = 0; j < 4; ++j)
      if (j != i) {
        EXPECT_FALSE(points->Labels()->GetChild(j)->gameObject()->activeSelf());
      }
    // Topics 0 and 1 are the quake and drilling sheets, so the layers' sheets start at 2.
    EXPECT_TRUE(SheetShows(i + 2));
  }
  EXPECT_EQ(points->count, (std::vector<int>{2, 0, 1}));
  // Longer than the 3 s that the end panel takes after the last layer, so a panel started too
  // early would be open by now.
  player.StepSeconds(4);
  EXPECT_FALSE(Kem::Game_End::Instance()->opened()) << "three layers are not the end";

  Click(LayerButton(3));
  // The panel opens 3 s after the fourth layer; the checks at 2.9 and 3.1 s close in on it from
  // both sides.
  player.StepSeconds(2.9f);
  EXPECT_FALSE(Kem::Game_End::Instance()->opened());
  player.StepSeconds(0.2f);
  EXPECT_TRUE(Kem::Game_End::Instance()->opened());
  EXPECT_TRUE(SheetUp());
  // About 5.5 s after the press: the sheet starts down at 5 s and has half a second to get below
  // the edge.
  player.StepSeconds(2.4f);
  EXPECT_FALSE(SheetUp()) << "the sheet goes 2 s after the end panel";
}

TEST_F(EarthInteriorPage, ALayerButtonWhoseNameIsNoLayerNumberDoesNothing) {
  ToLayers();
  // Covers a word, no text, a number with something after it, and numbers above and below the
  // layers 0 to 3. The third shows that the whole name must be a number, not just its start.
  for (const char* name : {"crust", "", "1x", "7", "-1"}) {
    Button* b = LayerButton(1);
    b->gameObject()->setName(name);
    Debug::Clear();
    Click(b);
    player.StepSeconds(0.5f);
    EXPECT_TRUE(points->count.empty()) << name;
    EXPECT_NEAR(points->cam->eulerAngles().y, 0, 0.01f) << name;
    // Exactly one warning per name: the press is refused but leaves a trace in the log, which was
    // cleared for this name.
    EXPECT_EQ(Debug::CountOf("AR_28_EarthPoint", LogLevel::Warning), 1u) << name;
  }
  // With its proper name back the same button counts again, so the refused presses left nothing
  // behind that blocks it.
  LayerButton(1)->gameObject()->setName("1");
  Click(LayerButton(1));
  EXPECT_EQ(points->count, std::vector<int>{1});
}

}  // namespace
