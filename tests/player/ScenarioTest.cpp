#include <gtest/gtest.h>

#include <sstream>

#include "engine/Engine.h"
#include "engine/input/Input.h"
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
    ScenarioRunner runner(player, hooks, 60, out);
    return runner.RunStream(in);
  }
  Player player;
  museum::Hooks hooks;
  std::ostringstream out;
};

struct Ticker : Behaviour {
  int n = 0;
  void Update() override {
    ++n;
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
  EXPECT_EQ(Run("expect-log \"tick 4\" 2\n"), 0) << out.str();
}

TEST_F(PlayerScenario, FocusAndPauseReachTheNativeRelaysAsApplicationEvents) {
  NativeRuntimeHelper::Init();
  player.Step(1.0f / 60.0f);
  std::vector<std::string> calls;
  NativeRuntimeHelper::AddFocusCallback({nullptr, "focus"}, [&](bool f) { calls.push_back(f ? "focus" : "blur"); });
  NativeRuntimeHelper::AddPauseCallback({nullptr, "pause"}, [&](bool p) { calls.push_back(p ? "pause" : "resume"); });
  // The host app goes to the background and comes back.
  EXPECT_EQ(Run("focus off\npause on\npause off\nfocus on\n"), 0) << out.str();
  EXPECT_EQ(calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  EXPECT_EQ(Run("focus maybe\n"), 1);
  EXPECT_NE(out.str().find("usage: focus on|off"), std::string::npos) << out.str();
}

TEST_F(PlayerScenario, WaitAndFramesAdvanceGameTime) {
  EXPECT_EQ(Run("wait 0.5\nframes 30\n"), 0) << out.str();
  EXPECT_EQ(Time::frameCount(), 60);
  EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4);
}

TEST_F(PlayerScenario, ActiveStateAndSceneExpectations) {
  auto* root = GameObject::Create("Canvas");
  auto* pop = GameObject::Create("pop", root->transform());
  pop->SetActive(false);
  EXPECT_EQ(Run("expect-inactive Canvas/pop\nexpect-active Canvas\nexpect-scene Untitled\n"), 0) << out.str();
  EXPECT_EQ(Run("expect-active Canvas/pop\n"), 1);
  EXPECT_NE(out.str().find("'Canvas/pop' in scene 'Untitled' is inactive (its own flag is off)"), std::string::npos)
      << out.str();
  EXPECT_EQ(Run("expect-active Canvas/nothing\n"), 1);
  EXPECT_NE(out.str().find("no object at path 'Canvas/nothing'"), std::string::npos);
}

TEST_F(PlayerScenario, BadLinesFailWithTheirLineAndQuitStops) {
  struct Case {
    const char* script;
    int code;
    const char* message;
  } cases[] = {
      {"wait\n", 1, "usage: wait SECONDS"},
      {"frames 1.5\n", 1, "usage: frames N"},
      {"dance\n", 1, "unknown command 'dance'"},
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
  EXPECT_EQ(Run("host OpenAr flowerclock\n"), 1);
  EXPECT_NE(out.str().find("host: not available yet"), std::string::npos);
}

TEST_F(PlayerScenario, TreeListsScenesObjectsAndComponents) {
  auto* root = GameObject::Create("Root");
  GameObject::Create("Child", root->transform())->SetActive(false);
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
  EXPECT_GE(watch->moved, 10);
  EXPECT_GT(watch->mouseX, 0);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Run("swipe Nowhere 1 1\n"), 1);
  EXPECT_NE(out.str().find("no object at path 'Nowhere'"), std::string::npos) << out.str();
}

}  // namespace
