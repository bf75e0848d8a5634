/*
 * Feeds short command scripts to the scenario runner and checks three things: the result code, the
 * printed text and what happened in the engine. The fixture's Run makes a new runner for each
 * script, while the player, its scene, the hooks and the collected output last for the whole test.
 * Game time therefore adds up over several runs, and a test calls Clear before a check that older
 * text could satisfy. Small behaviours placed in the scene write log lines at known frames or
 * record the touches they see. The hooks start empty, and a test fills in those its commands need,
 * with stubs or from MakeHooks.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/Engine.h"
#include "engine/audio/Microphone.h"
#include "engine/input/Input.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "framework/native/NativeRuntimeHelper.h"
#include "player/Scenario.h"
#include "player/Wiring.h"
#include "player/Words.h"

using namespace engine;
using museum::ScenarioRunner;
using museum::SplitWords;

namespace {

TEST(PlayerWords, SplitsAsAShellDoes) {
  // The rows fix the finer rules: a backslash keeps a space inside a word, double quotes may hold
  // escaped quotes, and # opens a comment only where a word would begin, so "a#b" stays one word.
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"wait 1.5", {"wait", "1.5"}},
      {"  expect-log   \"CurrentArID 3\"  30 ", {"expect-log", "CurrentArID 3", "30"}},
      {"click 'Canvas/pop/card/close'  # closes it", {"click", "Canvas/pop/card/close"}},
      {"host OpenAr flower\\ clock", {"host", "OpenAr", "flower clock"}},
      {"expect-text a \"say \\\"hi\\\"\"", {"expect-text", "a", "say \"hi\""}},
      {"expect-text lbl 正在下载识别图...0.00M", {"expect-text", "lbl", "正在下载识别图...0.00M"}},
      {"a#b", {"a#b"}},
      {"# only a comment", {}},
      {"", {}},
  };
  for (auto& c : cases) {
    // The result can be absent. An empty line or a bare comment is a success with no words; the
    // open quote below gives no result and a reason.
    auto w = SplitWords(c.line);
    ASSERT_TRUE(w) << c.line;
    EXPECT_EQ(*w, c.words) << c.line;
  }
  std::string err;
  EXPECT_FALSE(SplitWords("expect-log \"open", &err));
  EXPECT_EQ(err, "unterminated double quote");
}

class PlayerScenario : public ::testing::Test {
 protected:
  int Run(const std::string& script) {
    std::istringstream in(script);
    // The 60 is frames per second of game time: "wait 0.5" steps 30 frames. The result is 0 when
    // the script passed and 1 when a command failed.
    ScenarioRunner runner(player, hooks, 60, out);
    return runner.RunStream(in);
  }
  bool Has(const std::string& text) const { return out.str().find(text) != std::string::npos; }
  // Swapping with a new stream drops the text and resets the stream's state as well.
  void Clear() { std::ostringstream().swap(out); }
  Player player;
  museum::Hooks hooks;
  std::ostringstream out;
};

// Writes a warning at 0.5 s of game time and an error at 1.5 s.
struct Complainer : Behaviour {
  int n = 0;
  void Update() override {
    // Frames serve as the clock: at 60 a second the 30th falls at 0.5 s and the 90th at 1.5 s.
    ++n;
    if (n == 30) Debug::LogWarning("no clip 'bloom' on track Sound");
    if (n == 90) Debug::LogError("the bloom broke");
  }
};

struct Ticker : Behaviour {
  int n = 0;
  void Update() override {
    ++n;
    // One line each half second: "tick 1" at frame 30, "tick 2" at frame 60 and so on.
    if (n % 30 == 0) Debug::Log("tick " + std::to_string(n / 30));
  }
};

TEST_F(PlayerScenario, ExpectLogMatchesOnlyAfterThePreviousMatch) {
  GameObject::Create("t")->AddComponent<Ticker>();
  // The bare "tick" waits for "tick 2" (the line after "tick 1"), so "tick 2" is not there to match again.
  EXPECT_EQ(Run("expect-log \"tick 1\"\nexpect-log tick\nexpect-log \"tick 2\" 0.1\n"), 1);
  EXPECT_NE(out.str().find("FAILED line 3: expect-log \"tick 2\" 0.1"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("last line: tick 2"), std::string::npos) << out.str();
  std::ostringstream().swap(out);
  // The same ticker runs on, and "tick 4" at frame 120 is about 0.9 s away, inside the 2 s
  // allowed.
  EXPECT_EQ(Run("expect-log \"tick 4\" 2\n"), 0) << out.str();
}

TEST_F(PlayerScenario, FocusAndPauseReachTheNativeRelaysAsApplicationEvents) {
  NativeRuntimeHelper::Init();
  player.Step(1.0f / 60.0f);
  std::vector<std::string> calls;
  // The flag is true on gaining focus, while for the pause callback below it is true on going into
  // the background.
  NativeRuntimeHelper::AddFocusCallback({nullptr, "focus"}, [&](bool f) { calls.push_back(f ? "focus" : "blur"); });
  NativeRuntimeHelper::AddPauseCallback({nullptr, "pause"}, [&](bool p) { calls.push_back(p ? "pause" : "resume"); });
  // The host app goes to the background and comes back.
  EXPECT_EQ(Run("focus off\npause on\npause off\nfocus on\n"), 0) << out.str();
  // Comparing the whole list checks the order and also that no command raised a second event.
  EXPECT_EQ(calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  EXPECT_EQ(Run("focus maybe\n"), 1);
  EXPECT_NE(out.str().find("usage: focus on|off"), std::string::npos) << out.str();
}

TEST_F(PlayerScenario, WaitAndFramesAdvanceGameTime) {
  EXPECT_EQ(Run("wait 0.5\nframes 30\n"), 0) << out.str();
  // 0.5 s is 30 frames, and 30 more make 60, which is one second.
  EXPECT_EQ(Time::frameCount(), 60);
  EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4);
}

TEST_F(PlayerScenario, ActiveStateAndSceneExpectations) {
  auto* root = GameObject::Create("Canvas");
  auto* pop = GameObject::Create("pop", root->transform());
  pop->SetActive(false);
  // A new player starts with an empty scene named Untitled, so no load is needed.
  EXPECT_EQ(Run("expect-inactive Canvas/pop\nexpect-active Canvas\nexpect-scene Untitled\n"), 0) << out.str();
  EXPECT_EQ(Run("expect-active Canvas/pop\n"), 1);
  EXPECT_NE(out.str().find("'Canvas/pop' in scene 'Untitled' is inactive (its own flag is off)"), std::string::npos)
      << out.str();
  EXPECT_EQ(Run("expect-active Canvas/nothing\n"), 1);
  EXPECT_NE(out.str().find("no object at path 'Canvas/nothing'"), std::string::npos);
}

// Absence is its own expectation: a missing object is not an inactive one.
TEST_F(PlayerScenario, MissingObjectsFailExpectInactiveAndPassExpectMissing) {
  auto* root = GameObject::Create("Canvas");
  auto* pop = GameObject::Create("pop", root->transform());
  // The object stays for another half second of game time. The rows share this player, so their
  // order matters: the third still finds the object, and the fourth waits until it is gone and
  // then confirms it at once.
  GameObject::Destroy(pop, 0.5f);
  struct Case {
    const char* script;
    int code;
    const char* message;
  } cases[] = {
      {"expect-inactive Canvas/gone\n", 1, "no object at path 'Canvas/gone' (expect-missing checks that one is gone)"},
      {"expect-missing Canvas/gone\n", 0, ""},
      {"expect-missing Canvas/pop\n", 1, "'Canvas/pop' in scene 'Untitled' is there"},
      {"expect-missing Canvas/pop 1\nexpect-missing Canvas/pop\n", 0, ""},
  };
  for (auto& c : cases) {
    Clear();
    EXPECT_EQ(Run(c.script), c.code) << c.script << out.str();
    EXPECT_TRUE(Has(c.message)) << out.str();
  }
}

// Numbers a visit cannot mean fail their command with the reason, and nothing runs.
TEST_F(PlayerScenario, NumbersOutOfRangeFailTheirCommand) {
  GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
  int presses = 0;
  // The stubs take the place of the input layer, so that a command fails because of its number and
  // not because its hook is missing. Counting the presses shows whether a drag began.
  hooks.pointerDown = [&](Vector2) { ++presses; };
  hooks.pointerMove = hooks.pointerUp = [](Vector2) {};
  hooks.screenPoint = [](GameObject*) { return std::optional<Vector2>(Vector2(10, 10)); };
  hooks.tilt = [](Vector3) {};
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"frames 1e10\n", "frames: N must be a whole number from 0 to 1000000, not '1e10'"},
      {"frames -1\n", "frames: N must be a whole number from 0 to 1000000, not '-1'"},
      {"wait 1e30\n", "wait: SECONDS must be a number from 0 to 3600, not '1e30'"},
      {"wait nan\n", "wait: SECONDS must be a number from 0 to 3600, not 'nan'"},
      {"wait 0x10\n", "wait: SECONDS must be a number from 0 to 3600, not '0x10'"},
      {"drag Canvas 10 10 1e30\n", "drag: SECONDS must be a number from 0 to 3600, not '1e30'"},
      {"drag Canvas 1e30 0\n", "drag: DX must be a number from -100000 to 100000, not '1e30'"},
      {"pointer down 5 inf\n", "pointer: Y must be a number from -100000 to 100000, not 'inf'"},
      {"tilt 0 1e30 0\n", "tilt: Y must be a number from -360 to 360, not '1e30'"},
      {"expect-active Canvas -1\n", "expect-active: SECONDS must be a number from 0 to 3600, not '-1'"},
      {"expect-log x 99999\n", "expect-log: SECONDS must be a number from 0 to 3600, not '99999'"},
      {"tree --depth 0\n", "tree: --depth must be a whole number from 1 to 1000, not '0'"},
  };
  for (auto& c : cases) {
    Clear();
    EXPECT_EQ(Run(c.script), 1) << c.script;
    EXPECT_TRUE(Has(c.message)) << c.script << out.str();
  }
  // No frame ran and nothing was pressed, even where only the last number was bad: the arguments
  // are checked before the command acts.
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(presses, 0);
  Clear();
  // Negative and fractional distances and a count of 0 lie inside the ranges, so the drag goes
  // through with one press.
  EXPECT_EQ(Run("drag Canvas -20 30.5 0.1\nframes 0\n"), 0) << out.str();
  EXPECT_EQ(presses, 1);
}

// A visit fails on a warning or error line no command expects, naming the command it came during.
TEST(PlayerStrictVisit, UnexpectedWarningsAndErrorsFailTheVisit) {
  struct Case {
    const char* script;
    int code;
    const char* message;
  } cases[] = {
      {"wait 1\n", 1,
       "FAILED line 1: wait 1\n  unexpected warning line: no clip 'bloom' on track Sound\n  (accept it with allow-log"},
      {"allow-log \"no clip\"\nwait 1\n", 0, "visit passed"},
      {"wait 1\nexpect-log \"no clip\"\n", 0, "visit passed"},
      // Only the command right after may claim it; an allowance covers what comes after it only.
      {"wait 1\nwait 0\nexpect-log \"no clip\"\n", 1, "FAILED line 1: wait 1\n  unexpected warning line: no clip"},
      {"wait 1\nallow-log \"no clip\"\n", 1, "FAILED line 1: wait 1\n  unexpected warning line: no clip"},
      {"allow-log \"no clip\"\nwait 1\nwait 1\n", 1,
       "FAILED line 3: wait 1\n  unexpected error line: the bloom broke"},
      {"allow-log clip\nallow-log bloom\nwait 2\n", 0, "visit passed"},
      {"wait 2\n", 1, "unexpected warning line: no clip 'bloom' on track Sound\n  and 1 more unexpected"},
  };
  for (auto& c : cases) {
    std::ostringstream out;
    int code = 0;
    {
      // Each row gets a player of its own, destroyed before the next row begins, so the frame
      // count that times the two lines starts from zero.
      Player player;
      // The log is reached through static calls and can still hold lines of the row before, so it
      // is emptied here.
      Debug::Clear();
      GameObject::Create("c")->AddComponent<Complainer>();
      std::istringstream in(c.script);
      code = ScenarioRunner(player, {}, 60, out).RunStream(in);
    }
    EXPECT_EQ(code, c.code) << c.script << out.str();
    EXPECT_NE(out.str().find(c.message), std::string::npos) << c.script << out.str();
  }
}

TEST_F(PlayerScenario, AVisitEchoesEachCommandWithTheGameTimeAndEndsWithAClosingLine) {
  EXPECT_EQ(Run("wait 0.5\n# a comment\n\nframes 30\n"), 0) << out.str();
  EXPECT_TRUE(Has("> [0.00 s] 1: wait 0.5\n> [0.50 s] 4: frames 30\n")) << out.str();
  EXPECT_FALSE(Has("a comment")) << out.str();
  EXPECT_TRUE(Has("visit passed: 2 commands run, 1.00 s of game time, 60 frames\n")) << out.str();
  Clear();
  EXPECT_EQ(Run("wait 0.5\nexpect-scene Elsewhere\nwait 1\n"), 1);
  EXPECT_FALSE(Has("visit passed")) << out.str();
  EXPECT_FALSE(Has("3: wait 1")) << "a visit stops at its first failure";
}

TEST_F(PlayerScenario, ExpectLogWithoutSecondsSaysItsDefault) {
  EXPECT_EQ(Run("expect-log \"never said\"\n"), 1);
  EXPECT_TRUE(Has("no log line containing \"never said\" within 10 s of game time")) << out.str();
  // The tolerance is a little more than one frame, which is 0.0167 s.
  EXPECT_NEAR(Time::unscaledTime(), 10.0, 0.02);
}

TEST_F(PlayerScenario, UnknownKeysFailWithTheNamesThereAre) {
  // Only the key hook is taken over; the commands of this test need no other.
  hooks.key = museum::MakeHooks().key;
  // Case does not matter in a key's name. A name with a space needs quotes, and the list in the
  // error message prints it in quotes too, ready to be used.
  EXPECT_EQ(Run("key down escape\nkey up Escape\nkey down \"left alt\"\n"), 0) << out.str();
  Clear();
  EXPECT_EQ(Run("key down esc\n"), 1);
  EXPECT_TRUE(Has("key: no key named 'esc'; the keys are: a b c")) << out.str();
  EXPECT_TRUE(Has(" escape ")) << out.str();
  EXPECT_TRUE(Has(" \"left alt\" ")) << out.str();
}

struct Spinner : Behaviour {
  // The name given here is what settle prints for a routine that is still running.
  void Start() override { StartCoroutine(Spin(), "Spin"); }
  Routine Spin() {
    for (;;) co_await NextFrame{};
  }
  std::string TypeName() const override { return "Spinner"; }
};

TEST_F(PlayerScenario, SettleWaitsForTweensAndGivesUpAfterFiveSeconds) {
  auto* box = GameObject::Create("Box");
  tw::DOMoveX(box->transform(), 3.0f, 1.2f);
  EXPECT_EQ(Run("settle\n"), 0) << out.str();
  // settle ends with the tween, within about a frame of its 1.2 s, and not after a fixed time.
  EXPECT_NEAR(Time::unscaledTime(), 1.2, 0.02);
  EXPECT_FLOAT_EQ(box->transform()->position().x, 3.0f);
  EXPECT_FALSE(Has("still running")) << out.str();

  // A routine that never ends: settle stops after 5 s and says what still runs.
  GameObject::Create("Wheel")->AddComponent<Spinner>();
  Clear();
  // One frame runs first so that Start has begun the routine before settle looks for work. Giving
  // up is not a failure: the script still returns 0.
  EXPECT_EQ(Run("frames 1\nsettle\n"), 0) << out.str();
  // The time of the first settle, its 5 s limit here and the one extra frame: about 6.22 s.
  EXPECT_NEAR(Time::unscaledTime(), 1.2 + 5 + 1.0 / 60, 0.02);
  EXPECT_TRUE(Has("settle: still running after 5 s: 1 routine (Spin on Wheel)")) << out.str();
}


TEST_F(PlayerScenario, BadLinesFailWithTheirLineAndQuitStops) {
  struct Case {
    const char* script;
    int code;
    const char* message;
  } cases[] = {
      {"wait\n", 1, "usage: wait SECONDS"},
      {"frames 1.5\n", 1, "frames: N must be a whole number from 0 to 1000000, not '1.5'"},
      {"dance\n", 1, "unknown command 'dance' (help lists the commands)"},
      {"wait 0\nquit\ndance\n", 0, ""},
      {"# comment\n\nwait x\n", 1, "FAILED line 3: wait x"},
  };
  for (auto& c : cases) {
    std::ostringstream().swap(out);
    EXPECT_EQ(Run(c.script), c.code) << c.script;
    EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
  }
}

TEST_F(PlayerScenario, CommandsOfMissingLayersSayNotAvailable) {
  // The hooks are empty here, and the command must fail with that reason instead of calling an
  // empty function.
  EXPECT_EQ(Run("host OpenAr flowerclock\n"), 1);
  EXPECT_NE(out.str().find("host: not available yet"), std::string::npos);
}

TEST_F(PlayerScenario, TreeShowsLabelsRectanglesAlphaScaleAndStopsAtItsDepth) {
  auto* canvas = GameObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  auto* panel = GameObject::CreateUI("Panel", canvas->transform());
  panel->rectTransform()->setSizeDelta({400, 200});
  // The image's own alpha and the alpha of the group are printed side by side, 0.5 and 0.25, not
  // multiplied into one.
  panel->AddComponent<Image>()->setColor({1, 1, 1, 0.5f});
  panel->AddComponent<CanvasGroup>()->setAlpha(0.25f);
  panel->transform()->setLocalScale({2, 2, 1});
  auto* label = GameObject::CreateUI("Label", panel->transform());
  label->rectTransform()->setSizeDelta({100, 50});
  label->AddComponent<Text>()->setText("花钟\nopen");
  // Without this hook the tree has no way to get at the label's words.
  hooks.textOf = museum::MakeHooks().textOf;
  EXPECT_EQ(Run("tree Canvas/Panel\n"), 0) << out.str();
  // The position is read from the probe because it depends on the screen. The size is fixed:
  // 400x200 at scale 2 gives 800x400.
  const Rect r = UiProbe::ScreenRect(panel);
  EXPECT_EQ(r.width, 800.0f) << "the rectangle is on screen: scaled";
  // The line break in the label is printed as a backslash and an n, so one object stays on one
  // line of the tree.
  EXPECT_TRUE(Has("Panel  {Image, CanvasRenderer, CanvasGroup} rect " + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) +
                  " 800x400 alpha 0.5 group alpha 0.25 scale 2,2,1\n  Label  {Text, CanvasRenderer} \"花钟\\nopen\" rect "))
      << out.str();
  Clear();
  EXPECT_EQ(Run("tree --depth 1\n"), 0) << out.str();
  EXPECT_TRUE(Has("scene Untitled (active)\n  Canvas  {Canvas} rect 0,0 ")) << out.str();
  // At the depth limit the tree gives the number of children it left out.
  EXPECT_TRUE(Has("(+1 child)\n")) << out.str();
  EXPECT_FALSE(Has("Panel")) << out.str();
}

TEST_F(PlayerScenario, HelpPrintsTheCommandTable) {
  EXPECT_EQ(Run("help\nhelp settle\n"), 0);
  // Goes through the runner's own table, so a new command is covered without a change here.
  for (auto& c : ScenarioRunner::Commands()) EXPECT_TRUE(Has(c.usage)) << c.name;
  EXPECT_TRUE(Has("  settle  step until no tween, routine, show/hide or load runs (at most 5 s)\n")) << out.str();
  Clear();
  EXPECT_EQ(Run("help dance\n"), 1);
  EXPECT_TRUE(Has("no command 'dance'")) << out.str();
}

TEST_F(PlayerScenario, TreeListsScenesObjectsAndComponents) {
  auto* root = GameObject::Create("Root");
  GameObject::Create("Child", root->transform())->SetActive(false);
  // A disabled component is printed as "(off)" and an inactive object as "[inactive]"; the two
  // flags are independent.
  root->AddComponent<Ticker>()->setEnabled(false);
  EXPECT_EQ(Run("tree\n"), 0);
  EXPECT_NE(out.str().find("scene Untitled (active)\n  Root  {Ticker (off)}\n    Child [inactive]\n"), std::string::npos)
      << out.str();
}

// A swipe is one finger: it moves as a touch (what the pages' touch rotators read) and, as a phone's first
// finger does, as the mouse.
struct FingerWatch : Behaviour {
  int moved = 0;
  float mouseX = 0;
  void Update() override {
    // Counts only frames with exactly one finger that moved; the frames in which it touches down
    // or lifts are left out.
    if (Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Moved) {
      ++moved;
      mouseX += Input::GetAxis("Mouse X");
    }
  }
};

TEST_F(PlayerScenario, SwipeMovesOneFingerAndTheMouseWithIt) {
  hooks = museum::MakeHooks();
  auto* canvasGo = GameObject::CreateUI("Canvas");
  canvasGo->AddComponent<Canvas>();
  canvasGo->rectTransform()->setSizeDelta({1920, 1080});
  auto* pad = GameObject::CreateUI("Pad", canvasGo->transform());
  pad->rectTransform()->setSizeDelta({200, 200});
  pad->AddComponent<Image>();
  auto* watch = pad->AddComponent<FingerWatch>();
  ASSERT_EQ(Run("swipe Canvas/Pad 300 0 0.25\nframes 3\n"), 0) << out.str();
  // 0.25 s is about 15 frames. Asking for 10 leaves room for the frames at both ends.
  EXPECT_GE(watch->moved, 10);
  // The swipe goes to the right, so the sum of the mouse's steps must be positive.
  EXPECT_GT(watch->mouseX, 0);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Run("swipe Nowhere 1 1\n"), 1);
  EXPECT_NE(out.str().find("no object at path 'Nowhere'"), std::string::npos) << out.str();
}

TEST_F(PlayerScenario, MicrophoneSetsWhatTheDeviceHears) {
  EXPECT_EQ(Run("microphone tone 440 0.5\n"), 0) << out.str();
  auto clip = Microphone::Start("", false, 1, 8000);
  ASSERT_TRUE(clip);
  // 0.2 s at 8000 samples a second record about 1600. The loop reads the first 800, which hold 44
  // waves of the 440 Hz tone, enough to meet its peak of 0.5.
  player.StepSeconds(0.2f);
  float peak = 0;
  for (int i = 0; i < 800; ++i) peak = std::max(peak, std::fabs(clip->Sample(i, 0)));
  EXPECT_NEAR(peak, 0.5f, 0.02f);
  Microphone::End("");

  EXPECT_EQ(Run("microphone none\n"), 0) << out.str();
  EXPECT_TRUE(Microphone::devices().empty());
  EXPECT_EQ(Run("microphone silence\n"), 0) << out.str();
  EXPECT_EQ(Microphone::devices().size(), 1u) << "any input brings the device back";

  // In turn: no kind of input, a tone without its strength, a strength of 2, and an unknown word.
  for (const char* bad : {"microphone\n", "microphone tone 440\n", "microphone tone 440 2\n", "microphone loud\n"}) {
    Clear();
    EXPECT_EQ(Run(bad), 1) << bad;
    EXPECT_TRUE(Has("microphone")) << out.str();
  }
  Clear();
  EXPECT_EQ(Run("microphone wav /nonexistent/voice.wav\n"), 1);
  EXPECT_TRUE(Has("cannot read the WAV file '/nonexistent/voice.wav'")) << out.str();
  // The input is set by static calls and not on the player, so it is put back for tests that run
  // later in this process.
  Microphone::SetInputSilence();
}

// A pinch is two fingers at once, each on its own path, both down for the whole gesture.
struct PinchWatch : Behaviour {
  int bothMoved = 0;
  Vector2 last[2];
  void Update() override {
    // Frames without both fingers are skipped, so `last` keeps the final positions after the
    // fingers are lifted.
    if (Input::touchCount() != 2) return;
    for (int i = 0; i < 2; ++i) last[i] = Input::GetTouch(i).position;
    if (Input::GetTouch(0).phase == TouchPhase::Moved && Input::GetTouch(1).phase == TouchPhase::Moved) ++bothMoved;
  }
};

TEST_F(PlayerScenario, PinchMovesTwoFingersApartAndLiftsThem) {
  hooks = museum::MakeHooks();
  auto* watch = GameObject::Create("Watch")->AddComponent<PinchWatch>();
  ASSERT_EQ(Run("pinch 800 500 1100 500 -200 0 200 10 0.25\nframes 2\n"), 0) << out.str();
  EXPECT_GE(watch->bothMoved, 10);
  // The first finger goes from 800 by -200 to 600; the second goes from (1100, 500) by (200, 10)
  // to (1300, 510).
  EXPECT_EQ(watch->last[0], Vector2(600, 500));
  EXPECT_EQ(watch->last[1], Vector2(1300, 510));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Run("pinch 1 2 3\n"), 1);
  EXPECT_NE(out.str().find("usage: pinch"), std::string::npos) << out.str();
}

}  // namespace
