/*
 * Runs text commands against the player and decides whether the run passed. RunStream and
 * RunConsole read lines and pass each to RunLine, which splits it into words, judges the log left
 * by earlier commands, records a mark and calls the handler from the command table. Handlers
 * advance the game through Frames, Wait and WaitFor, so game time moves in fixed steps of dt_ and
 * not with the clock. JudgeLog ties the engine's log to the commands: marks_ says which command a
 * line belongs to, while claimed_, exempt_ and allowed_ say which warnings and errors are
 * accepted.
 */
#include "player/Scenario.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "engine/tween/Tween.h"
#include "player/Words.h"

namespace museum {

using namespace engine;

namespace {
std::string GameTime() { return fmt::format("{:.2f} s", Time::unscaledTime()); }
}  // namespace

// A rate of zero or less falls back to 60, so the division is safe from zero; 50 gives steps of
// 0.02 s. The start-up mark also keeps marks_ from being empty, which JudgeLog relies on when it
// takes the front one.
ScenarioRunner::ScenarioRunner(Player& player, Hooks hooks, int fps, std::ostream& out)
    : player_(player), hooks_(std::move(hooks)), dt_(1.0f / static_cast<float>(fps > 0 ? fps : 60)), out_(out) {
  // Lines written before the first command (the start-up) are judged with the first command.
  marks_.push_back({0, 0, "(start-up)"});
}

GameObject* ScenarioRunner::FindPath(std::string_view path) {
  std::vector<Scene> order;
  order.push_back(SceneManager::GetActiveScene());
  for (int i = 0; i < SceneManager::sceneCount(); ++i)
    if (SceneManager::GetSceneAt(i) != order.front()) order.push_back(SceneManager::GetSceneAt(i));
  order.push_back(SceneManager::PersistentScene());
  // The first match wins, so an object in the active scene hides one with the same path elsewhere.
  for (auto& s : order)
    if (auto* g = s.FindPath(path)) return g;
  return nullptr;
}

std::string ScenarioRunner::Prompt() const {
  return "[" + GameTime() + " " + SceneManager::GetActiveScene().name() + "]> ";
}

ScenarioRunner::Result ScenarioRunner::Fail(std::string what) {
  return FailAt(currentNumber_, currentLine_, std::move(what));
}

ScenarioRunner::Result ScenarioRunner::FailAt(int lineNumber, const std::string& line, std::string what) {
  // Fail and JudgeLog both end up here, so failures_ covers both kinds, and RunConsole takes its
  // exit code from it.
  ++failures_;
  out_ << "FAILED line " << lineNumber << ": " << line << "\n  " << what << std::endl;
  return Result::Failed;
}

void ScenarioRunner::Frames(long n) {
  for (long i = 0; i < n; ++i) player_.Step(dt_);
}

void ScenarioRunner::Wait(double seconds) {
  // The small margin absorbs rounding in the summed steps; without it a wait of 1 s at 60 steps a
  // second could take a 61st. A wait of 0 takes no step.
  double end = Time::unscaledTime() + seconds - 1e-6;
  while (Time::unscaledTime() < end) player_.Step(dt_);
}

bool ScenarioRunner::WaitFor(double seconds, const std::function<bool()>& pred) {
  // The condition is tested before the deadline, so 0 seconds means one test and no step, and the
  // state after the last step is still tested.
  double end = Time::unscaledTime() + seconds;
  while (true) {
    if (pred()) return true;
    if (Time::unscaledTime() >= end - 1e-6) return false;
    player_.Step(dt_);
  }
}

std::optional<double> ScenarioRunner::Number(const std::string& cmd, const std::string& what,
                                             const std::string& text, double lo, double hi, bool whole,
                                             std::string& why) const {
  double v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, ec] = std::from_chars(first, last, v);
  // from_chars stops at the first character it cannot use, so the end check turns down "5s"; it
  // also reads "inf" and "nan", which isfinite turns down. A whole number may be written "2.0", as
  // only its value is tested.
  const bool parsed = !text.empty() && ec == std::errc() && end == last && std::isfinite(v);
  if (parsed && v >= lo && v <= hi && (!whole || std::floor(v) == v)) return v;
  auto show = [](double b) { return std::floor(b) == b ? fmt::format("{:.0f}", b) : fmt::format("{:g}", b); };
  why = fmt::format("{}: {} must be {} from {} to {}, not '{}'", cmd, what, whole ? "a whole number" : "a number",
                    show(lo), show(hi), text);
  return std::nullopt;
}

std::optional<double> ScenarioRunner::OptSeconds(const Args& a, std::size_t index, std::string& why) const {
  if (a.size() <= index) return 0.0;
  return Number(a[0], "SECONDS", a[index], 0, kMaxSeconds, false, why);
}

std::optional<Vector2> ScenarioRunner::ScreenPoint(GameObject* g) {
  // The probe's own error line (no rectangle, no camera) is the command's failure, not the module's.
  const std::size_t from = Debug::Count();
  auto p = hooks_.screenPoint(g);
  // The range is half-open and covers just the lines logged by the probe; if it logged none, the
  // range is empty and excuses nothing.
  exempt_.emplace_back(from, Debug::Count());
  return p;
}

std::string ScenarioRunner::Busy() const {
  std::vector<std::string> parts;
  if (std::size_t n = player_.pendingOperations(); n > 0)
    parts.push_back(fmt::format("{} load{}", n, n == 1 ? "" : "s"));
  if (int n = tw::RunningCount(); n > 0) parts.push_back(fmt::format("{} tween{}", n, n == 1 ? "" : "s"));
  std::vector<std::string> routines;
  for (auto& r : player_.routines()) {
    if (r->done || r->stopped || !r->owner) continue;
    std::string who = r->owner->gameObject()->path();
    routines.push_back(r->name.empty() ? who : r->name + " on " + who);
  }
  // Invokes with a rate of zero or more are left out, so they never make the game count as busy.
  for (auto& inv : player_.invokes)
    if (!inv->cancelled && inv->rate < 0 && inv->owner)
      routines.push_back("delayed call " + (inv->name.empty() ? std::string("(unnamed)") : inv->name) + " on " +
                         inv->owner->gameObject()->path());
  if (!routines.empty()) {
    std::string list;
    // At most four are named: six routines give "6 routines (a, b, c, d, and 2 more)".
    for (std::size_t i = 0; i < routines.size() && i < 4; ++i) list += (i ? ", " : "") + routines[i];
    if (routines.size() > 4) list += fmt::format(", and {} more", routines.size() - 4);
    parts.push_back(fmt::format("{} routine{} ({})", routines.size(), routines.size() == 1 ? "" : "s", list));
  }
  if (hooks_.transitions)
    for (auto& t : hooks_.transitions()) parts.push_back("show/hide of " + t);
  // An empty result means that nothing is pending.
  std::string s;
  for (auto& p : parts) s += (s.empty() ? "" : "; ") + p;
  return s;
}

bool ScenarioRunner::Expected(std::size_t index, const LogEntry& e) const {
  if (std::find(claimed_.begin(), claimed_.end(), index) != claimed_.end()) return true;
  for (auto& [from, to] : exempt_)
    if (index >= from && index < to) return true;
  for (auto& a : allowed_)
    if (index >= a.from && e.text.find(a.text) != std::string::npos) return true;
  return false;
}

ScenarioRunner::Result ScenarioRunner::JudgeLog() {
  const std::size_t count = Debug::Count();
  std::optional<std::size_t> first;
  int more = 0;
  for (std::size_t i = judged_; i < count; ++i) {
    LogEntry e = Debug::At(i);
    if (e.level == LogLevel::Info || Expected(i, e)) continue;
    if (!first) first = i;
    else ++more;
  }
  // Moved on before the outcome is known, so each line is judged once and a console session does
  // not report the same one again.
  judged_ = count;
  if (!first) return Result::Ok;
  LogEntry e = Debug::At(*first);
  // The command during which the line was written: the last one that started at or before it.
  const Mark* during = &marks_.front();
  for (auto& m : marks_)
    if (m.from <= *first) during = &m;
  std::string what = fmt::format("unexpected {} line: {}", e.level == LogLevel::Error ? "error" : "warning", e.text);
  if (more > 0) what += fmt::format("\n  and {} more unexpected warning or error line{}", more, more == 1 ? "" : "s");
  what += "\n  (accept it with allow-log TEXT before that command, or match it with expect-log TEXT right after)";
  return FailAt(during->lineNumber, during->line, what);
}

ScenarioRunner::Result ScenarioRunner::RunLine(std::string_view line, int lineNumber) {
  // Set before the split, so that Fail can quote a line whose words cannot be parsed.
  currentLine_ = std::string(line);
  currentNumber_ = lineNumber;
  std::string err;
  auto words = SplitWords(line, &err);
  if (!words) return Fail(err);
  if (words->empty()) return Result::Ok;
  const Args& a = *words;
  ++commandsRun_;
  // An expect-log may still match a warning of the command before it; any other command judges first. At
  // the console the typed command still runs.
  if (a[0] != "expect-log" && JudgeLog() == Result::Failed && !console_) return Result::Failed;
  // Must follow the judging and precede the handler: lines the handler logs then have an index at
  // or after this mark.
  marks_.push_back({Debug::Count(), lineNumber, currentLine_});
  for (auto& c : Commands())
    if (a[0] == c.name) return (this->*c.run)(a);
  return Fail("unknown command '" + a[0] + "' (help lists the commands)");
}

int ScenarioRunner::RunStream(std::istream& in) {
  console_ = false;
  std::string line;
  int n = 0;
  Result r = Result::Ok;
  while (r != Result::Quit && std::getline(in, line)) {
    ++n;
    auto words = SplitWords(line);
    // A line that cannot be split is echoed too, so its failure message has the line above it;
    // blank ones are not.
    if (!words || !words->empty()) out_ << "> [" << GameTime() << "] " << n << ": " << line << std::endl;
    r = RunLine(line, n);
    if (r == Result::Failed) return 1;
  }
  // getline ends the loop both at the end of input and on a read error; without this check a
  // broken read could pass as a complete visit.
  if (in.bad()) {
    out_ << "FAILED: the commands could not be read to their end" << std::endl;
    return 1;
  }
  // The last command has no successor to trigger the judging, so its log lines are judged here,
  // also after quit.
  if (JudgeLog() == Result::Failed) return 1;
  out_ << fmt::format("visit passed: {} command{} run, {} of game time, {} frames", commandsRun_,
                      commandsRun_ == 1 ? "" : "s", GameTime(), Time::frameCount())
       << std::endl;
  return 0;
}

int ScenarioRunner::RunConsole(std::istream& in) {
  console_ = true;
  out_ << "museum-player console: type help for the commands, quit (or end of input) to leave." << std::endl;
  std::string line;
  int n = 0;
  while (true) {
    out_ << Prompt() << std::flush;
    if (!std::getline(in, line)) break;
    if (RunLine(line, ++n) == Result::Quit) break;
  }
  // A failure found here still raises failures_ and so changes the exit code below.
  JudgeLog();
  out_ << fmt::format("\nsession ended: {} command{} run, {} failed, {} of game time, {} frames", commandsRun_,
                      commandsRun_ == 1 ? "" : "s", failures_, GameTime(), Time::frameCount())
       << std::endl;
  return failures_ == 0 ? 0 : 1;
}

}  // namespace museum
