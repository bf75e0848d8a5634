// Mouse-drag swipes from the immediate-mode GUI stream (GestureRecognition) and touch directions and
// pinches (Control.GestureControl), from injected input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "toolkit/input/GestureControl.h"
#include "toolkit/input/GestureRecognition.h"

using namespace engine;

namespace {

constexpr float kDt = 0.05f;

TEST(GestureRecognitionTest, ADirectionSeenAtTwoChecksInARowRaisesItsEventUntilTheRelease) {
  struct Case {
    Vector2 step;  // screen pixels per frame (y up)
    const char* event;
    const char* line;
  };
  // A move to the left raises the "right" event and one to the right the "left" event.
  const Case cases[] = {
      {{-30, 0}, "R", "right"},
      {{30, 0}, "L", "left"},
      {{0, 30}, "U", "up"},
      {{0, -30}, "D", "Down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Player player;
    auto* g = GameObject::Create("Gesture")->AddComponent<GestureRecognition>();
    std::string raised;
    g->RightQuarnEvent.AddListener([&] { raised += "R"; });
    g->LeftQuarnEvent.AddListener([&] { raised += "L"; });
    g->UpQuarnEvent.AddListener([&] { raised += "U"; });
    g->DownQuarnEvent.AddListener([&] { raised += "D"; });
    Vector2 p(960, 540);
    InputInjector::PointerDown(p.x, p.y);
    player.Step(kDt);
    std::vector<std::string> perFrame;
    for (int i = 0; i < 8; ++i) {
      p += c.step;
      InputInjector::PointerMove(p.x, p.y);
      player.Step(kDt);
      perFrame.push_back(raised);
      raised.clear();
    }
    // Drag events 1-3: the timer passes 0.1 s at the third, 90 px from the start: first sighting, start
    // and timer renewed. Events 4-6 repeat it: raised at the sixth, and at every drag event after it.
    const std::string e = c.event;
    EXPECT_EQ(perFrame, (std::vector<std::string>{"", "", "", "", "", e, e, e}));
    EXPECT_EQ(Debug::CountOf(c.line), 3u);
    InputInjector::PointerUp();
    player.Step(kDt);
    EXPECT_EQ(g->current(), GestureRecognition::slideVector::nullVector);
  }
}

TEST(GestureRecognitionTest, ShortMovesRaiseNothing) {
  Player player;
  auto* g = GameObject::Create("Gesture")->AddComponent<GestureRecognition>();
  int raised = 0;
  for (auto* ev : {&g->RightQuarnEvent, &g->LeftQuarnEvent, &g->UpQuarnEvent, &g->DownQuarnEvent})
    ev->AddListener([&] { ++raised; });
  Vector2 p(960, 540);
  InputInjector::PointerDown(p.x, p.y);
  player.Step(kDt);
  for (int i = 0; i < 20; ++i) {
    p += Vector2(i % 2 ? 20 : -20, 5);  // back and forth, never 80 px from the start at a check
    InputInjector::PointerMove(p.x, p.y);
    player.Step(kDt);
  }
  EXPECT_EQ(raised, 0);
}

class GestureControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = GameObject::Create("Gesture")->AddComponent<Control::GestureControl>();
    auto add = [this](UnityEvent& ev, const char* name) { ev.AddListener([this, name] { raised += name; }); };
    add(g->LeftMoveEvent, "L");
    add(g->RightMoveEvent, "R");
    add(g->UpMoveEvent, "U");
    add(g->DownMoveEvent, "D");
    add(g->AmplificationEvent, "+");
    add(g->ContractionEvent, "-");
  }
  std::string Frame() {
    raised.clear();
    player.Step(kDt);
    return raised;
  }
  Player player;
  Control::GestureControl* g = nullptr;
  std::string raised;
};

TEST_F(GestureControlTest, OneFingerMovesRaiseTheirDirectionsEachFrame) {
  InputInjector::TouchBegin(0, 500, 500);
  EXPECT_EQ(Frame(), "");
  InputInjector::TouchMove(0, 510, 500);
  EXPECT_EQ(Frame(), "R");
  InputInjector::TouchMove(0, 505, 490);
  EXPECT_EQ(Frame(), "LD");
  InputInjector::TouchMove(0, 505.3f, 500);  // under half a pixel along x
  EXPECT_EQ(Frame(), "U");
  EXPECT_EQ(Frame(), "");  // held still
}

TEST_F(GestureControlTest, TwoFingersPinchAgainstThePreviousPinchStep) {
  InputInjector::TouchBegin(0, 400, 500);
  InputInjector::TouchBegin(1, 600, 500);
  EXPECT_EQ(Frame(), "");
  InputInjector::TouchMove(0, 380, 500);
  InputInjector::TouchMove(1, 620, 500);
  EXPECT_EQ(Frame(), "+");  // against the zero pair
  InputInjector::TouchMove(0, 390, 500);
  EXPECT_EQ(Frame(), "-");
  InputInjector::TouchEnd(0);
  InputInjector::TouchEnd(1);
  Frame();
  Frame();
  // A new pinch, 100 px apart, compares with the end of the previous one (230 px): a contraction.
  InputInjector::TouchBegin(0, 450, 500);
  InputInjector::TouchBegin(1, 550, 500);
  Frame();
  InputInjector::TouchMove(1, 560, 500);
  EXPECT_EQ(Frame(), "-");
  InputInjector::TouchMove(1, 580, 500);
  EXPECT_EQ(Frame(), "+");
}

}  // namespace
