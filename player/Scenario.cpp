#include "player/Scenario.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "player/Words.h"

namespace museum {

using namespace engine;

std::optional<float> ParseFloat(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

ScenarioRunner::ScenarioRunner(Player& player, Hooks hooks, int fps, std::ostream& out)
    : player_(player), hooks_(std::move(hooks)), dt_(1.0f / static_cast<float>(fps > 0 ? fps : 60)), out_(out) {}

GameObject* ScenarioRunner::FindPath(std::string_view path) {
  auto& p = Player::Current();
  std::vector<Scene> order;
  order.push_back(SceneManager::GetActiveScene());
  for (int i = 0; i < SceneManager::sceneCount(); ++i)
    if (SceneManager::GetSceneAt(i) != order.front()) order.push_back(SceneManager::GetSceneAt(i));
  order.push_back(SceneManager::PersistentScene());
  (void)p;
  for (auto& s : order)
    if (auto* g = s.FindPath(path)) return g;
  return nullptr;
}

ScenarioRunner::Result ScenarioRunner::Fail(std::string what) {
  out_ << "FAILED line " << currentNumber_ << ": " << currentLine_ << "\n  " << what << std::endl;
  return Result::Failed;
}

void ScenarioRunner::Frames(int n) {
  for (int i = 0; i < n; ++i) player_.Step(dt_);
}

void ScenarioRunner::Wait(float seconds) {
  double end = Time::unscaledTime() + seconds - 1e-6;
  while (Time::unscaledTime() < end) player_.Step(dt_);
}

bool ScenarioRunner::WaitFor(float seconds, const std::function<bool()>& pred) {
  double end = Time::unscaledTime() + seconds;
  while (true) {
    if (pred()) return true;
    if (Time::unscaledTime() >= end - 1e-6) return false;
    player_.Step(dt_);
  }
}

GameObject* ScenarioRunner::Require(const std::string& path) { return FindPath(path); }

namespace {
std::string Describe(GameObject* g) {
  if (!g) return "nothing";
  return "'" + g->path() + "' in scene '" + g->scene().name() + "'";
}
bool IsSelfOrChild(GameObject* hit, GameObject* target) {
  for (GameObject* g = hit; g; g = g->parent())
    if (g == target) return true;
  return false;
}
}  // namespace

ScenarioRunner::Result ScenarioRunner::Click(const Args& a, bool checkHit) {
  if (a.size() != 2) return Fail("usage: " + a[0] + " PATH");
  if (!hooks_.pointerDown || !hooks_.screenPoint) return Fail(a[0] + ": not available yet");
  GameObject* g = Require(a[1]);
  if (!g) return Fail("no object at path '" + a[1] + "'");
  if (!g->activeInHierarchy()) return Fail(Describe(g) + " is inactive");
  auto pt = hooks_.screenPoint(g);
  if (!pt) return Fail(Describe(g) + " has no screen point (no UI rectangle, and no camera renders it)");
  if (checkHit && hooks_.hitAt) {
    GameObject* hit = hooks_.hitAt(*pt);
    if (!IsSelfOrChild(hit, g)) return Fail(Describe(g) + " is covered by " + Describe(hit));
  }
  hooks_.pointerDown(*pt);
  Frames(1);
  hooks_.pointerUp(*pt);
  Frames(1);
  return Result::Ok;
}

ScenarioRunner::Result ScenarioRunner::Drag(const Args& a, bool finger) {
  const std::string& cmd = a[0];
  if (a.size() < 4 || a.size() > 5) return Fail("usage: " + cmd + " PATH DX DY [SECONDS]");
  std::function<void(Vector2)> down = hooks_.pointerDown, move = hooks_.pointerMove, up = hooks_.pointerUp;
  if (finger) {
    down = hooks_.touchDown;
    move = hooks_.touchMove;
    if (hooks_.touchUp) up = [this](Vector2) { hooks_.touchUp(); };
    else up = nullptr;
  }
  if (!down || !move || !up || !hooks_.screenPoint) return Fail(cmd + ": not available yet");
  auto dx = ParseFloat(a[2]), dy = ParseFloat(a[3]);
  auto secs = a.size() == 5 ? ParseFloat(a[4]) : std::optional<float>(0.5f);
  if (!dx || !dy || !secs || *secs < 0) return Fail(cmd + ": DX, DY and SECONDS must be numbers");
  GameObject* g = Require(a[1]);
  if (!g) return Fail("no object at path '" + a[1] + "'");
  auto start = hooks_.screenPoint(g);
  if (!start) return Fail(Describe(g) + " has no screen point");
  int steps = std::max(2, static_cast<int>(std::ceil(*secs / dt_)));
  down(*start);
  Frames(1);
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    move(*start + Vector2(*dx, *dy) * t);
    Frames(1);
  }
  up(*start + Vector2(*dx, *dy));
  Frames(1);
  return Result::Ok;
}

ScenarioRunner::Result ScenarioRunner::ExpectLog(const Args& a) {
  if (a.size() < 2 || a.size() > 3) return Fail("usage: expect-log TEXT [SECONDS]");
  float secs = 10;
  if (a.size() == 3) {
    auto v = ParseFloat(a[2]);
    if (!v || *v < 0) return Fail("expect-log: SECONDS must be a number");
    secs = *v;
  }
  std::size_t found = Debug::npos;
  bool ok = WaitFor(secs, [&] {
    found = Debug::FindFrom(nextLogIndex_, a[1]);
    return found != Debug::npos;
  });
  if (!ok) {
    std::string last = Debug::Count() > 0 ? Debug::At(Debug::Count() - 1).text : "(no log lines)";
    return Fail("no log line containing \"" + a[1] + "\" within " + a[2 % a.size()] + "s of game time after line " +
                std::to_string(nextLogIndex_) + "; last line: " + last);
  }
  nextLogIndex_ = found + 1;
  return Result::Ok;
}

namespace {
void PrintTree(std::ostream& out, GameObject* g, int depth) {
  out << std::string(depth * 2, ' ') << g->name();
  if (!g->activeSelf()) out << " [inactive]";
  std::string comps;
  for (auto& c : g->components()) {
    if (c.get() == g->transform()) continue;
    if (!comps.empty()) comps += ", ";
    comps += c->TypeName();
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) comps += " (off)";
  }
  if (!comps.empty()) out << "  {" << comps << "}";
  out << "\n";
  for (auto& ch : g->children()) PrintTree(out, ch.get(), depth + 1);
}
}  // namespace

ScenarioRunner::Result ScenarioRunner::Tree(const Args& a) {
  if (a.size() == 2) {
    GameObject* g = Require(a[1]);
    if (!g) return Fail("no object at path '" + a[1] + "'");
    PrintTree(out_, g, 0);
    return Result::Ok;
  }
  std::vector<Scene> scenes;
  for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
  scenes.push_back(SceneManager::PersistentScene());
  for (auto& s : scenes) {
    out_ << "scene " << s.name() << (s == SceneManager::GetActiveScene() ? " (active)" : "") << "\n";
    for (auto* r : s.GetRootGameObjects()) PrintTree(out_, r, 1);
  }
  return Result::Ok;
}

ScenarioRunner::Result ScenarioRunner::RunLine(std::string_view line, int lineNumber) {
  currentLine_ = std::string(line);
  currentNumber_ = lineNumber;
  std::string err;
  auto words = SplitWords(line, &err);
  if (!words) return Fail(err);
  if (words->empty()) return Result::Ok;
  const Args& a = *words;
  const std::string& cmd = a[0];

  auto optSeconds = [&](std::size_t index, float& secs) {
    if (a.size() <= index) return true;
    auto v = ParseFloat(a[index]);
    if (!v || *v < 0) return false;
    secs = *v;
    return true;
  };

  if (cmd == "wait") {
    auto v = a.size() == 2 ? ParseFloat(a[1]) : std::nullopt;
    if (!v || *v < 0) return Fail("usage: wait SECONDS");
    Wait(*v);
    return Result::Ok;
  }
  if (cmd == "frames") {
    auto v = a.size() == 2 ? ParseFloat(a[1]) : std::nullopt;
    if (!v || *v < 0 || std::floor(*v) != *v) return Fail("usage: frames N");
    Frames(static_cast<int>(*v));
    return Result::Ok;
  }
  if (cmd == "host") {
    if (a.size() < 2 || a.size() > 3) return Fail("usage: host MESSAGE PARAM");
    if (!hooks_.host) return Fail("host: not available yet");
    if (!hooks_.host(a[1], a.size() == 3 ? a[2] : "", err)) return Fail("host: " + err);
    return Result::Ok;
  }
  if (cmd == "camera") {
    if (a.size() != 2) return Fail("usage: camera PICTURE | camera none");
    if (!hooks_.camera) return Fail("camera: not available yet");
    if (!hooks_.camera(a[1] == "none" ? "" : a[1], err)) return Fail("camera: " + err);
    return Result::Ok;
  }
  if (cmd == "click") return Click(a, true);
  if (cmd == "tap") return Click(a, false);
  if (cmd == "drag") return Drag(a, false);
  if (cmd == "swipe") return Drag(a, true);
  if (cmd == "pointer") {
    if (a.size() != 4 || (a[1] != "down" && a[1] != "up" && a[1] != "move"))
      return Fail("usage: pointer down|up X Y");
    auto x = ParseFloat(a[2]), y = ParseFloat(a[3]);
    if (!x || !y) return Fail("pointer: X and Y must be numbers");
    if (!hooks_.pointerDown) return Fail("pointer: not available yet");
    Vector2 p(*x, *y);
    if (a[1] == "down") hooks_.pointerDown(p);
    else if (a[1] == "up") hooks_.pointerUp(p);
    else hooks_.pointerMove(p);
    Frames(1);
    return Result::Ok;
  }
  if (cmd == "key") {
    if (a.size() != 3 || (a[1] != "down" && a[1] != "up")) return Fail("usage: key down|up NAME");
    if (!hooks_.key) return Fail("key: not available yet");
    if (!hooks_.key(a[2], a[1] == "down", err)) return Fail("key: " + err);
    Frames(1);
    return Result::Ok;
  }
  if (cmd == "tilt") {
    if (a.size() != 4) return Fail("usage: tilt X Y Z");
    auto x = ParseFloat(a[1]), y = ParseFloat(a[2]), z = ParseFloat(a[3]);
    if (!x || !y || !z) return Fail("tilt: X, Y and Z must be numbers");
    if (!hooks_.tilt) return Fail("tilt: not available yet");
    hooks_.tilt({*x, *y, *z});
    Frames(1);
    return Result::Ok;
  }
  if (cmd == "focus" || cmd == "pause") {
    // The host app going to the background and back: the engine's application events.
    if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return Fail("usage: " + cmd + " on|off");
    if (cmd == "focus") player_.SendApplicationFocus(a[1] == "on");
    else player_.SendApplicationPause(a[1] == "on");
    return Result::Ok;
  }
  if (cmd == "expect-log") return ExpectLog(a);
  if (cmd == "expect-active" || cmd == "expect-inactive") {
    float secs = 0;
    if (a.size() < 2 || a.size() > 3 || !optSeconds(2, secs)) return Fail("usage: " + cmd + " PATH");
    bool wantActive = cmd == "expect-active";
    bool ok = WaitFor(secs, [&] {
      GameObject* g = Require(a[1]);
      bool active = g && g->activeInHierarchy();
      return active == wantActive;
    });
    if (ok) return Result::Ok;
    GameObject* g = Require(a[1]);
    if (!g) return Fail("no object at path '" + a[1] + "'");
    return Fail(Describe(g) + (wantActive ? " is inactive" : " is active") +
                (g->activeSelf() ? "" : " (its own flag is off)"));
  }
  if (cmd == "expect-text") {
    float secs = 0;
    if (a.size() < 3 || a.size() > 4 || !optSeconds(3, secs)) return Fail("usage: expect-text PATH TEXT");
    if (!hooks_.textOf) return Fail("expect-text: not available yet");
    std::optional<std::string> shown;
    bool ok = WaitFor(secs, [&] {
      GameObject* g = Require(a[1]);
      shown = g ? hooks_.textOf(g) : std::nullopt;
      return shown && *shown == a[2];
    });
    if (ok) return Result::Ok;
    if (!Require(a[1])) return Fail("no object at path '" + a[1] + "'");
    if (!shown) return Fail(Describe(Require(a[1])) + " shows no text");
    return Fail("text is \"" + *shown + "\", expected \"" + a[2] + "\"");
  }
  if (cmd == "expect-scene") {
    float secs = 0;
    if (a.size() < 2 || a.size() > 3 || !optSeconds(2, secs)) return Fail("usage: expect-scene NAME");
    if (WaitFor(secs, [&] { return SceneManager::GetActiveScene().name() == a[1]; })) return Result::Ok;
    return Fail("active scene is '" + SceneManager::GetActiveScene().name() + "'");
  }
  if (cmd == "tree") {
    if (a.size() > 2) return Fail("usage: tree [PATH]");
    return Tree(a);
  }
  if (cmd == "screenshot") {
    if (a.size() != 2) return Fail("usage: screenshot FILE");
    if (!hooks_.screenshot) return Fail("screenshot: not available yet");
    if (!hooks_.screenshot(a[1], err)) return Fail("screenshot: " + err);
    return Result::Ok;
  }
  if (cmd == "quit") return Result::Quit;
  return Fail("unknown command '" + cmd + "'");
}

int ScenarioRunner::RunStream(std::istream& in) {
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    switch (RunLine(line, n)) {
      case Result::Ok: break;
      case Result::Quit: return 0;
      case Result::Failed: return 1;
    }
  }
  return 0;
}

}  // namespace museum
