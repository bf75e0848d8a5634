// The exhibit page kit: the end panel (opening once, the title pad, the two locked exits), the model rotator
// (arming, the one-shot first-turn event, the zoom bounds) and the shared pop pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "framework/core/AppSignals.h"
#include "framework/scenes/SceneMgr.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/pagekit/Kem_RotateModel.h"
#include "toolkit/pagekit/PagePieces.h"

using namespace engine;

namespace {

// Fixture for the end panel, wired by hand as a scene would do it. The listener on the title pad
// signal keeps every flag in order, so a test can compare the whole history, including the flag
// sent while the panel wakes.
class PageKitEndPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be added before the panel is activated below, or the first true, sent on waking, would
    // be missed.
    Signals::Get<TitlePadSignal>().AddListener(SignalKey{this, "test"}, [this](bool b) { titlePad.push_back(b); });
    auto* go = GameObject::CreateUI("GameEnd");
    // Inactive while the players and buttons are filled in, so the panel wakes with all its
    // references set.
    go->SetActive(false);
    go->AddComponent<Image>()->setColor({1, 1, 1, 1});
    end = go->AddComponent<Kem::Game_End>();
    end->ap1 = go->AddComponent<AudioPlayer>();
    end->ap2 = GameObject::Create("Victory")->AddComponent<AudioPlayer>();
    for (const char* n : {"BackMainPage", "Again"}) {
      auto* b = GameObject::CreateUI(n, go->transform());
      b->AddComponent<Image>();
      (std::string(n) == "Again" ? end->againBtn : end->backMainPage) = b->AddComponent<Button>();
    }
    go->SetActive(true);
  }
  // The listener holds this fixture, which ends with the test. Removing it needs the same key,
  // owner and name, that it was added with.
  void TearDown() override { Signals::Get<TitlePadSignal>().RemoveListener(SignalKey{this, "test"}); }

  Player player;
  std::vector<bool> titlePad;
  Kem::Game_End* end = nullptr;
};

TEST_F(PageKitEndPanel, WakesClosedWithTheTitlePadShownAndOpensOnceWithOneVictorySound) {
  EXPECT_EQ(end->transform()->localScale(), Vector3(0));
  EXPECT_EQ(titlePad, std::vector<bool>{true});
  EXPECT_EQ(Kem::Game_End::Instance(), end);

  end->Open();
  EXPECT_EQ(end->ap2->audioKey, "游戏胜利");
  EXPECT_EQ(titlePad, (std::vector<bool>{true, false}));
  // The image was set to opaque white in SetUp, so the clear colour here is the work of Open.
  EXPECT_EQ(end->image->color(), Color(0, 0, 0, 0));

  // A second call while it grows restarts the opening from the scale reached: sound, signal, clear
  // backdrop, 0.35 s more of growth. A third once it is open does nothing.
  end->ap2->audioKey = "";
  player.StepSeconds(0.2f);
  // Kept to show that the second opening goes on from this size instead of starting again at zero.
  const float reached = end->transform()->localScale().x;
  EXPECT_GT(reached, 0.0f);
  end->Open();
  EXPECT_EQ(end->ap2->audioKey, "游戏胜利");
  EXPECT_EQ(titlePad, (std::vector<bool>{true, false, false}));
  // This is 0.45 s after the first Open, when the first growth would have been finished. A scale
  // still below 1 therefore shows that the second call started a new one.
  player.StepSeconds(0.25f);
  EXPECT_LT(end->transform()->localScale().x, 1.0f) << "the restarted growth takes its own 0.35 s";
  EXPECT_GT(end->transform()->localScale().x, reached);
  player.StepSeconds(0.15f);
  EXPECT_EQ(end->transform()->localScale(), Vector3(1));
  // Emptied so that a third Open would give itself away by writing the key again.
  end->ap2->audioKey = "";
  end->Open();
  EXPECT_EQ(end->ap2->audioKey, "");
  EXPECT_EQ(titlePad, (std::vector<bool>{true, false, false}));

  player.StepSeconds(0.5f);
  const Color bg = Kem::Game_End::BgColor();
  EXPECT_NEAR(bg.r, 0.41960785f, 1e-6f);
  EXPECT_NEAR(bg.a, 0.4745098f, 1e-6f);
  // The backdrop flashes toward its colour after the panel has grown (where the default flash settings
  // leave it is the ease's business).
  EXPECT_GT(end->image->color().a, 0.0f);
  EXPECT_LE(end->image->color().a, bg.a + 1e-4f);
}

TEST_F(PageKitEndPanel, TheFirstButtonLocksBothAndOnlyItsExitFollowsAfterTheWait) {
  struct Case {
    bool againFirst;
  };
  // Release build: home means leaving the module (the host is told "Quit"); again reloads the active scene.
  for (Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.againFirst ? "again, then home" : "home, then again");
    // The round before left both buttons locked, so each round unlocks them itself.
    end->againBtn->setInteractable(true);
    end->backMainPage->setInteractable(true);
    auto* mgr = SceneMgr::Instance();
    ASSERT_NE(mgr, nullptr);
    // A marker value that no reload leaves in place, so any change to nextScene shows that the
    // scene exit has acted.
    mgr->nextScene = "none";
    // The log keeps growing over the rounds; only entries from here on count for this one.
    const std::size_t logFrom = Debug::Entries().size();
    Button* first = c.againFirst ? end->againBtn.get() : end->backMainPage.get();
    Button* second = c.againFirst ? end->backMainPage.get() : end->againBtn.get();
    first->onClick.Invoke();
    EXPECT_EQ(end->ap1->audioKey, "点击");
    EXPECT_FALSE(end->againBtn->interactable());
    EXPECT_FALSE(end->backMainPage->interactable());
    // Invoke calls the listeners directly, so the locked button's handler still runs, as a click
    // landing just before the lock would.
    second->onClick.Invoke();  // its routine starts as well; nothing may act before 0.35 s
    player.StepSeconds(0.3f);
    // Leaving the module is seen only through the log, so the message to the host is counted
    // there.
    auto quits = [&] {
      int n = 0;
      const auto e = Debug::Entries();
      for (std::size_t i = logFrom; i < e.size(); ++i) n += e[i].text.find("SendToAndroidMsg Quit") != std::string::npos;
      return n;
    };
    EXPECT_EQ(mgr->nextScene, "none");
    EXPECT_EQ(quits(), 0);
    // Now 0.4 s after the clicks, both routines are past their 0.35 s wait. Both effects are
    // expected in either click order.
    player.StepSeconds(0.1f);
    EXPECT_NE(mgr->nextScene, "none") << "again reloads the active scene";
    EXPECT_GE(quits(), 1) << "home leaves";
    // Lets whatever is still under way finish before the next round puts nextScene back.
    player.StepSeconds(1.0f);
  }
}

// --- the rotator ---

class PageKitRotator : public ::testing::Test {
 protected:
  // Builds a camera and a model with the rotator, then steps one frame without touches so that
  // each test starts from a rotator that has already run.
  void SetUp() override {
    auto* camGo = GameObject::Create("Cam");
    cam = camGo->AddComponent<Camera>();
    auto* model = GameObject::Create("Model");
    rot = model->AddComponent<Kem_RotateModel>();
    rot->_Camera = cam;
    rot->rotateEvent.AddListener([this] { ++turns; });
    player.Step(1 / 60.f);
  }
  // One finger goes down, moves five times by dx and lifts, with a frame after each change so that
  // every move is seen. A dx of 20 makes 100 units in all; a negative one goes left.
  void Swipe(float dx) {
    InputInjector::TouchBegin(0, 500, 500);
    player.Step(1 / 60.f);
    for (int i = 1; i <= 5; ++i) {
      InputInjector::TouchMove(0, 500 + dx * i, 500);
      player.Step(1 / 60.f);
    }
    InputInjector::TouchEnd(0);
    // Frames with no finger down, so the next gesture starts afresh.
    player.StepFrames(2);
  }
  float Yaw() const { return rot->transform()->eulerAngles().y; }
  // One zoom step of two fingers moving from `from` apart to `to` apart.
  void Pinch(float from, float to) {
    // The fingers sit evenly about x = 500: for 100 to 300 they start at 450 and 550 and end at
    // 350 and 650. There is a single moving frame, which makes a single zoom step.
    InputInjector::TouchBegin(0, 500 - from / 2, 500);
    InputInjector::TouchBegin(1, 500 + from / 2, 500);
    player.Step(1 / 60.f);
    InputInjector::TouchMove(0, 500 - to / 2, 500);
    InputInjector::TouchMove(1, 500 + to / 2, 500);
    player.Step(1 / 60.f);
    InputInjector::TouchEnd(0);
    InputInjector::TouchEnd(1);
    player.StepFrames(2);
  }

  Player player;
  Camera* cam = nullptr;
  Kem_RotateModel* rot = nullptr;
  // Counts the calls of rotateEvent, not the turns made: a second swipe turns the model but leaves
  // this alone.
  int turns = 0;
};

TEST_F(PageKitRotator, OneFingerTurnsAboutTheVerticalAndTheFirstTurnIsAnnouncedOncePerOpen) {
  Swipe(20);
  EXPECT_NE(Yaw(), 0.0f);
  EXPECT_EQ(rot->transform()->eulerAngles().x, 0.0f);
  EXPECT_EQ(turns, 1);
  Swipe(20);
  EXPECT_EQ(turns, 1);
  // Arms the event again, so the next swipe, leftward this time, is announced once more.
  rot->OpenRotate();
  Swipe(-20);
  EXPECT_EQ(turns, 2);

  // Once closed, the same swipe must leave the yaw exactly as it was.
  rot->CloseRotate();
  const float yaw = Yaw();
  Swipe(20);
  EXPECT_EQ(Yaw(), yaw);
}

TEST_F(PageKitRotator, AfterTwoFingersTheRemainingFingerDoesNotTurnUntilAllAreLifted) {
  InputInjector::TouchBegin(0, 400, 500);
  InputInjector::TouchBegin(1, 600, 500);
  player.Step(1 / 60.f);
  // The second finger switches turning off, and lifting it does not switch it back on while the
  // first is still down.
  EXPECT_FALSE(rot->rotate);
  InputInjector::TouchEnd(1);
  player.Step(1 / 60.f);
  // The remaining finger travels 100 units, as far as a swipe that does turn the model, so a yaw
  // of 0 is due to the lock and not to a short move.
  for (int i = 1; i <= 5; ++i) {
    InputInjector::TouchMove(0, 400 + 20.0f * i, 500);
    player.Step(1 / 60.f);
  }
  EXPECT_EQ(Yaw(), 0.0f);
  EXPECT_EQ(turns, 0);
  // With the last finger gone, turning is allowed again without a call to OpenRotate, and the
  // first-turn event is still waiting.
  InputInjector::TouchEnd(0);
  player.StepFrames(2);
  EXPECT_TRUE(rot->rotate);
  Swipe(20);
  EXPECT_EQ(turns, 1);
}

TEST_F(PageKitRotator, ZoomStepsTowardItsBoundsAndIsPutBackAtTheNextStep) {
  struct Case {
    const char* what;
    bool canZoom;
    float fov;
    float from, to;  // finger distances
    // The field of view after the first and the second pinch of the case.
    float afterOne, afterTwo;
  };
  // A step is 0.2 degrees, between bounds of 23.5 and 60. Spreading at 23.5 still takes its step
  // to 23.3, and the next one puts it back to 23.5; at the upper end it goes 60, 60.2, 60. Code
  // reading the field of view must therefore expect it to lie one step outside for a while.
  const Case cases[] = {
      {"spreading at the lower bound passes it once", true, 23.5f, 100, 300, 23.3f, 23.5f},
      {"pinching at the upper bound passes it once", true, 60.0f, 300, 100, 60.2f, 60.0f},
      {"no zoom allowed", false, 40.0f, 100, 300, 40.0f, 40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rot->canZoom = c.canZoom;
    cam->setFieldOfView(c.fov);
    // Starts olddis outside the finger distances in use: 0 is below both 100 and 300 for
    // spreading, 10000 above both for pinching. What an earlier pinch left there then cannot
    // decide the direction.
    rot->olddis = c.to > c.from ? 0 : 10000;
    Pinch(c.from, c.to);
    EXPECT_NEAR(cam->fieldOfView(), c.afterOne, 1e-4f);
    rot->olddis = c.to > c.from ? 0 : 10000;
    Pinch(c.from, c.to);
    EXPECT_NEAR(cam->fieldOfView(), c.afterTwo, 1e-4f);
    EXPECT_EQ(turns, 0) << "two fingers never turn";
  }
}

// --- shared pieces ---

TEST(PageKitPieces, ShowingATipHidesTheOthersAtOnceAndGrowsOnlyTheNewOne) {
  Player player;
  auto* node = GameObject::CreateUI("Tips");
  // The tips start inactive, and FillFromChildren is expected to activate them: from then on a tip
  // is hidden by a scale of zero, not by its active flag.
  for (int i = 0; i < 3; ++i) GameObject::CreateUI("Tip" + std::to_string(i), node->transform())->SetActive(false);
  pagekit::StepTips tips;
  tips.FillFromChildren(node->transform());
  ASSERT_EQ(tips.pops.size(), 3u);
  EXPECT_TRUE(tips.pops[2]->gameObject()->activeSelf());
  int grown = 0;
  tips.Show(0, 0, [&] { ++grown; });
  player.StepSeconds(0.5f);
  EXPECT_EQ(tips.pops[0]->localScale(), Vector3(1));
  // The second argument delays the growth. The old tip must vanish within the call itself, not
  // after the delay.
  tips.Show(2, 0.1f, [&] { ++grown; });
  EXPECT_EQ(tips.pops[0]->localScale(), Vector3(0)) << "before the new one grows";
  player.StepSeconds(0.6f);
  EXPECT_EQ(tips.pops[2]->localScale(), Vector3(1));
  EXPECT_EQ(grown, 2);
  tips.Hide(1);  // already hidden: nothing changes
  EXPECT_EQ(tips.pops[2]->localScale(), Vector3(1));
  // Needs no index: it hides the tip shown last.
  tips.HideCurrent();
  EXPECT_EQ(tips.pops[2]->localScale(), Vector3(0));
  // Hidden while it still grows: it stays hidden.
  tips.Show(1, 0.2f, [&] { ++grown; });
  // Past the 0.2 s delay but within the growth, so Hide has to stop a running animation. Its
  // callback must not come either, which is why grown stays at 2.
  player.StepSeconds(0.3f);
  tips.Hide(1);
  player.StepSeconds(0.5f);
  EXPECT_EQ(tips.pops[1]->localScale(), Vector3(0));
  EXPECT_EQ(grown, 2);
}

TEST(PageKitPieces, APanelSlidesOnItsAxisOnlyAndTheTitlePopFadesAfterItGrows) {
  Player player;
  auto* panelGo = GameObject::CreateUI("Down");
  // An x other than zero, so that a slide touching the wrong axis would be noticed.
  panelGo->rectTransform()->setAnchoredPosition({40, 0});
  pagekit::SlidePanel panel;
  panel.panel = panelGo->rectTransform();
  panel.shown = 310.5f;
  panel.hidden = -310.5f;
  // Puts the panel at its hidden place at once, before any Show.
  panel.Reset();
  EXPECT_EQ(panelGo->rectTransform()->anchoredPosition(), Vector2(40, -310.5f));
  bool shown = false;
  panel.Show([&] { shown = true; });
  player.StepSeconds(0.5f);
  EXPECT_TRUE(shown);
  EXPECT_EQ(panelGo->rectTransform()->anchoredPosition(), Vector2(40, 310.5f));
  // With false there is no slide: the panel is back at its hidden place without a frame being
  // stepped.
  panel.Hide(false);
  EXPECT_EQ(panelGo->rectTransform()->anchoredPosition(), Vector2(40, -310.5f));

  auto* pop = GameObject::CreateUI("Pop");
  auto* backdrop = pop->AddComponent<Image>();
  // Three different colour parts, so a fade that changed more than alpha would show in red.
  backdrop->setColor({0.2f, 0.3f, 0.4f, 1});
  auto* card = GameObject::CreateUI("Card", pop->transform());
  pagekit::TitlePop title;
  title.backdrop = backdrop;
  title.scaled = card->transform();
  // The card takes 0.5 s and the fade 0.2 s after it, 0.7 s together. The checks fall at 0.45 s,
  // before the fade, and at 0.85 s, after it.
  title.openDuration = 0.5f;
  title.backdropAlpha = 0.5294118f;
  title.fadeDuration = 0.2f;
  title.Open();
  EXPECT_EQ(backdrop->color().a, 0.0f);
  player.StepSeconds(0.45f);
  EXPECT_EQ(backdrop->color().a, 0.0f) << "the backdrop waits for the card";
  player.StepSeconds(0.4f);
  EXPECT_NEAR(backdrop->color().a, 0.5294118f, 1e-5f);
  EXPECT_NEAR(backdrop->color().r, 0.2f, 1e-5f) << "alpha only";
  bool closed = false;
  title.Close([&] { closed = true; });
  // Closing clears the backdrop at once, colour included, while the card still has its shrinking
  // to do and the callback comes after that.
  EXPECT_EQ(backdrop->color(), Color(0, 0, 0, 0));
  player.StepSeconds(0.5f);
  EXPECT_TRUE(closed);
  EXPECT_EQ(card->transform()->localScale(), Vector3(0));
}

TEST(PageKitPieces, HotPointListsOfUnequalLengthAreNamedAndOnlyThePairsFollow) {
  Player player;
  auto* camGo = GameObject::Create("Cam");
  // The points are handed no camera of their own; the position expected below is worked out with
  // this one, tagged as the main camera.
  camGo->setTag("MainCamera");
  camGo->transform()->setPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  pagekit::HotPoints points;
  // Two anchors against one marker: the second anchor has no partner and must be passed over,
  // without reading beyond the shorter list.
  for (float x : {-1.0f, 1.0f}) {
    auto* a = GameObject::Create("Anchor");
    a->transform()->setPosition({x, 0, 0});
    points.anchors.emplace_back(a->transform());
  }
  points.markers.emplace_back(GameObject::CreateUI("Marker")->transform());
  const std::size_t from = Debug::Entries().size();
  EXPECT_FALSE(points.CheckLengths("Page labels"));
  const auto e = Debug::Entries();
  ASSERT_EQ(e.size(), from + 1);
  EXPECT_EQ(e.back().level, LogLevel::Warning);
  EXPECT_EQ(e.back().text, "Page labels: 2 anchors but 1 markers; only the first 1 follow");
  points.Follow(1 / 60.f);
  EXPECT_EQ(points.markers[0]->position(), cam->WorldToScreenPoint({-1, 0, 0}));
  points.markers.emplace_back(GameObject::CreateUI("Marker2")->transform());
  EXPECT_TRUE(points.CheckLengths("Page labels"));
  // Equal lengths add nothing to the log; the one warning is still the one from before.
  EXPECT_EQ(Debug::Entries().size(), from + 1);
}

TEST(PageKitPieces, AKnowledgePopCanGrowItsExitButtonAndSetItsBackdropAtOnce) {
  Player player;
  auto* popGo = GameObject::CreateUI("Pop");
  auto* backdrop = popGo->AddComponent<Image>();
  // A visible backdrop to begin with, so the alpha of 0 found after Open shows that opening clears
  // it.
  backdrop->setColor({0.1f, 0.1f, 0.1f, 0.3f});
  auto* card = GameObject::CreateUI("Card", popGo->transform());
  auto* exit = GameObject::CreateUI("Exit", popGo->transform());
  std::vector<Handle<GameObject>> pages;
  for (int i = 0; i < 3; ++i) pages.emplace_back(GameObject::CreateUI("Page" + std::to_string(i), card->transform()));
  pagekit::KnowledgePop pop;
  pop.pop = popGo;
  pop.backdrop = backdrop;
  pop.card = card->transform();
  pop.exitButton = exit->transform();
  pop.pages = pages;
  pop.backdropAlpha = 0.8f;
  // Without a fade time the backdrop jumps to its alpha when the card is done, instead of moving
  // toward it.
  pop.fadeDuration = 0;
  popGo->SetActive(false);
  // Called on an inactive pop: Open activates it and leaves only the page asked for active.
  pop.Open(2);
  EXPECT_TRUE(popGo->activeSelf());
  EXPECT_FALSE(pages[0]->activeSelf());
  EXPECT_TRUE(pages[2]->activeSelf());
  EXPECT_EQ(exit->transform()->localScale(), Vector3(0));
  EXPECT_EQ(backdrop->color().a, 0.0f);
  player.StepSeconds(0.3f);
  EXPECT_EQ(backdrop->color().a, 0.0f) << "the backdrop waits for the card";
  // The card finishes between 0.3 s and 0.4 s, and by then the exit button has reached full size
  // as well.
  player.StepSeconds(0.1f);
  EXPECT_NEAR(backdrop->color().a, 0.8f, 1e-6f) << "at once when the card has grown";
  EXPECT_EQ(exit->transform()->localScale(), Vector3(1));
  // Starts as no page at all, so a 2 can only have come from the callback, which hands back the
  // page given to Open.
  int closed = -1;
  pop.Close([&](int page) { closed = page; });
  player.StepSeconds(0.4f);
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(popGo->activeSelf());
  // The button is back at zero, ready to grow again at the next opening.
  EXPECT_EQ(exit->transform()->localScale(), Vector3(0));
}

TEST(PageKitPieces, TheTitlePopClosedDuringItsOpeningBounceStaysClosedAndClear) {
  Player player;
  auto* pop = GameObject::CreateUI("Pop");
  auto* backdrop = pop->AddComponent<Image>();
  auto* card = GameObject::CreateUI("Card", pop->transform());
  pagekit::TitlePop title;
  title.backdrop = backdrop;
  title.scaled = card->transform();
  // This ease runs past full size before it settles, which makes the bounce that Close interrupts.
  title.openEase = tw::Ease::OutBack;
  title.Open();
  player.StepSeconds(0.25f);
  bool closed = false;
  title.Close([&] { closed = true; });
  // Far longer than the opening, so a growth or a backdrop fade left over from it would have time
  // to show.
  player.StepSeconds(2);
  EXPECT_TRUE(closed);
  EXPECT_EQ(card->transform()->localScale(), Vector3(0)) << "the opening no longer grows it";
  EXPECT_EQ(backdrop->color().a, 0.0f) << "nor fades the backdrop back in";
}

}  // namespace
