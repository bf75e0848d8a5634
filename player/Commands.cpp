// The command table and the commands of the player's language.
#include <fmt/format.h>

#include <cmath>
#include <ostream>

#include "engine/audio/Microphone.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "player/Scenario.h"

namespace museum {

using namespace engine;
using R = ScenarioRunner;

// Each row holds a command's name, usage, summary and handler. HelpText and CmdHelp read this same
// table, so a command added here shows up in the help without further work. The table is built on
// the first call and then kept, which lets callers hold the returned reference.
const std::vector<R::Command>& R::Commands() {
  static const std::vector<Command> table = {
      {"wait", "wait SECONDS", "let game time pass", &R::CmdWait},
      {"frames", "frames N", "let N frames pass", &R::CmdFrames},
      {"settle", "settle", "step until no tween, routine, show/hide or load runs (at most 5 s)", &R::CmdSettle},
      {"host", "host MESSAGE [PARAM]", "the simulated host app sends a message (host OpenAr flowerclock)",
       &R::CmdHost},
      {"camera", "camera PICTURE | camera none",
       "what the device camera sees: a picture file, as given or inside the content folder", &R::CmdCamera},
      {"click", "click PATH", "click a UI button or toggle through the event system (fails when something covers it)",
       &R::CmdClick},
      {"tap", "tap PATH", "pointer down and up at the object's screen point (UI centre, or a 3D object through its camera)",
       &R::CmdTap},
      {"drag", "drag PATH DX DY [SECONDS]", "press on the object, move by DX, DY pixels, release (default 0.5 s)",
       &R::CmdDrag},
      {"swipe", "swipe PATH DX DY [SECONDS]", "the same with one finger on the touch screen (touch rotators read it)",
       &R::CmdSwipe},
      {"pinch", "pinch X0 Y0 X1 Y1 DX0 DY0 DX1 DY1 [SECONDS]",
       "two fingers down at X0 Y0 and X1 Y1, each moved by its own DX DY, lifted (default 0.5 s)", &R::CmdPinch},
      {"pointer", "pointer down|move|up X Y", "raw pointer input at a screen point (pixels from the bottom left)",
       &R::CmdPointer},
      {"key", "key down|up NAME", "a key by name (quote names with spaces: key down \"left alt\")", &R::CmdKey},
      {"tilt", "tilt X Y Z", "the device turned by these angles (degrees) from lying face up", &R::CmdTilt},
      {"microphone", "microphone silence | tone HZ AMPLITUDE | wav FILE | none",
       "what the device microphone hears (none: the device has no microphone)", &R::CmdMicrophone},
      {"focus", "focus on|off", "the host app gains or loses focus (the engine's application focus event)",
       &R::CmdFocus},
      {"pause", "pause on|off", "the host app goes to the background (on) or comes back (off)", &R::CmdPause},
      {"expect-log", "expect-log TEXT [SECONDS]",
       "step until a log line after the previous match contains TEXT (default 10 s)", &R::CmdExpectLog},
      {"allow-log", "allow-log TEXT", "accept warning and error lines containing TEXT from here on",
       &R::CmdAllowLog},
      {"expect-active", "expect-active PATH [SECONDS]", "the object is there and active (optionally waiting for it)",
       &R::CmdExpectActive},
      {"expect-inactive", "expect-inactive PATH [SECONDS]", "the object is there and inactive",
       &R::CmdExpectInactive},
      {"expect-missing", "expect-missing PATH [SECONDS]", "no object at the path", &R::CmdExpectMissing},
      {"expect-text", "expect-text PATH TEXT [SECONDS]", "the text an object's label shows", &R::CmdExpectText},
      {"expect-scene", "expect-scene NAME [SECONDS]", "the active scene", &R::CmdExpectScene},
      {"tree", "tree [--depth N] [PATH]",
       "the loaded scenes' objects: active state, components, label texts, screen rectangles, alpha, scale",
       &R::CmdTree},
      {"screenshot", "screenshot FILE", "write a PNG of the screen (settle first to see a transition's end)",
       &R::CmdScreenshot},
      {"help", "help [COMMAND]", "this table", &R::CmdHelp},
      {"quit", "quit", "stop", &R::CmdQuit},
  };
  return table;
}

std::string R::HelpText() {
  std::size_t width = 0;
  // A first pass finds the longest usage text, so that the second can pad them all to one width
  // and line up the summaries.
  for (auto& c : Commands()) width = std::max(width, std::string_view(c.usage).size());
  std::string s;
  for (auto& c : Commands()) s += fmt::format("  {:<{}}  {}\n", c.usage, width, c.summary);
  s +=
      "PATH is an object path from a scene root (Canvas/pop/card/close), looked up in the active scene first.\n"
      "Words split as a shell splits them: quote a word with spaces; # starts a comment.\n"
      "A warning or error line that no command expects fails the command during which it came.\n";
  return s;
}

namespace {

// These limits keep the parsed doubles well within the range of the long and float values they are
// cast to.
constexpr double kMaxFrames = 1'000'000;
constexpr double kMaxPixels = 100'000;
constexpr double kSettleSeconds = 5;

// Takes null as well, because the result of a hit test is passed in directly and may be empty.
std::string Describe(GameObject* g) {
  if (!g) return "nothing";
  return "'" + g->path() + "' in scene '" + g->scene().name() + "'";
}

// Walks up from the object that was hit, so a press landing on a button's caption counts as a
// press on the button. With no hit at all the answer is false.
bool IsSelfOrChild(GameObject* hit, GameObject* target) {
  for (GameObject* g = hit; g; g = g->parent())
    if (g == target) return true;
  return false;
}

std::string NoObject(const std::string& path) { return "no object at path '" + path + "'"; }

}  // namespace

// The arguments include the command's own name at index 0, so one parameter means a size of two.
// Number returns nothing on bad input and leaves the reason in why, a pattern the other commands
// follow too.
R::Result R::CmdWait(const Args& a) {
  if (a.size() != 2) return Fail("usage: wait SECONDS");
  std::string why;
  auto v = Number(a[0], "SECONDS", a[1], 0, kMaxSeconds, false, why);
  if (!v) return Fail(why);
  Wait(*v);
  return Result::Ok;
}

R::Result R::CmdFrames(const Args& a) {
  if (a.size() != 2) return Fail("usage: frames N");
  std::string why;
  auto v = Number(a[0], "N", a[1], 0, kMaxFrames, true, why);
  if (!v) return Fail(why);
  Frames(static_cast<long>(*v));
  return Result::Ok;
}

// Running out of time is reported but is not a failure, so a scene with an endless tween does not
// stop the scenario here.
R::Result R::CmdSettle(const Args& a) {
  if (a.size() != 1) return Fail("usage: settle");
  // Declared outside the lambda so that the last reason for being busy is still at hand for the
  // message.
  std::string busy;
  WaitFor(kSettleSeconds, [&] {
    busy = Busy();
    return busy.empty();
  });
  if (!busy.empty()) out_ << "settle: still running after " << kSettleSeconds << " s: " << busy << std::endl;
  return Result::Ok;
}

R::Result R::CmdHost(const Args& a) {
  if (a.size() < 2 || a.size() > 3) return Fail("usage: host MESSAGE [PARAM]");
  // A hook that has not been set makes the command fail with a message instead of calling an empty
  // function.
  if (!hooks_.host) return Fail("host: not available yet");
  std::string err;
  if (!hooks_.host(a[1], a.size() == 3 ? a[2] : "", err)) return Fail("host: " + err);
  return Result::Ok;
}

R::Result R::CmdCamera(const Args& a) {
  if (a.size() != 2) return Fail("usage: camera PICTURE | camera none");
  if (!hooks_.camera) return Fail("camera: not available yet");
  std::string err;
  if (!hooks_.camera(a[1] == "none" ? "" : a[1], err)) return Fail("camera: " + err);
  return Result::Ok;
}

// click first checks that the object is what the pointer would hit; tap presses at its point
// whatever lies there.
R::Result R::CmdClick(const Args& a) { return PressAt(a, true); }
R::Result R::CmdTap(const Args& a) { return PressAt(a, false); }

R::Result R::PressAt(const Args& a, bool checkHit) {
  if (a.size() != 2) return Fail("usage: " + a[0] + " PATH");
  if (!hooks_.pointerDown || !hooks_.screenPoint) return Fail(a[0] + ": not available yet");
  GameObject* g = FindPath(a[1]);
  if (!g) return Fail(NoObject(a[1]));
  // Inactive objects are refused up front, which gives a clearer message than a press that finds
  // nothing.
  if (!g->activeInHierarchy()) return Fail(Describe(g) + " is inactive");
  auto pt = ScreenPoint(g);
  if (!pt) return Fail(Describe(g) + " has no screen point (no UI rectangle, and no camera renders it)");
  // The cover check depends on the hitAt hook; without it click behaves like tap.
  if (checkHit && hooks_.hitAt) {
    GameObject* hit = hooks_.hitAt(*pt);
    if (!IsSelfOrChild(hit, g)) return Fail(Describe(g) + " is covered by " + Describe(hit));
  }
  hooks_.pointerDown(*pt);
  // The frame between down and up lets the scene see the press as held; without it both would fall
  // into the same frame. The frame after the release lets its effects run before the next command.
  Frames(1);
  hooks_.pointerUp(*pt);
  Frames(1);
  return Result::Ok;
}

R::Result R::CmdDrag(const Args& a) { return Stroke(a, false); }
R::Result R::CmdSwipe(const Args& a) { return Stroke(a, true); }

// Shared by drag and swipe, which differ in the hooks they feed: the pointer's or the touch
// screen's.
R::Result R::Stroke(const Args& a, bool finger) {
  const std::string& cmd = a[0];
  if (a.size() < 4 || a.size() > 5) return Fail("usage: " + cmd + " PATH DX DY [SECONDS]");
  std::string why;
  auto dx = Number(a[0], "DX", a[2], -kMaxPixels, kMaxPixels, false, why);
  // Each number is parsed only if the one before it was good, so why keeps the message of the
  // first bad one.
  auto dy = dx ? Number(a[0], "DY", a[3], -kMaxPixels, kMaxPixels, false, why) : std::nullopt;
  auto secs = a.size() == 5 ? (dy ? Number(a[0], "SECONDS", a[4], 0, kMaxSeconds, false, why) : std::nullopt)
                            : std::optional<double>(0.5);
  if (!dx || !dy || !secs) return Fail(why);
  std::function<void(Vector2)> down = hooks_.pointerDown, move = hooks_.pointerMove, up = hooks_.pointerUp;
  if (finger) {
    down = hooks_.touchDown;
    move = hooks_.touchMove;
    // Lifting a finger takes no position, so it is wrapped to fit the pointer's signature. A
    // missing hook stays null here, as a wrapper around it would pass the test below.
    up = hooks_.touchUp ? std::function<void(Vector2)>([this](Vector2) { hooks_.touchUp(); }) : nullptr;
  }
  if (!down || !move || !up || !hooks_.screenPoint) return Fail(cmd + ": not available yet");
  GameObject* g = FindPath(a[1]);
  if (!g) return Fail(NoObject(a[1]));
  auto start = ScreenPoint(g);
  if (!start) return Fail(Describe(g) + " has no screen point");
  const Vector2 by(static_cast<float>(*dx), static_cast<float>(*dy));
  // One move per frame for the length of the stroke, rounded up, and at least two. With a dt_ of
  // 0.125 the default 0.5 s gives 4 moves; 0 s gives 2.
  const long steps = std::max(2L, static_cast<long>(std::ceil(*secs / dt_)));
  down(*start);
  Frames(1);
  for (long i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    // Each position is worked out from the start rather than added to the last, so rounding errors
    // do not build up. With DX 100 and 4 steps the offsets are 25, 50, 75 and 100, and the last
    // move is already at the point of release.
    move(*start + by * t);
    Frames(1);
  }
  up(*start + by);
  Frames(1);
  return Result::Ok;
}

// Sends a single event and steps one frame, leaving the pointer in that state. A long press can
// therefore be written as down, wait, up.
R::Result R::CmdPointer(const Args& a) {
  if (a.size() != 4 || (a[1] != "down" && a[1] != "up" && a[1] != "move"))
    return Fail("usage: pointer down|move|up X Y");
  std::string why;
  auto x = Number(a[0], "X", a[2], -kMaxPixels, kMaxPixels, false, why);
  auto y = x ? Number(a[0], "Y", a[3], -kMaxPixels, kMaxPixels, false, why) : std::nullopt;
  if (!x || !y) return Fail(why);
  if (!hooks_.pointerDown) return Fail("pointer: not available yet");
  Vector2 p(static_cast<float>(*x), static_cast<float>(*y));
  if (a[1] == "down") hooks_.pointerDown(p);
  else if (a[1] == "up") hooks_.pointerUp(p);
  else hooks_.pointerMove(p);
  Frames(1);
  return Result::Ok;
}

R::Result R::CmdPinch(const Args& a) {
  if (a.size() < 9 || a.size() > 10) return Fail("usage: pinch X0 Y0 X1 Y1 DX0 DY0 DX1 DY1 [SECONDS]");
  static const char* names[] = {"X0", "Y0", "X1", "Y1", "DX0", "DY0", "DX1", "DY1"};
  std::string why;
  float v[8];
  // The values are stored in the order of the usage line: v[0] to v[3] are the two starting
  // points, v[4] to v[7] the two movements.
  for (int i = 0; i < 8; ++i) {
    auto n = Number(a[0], names[i], a[1 + i], -kMaxPixels, kMaxPixels, false, why);
    if (!n) return Fail(why);
    v[i] = static_cast<float>(*n);
  }
  auto secs = a.size() == 10 ? Number(a[0], "SECONDS", a[9], 0, kMaxSeconds, false, why) : std::optional<double>(0.5);
  if (!secs) return Fail(why);
  if (!hooks_.fingerDown || !hooks_.fingerMove || !hooks_.fingerUp) return Fail("pinch: not available yet");
  // For example, "pinch 400 300 600 300 -100 0 100 0" starts with the fingers 200 pixels apart and
  // ends with them 400 apart.
  const Vector2 start[2] = {{v[0], v[1]}, {v[2], v[3]}};
  const Vector2 by[2] = {{v[4], v[5]}, {v[6], v[7]}};
  const long steps = std::max(2L, static_cast<long>(std::ceil(*secs / dt_)));
  // Both fingers go down before a frame passes, so the scene meets them as one two-finger touch
  // and not as a drag that a second finger joins.
  for (int f = 0; f < 2; ++f) hooks_.fingerDown(f, start[f]);
  Frames(1);
  for (long i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    // Both fingers are moved within the same frame, so their distance does not jump back and forth
    // between frames.
    for (int f = 0; f < 2; ++f) hooks_.fingerMove(f, start[f] + by[f] * t);
    Frames(1);
  }
  for (int f = 0; f < 2; ++f) hooks_.fingerUp(f);
  Frames(1);
  return Result::Ok;
}

// Down and up are separate commands, so a key can be held while others run. The frame stepped here
// lets code that polls the keys notice the change.
R::Result R::CmdKey(const Args& a) {
  if (a.size() != 3 || (a[1] != "down" && a[1] != "up")) return Fail("usage: key down|up NAME");
  if (!hooks_.key) return Fail("key: not available yet");
  std::string err;
  if (!hooks_.key(a[2], a[1] == "down", err)) return Fail("key: " + err);
  Frames(1);
  return Result::Ok;
}

// Each form is matched by its word and its exact number of arguments; a known word with the wrong
// number falls through to the usage message at the end.
R::Result R::CmdMicrophone(const Args& a) {
  const char* usage = "usage: microphone silence | tone HZ AMPLITUDE | wav FILE | none";
  if (a.size() < 2) return Fail(usage);
  const std::string& kind = a[1];
  if (kind == "none" && a.size() == 2) {
    Microphone::SetDevices({});
    return Result::Ok;
  }
  // Any input brings the device back after "none".
  auto device = [] {
    // The list is filled only when empty, so devices that are already there are kept.
    if (Microphone::devices().empty()) Microphone::SetDevices({"Built-in Microphone"});
  };
  if (kind == "silence" && a.size() == 2) {
    device();
    Microphone::SetInputSilence();
    return Result::Ok;
  }
  if (kind == "tone" && a.size() == 4) {
    std::string why;
    auto hz = Number(a[0], "HZ", a[2], 1, 20000, false, why);
    if (!hz) return Fail(why);
    auto amp = Number(a[0], "AMPLITUDE", a[3], 0, 1, false, why);
    if (!amp) return Fail(why);
    // The device is brought back after both numbers have passed, so a bad command changes nothing.
    device();
    Microphone::SetInputTone(static_cast<float>(*hz), static_cast<float>(*amp));
    return Result::Ok;
  }
  if (kind == "wav" && a.size() == 3) {
    // Loaded before anything else is touched: an unreadable file leaves both the device list and
    // the current input as they were.
    auto clip = AudioClip::LoadWav(a[2]);
    if (!clip) return Fail("microphone: cannot read the WAV file '" + a[2] + "'");
    MicrophoneInput in;
    in.kind = MicrophoneInput::Kind::Wav;
    in.wav = std::move(clip);
    device();
    Microphone::SetInput(std::move(in));
    return Result::Ok;
  }
  return Fail(usage);
}

R::Result R::CmdTilt(const Args& a) {
  if (a.size() != 4) return Fail("usage: tilt X Y Z");
  std::string why;
  std::optional<double> v[3];
  for (int i = 0; i < 3; ++i) {
    // 'X' + i yields X, Y and Z in turn, so an error names the angle that was wrong.
    v[i] = Number(a[0], std::string(1, static_cast<char>('X' + i)), a[1 + i], -360, 360, false, why);
    if (!v[i]) return Fail(why);
  }
  if (!hooks_.tilt) return Fail("tilt: not available yet");
  hooks_.tilt({static_cast<float>(*v[0]), static_cast<float>(*v[1]), static_cast<float>(*v[2])});
  Frames(1);
  return Result::Ok;
}

// No frame is stepped here, unlike after a key or a pointer event; effects that need game time
// show up during a later command.
R::Result R::CmdFocus(const Args& a) {
  if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return Fail("usage: focus on|off");
  player_.SendApplicationFocus(a[1] == "on");
  return Result::Ok;
}

R::Result R::CmdPause(const Args& a) {
  if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return Fail("usage: pause on|off");
  player_.SendApplicationPause(a[1] == "on");
  return Result::Ok;
}

R::Result R::CmdExpectLog(const Args& a) {
  if (a.size() < 2 || a.size() > 3) return Fail("usage: expect-log TEXT [SECONDS]");
  double secs = 10;
  if (a.size() == 3) {
    std::string why;
    auto v = Number(a[0], "SECONDS", a[2], 0, kMaxSeconds, false, why);
    if (!v) return Fail(why);
    secs = *v;
  }
  std::size_t found = Debug::npos;
  bool ok = WaitFor(secs, [&] {
    found = Debug::FindFrom(nextLogIndex_, a[1]);
    return found != Debug::npos;
  });
  if (!ok) {
    // The log can still be empty here, and Count() - 1 would then wrap around.
    std::string last = Debug::Count() > 0 ? Debug::At(Debug::Count() - 1).text : "(no log lines)";
    return Fail(fmt::format("no log line containing \"{}\" within {:g} s of game time after line {}; last line: {}",
                            a[1], secs, nextLogIndex_, last));
  }
  // The line is recorded as expected, which matters when it is a warning or an error that would
  // otherwise fail the command.
  claimed_.push_back(found);
  nextLogIndex_ = found + 1;
  return Result::Ok;
}

R::Result R::CmdAllowLog(const Args& a) {
  // An empty text is refused because every line contains it, and it would accept all warnings at
  // once.
  if (a.size() != 2 || a[1].empty()) return Fail("usage: allow-log TEXT");
  // The current line count is stored with the text, since the permission counts from here on and
  // not for earlier lines.
  allowed_.push_back({a[1], Debug::Count()});
  return Result::Ok;
}

R::Result R::ExpectState(const Args& a, bool wantActive) {
  if (a.size() < 2 || a.size() > 3) return Fail("usage: " + a[0] + " PATH [SECONDS]");
  std::string why;
  auto secs = OptSeconds(a, 2, why);
  if (!secs) return Fail(why);
  bool ok = WaitFor(*secs, [&] {
    GameObject* g = FindPath(a[1]);
    // A missing object satisfies neither state: expect-inactive needs an object that exists, and
    // expect-missing is there for the other case.
    return g && g->activeInHierarchy() == wantActive;
  });
  if (ok) return Result::Ok;
  GameObject* g = FindPath(a[1]);
  if (!g) return Fail(NoObject(a[1]) + (wantActive ? "" : " (expect-missing checks that one is gone)"));
  // When an active object was wanted, the message also tells whether its own flag is off or a
  // parent holds it inactive, as these are corrected in different places.
  return Fail(Describe(g) + (wantActive ? " is inactive" : " is active") +
              (wantActive && !g->activeSelf() ? " (its own flag is off)" : "") +
              (wantActive && g->activeSelf() ? " (a parent is inactive)" : ""));
}

R::Result R::CmdExpectActive(const Args& a) { return ExpectState(a, true); }
R::Result R::CmdExpectInactive(const Args& a) { return ExpectState(a, false); }

R::Result R::CmdExpectMissing(const Args& a) {
  if (a.size() < 2 || a.size() > 3) return Fail("usage: expect-missing PATH [SECONDS]");
  std::string why;
  auto secs = OptSeconds(a, 2, why);
  if (!secs) return Fail(why);
  if (WaitFor(*secs, [&] { return FindPath(a[1]) == nullptr; })) return Result::Ok;
  return Fail(Describe(FindPath(a[1])) + " is there");
}

R::Result R::CmdExpectText(const Args& a) {
  if (a.size() < 3 || a.size() > 4) return Fail("usage: expect-text PATH TEXT [SECONDS]");
  std::string why;
  auto secs = OptSeconds(a, 3, why);
  if (!secs) return Fail(why);
  if (!hooks_.textOf) return Fail("expect-text: not available yet");
  // Holds what the last poll saw, so the messages below can tell an object without text from one
  // with a different text. The comparison is exact, not a search within the text.
  std::optional<std::string> shown;
  bool ok = WaitFor(*secs, [&] {
    GameObject* g = FindPath(a[1]);
    shown = g ? hooks_.textOf(g) : std::nullopt;
    return shown && *shown == a[2];
  });
  if (ok) return Result::Ok;
  if (!FindPath(a[1])) return Fail(NoObject(a[1]));
  if (!shown) return Fail(Describe(FindPath(a[1])) + " shows no text");
  return Fail("text is \"" + *shown + "\", expected \"" + a[2] + "\"");
}

R::Result R::CmdExpectScene(const Args& a) {
  if (a.size() < 2 || a.size() > 3) return Fail("usage: expect-scene NAME [SECONDS]");
  std::string why;
  auto secs = OptSeconds(a, 2, why);
  if (!secs) return Fail(why);
  if (WaitFor(*secs, [&] { return SceneManager::GetActiveScene().name() == a[1]; })) return Result::Ok;
  return Fail("active scene is '" + SceneManager::GetActiveScene().name() + "'");
}

namespace {

// A number as short as it reads: 0.5, 12, 1920.
std::string Num(float v) {
  // Rounds to two decimals, so 0.126 prints as 0.13. A tiny negative value such as -0.001 rounds
  // to minus zero, which the next line turns into a plain 0.
  float r = std::round(v * 100) / 100;
  return fmt::format("{:g}", r == 0 ? 0.0f : r);
}

// A label's text on one line, cut after 60 characters (never inside a UTF-8 sequence).
std::string Quote(const std::string& text) {
  std::string s;
  int chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a Chinese
    // character of three bytes counts once. The cut comes at the first byte of the 61st character,
    // which keeps the ones before it whole.
    if ((c & 0xC0) != 0x80 && ++chars > 60) {
      s += "…";
      break;
    }
    // Line breaks and quotes are escaped so that an object stays on one line and the end of its
    // text can be recognised.
    if (c == '\n') s += "\\n";
    else if (c == '"') s += "\\\"";
    else s += text[i];
  }
  return "\"" + s + "\"";
}

// Keeps references to the stream and the text hook, so it must not outlive them; CmdTree creates
// and uses it within one call.
struct TreePrinter {
  std::ostream& out;
  const std::function<std::optional<std::string>(GameObject*)>& textOf;
  int maxDepth;  // levels of objects shown; < 0: all

  // level counts depth for the limit and indent counts columns. They are separate because roots
  // under a scene heading begin one step further in than an object printed by path.
  void Print(GameObject* g, int level, int indent) {
    std::string line = std::string(indent * 2, ' ') + g->name();
    if (!g->activeSelf()) line += " [inactive]";
    std::string comps;
    for (auto& c : g->components()) {
      // The transform is left out of the list because its data appears separately, as rectangle
      // and scale.
      if (c.get() == g->transform()) continue;
      if (!comps.empty()) comps += ", ";
      comps += c->TypeName();
      // Just behaviours have an enabled flag, so other components are listed without a mark.
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) comps += " (off)";
    }
    if (!comps.empty()) line += "  {" + comps + "}";
    if (textOf)
      if (auto t = textOf(g)) line += " " + Quote(*t);
    if (g->rectTransform()) {
      Rect r = UiProbe::ScreenRect(g);
      line += " rect " + Num(r.x) + "," + Num(r.y) + " " + Num(r.width) + "x" + Num(r.height);
    }
    if (auto* gr = g->GetComponent<Graphic>()) {
      float alpha = gr->color().a;
      // The printed alpha is the colour's times the renderer's: 0.5 and 0.5 give 0.25. A canvas
      // group's alpha is printed on its own and is not multiplied in.
      if (auto* cr = g->GetComponent<CanvasRenderer>()) alpha *= cr->GetAlpha();
      line += " alpha " + Num(alpha);
    }
    if (auto* group = g->GetComponent<CanvasGroup>()) line += " group alpha " + Num(group->alpha());
    Vector3 s = g->transform()->localScale();
    if (s != Vector3(1, 1, 1)) line += " scale " + Num(s.x) + "," + Num(s.y) + "," + Num(s.z);
    const auto& children = g->children();
    // At the limit the children are counted instead of printed. With --depth 1 a root that has
    // three children ends in "(+3 children)".
    if (maxDepth >= 0 && level >= maxDepth) {
      if (!children.empty())
        line += fmt::format("  (+{} child{})", children.size(), children.size() == 1 ? "" : "ren");
      out << line << "\n";
      return;
    }
    out << line << "\n";
    for (auto& ch : children) Print(ch.get(), level + 1, indent + 1);
  }
};

}  // namespace

R::Result R::CmdTree(const Args& a) {
  int depth = -1;
  std::string path;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "--depth") {
      if (i + 1 >= a.size()) return Fail("usage: tree [--depth N] [PATH]");
      std::string why;
      // The increment steps over the number, so the loop does not take it for a path.
      auto v = Number(a[0], "--depth", a[++i], 1, 1000, true, why);
      if (!v) return Fail(why);
      depth = static_cast<int>(*v);
    } else if (path.empty()) {
      path = a[i];
    } else {
      return Fail("usage: tree [--depth N] [PATH]");
    }
  }
  // Screen rectangles are probes of the player, not the module's lines.
  const std::size_t from = Debug::Count();
  // from marks the end of the log before printing starts, so that lines caused by the printing
  // itself can be told apart afterwards.
  TreePrinter printer{out_, hooks_.textOf, depth};
  if (!path.empty()) {
    GameObject* g = FindPath(path);
    if (!g) return Fail(NoObject(path));
    printer.Print(g, 1, 0);
  } else {
    std::vector<Scene> scenes;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
    // The persistent scene is added separately, after the scenes that are listed by index.
    scenes.push_back(SceneManager::PersistentScene());
    for (auto& s : scenes) {
      out_ << "scene " << s.name() << (s == SceneManager::GetActiveScene() ? " (active)" : "") << "\n";
      for (auto* r : s.GetRootGameObjects()) printer.Print(r, 1, 1);
    }
  }
  out_ << std::flush;
  // Exempts the log lines from the mark up to, but not including, the current count; if printing
  // logged nothing, the range is empty.
  exempt_.emplace_back(from, Debug::Count());
  return Result::Ok;
}

R::Result R::CmdScreenshot(const Args& a) {
  if (a.size() != 2) return Fail("usage: screenshot FILE");
  if (!hooks_.screenshot) return Fail("screenshot: not available yet");
  std::string err;
  if (!hooks_.screenshot(a[1], err)) return Fail("screenshot: " + err);
  return Result::Ok;
}

R::Result R::CmdHelp(const Args& a) {
  if (a.size() > 2) return Fail("usage: help [COMMAND]");
  if (a.size() == 2) {
    for (auto& c : Commands())
      if (a[1] == c.name) {
        out_ << "  " << c.usage << "  " << c.summary << std::endl;
        return Result::Ok;
      }
    // An unknown name fails the command, so a misspelt help line in a scenario does not pass
    // unnoticed.
    return Fail("no command '" + a[1] + "' (help lists the commands)");
  }
  out_ << HelpText() << std::flush;
  return Result::Ok;
}

R::Result R::CmdQuit(const Args& a) {
  if (a.size() != 1) return Fail("usage: quit");
  // Returns its own result instead of Ok, which is how the caller can tell a requested stop from a
  // finished command.
  return Result::Quit;
}

}  // namespace museum
