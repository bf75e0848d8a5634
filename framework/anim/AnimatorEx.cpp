/*
 * Drives two kinds of animation and reports their ends through events. AnimatorEx switches a bool
 * parameter and then relies on a timer, so its end event follows the computed wait and not the
 * animator's real state. QuarnArmatureComponentEx starts the armature first and then makes sure
 * that one forwarding listener is attached for the matching end event. Both hold engine objects
 * through handles, because timers and listeners may fire after an object is gone.
 */
#include "framework/anim/AnimatorEx.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/utility/GameUtility.h"

namespace Tavo::Game {

// --- AnimatorEx ---

void AnimatorEx::Awake() { _animator = GetComponent<engine::Animator>(); }

void AnimatorEx::OnEnable() {
  // A re-enabled object does not resume the animation it last played.
  if (!animName.empty()) Shut(animName);
}

void AnimatorEx::ScheduleEnd(float seconds) {
  // The delayed call can come due after this component was destroyed, so it holds a handle and
  // tests it before invoking the event.
  engine::Handle<AnimatorEx> self(this);
  GameUtility::SetDelay(this, seconds, [self] {
    if (self) self->quarnEvent.Invoke();
  });
}

void AnimatorEx::Play(const std::string& anim) {
  engine::Animator* a = _animator.get();
  if (!a) return;
  animName = anim;
  a->SetBool(anim, true);
  // Shut does not cancel this timer, so quarnEvent still runs for an animation that was shut
  // early.
  ScheduleEnd(GameUtility::GetAnimatorLength(a, anim) + 0.1f);
}

void AnimatorEx::Shut(const std::string& anim) {
  engine::Animator* a = _animator.get();
  if (!a) return;
  // OnEnable passes animName itself as the argument, so this can be a self-assignment, which
  // std::string allows.
  animName = anim;
  a->SetBool(anim, false);
}

void AnimatorEx::PlayShut(const std::string& anim) {
  engine::Animator* a = _animator.get();
  if (!a) {
    engine::Debug::LogError(
        fmt::format("AnimatorEx on '{}': PlayShut('{}') needs an animator on the object", gameObject()->path(), anim));
    return;
  }
  a->SetBool(anim, true);
  engine::Handle<engine::Animator> h(a);
  // The name is captured by value, because the caller's string may no longer exist when the delay
  // ends. The callback needs the animator alone, not this component.
  GameUtility::SetDelay(this, 0.05f, [h, anim] {
    if (h) h->SetBool(anim, false);
  });
  // The wait is the one of the clip named by animName, which this call leaves as it is.
  ScheduleEnd(GameUtility::GetAnimatorLength(a, animName) + 0.1f);
}

// --- QuarnArmatureComponentEx ---

engine::Armature* QuarnArmatureComponentEx::Armature() {
  // Looked up on demand, since OnEnable runs before Start and already needs the armature. An empty
  // handle is looked up again on the next call.
  if (!quarnArmatureComponent) quarnArmatureComponent = GetComponent<engine::Armature>();
  return quarnArmatureComponent.get();
}

void QuarnArmatureComponentEx::Reset() { quarnArmatureComponent = GetComponent<engine::Armature>(); }

void QuarnArmatureComponentEx::Start() { Armature(); }

void QuarnArmatureComponentEx::ListenComplete(engine::Armature* a) {
  // Repeated plays on the same armature must not add a second listener, or one end would invoke
  // Playback_endEvnet twice. A different armature gets its own registration.
  if (completeOn_.get() == a) return;
  completeOn_ = a;
  engine::Handle<QuarnArmatureComponentEx> self(this);
  a->onComplete.AddListener(this, [self](const std::string&) {
    if (self && self->gameObject()->activeInHierarchy()) self->Playback_endEvnet.Invoke();
  });
}

void QuarnArmatureComponentEx::ListenLoopComplete(engine::Armature* a) {
  // Tracked apart from completeOn_, because one armature may need both listeners, for example
  // after a counted play followed by an endless one.
  if (loopOn_.get() == a) return;
  loopOn_ = a;
  engine::Handle<QuarnArmatureComponentEx> self(this);
  a->onLoopComplete.AddListener(this, [self](const std::string&) {
    if (self && self->gameObject()->activeInHierarchy()) self->LoopPlayback_endEvnet.Invoke();
  });
}

void QuarnArmatureComponentEx::OnEnable() {
  engine::Armature* a = Armature();
  if (!a) return;
  a->Reset();
  if (!PlayOnAwake) {
    a->Stop();
    return;
  }
  a->Play(a->defaultAnimationName(), PlayOnAwake_playTimes);
  // The listener follows the play count: 3 plays finish with onComplete, while 0 plays never
  // finish and report each repetition through onLoopComplete.
  if (PlayOnAwake_playTimes != 0) ListenComplete(a);
  else ListenLoopComplete(a);
}

void QuarnArmatureComponentEx::OnDisable() {
  if (!IsOnDisable) return;
  engine::Armature* a = quarnArmatureComponent.get();
  if (!a) return;
  // Leaves the default animation stopped at its start.
  const std::string def = a->defaultAnimationName();
  a->Play(def, 1);
  a->Stop(def);
}

engine::Armature* QuarnArmatureComponentEx::Require(const char* op) {
  engine::Armature* a = Armature();
  if (!a)
    engine::Debug::LogWarning(
        fmt::format("QuarnArmatureComponentEx on '{}': {} needs an armature on the object", gameObject()->path(), op));
  return a;
}

void QuarnArmatureComponentEx::Play() {
  engine::Armature* a = Require("Play");
  if (!a) return;
  // Always a single play of the default animation. PlayOnAwake_playTimes counts only for the start
  // in OnEnable.
  a->Play(a->defaultAnimationName(), 1);
  ListenComplete(a);
}

void QuarnArmatureComponentEx::Playback(const std::string& anim) {
  engine::Armature* a = Require("Playback");
  if (!a) return;
  a->Play(anim, 1);
  ListenComplete(a);
}

void QuarnArmatureComponentEx::LoopPlayback(const std::string& anim) {
  engine::Armature* a = Require("LoopPlayback");
  if (!a) return;
  a->Play(anim, 0);
  ListenLoopComplete(a);
}

void QuarnArmatureComponentEx::Stop() {
  // Uses the stored handle without a lookup or a warning, so stopping before an armature was found
  // is a quiet no-op.
  if (engine::Armature* a = quarnArmatureComponent.get()) a->Stop();
}

}  // namespace Tavo::Game
