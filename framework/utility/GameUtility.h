#pragma once
// Shared helpers of the pages: delayed calls on the hidden host, the length of an animator clip and
// pointer-event trigger entries. (Switching a UI highlighter off, GameUtility::OffUIHightligher, lives with
// the highlighter in toolkit/effects.)
#include <functional>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventSystem.h"
#include "framework/utility/ProgramExtensions.h"

namespace GameUtility {

// Runs `action` once after `delay` seconds on the hidden host; `t` is not used (the call is written on any
// object). The call dies with the host, that is with the active scene.
template <class T>
engine::RoutineHandle SetDelay(const T& t, float delay, std::function<void()> action) {
  (void)t;
  ProgramExtensions::Create();
  ProgramExtensions* host = ProgramExtensions::instance.get();
  if (!host) {
    engine::Debug::LogError("GameUtility.SetDelay: the delayed-call host could not be made; the call is dropped");
    return {};
  }
  return host->WaitForCompletion(delay, std::move(action));
}

// Cancels every pending delayed call of every caller, when the host exists.
template <class T>
void StopSetDelay(const T& t) {
  (void)t;
  if (ProgramExtensions* host = ProgramExtensions::instance.get()) host->Stop();
}

// Length in seconds of the first clip of the animator's controller named `name`, plus 1.0; 1.0 when no clip
// has that name (or, with an error line, when there is no animator or controller).
float GetAnimatorLength(engine::Animator* animator, std::string_view name);

// Adds to the object's trigger component (added when missing) a new entry of type `type` calling `action`.
void OnEventTrigger(engine::GameObject* go, engine::EventTriggerType type,
                    std::function<void(engine::PointerEventData&)> action);
// Removes every entry of the object's trigger component, when it has one.
void ClearEventTrigger(engine::GameObject* go);

}  // namespace GameUtility
