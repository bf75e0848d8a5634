#pragma once
// AnimatorEx starts an animator state by setting the bool parameter named like its clip and tells its
// listeners when the clip should have ended: it does not watch the animator, it waits for the clip's length
// (GameUtility::GetAnimatorLength, + 0.1 s) through a delayed call, so the end is dropped with the
// delayed-call host when the scene changes. Each Play schedules its own end.
//
// QuarnArmatureComponentEx plays the animations of the 2D skeletal armature beside it once, a number of
// times or endlessly, and forwards the armature's end events to its own lists while its object is active.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Armature.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"

namespace Tavo::Game {

class AnimatorEx : public engine::Behaviour {
 public:
  engine::Handle<engine::Animator> _animator;  // looked up on this object when the component wakes
  std::string animName;                        // the parameter (and clip) last played or shut
  engine::UnityEvent quarnEvent;               // a played animation has ended

  // Sets the bool `anim`; quarnEvent runs the clip's length + 1.1 s later (1.1 s without such a clip).
  void Play(const std::string& anim);
  // Clears the bool `anim`.
  void Shut(const std::string& anim);
  // Sets the bool `anim` for 0.05 s; quarnEvent runs after the wait of the clip named by animName.
  void PlayShut(const std::string& anim);

  void Awake() override;
  void OnEnable() override;
  std::string TypeName() const override { return "AnimatorEx"; }

 private:
  void ScheduleEnd(float seconds);
};

class QuarnArmatureComponentEx : public engine::Behaviour {
 public:
  engine::Handle<engine::Armature> quarnArmatureComponent;  // the armature on this object
  bool PlayOnAwake = true;                                   // play the default animation when enabled
  int PlayOnAwake_playTimes = 0;                             // 0: endlessly
  bool IsOnDisable = false;  // when disabled: back on the default animation, stopped
  engine::UnityEvent LoopPlayback_endEvnet;  // end of every repetition of an endless play
  engine::UnityEvent Playback_endEvnet;      // end of a counted play

  void Play();
  void Playback(const std::string& anim);
  void LoopPlayback(const std::string& anim);
  void Stop();

  // Editor reset: finds the armature.
  void Reset();
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  std::string TypeName() const override { return "QuarnArmatureComponentEx"; }

 private:
  engine::Armature* Armature();
  engine::Armature* Require(const char* op);  // Armature(), with a warning when there is none
  void ListenComplete(engine::Armature* a);
  void ListenLoopComplete(engine::Armature* a);
  // The armature the end handlers are registered with (once per event).
  engine::Handle<engine::Armature> completeOn_, loopOn_;
};

}  // namespace Tavo::Game
