/*
 * Turns injected input events into per-frame state that content can query. InputInjector's event
 * calls queue Pending records through Push; once per frame Resolve clears the one-frame flags,
 * runs the queue through Apply, then updates the mouse delta and the smoothed axes. Apply may hold
 * an event back, and held-back events start the next frame's queue. Sensor setters skip the queue
 * and write straight to the shared State, which the Input and Gyroscope getters read. EnsureSystem
 * registers the step on first use, and the State is wiped when the player shuts down.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"

namespace engine {

namespace detail {
void EnsureEventSystem();  // engine/ui: pointer events run right after the input step
}

namespace {

enum class Kind { MouseDown, MouseMove, MouseUp, TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp, Scroll, ReleaseAll };

// The injector fills this by position in braces, so the order of the fields matters. pos is a
// screen position, except for Scroll, where it carries the scroll amount.
struct Pending {
  Kind kind;
  int id = 0;  // button or finger
  Vector2 pos{0, 0};
  // For MouseUp, false means the button goes up at the current mouse position.
  bool hasPos = false;
  std::string key;
};

struct State {
  std::vector<Pending> queue;
  // Mouse.
  bool held[3] = {false, false, false};
  bool down[3] = {false, false, false};
  bool up[3] = {false, false, false};
  Vector2 mousePos{0, 0};
  Vector2 mouseDelta{0, 0};
  Vector2 scroll{0, 0};
  bool mousePresent = false;
  double lastDownTime = -1;
  // No button has index -1, so the first press cannot count as a second click.
  int lastDownButton = -1;
  int clickCount = 1;
  // Keys.
  std::set<std::string, std::less<>> keysHeld, keysDown, keysUp;
  // Touches.
  std::vector<Touch> touches;
  bool simulateMouse = true;
  // The finger that drives mouse button 0, or -1 for none; while it is set, further fingers leave
  // the mouse alone.
  int primaryFinger = -1;
  // Axes.
  float horizontal = 0, vertical = 0;
  // Names already reported, so a bad name read every frame logs one error per player.
  std::set<std::string, std::less<>> unknownAxes;
  // Sensors.
  bool gyroEnabled = false;
  Quaternion attitude{1, 0, 0, 0};
  Vector3 gravity{0, 0, -1};
  Vector3 rotationRate{0, 0, 0};
  Vector3 rotationRateUnbiased{0, 0, 0};
  Vector3 userAcceleration{0, 0, 0};
  float gyroInterval = 1.0f / 60.0f;
  Vector3 acceleration{0, 0, -1};
  std::vector<GuiEvent> gui;
};

State& S() {
  static State s;
  return s;
}

// The player that has the input step; cleared at its shutdown so that a later player, even at the
// same address, registers anew.
Player* g_registered = nullptr;

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, so the char is made unsigned first.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// With no current player the event still queues and waits until a step is registered.
void Push(Pending p) {
  Input::EnsureSystem();
  S().queue.push_back(std::move(p));
}

// Moves the origin from bottom-left to top-left: on a screen 1080 high, y = 100 becomes 980.
Vector2 ToGui(Vector2 screen) { return {screen.x, float(Screen::height()) - screen.y}; }

// --- resolution of one frame ---

struct Frame {
  // Once a mouse release has been held back, later mouse presses, moves and releases are held back
  // too, so they cannot overtake it.
  bool mouseBlocked = false;
  bool allBlocked = false;
  std::set<std::string, std::less<>> keysBlocked;
  std::set<int> fingersBlocked;
  std::vector<Pending> deferred;
};

// An unchanged position sends nothing. Otherwise at most one drag goes out, for the
// lowest-numbered held button, with the delta's y negated to match GUI coordinates.
void MoveMouse(Vector2 pos) {
  auto& s = S();
  Vector2 d = pos - s.mousePos;
  if (d == Vector2(0, 0)) return;
  s.mousePos = pos;
  for (int b = 0; b < 3; ++b)
    if (s.held[b]) {
      s.gui.push_back(GuiEvent{GuiEventType::MouseDrag, ToGui(pos), Vector2(d.x, -d.y), b, s.clickCount});
      break;
    }
}

// Moves first, so a drag by another held button is reported before this press. Pressing a button
// that is already held only moves the mouse.
void MousePress(int b, Vector2 pos) {
  auto& s = S();
  MoveMouse(pos);
  if (s.held[b]) return;
  s.held[b] = s.down[b] = true;
  double now = Time::unscaledTime();
  // Presses of the same button less than 0.3 apart keep counting: at 1.0, 1.2 and 1.4 they give 1,
  // 2 and 3, and one at 1.8 starts again at 1.
  s.clickCount = (b == s.lastDownButton && now - s.lastDownTime < 0.3) ? s.clickCount + 1 : 1;
  s.lastDownTime = now;
  s.lastDownButton = b;
  s.gui.push_back(GuiEvent{GuiEventType::MouseDown, ToGui(pos), {0, 0}, b, s.clickCount});
}

// A null pos releases at the current position. A button that is not held sends no MouseUp, though
// a given position still moves the mouse.
void MouseRelease(int b, const Vector2* pos) {
  auto& s = S();
  if (pos) MoveMouse(*pos);
  if (!s.held[b]) return;
  s.held[b] = false;
  s.up[b] = true;
  s.gui.push_back(GuiEvent{GuiEventType::MouseUp, ToGui(s.mousePos), {0, 0}, b, s.clickCount});
}

// The pointer goes stale once s.touches grows or shrinks.
Touch* FindTouch(int finger) {
  for (auto& t : S().touches)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

bool PressedThisFrame() {
  auto& s = S();
  if (s.down[0] || s.down[1] || s.down[2] || !s.keysDown.empty()) return true;
  return std::any_of(s.touches.begin(), s.touches.end(), [](auto& t) { return t.phase == TouchPhase::Began; });
}

// Applies one event, or puts it in f.deferred to wait for the next frame. A release whose press
// happened in this frame waits, and so do later events of the same mouse, finger or key. With key
// events Down, Up, Down in one frame, the first frame reports a press, and the next reports a
// release and a new press together.
void Apply(const Pending& e, Frame& f) {
  auto& s = S();
  if (f.allBlocked) {
    f.deferred.push_back(e);
    return;
  }
  switch (e.kind) {
    case Kind::MouseDown:
      if (f.mouseBlocked) return f.deferred.push_back(e);
      if (e.id < 0 || e.id > 2) return Debug::LogError(fmt::format("Mouse button {} does not exist", e.id));
      s.mousePresent = true;
      MousePress(e.id, e.pos);
      return;
    case Kind::MouseMove:
      if (f.mouseBlocked) return f.deferred.push_back(e);
      s.mousePresent = true;
      MoveMouse(e.pos);
      return;
    case Kind::MouseUp:
      // The range check has to come before s.down is indexed.
      if (e.id < 0 || e.id > 2) return Debug::LogError(fmt::format("Mouse button {} does not exist", e.id));
      if (f.mouseBlocked || s.down[e.id]) {
        f.mouseBlocked = true;
        return f.deferred.push_back(e);
      }
      s.mousePresent = true;
      MouseRelease(e.id, e.hasPos ? &e.pos : nullptr);
      return;
    case Kind::TouchBegin: {
      if (f.fingersBlocked.count(e.id)) return f.deferred.push_back(e);
      Touch* t = FindTouch(e.id);
      // A finger that lifted this frame still has its entry, which must show its end until the
      // next step; the new touch waits until Resolve has erased it. Begin, End, Begin therefore
      // takes three frames: Began, Ended, Began.
      if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) {
        f.fingersBlocked.insert(e.id);
        return f.deferred.push_back(e);
      }
      if (t) {
        Debug::LogWarning(fmt::format("Touch {} began while already down; taken as a move", e.id));
        Pending m = e;
        m.kind = Kind::TouchMove;
        return Apply(m, f);
      }
      Touch nt;
      nt.fingerId = e.id;
      nt.position = nt.rawPosition = e.pos;
      nt.deltaTime = Time::unscaledDeltaTime();
      nt.phase = TouchPhase::Began;
      s.touches.push_back(nt);
      // Only a finger that begins while none is primary takes over the mouse; one already down is
      // not promoted when the primary lifts. mousePresent stays as it was.
      if (s.simulateMouse && s.primaryFinger < 0) {
        s.primaryFinger = e.id;
        MousePress(0, e.pos);
      }
      return;
    }
    case Kind::TouchMove: {
      if (f.fingersBlocked.count(e.id)) return f.deferred.push_back(e);
      Touch* t = FindTouch(e.id);
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
        return Debug::LogWarning(fmt::format("Touch {} moved but is not down", e.id));
      // A touch keeps Began for its whole first frame: a move then shifts position but adds
      // nothing to deltaPosition.
      if (t->phase != TouchPhase::Began) {
        // Moves within a frame add up: x going from 10 to 14 and then 20 gives 4 + 6 = 10.
        t->deltaPosition += e.pos - t->position;
        t->phase = TouchPhase::Moved;
      }
      t->position = e.pos;
      if (s.primaryFinger == e.id) MoveMouse(e.pos);
      return;
    }
    case Kind::TouchEnd:
    case Kind::TouchCancel: {
      if (f.fingersBlocked.count(e.id)) return f.deferred.push_back(e);
      Touch* t = FindTouch(e.id);
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
        return Debug::LogWarning(fmt::format("Touch {} ended but is not down", e.id));
      // Ending the touch now would overwrite Began before content has read it.
      if (t->phase == TouchPhase::Began) {
        f.fingersBlocked.insert(e.id);
        return f.deferred.push_back(e);
      }
      t->phase = e.kind == Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
      if (s.primaryFinger == e.id) {
        s.primaryFinger = -1;
        MouseRelease(0, nullptr);
      }
      return;
    }
    case Kind::KeyDown:
      if (f.keysBlocked.count(e.key)) return f.deferred.push_back(e);
      // insert reports false for a key already held, so repeated downs do not raise keysDown
      // again.
      if (s.keysHeld.insert(e.key).second) s.keysDown.insert(e.key);
      return;
    case Kind::KeyUp:
      if (f.keysBlocked.count(e.key) || s.keysDown.count(e.key)) {
        f.keysBlocked.insert(e.key);
        return f.deferred.push_back(e);
      }
      if (s.keysHeld.erase(e.key)) s.keysUp.insert(e.key);
      return;
    case Kind::Scroll:
      // Scrolls within a frame add up, and a blocked mouse does not hold them back.
      s.scroll += e.pos;
      return;
    case Kind::ReleaseAll:
      // Releasing now would cut short a press made in this frame, so this event and those behind
      // it wait one frame.
      if (PressedThisFrame()) {
        f.allBlocked = true;
        return f.deferred.push_back(e);
      }
      for (int b = 0; b < 3; ++b) MouseRelease(b, nullptr);
      for (auto& k : s.keysHeld) s.keysUp.insert(k);
      s.keysHeld.clear();
      for (auto& t : s.touches) t.phase = TouchPhase::Canceled;
      // The loop above has already released button 0, so the primary finger is dropped without
      // another release.
      s.primaryFinger = -1;
      return;
  }
}

// Returns the target itself once it is within one step, so the value lands exactly and does not
// overshoot.
float MoveToward(float v, float target, float step) {
  if (std::fabs(target - v) <= step) return target;
  return v + (target > v ? step : -step);
}

// With dt = 0.1 the step is 0.3: toward raw = 1, 0 becomes 0.3, while 0.6 with raw = -1 drops to 0
// and reaches -0.3 in the same call.
float Smooth(float value, float raw, float dt) {
  constexpr float sensitivity = 3.0f, gravity = 3.0f;
  if (raw != 0) {
    if (value != 0 && (value > 0) != (raw > 0)) value = 0;  // snap on reversal
    return MoveToward(value, raw, sensitivity * dt);
  }
  return MoveToward(value, 0, gravity * dt);
}

// Two keys for one direction count once, and opposite directions cancel to 0.
float RawH() {
  auto& k = S().keysHeld;
  return float(k.count("right") || k.count("d")) - float(k.count("left") || k.count("a"));
}
float RawV() {
  auto& k = S().keysHeld;
  return float(k.count("up") || k.count("w")) - float(k.count("down") || k.count("s"));
}

void Resolve() {
  auto& s = S();
  for (int b = 0; b < 3; ++b) s.down[b] = s.up[b] = false;
  s.keysDown.clear();
  s.keysUp.clear();
  s.gui.clear();
  s.scroll = {0, 0};
  // Finished touches stay listed for the frame in which they ended and leave at the following
  // step.
  std::erase_if(s.touches, [](auto& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : s.touches) {
    // The remaining touches count as still until a move event arrives; this also ends last frame's
    // Began, which lets a held-back release through.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
    t.deltaTime = Time::unscaledDeltaTime();
  }
  Vector2 start = s.mousePos;

  // Taken out first, so that s.queue can be refilled with the deferred events, which then run
  // ahead of later injections.
  auto queue = std::move(s.queue);
  s.queue.clear();
  Frame f;
  for (auto& e : queue) Apply(e, f);
  s.queue = std::move(f.deferred);

  // Net movement over the frame: going from 0 to 10 and back to 4 gives 4. The jump to a simulated
  // press counts as well.
  s.mouseDelta = s.mousePos - start;
  float dt = Time::unscaledDeltaTime();
  // Runs after the queue, so a key pressed in this frame already moves its axis.
  s.horizontal = Smooth(s.horizontal, RawH(), dt);
  s.vertical = Smooth(s.vertical, RawV(), dt);
}

bool ValidButton(int b) { return b >= 0 && b < 3; }

}  // namespace

void Input::EnsureSystem() {
  Player* p = Player::TryCurrent();
  if (!p || p == g_registered) return;
  // Set before EnsureEventSystem, so that a call back into this method returns at once.
  g_registered = p;
  p->AddSystem(FramePhase::Input, "input", [] { Resolve(); }, -100);
  p->OnShutdown([] {
    S() = State{};
    g_registered = nullptr;
  });
  detail::EnsureEventSystem();
}

// An index outside 0 to 2 reads as false without an error.
bool Input::GetMouseButton(int b) { EnsureSystem(); return ValidButton(b) && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { EnsureSystem(); return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { EnsureSystem(); return ValidButton(b) && S().up[b]; }
Vector3 Input::mousePosition() { EnsureSystem(); return {S().mousePos.x, S().mousePos.y, 0}; }
Vector2 Input::mouseScrollDelta() { EnsureSystem(); return S().scroll; }
bool Input::mousePresent() { EnsureSystem(); return S().mousePresent; }

int Input::touchCount() { EnsureSystem(); return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
  EnsureSystem();
  auto& t = S().touches;
  if (i < 0 || i >= static_cast<int>(t.size())) {
    Debug::LogError(fmt::format("Input.GetTouch({}): index out of bounds (touch count {})", i, t.size()));
    return Touch{};
  }
  return t[i];
}
// A reference into live state: the next input step changes its contents.
const std::vector<Touch>& Input::touches() { EnsureSystem(); return S().touches; }
bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
// Looked at only when a touch begins, so a finger already driving the mouse keeps doing so after
// this is turned off.
void Input::setSimulateMouseWithTouches(bool on) { S().simulateMouse = on; }

bool Input::GetKey(std::string_view n) { EnsureSystem(); return S().keysHeld.count(Lower(n)) > 0; }
bool Input::GetKeyDown(std::string_view n) { EnsureSystem(); return S().keysDown.count(Lower(n)) > 0; }
bool Input::GetKeyUp(std::string_view n) { EnsureSystem(); return S().keysUp.count(Lower(n)) > 0; }
bool Input::anyKey() {
  EnsureSystem();
  auto& s = S();
  return !s.keysHeld.empty() || s.held[0] || s.held[1] || s.held[2];
}
// A touch counts only through the simulated mouse button.
bool Input::anyKeyDown() {
  EnsureSystem();
  auto& s = S();
  return !s.keysDown.empty() || s.down[0] || s.down[1] || s.down[2];
}

namespace {
// Returns false for an unknown name and leaves out untouched. The mouse axes ignore raw: a
// movement of 30 pixels reads as 3.
bool AxisValue(std::string_view name, bool raw, float& out) {
  auto& s = S();
  if (name == "Horizontal") out = raw ? RawH() : s.horizontal;
  else if (name == "Vertical") out = raw ? RawV() : s.vertical;
  else if (name == "Mouse X") out = s.mouseDelta.x * 0.1f;
  else if (name == "Mouse Y") out = s.mouseDelta.y * 0.1f;
  else if (name == "Mouse ScrollWheel") out = s.scroll.y * 0.1f;
  else return false;
  return true;
}
float Axis(std::string_view name, bool raw) {
  Input::EnsureSystem();
  float v = 0;
  if (AxisValue(name, raw, v)) return v;
  if (S().unknownAxes.insert(std::string(name)).second)
    Debug::LogError(fmt::format("Input Axis {} is not setup.", name));
  return 0;
}
}  // namespace

float Input::GetAxis(std::string_view n) { return Axis(n, false); }
float Input::GetAxisRaw(std::string_view n) { return Axis(n, true); }
// Keys stay held, so the smoothed axes climb from 0 again at the next step and the raw ones do not
// change.
void Input::ResetInputAxes() {
  auto& s = S();
  s.horizontal = s.vertical = 0;
  s.mouseDelta = {0, 0};
  s.scroll = {0, 0};
}

Gyroscope& Input::gyro() {
  EnsureSystem();
  static Gyroscope g;
  return g;
}
Vector3 Input::acceleration() { EnsureSystem(); return S().acceleration; }
const std::vector<GuiEvent>& Input::GuiEvents() { EnsureSystem(); return S().gui; }

bool Gyroscope::enabled() const { return S().gyroEnabled; }
void Gyroscope::setEnabled(bool e) { S().gyroEnabled = e; }
// Readings set while the gyroscope is off are kept and show once it is enabled.
Quaternion Gyroscope::attitude() const { return S().gyroEnabled ? S().attitude : Quaternion(1, 0, 0, 0); }
Vector3 Gyroscope::gravity() const { return S().gyroEnabled ? S().gravity : Vector3(0); }
Vector3 Gyroscope::rotationRate() const { return S().gyroEnabled ? S().rotationRate : Vector3(0); }
Vector3 Gyroscope::rotationRateUnbiased() const { return S().gyroEnabled ? S().rotationRateUnbiased : Vector3(0); }
Vector3 Gyroscope::userAcceleration() const { return S().gyroEnabled ? S().userAcceleration : Vector3(0); }
float Gyroscope::updateInterval() const { return S().gyroInterval; }
void Gyroscope::setUpdateInterval(float v) { S().gyroInterval = v; }

// --- injection ---

const std::vector<std::string>& Input::KeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (char c = 'a'; c <= 'z'; ++c) v.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) v.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) v.push_back(std::string("[") + c + "]");
    for (const char* k : {"[.]", "[/]", "[*]", "[-]", "[+]", "[=]", "space", "escape", "return", "enter", "tab",
                          "backspace", "delete", "insert", "home", "end", "page up", "page down", "left",
                          "right", "up", "down", "left shift", "right shift", "left ctrl", "right ctrl",
                          "left alt", "right alt", "menu"})
      v.emplace_back(k);
    for (int i = 1; i <= 15; ++i) v.push_back("f" + std::to_string(i));
    return v;
  }();
  return names;
}

bool Input::IsKnownKey(std::string_view name) {
  const std::string lower = Lower(name);
  const auto& names = KeyNames();
  return std::find(names.begin(), names.end(), lower) != names.end();
}

void InputInjector::PointerDown(float x, float y, int button) {
  Push({Kind::MouseDown, button, {x, y}, true, {}});
}
void InputInjector::PointerMove(float x, float y) { Push({Kind::MouseMove, 0, {x, y}, true, {}}); }
void InputInjector::PointerUp(float x, float y, int button) { Push({Kind::MouseUp, button, {x, y}, true, {}}); }
// The zero position is a filler; hasPos = false keeps it from being used.
void InputInjector::PointerUp(int button) { Push({Kind::MouseUp, button, {0, 0}, false, {}}); }
void InputInjector::TouchBegin(int f, float x, float y) { Push({Kind::TouchBegin, f, {x, y}, true, {}}); }
void InputInjector::TouchMove(int f, float x, float y) { Push({Kind::TouchMove, f, {x, y}, true, {}}); }
void InputInjector::TouchEnd(int f) { Push({Kind::TouchEnd, f, {0, 0}, false, {}}); }
void InputInjector::TouchCancel(int f) { Push({Kind::TouchCancel, f, {0, 0}, false, {}}); }
void InputInjector::KeyDown(std::string_view n) { Push({Kind::KeyDown, 0, {0, 0}, false, Lower(n)}); }
void InputInjector::KeyUp(std::string_view n) { Push({Kind::KeyUp, 0, {0, 0}, false, Lower(n)}); }
// The parameters put dy first, but pos stores x first.
void InputInjector::Scroll(float dy, float dx) { Push({Kind::Scroll, 0, {dx, dy}, true, {}}); }
void InputInjector::ReleaseAll() { Push({Kind::ReleaseAll, 0, {0, 0}, false, {}}); }

void InputInjector::SetGyroAttitude(const Quaternion& q) { Input::EnsureSystem(); S().attitude = glm::normalize(q); }
void InputInjector::SetGravity(const Vector3& g) { Input::EnsureSystem(); S().gravity = g; }
void InputInjector::SetRotationRate(const Vector3& r) { Input::EnsureSystem(); S().rotationRate = r; }
void InputInjector::SetRotationRateUnbiased(const Vector3& r) { Input::EnsureSystem(); S().rotationRateUnbiased = r; }
void InputInjector::SetUserAcceleration(const Vector3& a) { Input::EnsureSystem(); S().userAcceleration = a; }
void InputInjector::SetAcceleration(const Vector3& a) { Input::EnsureSystem(); S().acceleration = a; }

}  // namespace engine
