/*
 * Keeps one process-wide list of log lines behind a mutex and hands each new line to an optional
 * sink. The level-named calls go through Write, which stamps the frame number; the query methods
 * lock the same mutex and return copies or indices, so no reference into the list escapes.
 */
#include "engine/core/Log.h"

#include "engine/core/Time.h"

namespace engine {
namespace {
struct LogState {
  std::mutex mutex;
  std::vector<LogEntry> entries;
  Debug::Sink sink;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  // The sink is copied under the lock and called after it is released, so a sink may itself use
  // Debug; the mutex is not recursive, and calling the sink while locked would deadlock.
  Sink sink;
  LogEntry e{level, std::string(text), Time::frameCount()};
  {
    std::lock_guard lock(s.mutex);
    s.entries.push_back(e);
    sink = s.sink;
  }
  if (sink) sink(e);
}

std::vector<LogEntry> Debug::Entries() {
  std::lock_guard lock(State().mutex);
  return State().entries;
}
std::size_t Debug::Count() {
  std::lock_guard lock(State().mutex);
  return State().entries.size();
}
LogEntry Debug::At(std::size_t index) {
  std::lock_guard lock(State().mutex);
  return State().entries.at(index);
}
// A `from` past the end gives npos, and an empty needle matches any line that meets minLevel.
std::size_t Debug::FindFrom(std::size_t from, std::string_view needle, LogLevel minLevel) {
  std::lock_guard lock(State().mutex);
  auto& v = State().entries;
  for (std::size_t i = from; i < v.size(); ++i)
    if (v[i].level >= minLevel && v[i].text.find(needle) != std::string::npos) return i;
  return npos;
}
std::size_t Debug::CountOf(std::string_view needle, LogLevel minLevel) {
  std::lock_guard lock(State().mutex);
  std::size_t n = 0;
  for (auto& e : State().entries)
    if (e.level >= minLevel && e.text.find(needle) != std::string::npos) ++n;
  return n;
}
void Debug::Clear() {
  std::lock_guard lock(State().mutex);
  State().entries.clear();
}
void Debug::SetSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}
std::string_view Debug::LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warn";
    case LogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace engine
