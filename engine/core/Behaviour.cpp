/*
 * Passes enabling, routines and delayed calls on to the current Player, and turns each co_await
 * inside a routine into a wait record. An await_transform overload writes the kind of wait and its
 * condition into the shared RoutineState; the Awaiter it returns is true to carry on at once and
 * false to suspend. Handles hold that state weakly, so they can outlive the routine.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  auto* go = gameObject();
  // The flag is already stored, so on an inactive object the change is only remembered and the
  // player is not told.
  if (!go || !go->activeInHierarchy() || destroyed()) return;
  auto& p = Player::Current();
  if (e) p.EnableBehaviour(this);
  else p.DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !destroyed();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine, std::string name) {
  if (!routine) return {};
  // release() gives up the coroutine frame, so the local Routine does not destroy it on return.
  auto h = routine.release();
  auto state = Player::Current().StartRoutine(this, h, std::move(name));
  return RoutineHandle(state);
}

void Behaviour::StopCoroutine(const RoutineHandle& h) {
  if (auto s = h.state()) Player::Current().StopRoutines(this, s.get(), {}, false);
}

void Behaviour::StopCoroutine(std::string_view name) {
  // Routines started without a name carry an empty one, so an empty argument must not reach the
  // player as a name to match.
  if (name.empty()) return;
  Player::Current().StopRoutines(this, nullptr, name, false);
}

void Behaviour::StopAllCoroutines() { Player::Current().StopRoutines(this, nullptr, {}, true); }

void Behaviour::Invoke(std::string name, float delay, std::function<void()> fn) {
  // The due time is absolute and a negative delay counts as 0: at time 10, a delay of -2 is due at
  // 10. The -1 marks a single call, as InvokeRepeating clamps its rate to 0 or more.
  Player::Current().AddInvoke(std::make_shared<Player::InvokeEntry>(
      Player::InvokeEntry{this, std::move(name), double(Time::time()) + std::max(0.0f, delay), -1.0f, std::move(fn)}));
}

void Behaviour::InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn) {
  Player::Current().AddInvoke(std::make_shared<Player::InvokeEntry>(Player::InvokeEntry{
      this, std::move(name), double(Time::time()) + std::max(0.0f, delay), std::max(rate, 0.0f), std::move(fn)}));
}

void Behaviour::CancelInvoke(std::string_view name) {
  // Entries are only marked and stay listed until swept, which is why IsInvoking has to test the
  // cancelled flag.
  for (InvokeEntry* e : invokes_)
    if (e->name == name) e->cancelled = true;
}

void Behaviour::CancelInvoke() {
  for (InvokeEntry* e : invokes_) e->cancelled = true;
}

bool Behaviour::IsInvoking(std::string_view name) const {
  for (const InvokeEntry* e : invokes_)
    if (!e->cancelled && e->name == name) return true;
  return false;
}

bool Behaviour::IsInvoking() const {
  for (const InvokeEntry* e : invokes_)
    if (!e->cancelled) return true;
  return false;
}

// --- routines ---

bool RoutineHandle::running() const {
  // An expired state counts as not running, so awaiting an old handle continues at once.
  auto s = s_.lock();
  return s && !s->done && !s->stopped;
}

RoutineState::~RoutineState() {
  if (h) h.destroy();
}

namespace {
using Awaiter = Routine::promise_type::Awaiter;
// Wipes what the previous wait left behind. Overloads must therefore store their deadline,
// predicate, operation or child after this call, or it would be erased.
Awaiter Suspend(RoutinePromiseBase& p, WaitKind kind) {
  if (p.state) {
    p.state->kind = kind;
    p.state->suspendedFrame = Time::frameCount();
    p.state->pred = nullptr;
    p.state->op.reset();
    p.state->child.reset();
  }
  return Awaiter{false};
}
}  // namespace

Awaiter Routine::promise_type::await_transform(NextFrame) { return Suspend(*this, WaitKind::Frame); }
Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  auto a = Suspend(*this, WaitKind::Seconds);
  // An absolute deadline on the scaled clock: at time 5, waiting 2 seconds gives 7. The realtime
  // overload does the same on the unscaled clock.
  if (state) state->until = Time::time() + w.seconds;
  return a;
}
Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  auto a = Suspend(*this, WaitKind::Realtime);
  if (state) state->until = Time::unscaledTime() + w.seconds;
  return a;
}
Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  auto a = Suspend(*this, WaitKind::Until);
  if (state) state->pred = std::move(w.pred);
  return a;
}
Awaiter Routine::promise_type::await_transform(WaitWhile w) {
  auto a = Suspend(*this, WaitKind::While);
  if (state) state->pred = std::move(w.pred);
  return a;
}
Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) { return Suspend(*this, WaitKind::EndOfFrame); }
Awaiter Routine::promise_type::await_transform(WaitForFixedUpdate) { return Suspend(*this, WaitKind::Fixed); }
Awaiter Routine::promise_type::await_transform(AsyncOp op) {
  // A null or finished operation does not suspend, so the routine loses no frame.
  if (!op || op->isDone()) return Awaiter{true};
  auto a = Suspend(*this, WaitKind::Op);
  if (state) state->op = std::move(op);
  return a;
}
Awaiter Routine::promise_type::await_transform(Routine&& child) {
  // Without an owner there is no behaviour to start the child on, so the child is dropped and the
  // parent goes on.
  if (!state || !state->owner) return Awaiter{true};
  // The child becomes a separate routine of the same owner. If it is no longer running once
  // started, the handle overload lets the parent continue immediately.
  RoutineHandle h = state->owner->StartCoroutine(std::move(child));
  return await_transform(h);
}
Awaiter Routine::promise_type::await_transform(RoutineHandle h) {
  if (!h.running()) return Awaiter{true};
  auto a = Suspend(*this, WaitKind::Child);
  if (state) state->child = h.state();
  return a;
}

}  // namespace engine
