// The on-screen joystick: the knob's clamp to the radius with the unclamped auxiliary position, the 25-unit
// dead zone, the strength, the keyboard axes, and a radius of 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "toolkit/input/JoystickController.h"

using namespace engine;

namespace {

class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    auto* pad = GameObject::CreateUI("Pad", canvas->transform());
    pad->rectTransform()->setSizeDelta({300, 300});
    pad->AddComponent<Image>();
    auto* knobGo = GameObject::CreateUI("Knob", pad->transform());
    knobGo->rectTransform()->setSizeDelta({60, 60});
    knobGo->transform()->setLocalPosition(kRest);
    knob = knobGo->rectTransform();
    stick = pad->AddComponent<JoystickController>();
    stick->Joystick = knob;
    auto record = [this](JoystickController::MoveAction& a, const char* name) {
      a.AddListener([this, name](Vector3 r, Vector3 k, float s) {
        moves.push_back(name);
        strengths.push_back(s);
        EXPECT_EQ(r, kRest);
        EXPECT_EQ(k, knob->localPosition());
      });
    };
    record(stick->LeftMoveEvent, "left");
    record(stick->RightMoveEvent, "right");
    record(stick->UpMoveEvent, "up");
    record(stick->DownMoveEvent, "down");
    Frame();  // the first frame fixes the rest
  }

  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }
  void Clear() {
    moves.clear();
    strengths.clear();
  }
  // A pointer drag from (500, 500) by `by` screen pixels, held there.
  void DragBy(Vector2 by) {
    PointerEventData e;
    e.position = {500, 500};
    stick->OnBeginDrag(e);
    e.position += by;
    stick->OnDrag(e);
  }
  void DragTo(Vector2 by) {
    PointerEventData e;
    e.position = Vector2(500, 500) + by;
    stick->OnDrag(e);
  }
  void EndDrag() {
    PointerEventData e;
    stick->OnEndDrag(e);
  }
  Vector3 Off() const { return knob->localPosition() - kRest; }

  static constexpr Vector3 kRest{100, 100, 0};
  Player player;
  RectTransform* knob = nullptr;
  JoystickController* stick = nullptr;
  std::vector<std::string> moves;
  std::vector<float> strengths;
};

TEST_F(JoystickTest, DeadZoneDirectionsAndStrength) {
  struct Case {
    Vector2 drag;
    float radius;
    Vector3 knobOff;
    std::vector<std::string> each;  // actions raised in one frame, in order
    float strength;
  };
  const Case cases[] = {
      {{80, 0}, 50, {50, 0, 0}, {"right"}, 1.0f},                   // clamped to the radius
      {{20, 0}, 50, {20, 0, 0}, {}, 0.4f},                          // inside the dead zone
      {{24, 0}, 50, {24, 0, 0}, {}, 0.48f},
      {{-30, 0}, 50, {-30, 0, 0}, {"left"}, 0.6f},
      {{0, 30}, 50, {0, 30, 0}, {"up"}, 0.6f},
      {{0, -40}, 50, {0, -40, 0}, {"down"}, 0.8f},
      {{30, 30}, 50, {30, 30, 0}, {"right", "up"}, std::sqrt(1800.0f) / 50},
      {{-60, -60}, 50, {-50 / std::sqrt(2.0f), -50 / std::sqrt(2.0f), 0}, {"left", "down"}, 1.0f},
      {{30, 0}, 100, {30, 0, 0}, {"right"}, 0.3f},                  // the 25 does not scale with the radius
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drag.x << "," << c.drag.y << " r" << c.radius);
    stick->radius = c.radius;
    DragBy(c.drag);
    EXPECT_NEAR(Off().x, c.knobOff.x, 1e-3f);
    EXPECT_NEAR(Off().y, c.knobOff.y, 1e-3f);
    Clear();
    Frame(3);  // every frame while the knob is off
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), c.each.begin(), c.each.end());
    EXPECT_EQ(moves, expected);
    for (float s : strengths) EXPECT_NEAR(s, c.strength, 1e-4f);
    EXPECT_NEAR(stick->potencyDimension, c.strength, 1e-4f);
    EndDrag();
    EXPECT_EQ(Off(), Vector3(0));
    Clear();
    Frame();
    EXPECT_TRUE(moves.empty());
  }
}

TEST_F(JoystickTest, TheAuxiliaryObjectKeepsTheUnclampedPosition) {
  auto* aux = knob->parent()->Find("AuxiliaryObject");
  ASSERT_NE(aux, nullptr);
  EXPECT_EQ(aux->localPosition(), kRest);
  DragBy({90, 0});
  EXPECT_NEAR(Off().x, 50, 1e-4f);
  EXPECT_NEAR(aux->localPosition().x - kRest.x, 90, 1e-4f);
  DragTo({60, 0});  // back toward the rest, still outside: the knob stays on the edge
  EXPECT_NEAR(Off().x, 50, 1e-4f);
  DragTo({40, 0});
  EXPECT_NEAR(Off().x, 40, 1e-4f);
  EndDrag();
  EXPECT_EQ(aux->localPosition(), kRest);
}

TEST_F(JoystickTest, KeyboardAxesMoveTheKnobAndLettingGoBringsItBack) {
  InputInjector::KeyDown("right");
  InputInjector::KeyDown("up");
  Frame(60);
  EXPECT_TRUE(stick->IsAxis);
  // The target stays within the square around the rest; the knob within the circle.
  EXPECT_NEAR(Off().x, 50 / std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(Off().y, 50 / std::sqrt(2.0f), 1e-3f);
  Clear();
  Frame();
  EXPECT_EQ(moves, (std::vector<std::string>{"right", "up"}));
  EXPECT_NEAR(strengths.front(), 1.0f, 1e-4f);
  InputInjector::KeyUp("right");
  InputInjector::KeyUp("up");
  Frame(30);  // the axes fall back to 0 within a third of a second
  EXPECT_FALSE(stick->IsAxis);
  EXPECT_EQ(Off(), Vector3(0));
  Clear();
  Frame();
  EXPECT_TRUE(moves.empty());

  // After a pointer drag, the keys start from the rest again, not from where the finger was.
  DragBy({-200, 300});
  EndDrag();
  InputInjector::KeyDown("left");
  Frame(5);
  InputInjector::KeyUp("left");
  EXPECT_LT(Off().x, 0);
  EXPECT_NEAR(Off().y, 0, 1e-4f);
}

TEST_F(JoystickTest, ARadiusOfZeroKeepsTheKnobAtRestWithOneWarning) {
  stick->radius = 0;
  DragBy({80, 10});
  Frame(5);
  InputInjector::KeyDown("right");
  Frame(5);
  EXPECT_EQ(Off(), Vector3(0));
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(stick->potencyDimension, 0);
  EXPECT_EQ(Debug::CountOf("radius 0", LogLevel::Warning), 1u);
  EXPECT_EQ(Debug::CountOf("", LogLevel::Error), 0u);
}

TEST(JoystickWithoutKnob, WarnsAndDoesNothing) {
  Player player;
  auto* stick = GameObject::CreateUI("Pad")->AddComponent<JoystickController>();
  int raised = 0;
  stick->RightMoveEvent.AddListener([&](Vector3, Vector3, float) { ++raised; });
  player.StepFrames(3);
  PointerEventData e;
  stick->OnDrag(e);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(Debug::CountOf("no Joystick knob", LogLevel::Warning), 1u);
}

}  // namespace
