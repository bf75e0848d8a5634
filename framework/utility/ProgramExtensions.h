#pragma once
// The hidden host of delayed calls: one object "[ProgramExtensions]" in the active scene, made on first use.
// It is not kept across scene changes, so a scene change (a restart too) drops every pending delayed call
// with it, and the next call makes a new host.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

class ProgramExtensions : public engine::Behaviour {
 public:
  static inline engine::Handle<engine::GameObject> target;  // the host object, or none
  static inline engine::Handle<ProgramExtensions> instance;  // the component on it
  engine::RoutineHandle cor;                                // the routine started last

  // Makes the host when there is no live one.
  static void Create();
  // Runs `action` once after `delay` seconds of scaled game time (never within this call, even for 0).
  engine::RoutineHandle WaitForCompletion(float delay, std::function<void()> action);
  engine::Routine ExecutAction(float delay, std::function<void()> action);
  // Cancels every pending delayed call of the host.
  void Stop();

  void Awake() override;
  std::string TypeName() const override { return "ProgramExtensions"; }
};
