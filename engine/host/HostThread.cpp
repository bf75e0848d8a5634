#include "engine/host/HostThread.h"

#include <fmt/format.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::host {

namespace {
std::atomic<int> gLive{0};
}

struct HostThread::State {
  std::string name;
  mutable std::mutex mutex;
  std::condition_variable wake;  // worker: a task or the stop request
  std::condition_variable idle;  // WaitIdle: the queue ran dry
  std::deque<std::function<void()>> queue;
  std::size_t busy = 0;  // tasks queued or running
  bool stopping = false;
  std::thread worker;
  std::thread::id id;

  void Run() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty()) break;  // stopping, and everything queued has run
        task = std::move(queue.front());
        queue.pop_front();
      }
      Guarded([&] { return fmt::format("host thread '{}'", name); }, [&] { task(); });
      task = nullptr;  // captures die before the task counts as done
      {
        std::lock_guard lock(mutex);
        --busy;
      }
      idle.notify_all();
    }
    gLive.fetch_sub(1);
  }
};

HostThread::HostThread(std::string name) : s_(std::make_unique<State>()) {
  s_->name = std::move(name);
  gLive.fetch_add(1);
  // The worker takes the lock before its first task, so it sees its own id: a task that asks
  // "am I on this thread?" must get the right answer from the start.
  std::lock_guard lock(s_->mutex);
  s_->worker = std::thread([st = s_.get()] { st->Run(); });
  s_->id = s_->worker.get_id();
}

HostThread::~HostThread() {
  Stop();
  if (std::this_thread::get_id() == s_->id) {
    // Destroyed by one of its own tasks: the worker still runs on this state, so it is left to finish the
    // queue and leaks rather than being freed under it.
    s_->worker.detach();
    (void)s_.release();
  }
}

const std::string& HostThread::name() const { return s_->name; }

void HostThread::Post(std::function<void()> task) {
  {
    std::lock_guard lock(s_->mutex);
    if (!s_->stopping) {
      s_->queue.push_back(std::move(task));
      ++s_->busy;
      s_->wake.notify_one();
      return;
    }
  }
  Debug::LogWarning(fmt::format("host thread '{}' is stopped: task dropped", s_->name));
}

void HostThread::WaitIdle() {
  if (std::this_thread::get_id() == s_->id) {
    Debug::LogError(fmt::format("host thread '{}': WaitIdle called from its own thread", s_->name));
    return;
  }
  std::unique_lock lock(s_->mutex);
  s_->idle.wait(lock, [&] { return s_->busy == 0; });
}

void HostThread::Stop() {
  {
    std::lock_guard lock(s_->mutex);
    s_->stopping = true;
  }
  s_->wake.notify_all();
  if (std::this_thread::get_id() == s_->id) return;
  if (s_->worker.joinable()) s_->worker.join();
}

bool HostThread::running() const {
  std::lock_guard lock(s_->mutex);
  return !s_->stopping;
}

std::thread::id HostThread::threadId() const { return s_->id; }

std::size_t HostThread::pending() const {
  std::lock_guard lock(s_->mutex);
  return s_->busy;
}

int HostThread::LiveCount() { return gLive.load(); }

}  // namespace engine::host
