#pragma once
// The player's command language: one command a line, read from a scenario file or the console.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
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
  std::function<bool(const std::string& name, bool down, std::string& error)> key;
  std::function<void(engine::Vector3 euler)> tilt;
  // Screen point of an object (UI rectangle centre, or a 3D object through the camera that renders it).
  std::function<std::optional<engine::Vector2>(engine::GameObject*)> screenPoint;
  // The object that a pointer at this point would hit first, for click's check.
  std::function<engine::GameObject*(engine::Vector2)> hitAt;
  // Text shown by an object's text or label component.
  std::function<std::optional<std::string>(engine::GameObject*)> textOf;
  std::function<bool(const std::string& file, std::string& error)> screenshot;
};

class ScenarioRunner {
 public:
  enum class Result { Ok, Failed, Quit };

  ScenarioRunner(engine::Player& player, Hooks hooks, int fps, std::ostream& out);

  Result RunLine(std::string_view line, int lineNumber);
  // Runs every line; stops at the first failure or quit. Returns the process exit code.
  int RunStream(std::istream& in);

  // Object by path from a scene root: the active scene first, then the other loaded scenes, then the
  // persistent one.
  static engine::GameObject* FindPath(std::string_view path);

 private:
  using Args = std::vector<std::string>;
  Result Fail(std::string what);
  void Frames(int n);
  void Wait(float seconds);
  bool WaitFor(float seconds, const std::function<bool()>& pred);
  engine::GameObject* Require(const std::string& path);

  Result Click(const Args& a, bool checkHit);
  // drag (the mouse) and swipe (one finger).
  Result Drag(const Args& a, bool finger);
  Result ExpectLog(const Args& a);
  Result Tree(const Args& a);

  engine::Player& player_;
  Hooks hooks_;
  float dt_;
  std::ostream& out_;
  std::string currentLine_;
  int currentNumber_ = 0;
  std::size_t nextLogIndex_ = 0;
};

// Parses a number argument; nullopt when it is not one.
std::optional<float> ParseFloat(const std::string& s);

}  // namespace museum
