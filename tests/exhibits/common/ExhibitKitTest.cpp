// The exhibit interactives' shared pieces: the step counter and its jump rules, continue buttons, the
// standard end buttons, the "buttonAudio" click and the mini-games' frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "exhibits/common/ExhibitController.h"
#include "exhibits/common/MiniGameFrame.h"
#include "toolkit/scenekit/SceneKit.h"
#include "framework/core/AppSignals.h"
#include "player/ContentRegistry.h"

using namespace engine;
namespace kit = scenekit;

#include "tests/Scratch.h"

namespace {

// Each value sent through the title pad signal, in order. It is global because the listener is a
// free function, so it outlives a fixture and every SetUp clears it.
std::vector<bool> g_pad;

// Joins the log into one string, so that a failed search for a message prints what was logged
// instead.
std::string DumpLog() {
  std::string all;
  for (const auto& e : Debug::Entries()) all += e.text + "\n";
  return all;
}
void OnPad(bool shown) { g_pad.push_back(shown); }

// Steps 0..2 exist; each records its number and step 1 shows "page_a".
class TestController : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "TestController"; }
  std::vector<int> ran;
  // Step 0 runs from here, which is why the counter already stands at 1 when the tests begin. The
  // click sound is attached at this moment too, so buttons that are still inactive do not get it.
  void Start() override {
    FlowPathFun();
    WireStandardButtons();
    WireContinueButton("page_a_Exit", "page_a", true);
    AddButtonAudio();
  }

 protected:
  void RunStep(int step) override {
    // Returns before recording, so ran holds only steps that exist while the base class goes on
    // counting.
    if (step < 0 || step > 2) return;
    ran.push_back(step);
    if (step == 1) ShowPageContinue("page_a");
  }
};

constexpr const char* kScene = "ExhibitKitTest";

// Builds the smallest scene the controller needs. The object names matter: the controller's wiring
// and the tests look them up by name or path.
void BuildScene(Scene) {
  auto* canvas = GameObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  auto* root = kit::Panel("Root", canvas->transform(), false);
  root->AddComponent<TestController>();
  kit::Sound("buttonAudio", root->transform(), TrackType::Sound, "点击");
  auto* page = kit::Page("page_a", root->transform());
  kit::MakeButton("page_a_Exit", page->transform(), {0, 0}, {100, 100}, "x");
  kit::MakeButton("InteractiveEndTryAgain", root->transform(), {-300, 0}, {100, 100}, "again");
  kit::MakeButton("ReturnHomePage", root->transform(), {300, 0}, {100, 100}, "home");
  kit::MakeButton("Plain", root->transform(), {0, -300}, {100, 100}, "plain");
  // Created inactive, as the one button that the click sound must miss.
  kit::MakeButton("Later", root->transform(), {0, 300}, {100, 100}, "later", kit::kButtonColor, false);
  // Activated last, so that the pages, buttons and sound already exist when the controller's Start
  // looks for them.
  root->SetActive(true);
}

// Finds inactive objects too (GameObject::Find sees active ones only).
GameObject* Obj(const std::string& path) {
  // Starts from the active Canvas and walks down its transforms, so paths are relative to it, such
  // as "Root/page_a". A missing canvas or child gives null.
  auto* canvas = GameObject::Find("Canvas");
  Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

class ExhibitKit : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pad.clear();
    testing_scratch::UseBuiltContent(scratch);
    museum::RegisterAllContent();
    // Scene registrations last longer than one fixture, so the scene is registered only if an
    // earlier test has not done so.
    if (!SceneManager::IsRegistered(kScene)) SceneManager::RegisterScene(kScene, BuildScene);
    // Added before the scene loads, so that signals sent while it starts are recorded as well.
    Signals::Get<TitlePadSignal>().AddListener(&OnPad);
    SceneManager::LoadSceneAsync(kScene);
    ASSERT_TRUE(player.StepUntil([] { return Controller() != nullptr; }, 5));
    // The controller component can be found before its Start has run; these frames let step 0 run
    // and the buttons be wired.
    player.StepFrames(2);
  }
  // Gives null while the scene is not yet there, which lets SetUp poll it until the load is done.
  static TestController* Controller() {
    auto* go = Obj("Root");
    return go ? go->GetComponent<TestController>() : nullptr;
  }
  static Button* Btn(const char* path) {
    auto* go = Obj(path);
    return go ? go->GetComponent<Button>() : nullptr;
  }
  testing_scratch::ScratchDir scratch{"exhibit-kit"};
  Player player;
};

// Index names the next step to run. Start leaves it at 1; of the four calls, two run steps 1 and
// 2, and the other two find no step but still count, ending at 5.
TEST_F(ExhibitKit, StepZeroRunsOnTheFirstFrameAndSurplusCallsOnlyCount) {
  auto* c = Controller();
  EXPECT_EQ(c->ran, std::vector<int>{0});
  EXPECT_EQ(c->Index, 1);
  for (int i = 0; i < 4; ++i) c->FlowPathFun();
  EXPECT_EQ(c->ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(c->Index, 5);
}

// The rule decides which arguments mean "go on with the current step"; other arguments are jump
// targets. From 2, BelowZero takes -5 as continue, running step 2 and ending at 3, while 0 jumps
// to step 0 and ends at 1. Under OnlyMinusOne, -3 is a jump to a step that does not exist: nothing
// runs, yet the counter still moves on to -2.
TEST_F(ExhibitKit, JumpRulesTellContinueFromJump) {
  struct Case {
    exhibit::JumpRule rule;
    int arg;
    int ranStep;    // the step that runs (-1: none, as a negative counter names no step)
    int indexAfter;
  };
  // The counter stands at 2 before each call.
  const Case cases[] = {
      {exhibit::JumpRule::BelowZero, -1, 2, 3},     {exhibit::JumpRule::BelowZero, -5, 2, 3},
      {exhibit::JumpRule::BelowZero, 0, 0, 1},      {exhibit::JumpRule::BelowZero, 1, 1, 2},
      {exhibit::JumpRule::AtOrBelowZero, 0, 2, 3},  {exhibit::JumpRule::AtOrBelowZero, 1, 1, 2},
      {exhibit::JumpRule::OnlyMinusOne, -1, 2, 3},  {exhibit::JumpRule::OnlyMinusOne, -3, -1, -2},
      {exhibit::JumpRule::OnlyMinusOne, 0, 0, 1},
  };
  auto* c = Controller();
  for (const Case& k : cases) {
    c->jumpRule = k.rule;
    // Counter and record are reset for each case, so the cases do not depend on their order.
    c->Index = 2;
    c->ran.clear();
    c->FlowPathFun(k.arg);
    SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(k.rule) << " arg " << k.arg);
    if (k.ranStep < 0) EXPECT_TRUE(c->ran.empty());
    else EXPECT_EQ(c->ran, std::vector<int>{k.ranStep});
    EXPECT_EQ(c->Index, k.indexAfter);
  }
}

TEST_F(ExhibitKit, AContinueButtonPressedTwiceWhileItsPageHidesRunsOneStep) {
  auto* c = Controller();
  c->FlowPathFun();  // step 1 shows page_a
  // Waits for the page to be shown before pressing, so that the presses meet a page that is open.
  player.StepSeconds(0.5f);
  ASSERT_TRUE(Obj("Root/page_a")->activeInHierarchy());
  // Both presses fall in the same frame, while the page is only beginning to hide. The second must
  // be ignored, or the counter would reach 4 instead of 3.
  Btn("Root/page_a/page_a_Exit")->Press();
  Btn("Root/page_a/page_a_Exit")->Press();
  EXPECT_EQ(c->ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(c->Index, 3);
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Obj("Root/page_a")->activeSelf());
}

TEST_F(ExhibitKit, ButtonAudioPlaysForButtonsActiveAtTheStartOnly) {
  auto* audio = Obj("Root/buttonAudio")->GetComponent<AudioPlayer>();
  player.StepFrames(2);
  // Confirms silence first; otherwise the later check for a playing sound would prove nothing.
  ASSERT_NE(audio->PlayerState, AudioPlayerState::Playing);
  Obj("Root/Later")->SetActive(true);
  // The button without the sound is pressed first: after Plain, the player would already be
  // playing and the check for silence would fail.
  Btn("Root/Later")->Press();
  EXPECT_NE(audio->PlayerState, AudioPlayerState::Playing);
  Btn("Root/Plain")->Press();
  EXPECT_EQ(audio->PlayerState, AudioPlayerState::Playing);
}

// The reload itself goes through the catalogue, which knows only the module's scenes; the exhibits' visits
// show a restarted controller at step 0. Here: the pad, then a reload of the active scene is asked for.
TEST_F(ExhibitKit, TryAgainShowsTheTitlePadAndReloadsTheActiveScene) {
  // Drops whatever was signalled during start-up, so that the list holds only what the press
  // causes.
  g_pad.clear();
  Btn("Root/InteractiveEndTryAgain")->Press();
  EXPECT_EQ(g_pad, std::vector<bool>{true});
  player.StepSeconds(1);
  EXPECT_TRUE(Debug::Contains("LoadSceneAsync('ExhibitKitTest')")) << DumpLog();
}

TEST_F(ExhibitKit, ReturnHomeShowsTheTitlePadAndLeaves) {
  Application::s.developmentBuild = true;
  g_pad.clear();
  Btn("Root/ReturnHomePage")->Press();
  EXPECT_EQ(g_pad, std::vector<bool>{true});
  // Leaving the exhibit ends in the scene named "Empty"; the change takes some frames, so it is
  // polled and not checked at once.
  EXPECT_TRUE(player.StepUntil([] { return SceneManager::GetActiveScene().name() == "Empty"; }, 10));
}

TEST_F(ExhibitKit, ShowLastPageHidesTheTitlePadWhenAsked) {
  g_pad.clear();
  Controller()->ShowLastPage("page_a", false);
  // False must send no signal at all, which differs from sending one that shows the pad.
  EXPECT_TRUE(g_pad.empty());
  Controller()->ShowLastPage("page_a", true);
  EXPECT_EQ(g_pad, std::vector<bool>{false});
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Obj("Root/page_a")->activeSelf());
}

// --- the mini-game frame ---

constexpr const char* kFrameScene = "MiniGameFrameTest";

// The frame's references are set by hand before the root is activated, because the frame starts
// its intro with them. FirstShow is made inactive, so seeing it active later shows that the frame
// switched it on.
void BuildFrameScene(Scene) {
  auto* canvas = GameObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  auto* root = kit::Panel("Game", canvas->transform(), false);
  auto* frame = root->AddComponent<exhibit::MiniGameFrame>();
  frame->FirstShow = kit::Panel("FirstShow", root->transform(), false)->transform();
  frame->CloseBtn = kit::MakeButton("CloseBtn", root->transform(), {800, 400}, {100, 100}, "x");
  frame->AganiBtn = kit::MakeButton("AganiBtn", root->transform(), {-800, 400}, {100, 100}, "again");
  root->SetActive(true);
}

class ExhibitKitMiniGameFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pad.clear();
    Application::s.developmentBuild = true;
    testing_scratch::UseBuiltContent(scratch);
    museum::RegisterAllContent();
    if (!SceneManager::IsRegistered(kFrameScene)) SceneManager::RegisterScene(kFrameScene, BuildFrameScene);
    Signals::Get<TitlePadSignal>().AddListener(&OnPad);
    SceneManager::LoadSceneAsync(kFrameScene);
    // Stops as soon as the intro object exists and adds no further frames, unlike the other
    // fixture, so that a test can still see the intro near the start of its scaling.
    ASSERT_TRUE(player.StepUntil([] { return Obj("Game/FirstShow") != nullptr; }, 5));
  }
  testing_scratch::ScratchDir scratch{"exhibit-kit"};
  Player player;
};

TEST_F(ExhibitKitMiniGameFrame, ShowsTheTitlePadAndScalesTheIntroInOverOneSecond) {
  // The list was not cleared after loading, so this is the signal sent by the frame's own start,
  // exactly once.
  EXPECT_EQ(g_pad, std::vector<bool>{true});
  player.StepFrames(1);
  auto* first = Obj("Game/FirstShow");
  EXPECT_TRUE(first->activeSelf());
  EXPECT_LT(first->transform()->localScale().x, 0.2f);
  // Slightly more than the one second of the intro, so the final frame is included whatever the
  // frame length rounds to.
  player.StepSeconds(1.05f);
  EXPECT_FLOAT_EQ(first->transform()->localScale().x, 1.0f);
}

// The counterpart of ReturnHomePage: both leave for "Empty", but the frame's close button must not
// signal the pad.
TEST_F(ExhibitKitMiniGameFrame, CloseLeavesWithoutShowingTheTitlePad) {
  // These frames let the frame start and wire its buttons; clearing afterwards removes the
  // start-up signal, which would otherwise be mistaken for one from the press.
  player.StepFrames(2);
  g_pad.clear();
  Obj("Game/CloseBtn")->GetComponent<Button>()->Press();
  EXPECT_TRUE(g_pad.empty());
  EXPECT_TRUE(player.StepUntil([] { return SceneManager::GetActiveScene().name() == "Empty"; }, 10));
}

TEST_F(ExhibitKitMiniGameFrame, AgainReloadsWithoutShowingTheTitlePadFirst) {
  player.StepFrames(2);
  g_pad.clear();
  Obj("Game/AganiBtn")->GetComponent<Button>()->Press();
  EXPECT_TRUE(g_pad.empty());
  player.StepSeconds(1);
  // As with the controller's try-again button, the request in the log is what is checked, since
  // this test scene is not in the catalogue.
  EXPECT_TRUE(Debug::Contains("LoadSceneAsync('MiniGameFrameTest')")) << DumpLog();
}

TEST_F(ExhibitKitMiniGameFrame, FinishHidesTheTitlePad) {
  auto* frame = Obj("Game")->GetComponent<exhibit::MiniGameFrame>();
  g_pad.clear();
  // Called directly, as the test scene has no finish button. The signal is checked without
  // stepping a frame, so it must be sent within the call.
  frame->FinishBtnClick();
  EXPECT_EQ(g_pad, std::vector<bool>{false});
}

}  // namespace
