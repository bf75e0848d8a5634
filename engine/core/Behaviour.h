#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

// A component with its own enabled flag, per-frame steps, routines and named delayed calls.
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
  std::size_t listIndex_ = 0;
  std::size_t startIndex_ = 0;  // slot in the player's start queue while startPending_
};

using MonoBehaviour = Behaviour;

}  // namespace engine
