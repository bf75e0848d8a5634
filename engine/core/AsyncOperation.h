#pragma once
// An operation that completes over frames (scene loads, asset loads, downloads). The world ticks every pending
// operation once per frame in the scene-load phase; `completed` fires on the main loop when it finishes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AsyncStatus { None, Succeeded, Failed };

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return status_ != AsyncStatus::None; }
  AsyncStatus status() const { return status_; }
  bool succeeded() const { return status_ == AsyncStatus::Succeeded; }
  float progress() const { return progress_; }
  const std::string& error() const { return error_; }
  bool allowSceneActivation = true;
  int priority = 0;

  // Called at once when the operation is already done.
  void OnCompleted(std::function<void(AsyncOperation&)> fn);

  // Advances the operation by one frame; returns when it is still pending.
  virtual void Tick() {}

  // Operations finish themselves; Fail also serves callers that reject a request up front.
  void SetProgress(float p) { progress_ = p; }
  void Succeed();
  void Fail(std::string message);

 private:
  void Finish();
  AsyncStatus status_ = AsyncStatus::None;
  float progress_ = 0;
  std::string error_;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

using AsyncOp = std::shared_ptr<AsyncOperation>;

}  // namespace engine
