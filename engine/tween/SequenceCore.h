#pragma once
// Internal: the sequence timeline.
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::tw::detail {

class SequenceCore final : public Core {
 public:
  struct Item {
    double start = 0;
    std::shared_ptr<Core> tween;  // null for a callback
    Callback callback;
    int order = 0;
  };

  SequenceCore() { ease = Ease::Linear; }

  // Adds a tween at `at`; false (logged) when the sequence is locked or the tween cannot be nested.
  bool InsertTween(double at, const std::shared_ptr<Core>& t, bool prepend);
  bool InsertCallback(double at, Callback cb, bool front = false);
  bool AddInterval(double seconds, bool prepend);
  bool Locked(const char* what) const;

  double lastTweenStart = 0;
  const char* Kind() const override { return "sequence"; }
  bool IsSequence() const override { return true; }
  void Release() override;
  const std::vector<Item>& items() const { return items_; }

 protected:
  void Render(long long loop, double from, double to, bool backward, bool fresh, bool cb) override;
  void ResetTimeline() override;
  bool ExtraTargetsAlive() const override;
  void KillNested(bool runOnKill) override;

 private:
  void Place(Item item, bool front = false);
  void Shift(double by);
  double Map(double t) const;
  std::vector<Item> items_;  // sorted by start, ties by insertion order
  std::vector<Handle<Object>> targets_;  // every object written by a nested tween
  int nextOrder_ = 0;
};

}  // namespace engine::tw::detail
