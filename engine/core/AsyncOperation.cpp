/*
 * Completes an operation once: the first Succeed or Fail sets the status, then Finish runs the
 * queued callbacks, and later calls return at once.
 */
#include "engine/core/AsyncOperation.h"

#include "engine/core/Log.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (isDone()) {
    Guarded([] { return "async operation completed"; }, [&] { fn(*this); });
    return;
  }
  completed_.push_back(std::move(fn));
}

void AsyncOperation::Succeed() {
  if (isDone()) return;
  progress_ = 1.0f;
  status_ = AsyncStatus::Succeeded;
  Finish();
}

void AsyncOperation::Fail(std::string message) {
  if (isDone()) return;
  error_ = std::move(message);
  status_ = AsyncStatus::Failed;
  Finish();
}

void AsyncOperation::Finish() {
  // Keeps the operation alive if a callback drops its last outside owner during the loop.
  auto keep = weak_from_this().lock();
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& fn : callbacks) Guarded([] { return "async operation completed"; }, [&] { fn(*this); });
}

}  // namespace engine
