#pragma once
// Device input as the content reads it: mouse, touches, keys, axes, gyroscope, accelerometer and the
// immediate-mode GUI event stream. Nothing comes from real hardware: tests and the player inject input
// through InputInjector, and the input system resolves it once per frame, first in FramePhase::Input
// (before the event system), so that every "Down"/"Up" state is true for exactly one frame.
//
// Timing rules:
//  - Injected events take effect at the next frame's input step, in the order injected.
//  - A release injected in the same frame as its press (mouse button, key, touch end) is held back one
//    frame, so a press is always seen held for at least one frame.
//  - While touches are simulated as the mouse (the default), the first finger also drives mouse button 0
//    and the mouse position; the mouse then counts as "not present" unless mouse input was injected too.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 rawPosition{0, 0};     // where the touch began
  Vector2 deltaPosition{0, 0};   // movement since the last frame
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

// One event of the immediate-mode GUI stream. Positions are GUI coordinates: pixels from the top-left
// corner, y growing downward.
enum class GuiEventType { MouseDown, MouseDrag, MouseUp };
struct GuiEvent {
  GuiEventType type = GuiEventType::MouseDown;
  Vector2 mousePosition{0, 0};
  Vector2 delta{0, 0};  // GUI coordinates (y down)
  int button = 0;
  int clickCount = 1;
};

// Gyroscope readings (device coordinates). While disabled it reads identity and zeros.
struct Gyroscope {
  bool enabled() const;
  void setEnabled(bool e);
  Quaternion attitude() const;
  Vector3 gravity() const;
  Vector3 rotationRate() const;
  Vector3 rotationRateUnbiased() const;
  Vector3 userAcceleration() const;
  float updateInterval() const;
  void setUpdateInterval(float s);
};

class Input {
 public:
  // Mouse buttons 0 (left), 1 (right), 2 (middle).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels from the bottom-left corner, z = 0.
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool mousePresent();

  static int touchCount();
  // A copy of touch i; an out-of-range index logs an error and yields a default touch.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool touchSupported() { return true; }
  static bool simulateMouseWithTouches();
  static void setSimulateMouseWithTouches(bool on);

  // Keys by lower-case name (see KeyNames()), matched case-insensitively; any name can be injected.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();
  static bool anyKeyDown();
  // The names of the device's keys: "a" ... "z", "0" ... "9", "[0]" ... "[9]" and the other keypad keys,
  // "space", "escape" (the Android back key), "return", "enter", "tab", "backspace", "delete", "insert",
  // "home", "end", "page up", "page down", the arrows "left" "right" "up" "down", "left/right shift",
  // "left/right ctrl", "left/right alt", "menu", "f1" ... "f15".
  static const std::vector<std::string>& KeyNames();
  static bool IsKnownKey(std::string_view name);

  // Axes: "Horizontal" (left/right arrows, a/d) and "Vertical" (down/up arrows, s/w) are smoothed:
  // they move toward the pressed direction at 3 units per second (unscaled time), fall back to 0 at
  // 3 per second, and snap to 0 first when the direction reverses. GetAxisRaw gives -1, 0 or 1.
  // "Mouse X"/"Mouse Y": this frame's mouse movement in pixels x 0.1 (same raw and smoothed).
  // "Mouse ScrollWheel": this frame's scroll in notches x 0.1. Unknown names log an error once and read 0.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static void ResetInputAxes();

  static Gyroscope& gyro();
  // Accelerometer in g; a device lying face up reads (0, 0, -1).
  static Vector3 acceleration();

  // This frame's immediate-mode GUI events, in order (several per frame are possible).
  static const std::vector<GuiEvent>& GuiEvents();

  // Registers the input step with the current player (done on first use; the event system calls it).
  static void EnsureSystem();
};

// Feeds the input system. Positions are screen pixels from the bottom-left corner.
class InputInjector {
 public:
  static void PointerDown(float x, float y, int button = 0);
  static void PointerMove(float x, float y);
  static void PointerUp(float x, float y, int button = 0);
  static void PointerUp(int button = 0);  // at the current position

  static void TouchBegin(int fingerId, float x, float y);
  static void TouchMove(int fingerId, float x, float y);
  static void TouchEnd(int fingerId);
  static void TouchCancel(int fingerId);

  static void KeyDown(std::string_view name);
  static void KeyUp(std::string_view name);
  // Scroll-wheel notches (positive: away from the user).
  static void Scroll(float dy, float dx = 0);

  // Level readings take effect at once.
  static void SetGyroAttitude(const Quaternion& q);
  static void SetGravity(const Vector3& g);
  static void SetRotationRate(const Vector3& rate);
  static void SetRotationRateUnbiased(const Vector3& rate);
  static void SetUserAcceleration(const Vector3& a);
  static void SetAcceleration(const Vector3& a);

  // Releases every held button, key and touch at the next input step.
  static void ReleaseAll();
};

}  // namespace engine
