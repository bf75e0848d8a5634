#pragma once
// A thread of the host app: a worker with a task queue. The simulated host (player, tests) calls the module's
// receivers from here, as the real host does from threads of its own.
//
// Tasks run one at a time in the order posted. An exception escaping a task is logged as an error naming the
// thread and the next task runs. Stop() (and the destructor) runs what is already queued, then joins: nothing
// posted before Stop is lost, and no thread outlives the object.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine::host {

class HostThread {
 public:
  explicit HostThread(std::string name = "host");
  ~HostThread();
  HostThread(const HostThread&) = delete;
  HostThread& operator=(const HostThread&) = delete;

  const std::string& name() const;

  // Queues a task; after Stop the task is dropped with a warning.
  void Post(std::function<void()> task);
  // Blocks until every task posted so far has run. From the worker itself it returns at once with an error
  // line (it would wait for itself).
  void WaitIdle();
  // Runs the queued tasks, then joins the worker. Called from a task, it only asks the worker to end after
  // the queue (a thread cannot join itself); the owner's destructor joins.
  void Stop();

  bool running() const;
  std::thread::id threadId() const;
  // Tasks posted and not finished yet.
  std::size_t pending() const;

  // Host threads alive in this process (tests check that none is left running).
  static int LiveCount();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace engine::host
