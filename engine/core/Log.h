#pragma once
// The debug log: information, warning and error lines kept in order, readable by tests, and mirrored to a
// sink (the player prints them as they come). Safe to call from any thread.
#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
  std::int64_t frame;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);

  template <class... A>
  static void LogF(fmt::format_string<A...> f, A&&... a) { Log(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void LogWarningF(fmt::format_string<A...> f, A&&... a) {
    LogWarning(fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void LogErrorF(fmt::format_string<A...> f, A&&... a) {
    LogError(fmt::format(f, std::forward<A>(a)...));
  }

  static void Write(LogLevel level, std::string_view text);

  // Snapshot of every line so far (tests read this).
  static std::vector<LogEntry> Entries();
  static std::size_t Count();
  static LogEntry At(std::size_t index);
  // Index of the first line at or after `from` containing `needle`, or npos.
  static std::size_t FindFrom(std::size_t from, std::string_view needle,
                              LogLevel minLevel = LogLevel::Info);
  static bool Contains(std::string_view needle) { return FindFrom(0, needle) != npos; }
  static std::size_t CountOf(std::string_view needle, LogLevel minLevel = LogLevel::Info);
  static void Clear();

  using Sink = std::function<void(const LogEntry&)>;
  static void SetSink(Sink sink);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  static std::string_view LevelTag(LogLevel level);
};

}  // namespace engine

namespace engine {
// Runs `f`, containing any exception: it is logged as an error naming the context and aborts only this call.
template <class Ctx, class F>
void Guarded(Ctx&& context, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogError(fmt::format("Exception in {}: {}", context(), e.what()));
  } catch (...) {
    Debug::LogError(fmt::format("Exception in {}: unknown exception", context()));
  }
}
}  // namespace engine
