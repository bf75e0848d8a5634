#pragma once
// Tweens: a value animated from a start to an end over a duration with an ease, and sequences of them.
//
//   auto t = tw::DOScale(card->transform(), 1.0f, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([h] {...});
//   tw::Sequence s = tw::NewSequence();
//   s.Append(tw::DOAnchorPosY(panel, 310.5f, 0.35f)).AppendCallback(...).SetDelay(0.3f);
//
// Life cycle
//   - A tween plays on its own from the frame it is made in: the tween system runs in FramePhase::Tweens
//     (after Update, routines and delayed calls; registered on first use). A tween made during that phase
//     (from a tween callback) first moves in the next frame.
//   - Each frame it advances by Time::deltaTime(), or by the unscaled delta with SetUpdate(true). The delay
//     passes first; leftover time past the delay, a loop end or a sequence step carries over, so chained steps
//     never drift.
//   - Start values are read on the first move after the delay (From sets them at once instead).
//   - A tween is bound to the object it writes to (and to SetTarget's object): when either is destroyed the
//     tween dies at its next update without running any callback, and it never touches the destroyed object.
//     Getters and setters given to To(target, ...) are only called while the target is alive, so they may
//     capture the raw target pointer. Targets that are inactive still tween.
//   - At the end a tween completes: OnComplete, then (auto-kill, the default) it is killed: OnKill. With
//     SetAutoKill(false) it stays, finished, for Restart/Rewind/Goto until killed.
//   - Kill(false) stops at once and runs only OnKill; Kill(true) first jumps to the end and runs OnComplete.
//     Complete() jumps to the end and runs OnComplete (and, with withCallbacks, the callbacks passed over).
//     Goto, Rewind and Restart jump silently (Goto to the end completes the tween).
//
// Callback order within one update of one tween: OnStart (first move after the delay, and again after a
// rewind), OnPlay (first move and each resume after Pause), then the value is written (for a sequence: its
// items in start-time order, ties in insertion order with PrependCallback first, each with its own
// callbacks), OnUpdate, OnStepComplete once per loop finished, OnComplete, OnKill (a sequence's items'
// OnKill first). Tweens update in creation order.
// An exception from a callback is logged with the tween's description and aborts that callback only: the
// tween goes on. An exception from a To getter or setter kills the tween (logged).
//
// Sequences own their items: a tween put into a sequence no longer runs on its own, and controlling it
// directly (Play, Kill...) is refused with a warning; control the sequence. An item's delay and loops are
// part of its slot; endless loops inside a sequence become one loop, speed-based items use their value as a
// duration (both with a warning). Items start (read their start values) when the playhead reaches them.
// A sequence dies, without callbacks, when the object of any of its tweens is destroyed. Playing backward
// (yoyo loops), items are visited in reverse order and only inserted callbacks run (they run whenever the
// playhead crosses them, in either direction). Incremental loops of a sequence act as Restart (warning).
// A sequence's own ease (default Linear) maps its timeline.
//
// Kill(target) and KillAll(target) act on top-level tweens and sequences filed under that object
// (shortcuts file under the component they animate; sequences only under SetTarget's object).
//
// Adding a shortcut for another component (in that component's folder, not here):
//   - one value through member functions, no std::function per frame:
//       inline tw::Tweener DOColor(Image* img, Color end, float d) {
//         return tw::ToMember<&Image::color, &Image::setColor>(img, end, d);
//       }
//   - anything else through the generic facility (the lambdas run only while the target lives):
//       tw::To(cg, [cg] { return cg->alpha(); }, [cg](float a) { cg->setAlpha(a); }, end, d);
//   - a custom kind of motion: derive from detail::ValueTweener<T> (TweenCore.h) and pass it to
//     tw::Adopt(core, target).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine::tw {

// The ease of new tweens (sequences start Linear). OutQuad unless changed; reset when the player goes.
void SetDefaultEase(Ease ease);
Ease DefaultEase();

// Operations common to tweens and sequences; every setter returns the handle for chaining. An empty handle
// (a tween that could not be made) accepts every call and does nothing.
template <class Self>
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::Core> c) : core_(std::move(c)) {}

  // --- settings (before the tween starts; timing settings are locked once it is inside a sequence) ---
  Self& SetEase(Ease e) { return Ease_(e, nullptr, nullptr); }
  Self& SetEase(Ease e, float overshootOrAmplitude) { return Ease_(e, &overshootOrAmplitude, nullptr); }
  Self& SetEase(Ease e, float amplitude, float period) { return Ease_(e, &amplitude, &period); }
  // A custom curve: normalised time 0..1 to fraction.
  Self& SetEase(EaseFunction curve) {
    if (Core() && curve) {
      core_->ease = Ease::Custom;
      core_->X().customEase = std::move(curve);
    }
    return self();
  }
  Self& SetDelay(float seconds) {
    if (Unlocked("SetDelay")) core_->delay = seconds < 0 ? 0 : seconds;
    return self();
  }
  // loops: 1 plays once, -1 endlessly.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    if (Unlocked("SetLoops")) {
      core_->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
      core_->loopType = type;
      if (type == LoopType::Incremental && core_->IsSequence())
        Debug::LogWarning("Incremental loops are not supported on sequences; they loop as Restart");
    }
    return self();
  }
  Self& SetAutoKill(bool autoKill = true) {
    if (Core()) core_->autoKill = autoKill;
    return self();
  }
  Self& SetId(TweenId id) {
    if (Core()) {
      core_->X().id = std::move(id);
      core_->hasId = true;
    }
    return self();
  }
  // true: advance by unscaled time (independent of Time::timeScale()).
  Self& SetUpdate(bool ignoreTimeScale) {
    if (Core()) core_->ignoreTimeScale = ignoreTimeScale;
    return self();
  }
  // Files the tween under `obj` for Kill(target) and binds its life to it too.
  Self& SetTarget(Object* obj) {
    if (Core()) {
      core_->target.reset(obj);
      core_->hasTarget = obj != nullptr;
      core_->targetIsOwner = false;
    }
    return self();
  }
  // The end value is an offset from the start value.
  Self& SetRelative(bool rel = true) {
    if (Unlocked("SetRelative")) core_->relative = rel;
    return self();
  }
  // The duration argument is a speed in units (or degrees) per second; the duration follows at start-up.
  Self& SetSpeedBased(bool speed = true) {
    if (Unlocked("SetSpeedBased")) core_->speedBased = speed;
    return self();
  }

  Self& OnStart(std::function<void()> f) { return Cb(&detail::Extras::onStart, std::move(f)); }
  Self& OnPlay(std::function<void()> f) { return Cb(&detail::Extras::onPlay, std::move(f)); }
  Self& OnUpdate(std::function<void()> f) { return Cb(&detail::Extras::onUpdate, std::move(f)); }
  Self& OnStepComplete(std::function<void()> f) { return Cb(&detail::Extras::onStepComplete, std::move(f)); }
  Self& OnComplete(std::function<void()> f) { return Cb(&detail::Extras::onComplete, std::move(f)); }
  Self& OnKill(std::function<void()> f) { return Cb(&detail::Extras::onKill, std::move(f)); }

  // --- control ---
  void Pause();
  void Play();
  void TogglePause();
  void Restart(bool includeDelay = true);
  void Rewind(bool includeDelay = true);
  void Goto(float seconds, bool andPlay = false);
  void Complete(bool withCallbacks = false);
  void Kill(bool complete = false);

  // --- state ---
  bool IsActive() const { return core_ && !core_->killed; }
  bool IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }
  bool IsComplete() const { return core_ && core_->complete; }
  // Seconds played (delay excluded), over all loops or within the current one.
  float Elapsed(bool includeLoops = true) const;
  // Seconds of one loop or of all loops (infinity when endless); for speed-based tweens known once started.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  float Delay() const { return core_ ? core_->delay : 0.0f; }

  const std::shared_ptr<detail::Core>& core() const { return core_; }

 protected:
  Self& self() { return static_cast<Self&>(*this); }
  bool Core() const { return core_ != nullptr; }
  bool Unlocked(const char* what) const;
  bool Controllable(const char* what) const;
  Self& Ease_(Ease e, const float* s, const float* p) {
    if (!Core()) return self();
    if (e == Ease::Custom) {
      Debug::LogWarning("SetEase(Ease::Custom) needs a curve: SetEase(function); ease unchanged");
      return self();
    }
    core_->ease = e == Ease::Unset ? DefaultEase() : e;
    if (core_->extras) core_->extras->customEase = nullptr;
    if (s) core_->overshoot = *s;
    if (p) core_->period = *p;
    return self();
  }
  Self& Cb(detail::CallbackSlot slot, std::function<void()> f) {
    if (Core()) core_->X().*slot = std::move(f);
    return self();
  }
  std::shared_ptr<detail::Core> core_;
};

// Any tween or sequence.
class Tween : public TweenHandle<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::Core> c) : TweenHandle(std::move(c)) {}
  template <class S>
  Tween(const TweenHandle<S>& other) : TweenHandle(other.core()) {}
};

// A tween of one value.
class Tweener : public TweenHandle<Tweener> {
 public:
  Tweener() = default;
  explicit Tweener(std::shared_ptr<detail::TweenerCore> c) : TweenHandle(std::move(c)) {}

  // Plays from the given end value to the current value: the target is set to the start at once.
  // relative: the start is the current value plus the end value.
  Tweener& From(bool relative = false) {
    if (auto* t = Typed("From")) t->SetFrom(nullptr, relative, true);
    return *this;
  }
  // Plays from `value` to the current value; setImmediately writes the start now (else at start-up).
  template <class V>
  Tweener& From(const V& value, bool setImmediately = true, bool relative = false) {
    if (auto* t = Typed("From")) {
      detail::Value v;
      if constexpr (std::is_arithmetic_v<V>) v = static_cast<float>(value);
      else v = value;
      t->SetFrom(&v, relative, setImmediately);
    }
    return *this;
  }
  // Path tweens: orient the target toward the point `lookAhead` (fraction of the path, 0..1) ahead.
  Tweener& SetLookAt(float lookAhead);
  // Rounds written values to whole numbers (vectors component-wise).
  Tweener& SetSnapping(bool snap = true) {
    if (auto* t = Typed("SetSnapping")) t->snapping = snap;
    return *this;
  }

 private:
  detail::TweenerCore* Typed(const char* what);
};

// A timeline of tweens, callbacks and intervals. Items can only be added before the sequence starts.
class Sequence : public TweenHandle<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::Core> c) : TweenHandle(std::move(c)) {}

  // At the end of the timeline.
  Sequence& Append(const Tween& t);
  // At the start time of the last tween added (0 when none).
  Sequence& Join(const Tween& t);
  // At `seconds` from the start.
  Sequence& Insert(float seconds, const Tween& t);
  // At the start, shifting everything else later by its length.
  Sequence& Prepend(const Tween& t);
  Sequence& AppendCallback(std::function<void()> f);
  Sequence& InsertCallback(float seconds, std::function<void()> f);
  // At time 0, before everything else there.
  Sequence& PrependCallback(std::function<void()> f);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);

 private:
  detail::SequenceCore* Seq(const char* what);
};

// --- creation ---
Sequence NewSequence();

// Generic tween of a property read with getter() and written with setter(v). T is the getter's result:
// float, int, Vector2/3/4, Color or Quaternion. Without a target the tween lives until it ends or is killed.
template <class G, class S, class V>
Tweener To(G getter, S setter, const V& endValue, float duration);
// The same, bound to `target`: it dies with it and the getter/setter only run while it is alive.
template <class G, class S, class V>
Tweener To(Object* target, G getter, S setter, const V& endValue, float duration);
// A property of `target` read and written through its member functions (no std::function per frame).
template <auto Getter, auto Setter, class Obj, class V>
Tweener ToMember(Obj* target, const V& endValue, float duration);

// A float from `from` to `to`, handed to onUpdate every update (no target).
Tweener Virtual(float from, float to, float duration, std::function<void(float)> onUpdate);
// Runs fn once after `delay` seconds (a sequence holding one callback). By default it ignores the time scale.
Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale = true);

// Starts a tweener made outside this header (custom kinds): sets defaults, binds `owner`, registers it.
Tweener Adopt(std::shared_ptr<detail::TweenerCore> core, float duration, Object* owner);

// --- global control ---
// Kills the top-level tweens filed under target (see above); returns how many.
int Kill(Object* target, bool complete = false);
int Kill(const TweenId& id, bool complete = false);
int KillAll(Object* target);
int KillAll(bool complete = false);
// Top-level tweens and sequences alive (for diagnostics and tests).
int ActiveCount();
// Of those, the ones still moving toward an end: playing, not complete, not looping endlessly.
int RunningCount();

// ------------------------------------------------------------------------------------------------------
// Template definitions.

namespace detail {
std::string DescribeTarget(const Object* obj);
}

template <class G, class S, class V>
Tweener To(Object* target, G getter, S setter, const V& endValue, float duration) {
  using T = std::decay_t<std::invoke_result_t<G&>>;
  static_assert(detail::kTweenable<T>, "To: the getter must return float, int, Vector2/3/4, Color or Quaternion");
  auto core = std::make_shared<detail::FuncTweener<T>>(std::function<T()>(std::move(getter)),
                                                       std::function<void(T)>(std::move(setter)),
                                                       static_cast<T>(endValue));
  return Adopt(std::move(core), duration, target);
}

template <class G, class S, class V>
Tweener To(G getter, S setter, const V& endValue, float duration) {
  return To<G, S, V>(static_cast<Object*>(nullptr), std::move(getter), std::move(setter), endValue, duration);
}

template <auto Getter, auto Setter, class Obj, class V>
Tweener ToMember(Obj* target, const V& endValue, float duration) {
  using T = std::decay_t<decltype((std::declval<Obj*>()->*Getter)())>;
  static_assert(detail::kTweenable<T>, "ToMember: the getter must return a tweenable type");
  if (!target) {
    Debug::LogError("Tween not created: the target is null");
    return {};
  }
  auto core = std::make_shared<detail::MemberTweener<T, Obj, Getter, Setter>>(target, static_cast<T>(endValue));
  return Adopt(std::move(core), duration, target);
}

}  // namespace engine::tw
