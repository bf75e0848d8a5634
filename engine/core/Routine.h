#pragma once
// Routines: C++20 coroutines run by the world on behalf of a behaviour.
//   Routine Blink() { while (true) { co_await WaitForSeconds{0.5f}; ... } }
//   StartCoroutine(Blink(), "Blink");
// A routine runs at once up to its first suspension; afterwards it is resumed by the world's frame loop.
//
// GCC 12 can destroy owning state captured by a condition (a shared_ptr copied into the lambda) twice across
// the suspension; conditions read such state through their component (`[this] { return ready_; }`), which
// is what the module's routines do.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Behaviour;
struct RoutineState;

struct NextFrame {};
struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct WaitUntil { std::function<bool()> pred; };
struct WaitWhile { std::function<bool()> pred; };
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

// The running routine as its starter sees it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  std::shared_ptr<RoutineState> state() const { return s_.lock(); }

 private:
  std::weak_ptr<RoutineState> s_;
};

class Routine;

enum class WaitKind { Frame, Seconds, Realtime, Until, While, EndOfFrame, Fixed, Op, Child };

struct RoutinePromiseBase {
  RoutineState* state = nullptr;
  std::exception_ptr error;
};

class Routine {
 public:
  struct promise_type : RoutinePromiseBase {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Awaiter {
      bool ready = false;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(WaitForSeconds w);
    Awaiter await_transform(WaitForSecondsRealtime w);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(WaitWhile w);
    Awaiter await_transform(WaitForEndOfFrame);
    Awaiter await_transform(WaitForFixedUpdate);
    Awaiter await_transform(AsyncOp op);
    template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
    Awaiter await_transform(std::shared_ptr<Op> op) { return await_transform(AsyncOp(std::move(op))); }
    // Starts the nested routine on the same behaviour and waits for it to end.
    Awaiter await_transform(Routine&& child);
    Awaiter await_transform(RoutineHandle h);
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  std::coroutine_handle<promise_type> h_;
};

struct RoutineState {
  std::coroutine_handle<Routine::promise_type> h;
  Behaviour* owner = nullptr;
  std::string name;
  WaitKind kind = WaitKind::Frame;
  float until = 0;
  std::int64_t suspendedFrame = 0;
  std::function<bool()> pred;
  AsyncOp op;
  std::weak_ptr<RoutineState> child;
  bool done = false;
  bool stopped = false;
  bool running = false;
  bool listed = false;           // in owner->routines_ at ownerSlot
  std::uint32_t ownerSlot = 0;
  ~RoutineState();
};

}  // namespace engine
