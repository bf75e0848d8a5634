// A scene of the input components built with the scene kit: an on-screen joystick whose actions steer a
// ship label, and a card with the touch recogniser whose gestures are written to a label. The visitor's
// pointer goes through the event system.
#include <string>

#include "tests/toolkit/KitScene.h"
#include "toolkit/input/JoystickController.h"
#include "toolkit/input/TouchClick.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

// What the scene's own controller would do: the ship moves with the joystick, the card reports gestures.
class InputCheck : public Behaviour {
 public:
  Handle<JoystickController> stick;
  Handle<Text> ship, gesture;
  int right = 0, left = 0;
  float lastStrength = 0;
  void Start() override {
    stick->RightMoveEvent.AddListener(this, [this](Vector3, Vector3, float s) { ++right, lastStrength = s; });
    stick->LeftMoveEvent.AddListener(this, [this](Vector3, Vector3, float s) { ++left, lastStrength = s; });
  }
  std::string TypeName() const override { return "InputCheck"; }
};

void RegisterInputScene() {
  SceneManager::RegisterScene("InputCheck", [](Scene) {
    scenekit::MakeCamera("Main Camera", {0, 0, -10});
    auto* canvas = scenekit::MakeCanvas("Canvas");
    auto* root = canvas->transform();
    auto* check = canvas->gameObject()->AddComponent<InputCheck>();
    check->stick = scenekit::Joystick("Stick", root, {-600, -250}, 300, 50);
    check->gesture = scenekit::Label("Gesture", root, {300, 300}, {400, 80}, "");
    auto* card = scenekit::Picture("Card", root, {300, 0}, {240, 240}, {0.9f, 0.8f, 0.5f, 1});
    auto* touch = card->gameObject()->AddComponent<TouchClick>();
    touch->supportActionType = TouchClick::SwapLeft | TouchClick::SwapRight;
    Handle<Text> label = check->gesture.get();
    auto say = [label](const char* what) {
      return [label, what] {
        if (Text* t = label.get()) t->setText(what);
      };
    };
    touch->onClick.AddPersistentListener(say("click"));
    touch->onLongPress.AddPersistentListener(say("long press"));
    touch->onSwapLeft.AddPersistentListener(say("swipe left"));
    touch->onSwapRight.AddPersistentListener(say("swipe right"));
  });
}

class InputSceneTest : public kittest::KitSceneTest {
 protected:
  void SetUp() override {
    RegisterInputScene();
    Load("InputCheck");
  }
  std::string Said() { return Find("Canvas/Gesture")->GetComponent<Text>()->text(); }
};

TEST_F(InputSceneTest, TheCardRecognisesATapALongPressAndASwipe) {
  const Vector2 card = At("Canvas/Card");
  Tap(card, 3);
  EXPECT_EQ(Said(), "");  // the click waits out the double-click window
  Seconds(0.3f);
  EXPECT_EQ(Said(), "click");
  Tap(card, 54);  // held 0.9 s
  EXPECT_EQ(Said(), "long press");
  Drag(card, {-200, 0}, 6);  // 0.1 s
  EXPECT_EQ(Said(), "swipe left");
  Seconds(0.5f);
  EXPECT_EQ(Said(), "swipe left");  // a swipe is no click
}

TEST_F(InputSceneTest, TheJoystickReportsItsDirectionWhileHeldAndRestsWhenLetGo) {
  auto* check = Find("Canvas")->GetComponent<InputCheck>();
  auto* knob = Find("Canvas/Stick/Joystick")->transform();
  const Vector3 rest = knob->localPosition();
  const Vector2 pad = At("Canvas/Stick");
  Drag(pad, {120, 0}, 6, 30);  // the drag begins past 10 px, so the knob ends 100 off: clamped to 50
  EXPECT_GT(check->right, 25);
  EXPECT_EQ(check->left, 0);
  EXPECT_NEAR(check->lastStrength, 1, 1e-4f);
  EXPECT_EQ(knob->localPosition(), rest);  // let go
  const int before = check->right;
  Frame(10);
  EXPECT_EQ(check->right, before);
}

}  // namespace
