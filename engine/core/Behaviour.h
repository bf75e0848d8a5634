#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

// A component with its own enabled flag, per-frame steps, routines and named delayed calls.
struct InvokeEntry;

class Behaviour : public Component {
 public:
  ~Behaviour() override;
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool isBehaviour() const final { return true; }
  bool started() const { return started_; }

  // Routines run until their object is deactivated or destroyed. Starting one on an inactive object logs an
  // error and runs nothing (an empty handle comes back).
  RoutineHandle StartCoroutine(Routine routine, std::string name = {});
  void StopCoroutine(const RoutineHandle& h);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // Named delayed calls; they survive deactivation and die with the component.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

 private:
  friend class Player;
  friend class GameObject;
  bool enabled_ = true;
  bool started_ = false;
  bool inEnabledList_ = false;
  bool startPending_ = false;
  std::uint32_t listIndex_ = 0;            // slot in the list of every enabled behaviour
  std::uint32_t passIndex_[3] = {0, 0, 0};  // slot in each pass list it is listed in
  std::uint32_t startIndex_ = 0;            // slot in the start queue while startPending_
  // Its own routines and delayed calls that are not yet swept, so that stopping or cancelling them scans no
  // one else's. Each entry knows its slot here (swap-removed on sweep).
  std::vector<RoutineState*> routines_;
  std::vector<InvokeEntry*> invokes_;
};

using MonoBehaviour = Behaviour;

}  // namespace engine
