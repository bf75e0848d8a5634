/*
 * Drives the main pad and its guide screens through signals and button presses, without the flow's
 * scenes. A small pad is built by hand, and two guide templates take their form from one shared
 * shape that a test sets before it asks for a screen. ShowGuide sets the current exhibit id, sends
 * the show signal and steps a few frames so the screen can load. Choices and mute requests come
 * back as signals and are recorded in order as strings, which the tests compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "framework/core/AppSignals.h"
#include "framework/flow/FlowTestKit.h"
#include "framework/flow/GameMain.h"
#include "framework/mainpad/MainPad.h"
#include "framework/startup/StartUp.h"

namespace {

using namespace engine;
using flowtest::Sandbox;

// How the guide-screen templates of this file are built; set by each test before the screen is loaded.
struct GuideShape {
  // -1 stands for a choice the screen does not have. The tests fill this struct by position, so
  // the order of the fields matters: exhibit id, game id, exhibit button, game button, stored
  // active.
  int arId = -1;
  int gameId = -1;
  bool arButton = false;
  bool gameButton = false;
  bool storedActive = true;
};
// The shape lasts for the whole test program, so a test must set it before loading a screen or it
// gets the one left by an earlier test.
GuideShape& Shape() {
  static GuideShape s;
  return s;
}

// Runs when a template is instantiated, not when it is registered, so it reads the shape of that
// moment. Buttons are set only if asked for; their absence is what makes a screen choose by itself
// on waking.
GameObject* BuildGuide(Transform* parent, const std::string& name) {
  const GuideShape& shape = Shape();
  auto* root = GameObject::CreateUI(name, parent);
  auto* screen = root->AddComponent<StartScreen>();
  screen->ArId = shape.arId;
  screen->GameId = shape.gameId;
  if (shape.arButton) screen->arButton = GameObject::CreateUI("ArButton", root->transform())->AddComponent<Button>();
  if (shape.gameButton)
    screen->gameButton = GameObject::CreateUI("GameButton", root->transform())->AddComponent<Button>();
  // Done last, when ids and buttons are in place.
  if (!shape.storedActive) root->SetActive(false);
  return root;
}

class MainPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each screen needs both halves: a registered builder, and a catalogue entry that names it.
    for (const char* key : {"StartScreen-5", "StartScreen-6"}) {
      Templates::Register(key, [name = std::string(key)](Transform* p) { return BuildGuide(p, name); });
      box.AddBuilt(key);
    }
    // The ids 4, 5, 6 differ from the positions 0, 1, 2 on purpose, so mixing up position and id
    // makes a test fail. The file must exist before Map reads it.
    Sandbox::Write(box.content / "resources" / "map.json", R"({"_keys": ["a", "b", "c"], "_values": [4, 5, 6]})");
    StartUp::Map();
    Signals::Get<ChooseArSignal>().AddListener(SignalKey{this, "ar"},
                                               [this](int id) { events.push_back("ar " + std::to_string(id)); });
    Signals::Get<ChooseGameSignal>().AddListener(SignalKey{this, "game"},
                                                 [this](int id) { events.push_back("game " + std::to_string(id)); });
    Signals::Get<MuteMusicSignal>().AddListener(SignalKey{this, "mute"}, [this](bool on) {
      events.push_back(std::string("mute ") + (on ? "true" : "false"));
    });
  }

  // Builds the pad with all its fields under a canvas of its own, inside a staging scope that ends
  // on return. Tests that need a second pad destroy the canvas, which is the root, and call this
  // again.
  MainPad* MakePad() {
    StagingScope staging;
    auto* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    auto* go = GameObject::CreateUI("MainPad", canvas->transform());
    pad = go->AddComponent<MainPad>();
    pad->ScanPad = GameObject::CreateUI("ScanPad", go->transform());
    pad->BgPad = GameObject::CreateUI("BgPad", go->transform());
    auto* titlePad = GameObject::CreateUI("TitlePad", go->transform());
    pad->TitlePad = titlePad;
    pad->Title = GameObject::CreateUI("Title", titlePad->transform())->AddComponent<TextMeshLabel>();
    pad->titles = {"t0", "t1", "t2", "t3", "t4", "t5", "t6"};
    pad->last = GameObject::CreateUI("Last", go->transform())->AddComponent<Button>();
    pad->next = GameObject::CreateUI("Next", go->transform())->AddComponent<Button>();
    auto* slider = GameObject::CreateUI("Slider", go->transform());
    pad->Slider = slider->AddComponent<Slider>();
    pad->number = GameObject::CreateUI("Number", slider->transform())->AddComponent<TextMeshLabel>();
    pad->go = GameObject::CreateUI("Go", slider->transform())->AddComponent<Button>();
    return pad;
  }

  // The id is set before the signal because the pad picks the screen from the current id. The
  // result is whatever screen the pad holds afterwards, so it is the previous one if nothing new
  // was loaded.
  GameObject* ShowGuide(int exhibit) {
    GameMain::CurrentArID = exhibit;
    Signals::Get<ShowGuideSignal>().Dispatch(true);
    player.StepFrames(5);
    return pad->StartUpScreen.get();
  }

  Player player;
  Sandbox box{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  MainPad* pad = nullptr;
  std::vector<std::string> events;
};

TEST_F(MainPadTest, ChooserShowsInDevelopmentBuildsOnlyAndOpensTheKeyAtItsPosition) {
  MakePad();
  EXPECT_FALSE(pad->Slider->gameObject()->activeSelf());
  EXPECT_FALSE(pad->last->gameObject()->activeSelf() || pad->next->gameObject()->activeSelf());
  // The first pad is destroyed at once, so only the second one listens when the choice is made.
  Object::DestroyImmediate(pad->transform()->root()->gameObject());

  Application::s.developmentBuild = true;
  MakePad();
  EXPECT_TRUE(pad->Slider->gameObject()->activeSelf() && pad->last->gameObject()->activeSelf() &&
              pad->next->gameObject()->activeSelf());
  // The slider's range is checked after a frame. Three keys give the positions 0 to 2.
  player.StepFrames(1);
  EXPECT_EQ(pad->Slider->minValue(), 0);
  EXPECT_EQ(pad->Slider->maxValue(), 2);
  EXPECT_TRUE(pad->Slider->wholeNumbers());
  // The slider takes whole numbers only, so 1.6 becomes 2. Position 2 has the key "c", and that
  // key has the id 6.
  pad->Slider->setValue(1.6f);
  EXPECT_EQ(pad->number->text(), "2");
  pad->go->Press();
  EXPECT_TRUE(Debug::Contains("Choose CurrentArIndex 2"));
  EXPECT_TRUE(Debug::Contains("OnOpenAr PreSetARKey c"));
  EXPECT_EQ(GameMain::CurrentArID.get(), 6);
}

TEST_F(MainPadTest, PadsAndTitleFollowTheirSignals) {
  MakePad();
  Signals::Get<ARScanSignal>().Dispatch(false);
  Signals::Get<TitlePadSignal>().Dispatch(false);
  Signals::Get<MainBgPadSignal>().Dispatch(false);
  EXPECT_FALSE(pad->ScanPad->activeSelf() || pad->TitlePad->activeSelf() || pad->BgPad->activeSelf());
  Signals::Get<TitlePadSignal>().Dispatch(true);
  EXPECT_TRUE(pad->TitlePad->activeSelf());

  struct Case {
    bool game;
    int id;
    const char* title;
  };
  // There are seven titles, so 6 is the last valid id. The ids -100, -1 and 99 lie outside the
  // list and get the general scanning title.
  for (const Case& k : {Case{false, 2, "t2"}, Case{false, -100, "AR扫描"}, Case{true, 6, "t6"},
                        Case{true, -1, "AR扫描"}, Case{false, 99, "AR扫描"}}) {
    if (k.game) Signals::Get<ChooseGameSignal>().Dispatch(k.id);
    else Signals::Get<ChooseArSignal>().Dispatch(k.id);
    EXPECT_EQ(pad->Title->text(), k.title) << k.id;
  }
  EXPECT_TRUE(Debug::Contains("MainPad: no title for id 99"));

  // Disabled, the pad stops listening; a pad without its pads set ignores the signals.
  pad->setEnabled(false);
  // The pad is disabled, so this request must pass unheard and the title pad stays shown.
  Signals::Get<TitlePadSignal>().Dispatch(false);
  EXPECT_TRUE(pad->TitlePad->activeSelf());
  pad->setEnabled(true);
  pad->ScanPad = nullptr;
  // There is nothing to compare; the test passes if the signal is handled without touching the
  // missing pad.
  Signals::Get<ARScanSignal>().Dispatch(true);
}

TEST_F(MainPadTest, SoundToggleOffThenOnMutesThenUnmutes) {
  MakePad();
  // The argument says whether sound is on while the signal says whether it is muted, so the value
  // is inverted.
  pad->SoundToggle(false);
  pad->SoundToggle(true);
  EXPECT_EQ(events, (std::vector<std::string>{"mute true", "mute false"}));
}

// The guide screens, as the main pad shows them.
using StartScreenTest = MainPadTest;

TEST_F(StartScreenTest, GuideScreenIsShownAboveThePadsAndReplacesThePreviousOne) {
  MakePad();
  Shape() = {5, -1, true, false, true};
  auto* first = ShowGuide(5);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "StartScreen-5(Clone)");
  EXPECT_EQ(first->transform()->parent(), pad->transform());
  EXPECT_EQ(first->transform()->GetSiblingIndex(), pad->transform()->childCount() - 1);
  EXPECT_TRUE(events.empty());  // waits for its button

  // The raw pointer would dangle once the screen is replaced; the handle can still be asked
  // whether the object is alive.
  Handle<GameObject> old = first;
  auto* second = ShowGuide(6);
  EXPECT_FALSE(old.alive());
  EXPECT_TRUE(second->activeSelf());

  // Hiding only deactivates.
  Signals::Get<ShowGuideSignal>().Dispatch(false);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(pad->StartUpScreen.get(), second);

  // Nothing in the all-exhibits mode; a screen the catalogue lacks is an error and changes nothing.
  EXPECT_EQ(ShowGuide(-100), second);
  // ShowGuide returns the same screen as before, which shows that a failed load leaves the old
  // screen in place.
  EXPECT_EQ(ShowGuide(9), second);
  EXPECT_TRUE(Debug::FindFrom(0, "MainPad: the guide screen 'StartScreen-9' did not load", LogLevel::Error) !=
              Debug::npos);
  // The name would have two dashes, "StartScreen-" followed by "-100". Its absence from the log
  // shows that no load was even tried.
  EXPECT_FALSE(Debug::Contains("'StartScreen--100'"));
}

TEST_F(StartScreenTest, GuideScreenWithoutItsButtonChoosesWhenItWakes) {
  struct Case {
    bool storedActive;
    bool staysShown;
  };
  // Stored active, the screen chooses while it is made: the hide request reaches the previous screen, and
  // the new one stays. Stored inactive, it chooses on its activation and hides itself.
  for (const Case& k : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(k.storedActive ? "stored active" : "stored inactive");
    MakePad();
    // The list is shared by both rounds, so the first round's choice is dropped here.
    events.clear();
    // The previous screen has a game button and therefore waits, adding nothing to the events. It
    // is there to be hidden and replaced.
    Shape() = {-1, 20, false, true, true};
    Handle<GameObject> previous = ShowGuide(6);
    ASSERT_TRUE(previous.alive());

    // Neither button is set, so the screen makes its choice without the visitor, and the one event
    // "ar 5" must follow in both rounds.
    Shape() = {5, -1, false, false, k.storedActive};
    auto* screen = ShowGuide(5);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"ar 5"}));
    EXPECT_EQ(pad->Title->text(), "t5");
    EXPECT_EQ(screen->activeSelf(), k.staysShown);
    EXPECT_FALSE(previous.alive());
    // Removes this round's pad, so it does not react to the signals of the next round.
    Object::DestroyImmediate(pad->transform()->root()->gameObject());
  }
}

TEST_F(StartScreenTest, GuideScreenWithBothChoicesWaitsForAButton) {
  MakePad();
  Shape() = {5, 20, true, true, true};
  auto* screen = ShowGuide(5);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(events.empty());
  auto* start = screen->GetComponent<StartScreen>();
  start->gameButton->Press();
  EXPECT_EQ(events, (std::vector<std::string>{"game 20"}));
  EXPECT_FALSE(screen->activeSelf());

  // A fresh screen is requested for each choice, and the old pointer is not used again, because
  // showing a guide replaces the screen before it.
  screen = ShowGuide(5);
  screen->GetComponent<StartScreen>()->arButton->Press();
  EXPECT_EQ(events, (std::vector<std::string>{"game 20", "ar 5"}));
  EXPECT_FALSE(screen->activeSelf());

  // The delayed form, as scene data binds it.
  screen = ShowGuide(5);
  screen->GetComponent<StartScreen>()->ClickGameDelay(0.5f);
  // 0.4 seconds is still short of the delay of 0.5, so the count stays at 2. With 0.2 more the
  // total is 0.6, and the game choice has been sent.
  player.StepSeconds(0.4f);
  EXPECT_EQ(events.size(), 2u);
  player.StepSeconds(0.2f);
  EXPECT_EQ(events.back(), "game 20");
}

}  // namespace
