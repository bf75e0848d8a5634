/*
 * Owns the list of live tweens, advances them once per frame and implements the handles that
 * control them. Adopt prepares a core and Register puts it in the Manager, whose Update calls
 * Tick; Tick takes a short cut inside a loop or goes through MoveTo, which splits the time into
 * loops, renders them and fires callbacks. Killing only marks a core and raises g_sweepNeeded, and
 * Sweep removes it after the update loop. Since callbacks may kill or move the tween that fires
 * them, MoveTo checks killed and gen after each one before it goes on.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/tween/SequenceCore.h"

namespace engine::tw {

namespace {

Ease g_defaultEase = Ease::OutQuad;

// The live top-level tweens of the current player, in creation order. Killed and nested entries are swept
// after each update, never in the middle of one.
struct Manager {
  std::vector<std::shared_ptr<detail::Core>> active;
  Player* player = nullptr;
  bool updating = false;

  static Manager& Get() {
    static Manager m;
    return m;
  }

  // Binds the manager to the running player; false when there is none. When the player changes,
  // tweens of the former one are dropped and the update and shutdown hooks are installed, once per
  // player.
  bool Ensure() {
    Player* p = Player::TryCurrent();
    if (!p) return false;
    if (player != p) {
      Clear();
      player = p;
      p->AddSystem(FramePhase::Tweens, "tweens", [] { Manager::Get().Update(); });
      p->OnShutdown([] {
        auto& m = Manager::Get();
        m.Clear();
        // Forgetting the pointer makes Ensure install the hooks again even if a later Player
        // happens to live at the same address.
        m.player = nullptr;
        g_defaultEase = Ease::OutQuad;
      });
    }
    return true;
  }

  // Drops all tweens without OnKill. The list is moved out first, so code run by a destructor or
  // Release meets an empty list and not the one being walked.
  void Clear() {
    auto all = std::move(active);
    active.clear();
    for (auto& c : all) {
      c->killed = true;
      c->Release();
    }
  }

  void Update() {
    const double dt = Time::deltaTime();
    const double udt = Time::unscaledDeltaTime();
    updating = true;
    // Tweens made during this loop start moving next frame.
    constexpr std::size_t kAhead = 8;  // tweens lie scattered over the heap: fetch a few ahead
    // The loop goes by index because a callback may add tweens and make the vector reallocate. The
    // raw pointer stays valid meanwhile, since entries are not removed before the sweep.
    const std::size_t n = active.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) {
        __builtin_prefetch(active[i + kAhead].get());
        __builtin_prefetch(reinterpret_cast<const char*>(active[i + kAhead].get()) + 64);
      }
      detail::Core* c = active[i].get();
      if (c->killed || c->parent) continue;
      c->Tick(c->ignoreTimeScale ? udt : dt);
    }
    updating = false;
    // The counter is cleared before sweeping, so a kill set off by Release is kept for the next
    // update. Frames without changes skip the walk.
    if (detail::g_sweepNeeded > 0) {
      detail::g_sweepNeeded = 0;
      Sweep();
    }
  }

  // Closes the gaps in place and keeps creation order: from A, killed B, C, entry C moves to slot
  // 1 and the list shrinks to 2. Nested tweens leave the list without Release because their
  // sequence still needs their callbacks.
  void Sweep() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < active.size(); ++r) {
      auto& c = active[r];
      if (c->killed) {
        c->Release();
        continue;
      }
      if (c->parent) continue;  // now driven by its sequence
      if (w != r) active[w] = std::move(c);
      ++w;
    }
    active.resize(w);
  }

  template <class Pred>
  int KillWhere(Pred pred, bool complete) {
    // Matches are collected before the first kill, because Kill may run callbacks that create
    // tweens and grow `active`. The copied pointers keep the cores alive, and the result counts
    // the matches found at the start.
    std::vector<std::shared_ptr<detail::Core>> hits;
    for (auto& c : active)
      if (!c->killed && !c->parent && pred(*c)) hits.push_back(c);
    for (auto& c : hits) Tween(c).Kill(complete);
    return static_cast<int>(hits.size());
  }
};

}  // namespace

void SetDefaultEase(Ease ease) {
  if (ease == Ease::Unset || ease == Ease::Custom) {
    Debug::LogWarning("SetDefaultEase: Unset and Custom are not eases; default unchanged");
    return;
  }
  g_defaultEase = ease;
}
Ease DefaultEase() { return g_defaultEase; }

namespace detail {

std::string DescribeTarget(const Object* obj) {
  if (!obj) return "none";
  if (auto* go = dynamic_cast<const GameObject*>(obj)) return "'" + go->path() + "'";
  if (auto* c = dynamic_cast<const Component*>(obj))
    return c->TypeName() + " on '" + (c->gameObject() ? c->gameObject()->path() : std::string("?")) + "'";
  return "'" + obj->name() + "'";
}

bool Register(const std::shared_ptr<Core>& core) {
  auto& m = Manager::Get();
  if (!m.Ensure()) {
    Debug::LogError("Tween not created: no engine::Player is running");
    return false;
  }
  // The list shares ownership, so a tween keeps running when the caller drops its handle.
  m.active.push_back(core);
  return true;
}

void InitDefaults(Core& core, bool isSequence) {
  core.ease = isSequence ? Ease::Linear : g_defaultEase;
}

// --- Core ---

std::string Core::Describe() const {
  std::string s = Kind();
  if (hasId && extras) s += " id '" + extras->id.ToString() + "'";
  // An explicitly set target takes precedence over the owner. One that no longer exists is
  // described as "none".
  const Object* t = hasTarget ? target.get() : (hasOwner ? owner.get() : nullptr);
  if (hasTarget || hasOwner) s += ", target " + DescribeTarget(t);
  return s;
}

void Core::FireCallback(Callback& slot, const char* what) {
  if (!slot) return;
  // Moved out while it runs so that the callback may replace itself; put back unless it did.
  Callback local = std::move(slot);
  slot = nullptr;
  Guarded([&] { return std::string("tween ") + what + " (" + Describe() + ")"; }, local);
  if (!slot) slot = std::move(local);
}

float Core::EaseAt(float fraction) const {
  if (ease == Ease::Custom && extras && extras->customEase) {
    // Starts as the plain fraction, so a custom ease that ends without giving a value leaves
    // linear progress.
    float r = fraction;
    Guarded([&] { return "tween custom ease (" + Describe() + ")"; }, [&] { r = extras->customEase(fraction); });
    return r;
  }
  return Evaluate(ease, fraction, overshoot, period);
}

void Core::Tick(double dt) {
  // Checked before the playing flag, so a paused tween is also removed once its target is gone.
  if (!TargetsAlive()) {
    DoKill(false);
    return;
  }
  if (!playing || complete) return;
  if (fast) {
    // Inside a loop with nothing to start, finish or announce but OnUpdate.
    const double to = total + dt;
    if (to < loopEnd - kEps) {
      const double a = total - loopStart, b = to - loopStart, D = duration;
      total = to;
      // Odd yoyo loops run mirrored: with a duration of 2, moving from 0.5 to 0.75 renders 1.5 to
      // 1.25.
      if (backward) Render(loop, D - a, D - b, true, false, true);
      else Render(loop, a, b, false, false, true);
      if (fast && !killed) Fire(&Extras::onUpdate, "OnUpdate");
      return;
    }
  }
  if (!delayDone) {
    delayElapsed += dt;
    if (delayElapsed < double(delay) - kEps) return;
    // Time beyond the delay is passed on, not lost: with a delay of 0.5, steps of 0.4 and 0.2
    // leave 0.1 to move.
    dt = std::max(0.0, delayElapsed - double(delay));
    delayDone = true;
  }
  MoveTo(total + dt, true, true);
}

// Moves the timeline to an absolute time. `cb` governs OnStart, OnPlay, OnUpdate and
// OnStepComplete and is passed on to Render; `completeCb` governs OnComplete alone. Callers must
// hold the core alive, as callbacks may drop the last handle.
void Core::MoveTo(double to, bool cb, bool completeCb) {
  fast = false;
  if (killed) return;
  // A changed gen means that a callback rewound or moved this tween itself. Its position is then
  // already settled, and carrying on would overwrite it.
  const int g = gen;
  if (!startedUp) {
    // On failure startedUp stays false, so the next move tries again.
    if (!Startup()) return;
    startedUp = true;
    if (killed || g != gen) return;
  }
  if (cb && !startFired) {
    startFired = true;
    Fire(&Extras::onStart, "OnStart");
    if (killed || g != gen) return;
  }
  if (cb && playPending) {
    playPending = false;
    Fire(&Extras::onPlay, "OnPlay");
    if (killed || g != gen) return;
  }

  const double D = duration;
  const bool endless = infinite();
  const long long L = endless ? 0 : std::max(1, loops);
  const double full = FullDuration();
  // Written this way round so that a NaN becomes 0 along with negative times.
  if (!(to > 0)) to = 0;
  if (!endless && to >= full - kEps) to = full;
  else if (D > 0) {
    // Times within kEps of a loop boundary are pulled onto it, so that rounding in the added frame
    // times does not leave a loop a hair short of its end.
    double n = std::floor(to / D + 0.5);
    if (n >= 1 && std::fabs(to - n * D) < kEps) to = n * D;
  }
  if (to < total) {  // backward: a silent jump from the start
    ResetTimeline();
    total = 0;
    fresh = true;
    complete = false;
    cb = false;
  }

  long long steps = 0;
  if (D <= 0) {
    if (complete && !endless) return;
    const long long n = endless ? 1 : L;
    // An endless tween of zero length runs one loop per move, since running them all would not
    // return; `total` then holds a loop count and not seconds. A finite one runs all its loops in
    // this single move.
    const long long first = endless ? static_cast<long long>(total) : 0;
    for (long long k = 0; k < n; ++k) {
      long long i = first + k;
      // A yoyo loop continues from where the previous one ended, so unlike other loop types it
      // needs no restart and does not count as fresh.
      bool f = k == 0 ? fresh : loopType != LoopType::Yoyo;
      if (k > 0 && loopType != LoopType::Yoyo) RestartLoop();
      bool back = loopType == LoopType::Yoyo && (i % 2 == 1);
      Render(i, 0, 0, back, f, cb);
      fresh = false;
      if (killed || g != gen) return;
      ++steps;
    }
    if (endless) total += 1;  // counts loops of an endless zero-length tween
  } else {
    auto split = [&](double x, long long& k, double& p) {
      if (x <= 0) {
        k = 0;
        p = 0;
        return;
      }
      k = static_cast<long long>(std::floor(x / D));
      p = x - double(k) * D;
      // With a duration of 2, x = 4 becomes loop 1 at position 2, not loop 2 at 0. A tween resting
      // there shows the end value instead of jumping back to the start.
      if (p <= 1e-9 && k > 0) {  // an exact boundary belongs to the loop it ends
        k -= 1;
        p = D;
      }
      if (p > D) p = D;
      if (p < 0) p = 0;
      if (!endless && k >= L) {
        k = L - 1;
        p = D;
      }
    };
    long long i0, i1;
    double p0, p1;
    split(total, i0, p0);
    split(to, i1, p1);
    // Visits each loop the move touches. With a duration of 2, going from 1.5 to 4.5 renders 1.5
    // to 2, then 0 to 2, then 0 to 0.5, and counts 2 steps.
    for (long long i = i0;; ++i) {
      const double a = i == i0 ? p0 : 0.0;
      const double b = i == i1 ? p1 : D;
      const bool f = i == i0 ? fresh : loopType != LoopType::Yoyo;
      if (i != i0 && loopType != LoopType::Yoyo) RestartLoop();
      const bool back = loopType == LoopType::Yoyo && (i % 2 == 1);
      total = double(i) * D + b;
      // A fresh loop is rendered even if no time passes, so that its start value gets written.
      if (b > a || f) Render(i, back ? D - a : a, back ? D - b : b, back, f, cb);
      fresh = false;
      if (killed || g != gen) return;
      // If the previous move stopped exactly at the end of this loop, the step was counted then
      // and must not be announced again.
      if (b >= D && !(i == i0 && p0 >= D)) ++steps;
      if (i >= i1) break;
    }
    total = to;
  }

  // These fire after all loops are rendered: OnUpdate once per move, OnStepComplete once per
  // finished loop.
  if (cb) {
    Fire(&Extras::onUpdate, "OnUpdate");
    if (killed || g != gen) return;
    for (long long s = 0; s < steps; ++s) {
      Fire(&Extras::onStepComplete, "OnStepComplete");
      if (killed || g != gen) return;
    }
  }
  if (!endless && total >= full && !complete) {
    complete = true;
    if (completeCb) {
      Fire(&Extras::onComplete, "OnComplete");
      if (killed || g != gen) return;
    }
    // A nested tween is kept, because its sequence may play it again.
    if (autoKill && !parent) DoKill(true);
    return;
  }
  ArmFastPath();
}

// Stores the bounds of the current loop so that Tick can render without splitting the time.
// Refused while a callback, a delay or a fresh start is still due, since the short cut handles
// none of these.
void Core::ArmFastPath() {
  fast = false;
  const double D = duration;
  if (killed || complete || D <= 0 || !startFired || playPending || !delayDone || fresh) return;
  long long k = static_cast<long long>(std::floor(total / D));
  double p = total - double(k) * D;
  if (p <= 1e-9 || p >= D - kEps) return;  // at a boundary: the next move crosses it the long way
  if (!infinite() && k >= loops) return;
  loop = k;
  loopStart = double(k) * D;
  loopEnd = loopStart + D;
  backward = loopType == LoopType::Yoyo && (k % 2 == 1);
  fast = true;
}

// Clears startFired as well, so OnStart fires again. startedUp is kept, so the start value is not
// read a second time.
void Core::ResetToStart() {
  fast = false;
  ResetTimeline();
  total = 0;
  fresh = true;
  complete = false;
  startFired = false;
}

void Core::DoKill(bool runOnKill) {
  if (killed) return;
  // Set before anything else runs, so a kill from within OnKill or a nested tween returns at once.
  killed = true;
  ++g_sweepNeeded;
  Invalidate();
  KillNested(runOnKill);
  if (runOnKill) Fire(&Extras::onKill, "OnKill");
}

void Core::Release() {
  // Callbacks may capture a handle to their own tween; dropping them breaks that cycle so the core
  // can be freed.
  extras.reset();
}

// --- TweenerCore ---

bool TweenerCore::Startup() {
  if (!fromSet && !ReadStart()) return false;
  if (killed) return false;
  // Until now `duration` held a speed, and the distance is known only once the start has been
  // read. A distance of 10 at speed 5 gives 2 seconds. Clearing the flag keeps this from being
  // done twice.
  if (speedBased) {
    double speed = duration;
    double dist = Distance();
    duration = speed > 0 ? float(dist / speed) : 0.0f;
    speedBased = false;
  }
  return true;
}

void TweenerCore::Render(long long loop, double, double to, bool backward, bool, bool) {
  const double D = duration;
  // Only the end of the step matters, as the value follows from the time alone. Without a duration
  // the tween lands on its end, or on its start in a backward yoyo loop.
  double frac = D > 0 ? to / D : (backward ? 0.0 : 1.0);
  long long inc = loopType == LoopType::Incremental ? loop : 0;
  Apply(EaseAt(static_cast<float>(frac)), inc);
}

}  // namespace detail

// --- handles ---

template <class Self>
bool TweenHandle<Self>::Unlocked(const char* what) const {
  if (!core_) return false;
  if (core_->parent) {
    Debug::LogWarning(std::string(what) + " ignored: the tween is inside a sequence (" + core_->Describe() + ")");
    return false;
  }
  return true;
}

template <class Self>
bool TweenHandle<Self>::Controllable(const char* what) const {
  if (!core_ || core_->killed) return false;
  if (core_->parent) {
    Debug::LogWarning(std::string(what) + " ignored: the tween is inside a sequence; control the sequence (" +
                      core_->Describe() + ")");
    return false;
  }
  if (!core_->TargetsAlive()) {  // dies as it would at its next update: silently, touching nothing
    core_->DoKill(false);
    return false;
  }
  return true;
}

template <class Self>
void TweenHandle<Self>::Pause() {
  if (Controllable("Pause")) core_->playing = false;
}

template <class Self>
void TweenHandle<Self>::Play() {
  if (!Controllable("Play") || core_->playing) return;
  core_->playing = true;
  // OnPlay is fired by the next move, not here. The fast path has to be switched off because it
  // would skip that callback.
  core_->playPending = true;
  core_->fast = false;
}

template <class Self>
void TweenHandle<Self>::TogglePause() {
  if (!Controllable("TogglePause")) return;
  if (core_->playing) Pause();
  else Play();
}

template <class Self>
void TweenHandle<Self>::Rewind(bool includeDelay) {
  if (!Controllable("Rewind")) return;
  auto& c = *core_;
  c.Invalidate();
  // A tween that never started up has no captured start to return to, so its target is left alone.
  if (c.startedUp) c.ResetToStart();
  else c.startFired = false;
  c.playing = false;
  c.playPending = true;
  if (includeDelay) {
    c.delayElapsed = 0;
    c.delayDone = false;
  }
}

template <class Self>
void TweenHandle<Self>::Restart(bool includeDelay) {
  if (!Controllable("Restart")) return;
  Rewind(includeDelay);
  // Skips the delay even if it was still running. Rewind leaves the tween paused, hence the line
  // that follows.
  if (!includeDelay) core_->delayDone = true;
  core_->playing = true;
}

template <class Self>
void TweenHandle<Self>::Goto(float seconds, bool andPlay) {
  if (!Controllable("Goto")) return;
  // A callback may clear the handle this was called on; the copy keeps the core alive until the
  // move is done.
  auto keep = core_;
  keep->Invalidate();
  keep->delayDone = true;
  keep->playing = andPlay;
  if (andPlay) keep->playPending = true;
  if (seconds < keep->total) keep->complete = false;
  keep->MoveTo(seconds, false, true);
}

template <class Self>
void TweenHandle<Self>::Complete(bool withCallbacks) {
  if (!Controllable("Complete") || core_->complete) return;
  auto keep = core_;
  if (keep->infinite()) {
    Debug::LogWarning("Complete ignored: the tween loops endlessly (" + keep->Describe() + ")");
    return;
  }
  keep->Invalidate();
  keep->delayDone = true;
  // OnComplete fires whatever `withCallbacks` says; the flag only affects the other callbacks.
  keep->MoveTo(keep->FullDuration(), withCallbacks, true);
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
  if (!Controllable("Kill")) return;
  auto keep = core_;
  if (complete && !keep->complete && !keep->infinite()) {
    keep->Invalidate();
    keep->delayDone = true;
    keep->MoveTo(keep->FullDuration(), false, true);
    if (keep->killed) return;  // auto-kill already did it
  }
  keep->DoKill(true);
}

template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
  if (!core_) return 0;
  if (includeLoops || core_->duration <= 0) return float(core_->total);
  double d = core_->duration;
  double within = core_->total - std::floor(core_->total / d) * d;
  // At a loop boundary the end of the finished loop is reported: 4 seconds into loops of 2 gives
  // 2, not 0, in line with MoveTo.
  if (within <= 1e-9 && core_->total > 0) within = d;
  return float(within);
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
  if (!core_) return 0;
  return includeLoops ? float(core_->FullDuration()) : core_->duration;
}

template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
  if (!core_ || core_->duration <= 0) return core_ && core_->complete ? std::max(1, core_->loops) : 0;
  // The small addition counts a loop whose total fell just short of the boundary through rounding.
  double n = std::floor(core_->total / core_->duration + detail::kEps);
  if (!core_->infinite()) n = std::min(n, double(core_->loops));
  return int(n);
}

// The member templates are defined in this source file, so the handle types used elsewhere have to
// be instantiated here to link.
template class TweenHandle<Tween>;
template class TweenHandle<Tweener>;
template class TweenHandle<Sequence>;

detail::TweenerCore* Tweener::Typed(const char* what) {
  if (!core_ || core_->killed) return nullptr;
  if (!core_->TargetsAlive()) {
    Debug::LogError(std::string(what) + " ignored: the tween's target is destroyed (" + core_->Describe() + ")");
    return nullptr;
  }
  // The cast relies on Tweener handles being made from a TweenerCore, as Adopt does.
  return static_cast<detail::TweenerCore*>(core_.get());
}

Tweener& Tweener::SetLookAt(float lookAhead) {
  auto* t = Typed("SetLookAt");
  if (!t) return *this;
  if (!t->SupportsLookAt()) {
    Debug::LogWarning("SetLookAt ignored: only path tweens orient along their path (" + t->Describe() + ")");
    return *this;
  }
  t->SetLookAt(lookAhead);
  return *this;
}

// --- creation ---

Tweener Adopt(std::shared_ptr<detail::TweenerCore> core, float duration, Object* owner) {
  if (!core) return {};
  detail::InitDefaults(*core, false);
  core->duration = duration < 0 ? 0 : duration;
  if (owner) {
    core->owner.reset(owner);
    core->hasOwner = true;
    core->target.reset(owner);
    core->hasTarget = true;
    core->targetIsOwner = true;
  }
  if (!detail::Register(core)) return {};
  return Tweener(std::move(core));
}

namespace {
// Drives a function instead of an object: the start is a fixed number and each write becomes a
// call.
class VirtualFloat final : public detail::ValueTweener<float> {
 public:
  VirtualFloat(float from, float to, std::function<void(float)> fn)
      : ValueTweener<float>(to), from_(from), fn_(std::move(fn)) {}

 protected:
  float Get() override { return from_; }
  void Set(const float& v) override {
    if (!fn_) return;
    Guarded([&] { return "tween virtual update (" + Describe() + ")"; }, [&] { fn_(v); });
  }
  void Release() override {
    ValueTweener<float>::Release();
    // Frees whatever the function captured as soon as the tween is swept, even if a handle still
    // exists.
    fn_ = nullptr;
  }

 private:
  float from_;
  std::function<void(float)> fn_;
};
}  // namespace

Tweener Virtual(float from, float to, float duration, std::function<void(float)> onUpdate) {
  return Adopt(std::make_shared<VirtualFloat>(from, to, std::move(onUpdate)), duration, nullptr);
}

// --- global control ---

int Kill(Object* target, bool complete) {
  if (!target) return 0;
  return Manager::Get().KillWhere([target](const detail::Core& c) { return c.targetObject() == target; },
                                  complete);
}

int Kill(const TweenId& id, bool complete) {
  return Manager::Get().KillWhere([&id](const detail::Core& c) { return c.hasId && c.extras && c.extras->id == id; }, complete);
}

int KillAll(Object* target) { return Kill(target, false); }

int KillAll(bool complete) {
  return Manager::Get().KillWhere([](const detail::Core&) { return true; }, complete);
}

int ActiveCount() {
  int n = 0;
  for (auto& c : Manager::Get().active)
    if (!c->killed && !c->parent) ++n;
  return n;
}

// Leaves out endless and paused tweens, so waiting for the count to reach 0 is not held up by
// them. Tweens still in their delay are counted.
int RunningCount() {
  int n = 0;
  for (auto& c : Manager::Get().active)
    if (!c->killed && !c->parent && c->playing && !c->complete && !c->infinite()) ++n;
  return n;
}

}  // namespace engine::tw
