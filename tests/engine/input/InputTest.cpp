// Injected input as the content reads it, frame by frame.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

using namespace engine;

namespace {

// Injected events are queued and take effect in a later frame, so tests inject first, step with
// Frame and then read Input.
class InputTest : public ::testing::Test {
 protected:
  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }
  Player player;
};

TEST_F(InputTest, MouseDownAndUpLastExactlyOneFrame) {
  InputInjector::PointerDown(100, 200);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));  // takes effect at the next input step
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  InputInjector::PointerUp(110, 200);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // 110 - 100 = 10 px gives 1.0, so the mouse axis counts a tenth per pixel.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);  // 10 px this frame
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  // A button number that never had any input reads as not pressed.
  EXPECT_FALSE(Input::GetMouseButton(7));
}

// If both events landed in one frame, content that polls once a frame could miss the press. The
// release is therefore held back to the next frame, for keys as well as for buttons.
TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenOverTwoFrames) {
  InputInjector::PointerDown(5, 5);
  InputInjector::PointerUp(5, 5);
  // Pressed as \"Space\" and released as \"space\" on purpose: key names match regardless of case.
  InputInjector::KeyDown("Space");
  InputInjector::KeyUp("space");
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_TRUE(Input::GetKey("SPACE"));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKeyUp("space"));
  EXPECT_FALSE(Input::GetKey("space"));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp("space"));
  EXPECT_FALSE(Input::anyKey());
}

// A finger also plays the part of mouse button 0. An ended touch stays listed for one frame so its
// last phase can be read, and is gone in the next.
TEST_F(InputTest, TouchGoesThroughItsPhasesAndDrivesTheMouse) {
  InputInjector::TouchBegin(4, 100, 100);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The id given at TouchBegin is kept; the argument of GetTouch is a position in the list and not
  // that id.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::mousePresent());  // only simulated
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  InputInjector::TouchMove(4, 120, 90);
  // Two moves in one frame merge into one: from (100, 100) to (130, 80) the delta is (30, -20).
  InputInjector::TouchMove(4, 130, 80);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -20));
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 80));
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 80, 0));
  InputInjector::TouchEnd(4);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // No touches are left, so index 0 is out of range. This logs an error and does not throw.
  Input::GetTouch(0);
  EXPECT_TRUE(Debug::Contains("index out of bounds"));
}

TEST_F(InputTest, QuickTapAndSecondFingerKeepTheirOwnPhases) {
  InputInjector::TouchBegin(0, 10, 10);
  InputInjector::TouchEnd(0);  // began this frame: the end is seen next frame
  InputInjector::TouchBegin(1, 50, 50);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  InputInjector::TouchCancel(1);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // With finger 0 gone, finger 1 moves up to index 0. Code that follows a finger over several
  // frames has to go by fingerId.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  // Finger 9 never began, so its move is reported and adds no touch.
  InputInjector::TouchMove(9, 1, 1);
  Frame();
  EXPECT_TRUE(Debug::Contains("Touch 9 moved but is not down"));
}

TEST_F(InputTest, SmoothedAxesRampAndSnapOnReversal) {
  InputInjector::KeyDown("right");
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.05f, 1e-5f);  // 3 per second for 1/60 s
  // 19 more frames make 20 in all, and 20 x 0.05 reaches the full 1.0.
  Frame(19);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-5f);
  InputInjector::KeyUp("right");
  // \"right\" and \"a\" feed opposite ends of the same axis, so this is a direct reversal. Without
  // the snap to zero the axis would read 0.95 here and take many frames to change sign.
  InputInjector::KeyDown("a");
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-5f);  // snapped to 0 first
  InputInjector::KeyUp("a");
  InputInjector::KeyDown("w");
  Frame(2);
  // With no key held the value returns to zero and stops there; the second frame must not carry it
  // past.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0);
  // Two reads of the unknown axis give one message, so content polling it every frame does not
  // flood the log.
  EXPECT_EQ(Debug::CountOf("Input Axis Nope is not setup."), 1u);
}

TEST_F(InputTest, ScrollWheelCountsForOneFrame) {
  InputInjector::Scroll(2);
  Frame();
  // The axis gives a tenth per scroll step, 2 x 0.1, while mouseScrollDelta keeps the raw 2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
}

// GUI events keep each drag step, where a touch would merge them into one move per frame. Their y
// axis runs down from the top edge, so y = 1000 becomes 1080 - 1000 = 80.
TEST_F(InputTest, GuiEventsStreamDownDragsAndUpInGuiCoordinates) {
  InputInjector::PointerMove(10, 1000);  // not held: no GUI event
  InputInjector::PointerDown(10, 1000);
  InputInjector::PointerMove(20, 990);
  InputInjector::PointerMove(40, 970);
  Frame();
  const auto& ev = Input::GuiEvents();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].type, GuiEventType::MouseDown);
  EXPECT_EQ(ev[0].mousePosition, Vector2(10, 80));  // y from the top of a 1080 px screen
  EXPECT_EQ(ev[1].type, GuiEventType::MouseDrag);
  // Measured in GUI coordinates: from (10, 80) to (20, 90). The pointer's y fell by 10, which
  // counts as +10 here.
  EXPECT_EQ(ev[1].delta, Vector2(10, 10));
  EXPECT_EQ(ev[2].mousePosition, Vector2(40, 110));
  InputInjector::PointerUp(40, 970);
  Frame();
  // Fetched again after the new frame, since each frame has its own list of events.
  ASSERT_EQ(Input::GuiEvents().size(), 1u);
  EXPECT_EQ(Input::GuiEvents()[0].type, GuiEventType::MouseUp);
  Frame();
  EXPECT_TRUE(Input::GuiEvents().empty());
}

TEST_F(InputTest, GyroscopeReadsOnlyWhileEnabled) {
  InputInjector::SetGravity({0.5f, -0.5f, -0.7f});
  InputInjector::SetRotationRate({1, 2, 3});
  InputInjector::SetAcceleration({0, -1, 0});
  // The values set above are held back while the gyroscope is off: gravity reads zero and attitude
  // the identity, whose w comes first.
  EXPECT_EQ(Input::gyro().gravity(), Vector3(0));
  EXPECT_EQ(Input::gyro().attitude(), Quaternion(1, 0, 0, 0));
  Input::gyro().setEnabled(true);
  // Enabling is enough to see the values injected earlier; no frame has to pass.
  EXPECT_EQ(Input::gyro().gravity(), Vector3(0.5f, -0.5f, -0.7f));
  EXPECT_EQ(Input::gyro().rotationRate(), Vector3(1, 2, 3));
  EXPECT_EQ(Input::acceleration(), Vector3(0, -1, 0));
  InputInjector::SetGyroAttitude(QuaternionEuler({0, 90, 0}));
  EXPECT_NEAR(EulerAngles(Input::gyro().attitude()).y, 90, 1e-3f);
}

// Held buttons and keys get a normal up frame, but the touch ends as Canceled, so content can tell
// it from a finger that was lifted.
TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  InputInjector::PointerDown(1, 1);
  InputInjector::KeyDown("escape");
  InputInjector::TouchBegin(2, 3, 3);
  Frame();
  InputInjector::ReleaseAll();
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyUp("escape"));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_FALSE(Input::anyKey());
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ScreenSafeAreaChangesAreAnnounced) {
  // Collects the announced areas in order, which checks both that changes are reported and that
  // repeats are not.
  std::vector<Rect> seen;
  Screen::safeAreaChanged().AddListener([&](Rect r) { seen.push_back(r); });
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));
  Screen::SetSafeArea({80, 0, 1760, 1080});
  Screen::SetSafeArea({80, 0, 1760, 1080});  // unchanged: no notice
  // Turning the screen swaps its sides and carries the 80 px margin along: {80, 0, 1760, 1080}
  // becomes {0, 80, 1080, 1760}, which is announced as a change.
  Screen::setOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  Screen::ResetSafeArea();
  // A zero width is refused with a message. Nothing more is announced, so the list below ends with
  // the full portrait area from the reset.
  Screen::SetSize(0, 100);
  EXPECT_TRUE(Debug::Contains("Screen size 0x100 is not valid"));
  EXPECT_EQ(seen, (std::vector<Rect>{{80, 0, 1760, 1080}, {0, 80, 1080, 1760}, {0, 0, 1080, 1920}}));
}

}  // namespace
