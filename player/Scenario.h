#pragma once
// The player's command language: one command a line, read from a scenario file, a pipe or the console.
//
// A visit (a file or a pipe) echoes each command with the game time, stops at its first failure and ends
// with a closing line. The console (a person at a terminal) prompts with the game time and the active
// scene, reports a failure and goes on. In both, a warning or error line of the module that no command
// expects is a failure: `allow-log TEXT` accepts such lines from then on, and an `expect-log` that follows
// the command during which one appeared matches it.
//
// The commands are rows of one table (Commands.cpp); a new command is a handler and a row.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace museum {

// What the runner needs from the engine layers that simulate the outside world; an empty hook makes its
// command answer "not available yet".
struct Hooks {
  // The simulated host app sends a message to the module.
  std::function<bool(const std::string& msg, const std::string& param, std::string& error)> host;
  // What the device camera sees: a picture file, or nothing when empty.
  std::function<bool(const std::string& picture, std::string& error)> camera;
  // Pointer injection in screen pixels (origin bottom-left).
  std::function<void(engine::Vector2 pos)> pointerDown;
  std::function<void(engine::Vector2 pos)> pointerMove;
  std::function<void(engine::Vector2 pos)> pointerUp;
  // One finger on a touch screen (it also moves the simulated mouse, as a phone's first finger does).
  std::function<void(engine::Vector2 pos)> touchDown;
  std::function<void(engine::Vector2 pos)> touchMove;
  std::function<void()> touchUp;
  // Any finger by id, for gestures of more than one finger.
  std::function<void(int finger, engine::Vector2 pos)> fingerDown;
  std::function<void(int finger, engine::Vector2 pos)> fingerMove;
  std::function<void(int finger)> fingerUp;
  // A key by name; false with the reason for a key the input layer does not know.
  std::function<bool(const std::string& name, bool down, std::string& error)> key;
  std::function<void(engine::Vector3 euler)> tilt;
  // Screen point of an object (UI rectangle centre, or a 3D object through the camera that renders it).
  std::function<std::optional<engine::Vector2>(engine::GameObject*)> screenPoint;
  // The object that a pointer at this point would hit first, for click's check.
  std::function<engine::GameObject*(engine::Vector2)> hitAt;
  // Text shown by an object's text or label component.
  std::function<std::optional<std::string>(engine::GameObject*)> textOf;
  std::function<bool(const std::string& file, std::string& error)> screenshot;
  // Show/hide transitions under way, one description each (settle waits for them).
  std::function<std::vector<std::string>()> transitions;
};

class ScenarioRunner {
 public:
  enum class Result { Ok, Failed, Quit };
  using Args = std::vector<std::string>;

  // One row of the command table.
  struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    Result (ScenarioRunner::*run)(const Args& a);
  };
  static const std::vector<Command>& Commands();
  // The command table as `help` prints it.
  static std::string HelpText();

  // Expectations and commands that step wait at most this long: longer is a typo, not a visit.
  static constexpr double kMaxSeconds = 3600;

  ScenarioRunner(engine::Player& player, Hooks hooks, int fps, std::ostream& out);

  // Runs one line (a blank or comment line does nothing).
  Result RunLine(std::string_view line, int lineNumber);
  // A visit: every line in order, each echoed with the game time; stops at the first failure or `quit`.
  // A passed visit ends with one line: commands run, game time, frames. Returns 0 passed, 1 failed.
  int RunStream(std::istream& in);
  // The console: a prompt before each line; a failure is reported and the session goes on. Returns 0 when
  // every command passed, 1 otherwise.
  int RunConsole(std::istream& in);

  // "[12.35 s Empty]> ": the game time and the active scene.
  std::string Prompt() const;

  // Object by path from a scene root: the active scene first, then the other loaded scenes, then the
  // persistent one.
  static engine::GameObject* FindPath(std::string_view path);

 private:
  Result Fail(std::string what);
  Result FailAt(int lineNumber, const std::string& line, std::string what);
  void Frames(long n);
  void Wait(double seconds);
  bool WaitFor(double seconds, const std::function<bool()>& pred);
  // A number argument: finite, inside [lo, hi], whole when asked; nullopt with `why` set otherwise.
  std::optional<double> Number(const std::string& cmd, const std::string& what, const std::string& text,
                               double lo, double hi, bool whole, std::string& why) const;
  // The optional SECONDS argument of an expectation at `index` (0 when absent).
  std::optional<double> OptSeconds(const Args& a, std::size_t index, std::string& why) const;
  std::optional<engine::Vector2> ScreenPoint(engine::GameObject* g);
  std::string Busy() const;

  // Judges the module's log lines written since the last call: a warning or error line must be allowed
  // (allow-log before it) or matched by an expect-log. Fails naming the command it came during.
  Result JudgeLog();
  bool Expected(std::size_t index, const engine::LogEntry& e) const;

  // --- commands (Commands.cpp) ---
  Result CmdWait(const Args& a);
  Result CmdFrames(const Args& a);
  Result CmdSettle(const Args& a);
  Result CmdHost(const Args& a);
  Result CmdCamera(const Args& a);
  Result CmdClick(const Args& a);
  Result CmdTap(const Args& a);
  Result CmdDrag(const Args& a);
  Result CmdSwipe(const Args& a);
  Result CmdPointer(const Args& a);
  Result CmdPinch(const Args& a);
  Result CmdKey(const Args& a);
  Result CmdTilt(const Args& a);
  Result CmdMicrophone(const Args& a);
  Result CmdFocus(const Args& a);
  Result CmdPause(const Args& a);
  Result CmdExpectLog(const Args& a);
  Result CmdAllowLog(const Args& a);
  Result CmdExpectActive(const Args& a);
  Result CmdExpectInactive(const Args& a);
  Result CmdExpectMissing(const Args& a);
  Result CmdExpectText(const Args& a);
  Result CmdExpectScene(const Args& a);
  Result CmdTree(const Args& a);
  Result CmdScreenshot(const Args& a);
  Result CmdHelp(const Args& a);
  Result CmdQuit(const Args& a);
  Result PressAt(const Args& a, bool checkHit);
  // drag (the mouse) and swipe (one finger).
  Result Stroke(const Args& a, bool finger);
  Result ExpectState(const Args& a, bool wantActive);

  engine::Player& player_;
  Hooks hooks_;
  float dt_;
  std::ostream& out_;
  std::string currentLine_;
  int currentNumber_ = 0;
  int commandsRun_ = 0;
  int failures_ = 0;
  bool console_ = false;  // failures are reported and the session goes on
  std::size_t nextLogIndex_ = 0;

  // Log judging.
  struct Allowance {
    std::string text;
    std::size_t from;  // log lines from this index on are covered
  };
  struct Mark {
    std::size_t from;  // first log line written during the command
    int lineNumber;
    std::string line;
  };
  std::vector<Allowance> allowed_;
  std::vector<std::size_t> claimed_;                         // warning/error lines matched by expect-log
  std::vector<std::pair<std::size_t, std::size_t>> exempt_;  // lines of the player's own probes
  std::vector<Mark> marks_;
  std::size_t judged_ = 0;
};

}  // namespace museum
