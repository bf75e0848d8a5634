/*
 * Builds and plays a timeline of tweens, callbacks and gaps. The Sequence methods turn each
 * request into a start time and pass it to the core, which keeps its items sorted by start and
 * grows the duration to cover them. Building is possible only until the sequence starts, is killed
 * or is nested in another. Render then maps old and new time through the sequence's own ease,
 * moves the nested tweens and fires the callbacks in between, forward or backward.
 */
#include <algorithm>

#include "engine/tween/SequenceCore.h"
#include "engine/tween/Tween.h"

namespace engine::tw {

namespace detail {

bool SequenceCore::Locked(const char* what) const {
  const char* why = killed ? "it was killed" : parent ? "it is inside another sequence"
                                   : startedUp ? "it has already started" : nullptr;
  if (!why) return false;
  Debug::LogError(std::string("Sequence.") + what + " ignored: " + why + " (" + Describe() + ")");
  return true;
}

// Keeps the items sorted by start, which the early exit in Render depends on.
void SequenceCore::Place(Item item, bool front) {
  // After the items already at that time, or before them for `front`.
  auto at = front ? std::lower_bound(items_.begin(), items_.end(), item.start,
                                     [](const Item& it, double s) { return it.start < s; })
                  : std::upper_bound(items_.begin(), items_.end(), item.start,
                                     [](double s, const Item& it) { return s < it.start; });
  items_.insert(at, std::move(item));
}

void SequenceCore::Shift(double by) {
  for (auto& it : items_) it.start += by;
  lastTweenStart += by;
  duration = float(double(duration) + by);
}

bool SequenceCore::InsertTween(double at, const std::shared_ptr<Core>& t, bool prepend) {
  const char* what = prepend ? "Prepend" : "Insert";
  if (Locked(what)) return false;
  const char* why = !t ? "the tween is empty"
                    : t.get() == this ? "a sequence cannot contain itself"
                    : t->killed ? "the tween was killed"
                    : t->parent ? "the tween is already inside a sequence"
                    : (t->startedUp || t->delayElapsed > 0 || t->total > 0) ? "the tween has already started"
                                                                            : nullptr;
  if (why) {
    Debug::LogError(std::string("Sequence.") + what + " ignored: " + why + " (" + Describe() + ")");
    return false;
  }
  // An endless tween has no finite length, so the duration and the place of the next Append could
  // not be computed. This must happen before the length is taken below.
  if (t->infinite()) {
    Debug::LogWarning("Endless loops inside a sequence become one loop (" + t->Describe() + ")");
    t->loops = 1;
  }
  if (t->speedBased) {
    Debug::LogWarning("Speed-based tweens inside a sequence use their value as a duration (" + t->Describe() + ")");
    t->speedBased = false;
  }
  if (at < 0) {
    Debug::LogWarning("Sequence.Insert at a negative time is placed at 0 (" + Describe() + ")");
    at = 0;
  }
  t->parent = this;
  ++g_sweepNeeded;
  const double len = double(t->delay) + t->FullDuration();
  // Everything already placed moves later by the new tween's length, delay included: with a delay
  // of 0.5 and a full duration of 2, by 2.5.
  if (prepend) {
    Shift(len);
    at = 0;
  }
  Place(Item{at, t, {}, nextOrder_++});
  // A tween that fits inside the present duration leaves it alone: at 1 with length 1.5 a duration
  // of 3 stays 3, but at 2 it becomes 3.5.
  duration = float(std::max(double(duration), at + len));
  // This is where Join puts the next tween. Callbacks and intervals do not set it, so a Join after
  // them still lines up with the last tween added.
  lastTweenStart = at;
  if (t->hasOwner) targets_.push_back(t->owner);
  if (t->hasTarget && !t->targetIsOwner) targets_.push_back(t->target);
  // A copy is enough, because a nested sequence is locked and can gain no more targets.
  if (auto* s = dynamic_cast<SequenceCore*>(t.get()))
    targets_.insert(targets_.end(), s->targets_.begin(), s->targets_.end());
  hasExtraTargets = !targets_.empty();
  return true;
}

// A callback has no length but still extends the duration to its own time. With `front` it goes
// ahead of items at the same time, so of two prepended callbacks the later one added runs first.
bool SequenceCore::InsertCallback(double at, Callback cb, bool front) {
  if (Locked(front ? "PrependCallback" : "InsertCallback")) return false;
  if (at < 0) at = 0;
  Place(Item{at, nullptr, std::move(cb), nextOrder_++}, front);
  duration = float(std::max(double(duration), at));
  return true;
}

bool SequenceCore::AddInterval(double seconds, bool prepend) {
  if (Locked(prepend ? "PrependInterval" : "AppendInterval")) return false;
  if (seconds <= 0) return true;
  if (prepend) Shift(seconds);
  else duration = float(double(duration) + seconds);
  return true;
}

double SequenceCore::Map(double t) const {
  if (ease == Ease::Linear || duration <= 0) return t;
  double d = duration;
  double m = d * double(EaseAt(float(t / d)));
  // Eases that overshoot would otherwise lead outside the timeline.
  return std::clamp(m, 0.0, d);
}

void SequenceCore::Render(long long, double from, double to, bool, bool fresh, bool cb) {
  const int g = gen;
  // A callback or nested move can kill this sequence, and Release empties the item list, so the
  // loops must return before touching an item again.
  auto stopped = [&] { return killed || g != gen; };
  // The direction is judged on eased time, so an ease that swings back plays that stretch in
  // reverse.
  const double a = Map(from), b = Map(to);
  if (b >= a) {
    for (std::size_t k = 0; k < items_.size(); ++k) {
      Item& it = items_[k];
      if (it.start > b + kEps) break;
      if (!it.tween) {
        // The start of a step counts only when fresh. A callback at 1 fires in the step 0.5 to 1
        // and not again in 1 to 1.5, while one at 0 still fires on the first step.
        bool crossed = fresh ? it.start >= a - kEps : it.start > a + kEps;
        if (crossed && cb) {
          FireCallback(it.callback, "sequence callback");
          if (stopped()) return;
        }
        continue;
      }
      Core& c = *it.tween;
      // Time within the nested tween: for b = 3.2, a start of 2 and a delay of 0.5 it is 0.7.
      double ct = b - it.start - double(c.delay);
      if (ct < -kEps || c.complete) continue;
      if (ct < 0) ct = 0;
      if (c.startedUp && ct <= c.total && !c.fresh) continue;
      c.MoveTo(ct, cb, cb);
      if (stopped()) return;
    }
  } else {
    // Going back, later items are undone first, so an earlier tween of the same property has the
    // last word.
    for (std::size_t k = items_.size(); k-- > 0;) {
      Item& it = items_[k];
      if (!it.tween) {
        bool crossed = fresh ? it.start <= a + kEps : it.start < a - kEps;
        if (crossed && it.start >= b - kEps && cb) {
          FireCallback(it.callback, "sequence callback");
          if (stopped()) return;
        }
        continue;
      }
      Core& c = *it.tween;
      if (!c.startedUp) continue;
      double ct = b - it.start - double(c.delay);
      // At or before its start the tween goes back to its start value; past its end it is left as
      // it is.
      if (ct <= 0) {
        if (c.total > 0 || c.complete) c.ResetToStart();
      } else if (ct < c.total) {
        c.MoveTo(ct, false, false);
      }
      if (stopped()) return;
    }
  }
}

void SequenceCore::ResetTimeline() {
  // Latest first, so that where several items write one property the earliest start value stays.
  for (std::size_t k = items_.size(); k-- > 0;)
    if (auto& t = items_[k].tween; t && t->startedUp) t->ResetToStart();
}

bool SequenceCore::ExtraTargetsAlive() const {
  for (auto& h : targets_)
    if (!h.get()) return false;
  return true;
}

void SequenceCore::KillNested(bool runOnKill) {
  for (auto& it : items_)
    if (it.tween) it.tween->DoKill(runOnKill);
}

void SequenceCore::Release() {
  // The items are moved to a local list first, so the member is already empty while the nested
  // tweens are released. Marking them killed matters because handles outside may still share them.
  hasExtraTargets = false;
  Core::Release();
  auto items = std::move(items_);
  items_.clear();
  for (auto& it : items)
    if (it.tween) {
      it.tween->killed = true;
      it.tween->Release();
    }
  targets_.clear();
}

}  // namespace detail

detail::SequenceCore* Sequence::Seq(const char*) {
  // An empty handle gives null, and each building method then does nothing. The cast is unchecked
  // and relies on the core being a SequenceCore, as NewSequence makes it.
  return core_ ? static_cast<detail::SequenceCore*>(core_.get()) : nullptr;
}

Sequence& Sequence::Append(const Tween& t) {
  if (auto* s = Seq("Append")) s->InsertTween(s->duration, t.core(), false);
  return *this;
}

Sequence& Sequence::Join(const Tween& t) {
  if (auto* s = Seq("Join")) s->InsertTween(s->lastTweenStart, t.core(), false);
  return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& t) {
  if (auto* s = Seq("Insert")) s->InsertTween(seconds, t.core(), false);
  return *this;
}

Sequence& Sequence::Prepend(const Tween& t) {
  if (auto* s = Seq("Prepend")) s->InsertTween(0, t.core(), true);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
  if (auto* s = Seq("AppendCallback")) s->InsertCallback(s->duration, std::move(f));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> f) {
  if (auto* s = Seq("InsertCallback")) s->InsertCallback(seconds, std::move(f));
  return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> f) {
  if (auto* s = Seq("PrependCallback")) s->InsertCallback(0, std::move(f), true);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = Seq("AppendInterval")) s->AddInterval(seconds, false);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* s = Seq("PrependInterval")) s->AddInterval(seconds, true);
  return *this;
}

Sequence NewSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  detail::InitDefaults(*core, true);
  if (!detail::Register(core)) return {};
  return Sequence(std::move(core));
}

Tween DelayedCall(float delay, std::function<void()> fn, bool ignoreTimeScale) {
  Sequence s = NewSequence();
  // The callback stretches the empty sequence to the delay, so no interval is needed.
  s.InsertCallback(delay < 0 ? 0 : delay, std::move(fn)).SetUpdate(ignoreTimeScale);
  return s;
}

}  // namespace engine::tw
