#pragma once
// Internals of the tween engine: the state machine shared by every tween and sequence, and the typed value
// tweeners that shortcut files build on. Content code uses Tween.h only.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine::tw {

// Restart: every loop runs from the start values. Yoyo: every other loop runs backward (the ease mirrored
// in time). Incremental: every loop starts where the previous one ended (the change is added again).
enum class LoopType { Restart, Yoyo, Incremental };

// A tween id: an integer or a string (a plain number and its text are different ids).
struct TweenId {
  TweenId() = default;
  TweenId(int v) : isInt(true), number(v) {}
  TweenId(long long v) : isInt(true), number(v) {}
  TweenId(std::string v) : text(std::move(v)) {}
  TweenId(const char* v) : text(v ? v : "") {}
  bool operator==(const TweenId&) const = default;
  std::string ToString() const { return isInt ? std::to_string(number) : text; }
  bool isInt = false;
  long long number = 0;
  std::string text;
};

namespace detail {

// Kills and nestings since the manager last swept its list: a frame in which nothing was killed or nested
// leaves the list as it is, so the sweep (a second walk over every tween) is skipped.
inline std::size_t g_sweepNeeded = 0;


using Callback = std::function<void()>;
using Value = std::variant<float, int, Vector2, Vector3, Vector4, Color, Quaternion>;
inline constexpr double kEps = 1e-5;  // seconds: float durations and summed float frame times agree to this
inline constexpr double kInf = std::numeric_limits<double>::infinity();

class SequenceCore;

// Rarely used parts of a tween, allocated on first use (keeps the per-frame data compact).
struct Extras {
  Callback onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill;
  EaseFunction customEase;
  TweenId id;
};
using CallbackSlot = Callback Extras::*;

// One tween or sequence. Times are seconds; `total` is the playhead over all loops, the delay excluded.
// Fields read every frame come first.
class Core {
 public:
  virtual ~Core() = default;

  // --- per-frame state ---
  double total = 0;
  double loopStart = 0, loopEnd = 0;  // bounds of the current loop, valid while `fast`
  long long loop = 0;                 // index of the current loop, valid while `fast`
  float duration = 0;  // one loop; for a speed-based tween the speed until it starts up
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  float period = kDefaultPeriod;
  int loops = 1;  // -1 endless
  LoopType loopType = LoopType::Restart;
  bool fast = false;      // inside a loop, nothing pending: a frame only renders and runs OnUpdate
  bool backward = false;  // the current loop plays backward (yoyo), valid while `fast`
  bool killed = false;
  bool playing = true;
  bool complete = false;
  bool ignoreTimeScale = false;
  bool hasOwner = false;
  bool hasTarget = false;
  bool targetIsOwner = false;
  bool hasExtraTargets = false;  // sequences: the objects of their items
  // The object this tween writes to (shortcuts, To with a target): it must be alive for every write.
  Handle<Object> owner;
  // The object the tween is filed under for Kill(target); the owner unless SetTarget chose another.
  Handle<Object> target;
  SequenceCore* parent = nullptr;  // set when nested: the sequence drives it, it never runs on its own
  std::unique_ptr<Extras> extras;

  // --- configuration and state of the start and the end ---
  float delay = 0;
  bool autoKill = true;
  bool relative = false;
  bool speedBased = false;
  bool hasId = false;
  bool startedUp = false;   // start values read
  bool delayDone = false;
  bool fresh = true;        // the next pass starts at time 0 and includes it
  bool startFired = false;  // OnStart ran since the last rewind
  bool playPending = true;  // OnPlay runs at the next move
  double delayElapsed = 0;
  int gen = 0;  // bumped by every control call; a move in progress stops when it changes under it

  Extras& X() {
    if (!extras) extras = std::make_unique<Extras>();
    return *extras;
  }
  // A control call from outside the frame loop: any move in progress stops, the fast path is re-armed by
  // the next full move.
  void Invalidate() {
    ++gen;
    fast = false;
  }

  bool infinite() const { return loops < 0; }
  double FullDuration() const { return infinite() ? kInf : double(duration) * (loops < 1 ? 1 : loops); }
  bool TargetsAlive() const {
    if (hasOwner && !owner.get()) return false;
    if (hasTarget && !targetIsOwner && !target.get()) return false;
    return !hasExtraTargets || ExtraTargetsAlive();
  }
  Object* targetObject() const { return hasTarget ? target.get() : nullptr; }

  // One frame of the standalone update.
  void Tick(double dt);
  // Moves the playhead to `to` (clamped). `cb`: progress callbacks (OnStart, OnPlay, OnUpdate,
  // OnStepComplete, nested and inserted callbacks); `completeCb`: OnComplete when the end is reached.
  // A move backward is a silent jump.
  void MoveTo(double to, bool cb, bool completeCb);
  // Sets `fast` when the playhead is strictly inside a loop and nothing but OnUpdate is pending.
  void ArmFastPath();
  // Back to time 0 with start values applied; OnStart will run again.
  void ResetToStart();
  // Kill: marks killed; `runOnKill` runs the OnKill callbacks (nested ones first).
  void DoKill(bool runOnKill);
  // Drops callbacks and children (breaks reference cycles through captured handles).
  virtual void Release();

  void Fire(CallbackSlot slot, const char* what) {
    if (extras && (*extras).*slot) FireCallback((*extras).*slot, what);
  }
  void FireCallback(Callback& cb, const char* what);
  bool Has(CallbackSlot slot) const { return extras && (*extras).*slot; }
  std::string Describe() const;
  float EaseAt(float fraction) const;

  virtual const char* Kind() const { return "tween"; }
  virtual bool IsSequence() const { return false; }

 protected:
  // Reads start values (first move after the delay). Returns false when the tween cannot start (killed).
  virtual bool Startup() { return true; }
  // Renders one pass of loop `loop` from timeline time `from` to `to` (direction already mapped for yoyo
  // loops: `backward` passes run from the end toward 0). `fresh`: the pass starts at `from` inclusive.
  virtual void Render(long long loop, double from, double to, bool backward, bool fresh, bool cb) = 0;
  // Puts the contents back at their start (silently).
  virtual void ResetTimeline() {}
  // Called between loops of Restart/Incremental type, before the next loop's first pass.
  virtual void RestartLoop() { ResetTimeline(); }
  virtual bool ExtraTargetsAlive() const { return true; }
  virtual void KillNested(bool runOnKill) {}
  friend class SequenceCore;
};

// A tween of one value: ease, relative, speed-based, From, snapping.
class TweenerCore : public Core {
 public:
  bool snapping = false;
  bool fromSet = false;  // start and end were fixed by From

  // From: `from` null = use the end value as the start (the tween reverses). Returns false with a log line
  // when the value does not fit or the tween has already started.
  virtual bool SetFrom(const Value* from, bool relative, bool setNow) = 0;
  virtual bool SupportsLookAt() const { return false; }
  virtual void SetLookAt(float) {}

 protected:
  virtual bool ReadStart() = 0;    // start from the property, end (relative) and change
  virtual double Distance() = 0;   // of the change, for speed-based tweens
  virtual void Apply(float fraction, long long increments) = 0;
  bool Startup() override;
  void Render(long long loop, double from, double to, bool backward, bool fresh, bool cb) override;
  void ResetTimeline() override {
    if (startedUp) Apply(0, 0);
  }
  void RestartLoop() override {}
};

// --- value arithmetic of the tweenable types ---
template <class T> inline T VAdd(const T& a, const T& b) { return a + b; }
template <class T> inline T VSub(const T& a, const T& b) { return a - b; }
template <class T> inline T VScale(const T& a, float s) { return a * s; }
inline Color VAdd(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color VSub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color VScale(const Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
inline double VLength(float v) { return std::fabs(v); }
inline double VLength(int v) { return std::abs(v); }
template <class T> inline double VLength(const T& v) { return glm::length(v); }
inline double VLength(const Color& c) { return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a); }
template <class T> inline T VSnap(const T& v) { return glm::round(v); }
inline float VSnap(float v) { return std::round(v); }
inline int VSnap(int v) { return v; }
inline Color VSnap(const Color& c) { return c; }
inline Quaternion VSnap(const Quaternion& q) { return q; }

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
    std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> || std::is_same_v<T, Color> ||
    std::is_same_v<T, Quaternion>;

// Converts a From value to T (numbers convert among themselves).
template <class T>
bool FromValue(const Value& v, T& out) {
  if (auto* p = std::get_if<T>(&v)) {
    out = *p;
    return true;
  }
  if constexpr (std::is_same_v<T, float>) {
    if (auto* i = std::get_if<int>(&v)) return out = float(*i), true;
  } else if constexpr (std::is_same_v<T, int>) {
    if (auto* f = std::get_if<float>(&v)) return out = int(std::lround(*f)), true;
  }
  return false;
}

// A tweener of a T read and written through Get/Set. Quaternions slerp the short way; ints round.
template <class T>
class ValueTweener : public TweenerCore {
 public:
  static_assert(kTweenable<T>, "tweenable types: float, int, Vector2/3/4, Color, Quaternion");
  explicit ValueTweener(const T& endValue) : endParam_(endValue) {}

  bool SetFrom(const Value* from, bool rel, bool setNow) override {
    if (startedUp) {
      Debug::LogWarning("Tween From ignored: the tween has already started (" + Describe() + ")");
      return false;
    }
    T f{};
    if (from && !FromValue(*from, f)) {
      Debug::LogError("Tween From: the value's type does not match the tween (" + Describe() + ")");
      return false;
    }
    T current = Get();
    if (killed) return false;
    T startValue = from ? f : endParam_;
    if (rel) startValue = Combine(current, startValue);
    start_ = startValue;
    end_ = current;
    MakeChange();
    fromSet = true;
    if (setNow) Set(start_);
    return !killed;
  }

 protected:
  virtual T Get() = 0;
  virtual void Set(const T& v) = 0;

  bool ReadStart() override {
    start_ = Get();
    if (killed) return false;
    end_ = relative ? Combine(start_, endParam_) : endParam_;
    MakeChange();
    return true;
  }
  double Distance() override {
    if constexpr (std::is_same_v<T, Quaternion>) return QuaternionAngle(start_, end_);
    else return VLength(change_);
  }
  void Apply(float e, long long inc) override {
    if constexpr (std::is_same_v<T, Quaternion>) {
      Quaternion q = glm::slerp(start_, end_, e);
      if (inc > 0) q = glm::normalize(glm::angleAxis(glm::angle(change_) * float(inc), glm::axis(change_)) * q);
      Set(q);
    } else if constexpr (std::is_same_v<T, int>) {
      Set(int(std::lround(double(start_) + double(change_) * (double(e) + double(inc)))));
    } else {
      T v = VAdd(start_, VScale(change_, e + float(inc)));
      Set(snapping ? VSnap(v) : v);
    }
  }

  T endParam_;
  T start_{};
  T end_{};
  T change_{};

 private:
  static T Combine(const T& base, const T& offset) {
    if constexpr (std::is_same_v<T, Quaternion>) return glm::normalize(base * offset);
    else return VAdd(base, offset);
  }
  void MakeChange() {
    if constexpr (std::is_same_v<T, Quaternion>) {
      if (glm::dot(start_, end_) < 0) end_ = -end_;  // the short way
      change_ = glm::normalize(end_ * glm::inverse(start_));
    } else {
      change_ = VSub(end_, start_);
    }
  }
};

// Property reached through two functions; an exception from either kills the tween.
template <class T>
class FuncTweener final : public ValueTweener<T> {
 public:
  FuncTweener(std::function<T()> g, std::function<void(T)> s, const T& end)
      : ValueTweener<T>(end), get_(std::move(g)), set_(std::move(s)) {}

 protected:
  T Get() override {
    try {
      return get_ ? get_() : T{};
    } catch (const std::exception& e) {
      Fail("getter", e.what());
    } catch (...) {
      Fail("getter", "unknown exception");
    }
    return T{};
  }
  void Set(const T& v) override {
    try {
      if (set_) set_(v);
    } catch (const std::exception& e) {
      Fail("setter", e.what());
    } catch (...) {
      Fail("setter", "unknown exception");
    }
  }
  void Release() override {
    ValueTweener<T>::Release();
    get_ = nullptr;
    set_ = nullptr;
  }

 private:
  void Fail(const char* what, const char* msg) {
    Debug::LogError(std::string("Exception in tween ") + what + " (" + this->Describe() + "): " + msg +
                    "; the tween is killed");
    this->DoKill(false);
  }
  std::function<T()> get_;
  std::function<void(T)> set_;
};

// Property reached through member functions of the target: no std::function in the frame loop.
template <class T, class Obj, auto Getter, auto Setter>
class MemberTweener final : public ValueTweener<T> {
 public:
  MemberTweener(Obj* obj, const T& end) : ValueTweener<T>(end), obj_(obj) {}

 protected:
  // The core checks the owner handle before every move, so obj_ is alive whenever these run.
  T Get() override { return static_cast<T>((obj_->*Getter)()); }
  void Set(const T& v) override { (obj_->*Setter)(v); }

 private:
  Obj* obj_;
};

// Registers a new top-level tween with the frame loop (registering the loop on first use). Returns false
// (with an error line) when there is no player.
bool Register(const std::shared_ptr<Core>& core);
// Applies the global defaults (ease, auto-kill) to a freshly made core.
void InitDefaults(Core& core, bool isSequence);

}  // namespace detail
}  // namespace engine::tw
