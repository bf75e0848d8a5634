/*
 * Moves a play head along a time line, calling the markers it crosses and then applying the tracks
 * at the new time. Update and Evaluate both hand Process the span from last_, the last evaluated
 * time, to time_, the current one. Process alone decides what happens at the end. Callbacks may
 * stop, replay or destroy the player, so generation_ and a handle tell the running step when to
 * give up.
 */
#include "engine/anim/SequencePlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void SequencePlayer::AddTrack(std::string trackName, std::function<void(double)> apply) {
  if (!apply) return;
  tracks_.push_back({std::move(trackName), std::move(apply)});
}

void SequencePlayer::AddMarker(double at, std::function<void()> fn, std::string markerName) {
  if (!fn) return;
  Marker m{at < 0 ? 0 : at, std::move(markerName), std::move(fn)};
  // Keeps markers sorted by time, and upper_bound puts a new one after those with the same time,
  // so equal times fire in the order they were added.
  auto pos = std::upper_bound(markers_.begin(), markers_.end(), m.time,
                              [](double t, const Marker& x) { return t < x.time; });
  markers_.insert(pos, std::move(m));
}

void SequencePlayer::Play() {
  if (active_ && !paused_) return;
  if (!active_) {
    active_ = true;
    // Only a start from the stopped state sets this; resuming must not fire the marker at the
    // current time again.
    fresh_ = true;
    last_ = time_;
  }
  paused_ = false;
  ++generation_;
  played.Invoke(this);
}

void SequencePlayer::Pause() {
  if (!active_ || paused_) return;
  paused_ = true;
  ++generation_;
  paused.Invoke(this);
}

void SequencePlayer::Resume() {
  if (!active_ || !paused_) return;
  paused_ = false;
  ++generation_;
  played.Invoke(this);
}

void SequencePlayer::Stop() {
  // Read before the reset, so stopping an idle player raises nothing. The event comes last, when
  // the state is settled and a handler may call Play.
  bool was = active_;
  active_ = false;
  paused_ = false;
  time_ = last_ = 0;
  ++generation_;
  if (was) stopped.Invoke(this);
}

void SequencePlayer::Evaluate() {
  if (active_) Process(last_, time_);
  else ApplyTracks();
}

void SequencePlayer::ApplyTracks() {
  Handle<SequencePlayer> self(this);
  // Taken once, so all tracks see the same time even if one of them moves the play head.
  const double t = time_;
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    Guarded([&] { return fmt::format("SequencePlayer '{}' track '{}'", name(), tracks_[i].name); },
            [&] { tracks_[i].apply(t); });
    if (!self) return;
  }
}

bool SequencePlayer::FireMarkers(double from, double to, bool inclusiveFrom) {
  Handle<SequencePlayer> self(this);
  const int gen = generation_;
  // Copied: a marker's call may add markers or destroy this player.
  auto marks = markers_;
  for (auto& m : marks) {
    // Spans exclude their start and include their end, so a marker on the boundary between two
    // frames fires once.
    bool in = (inclusiveFrom ? m.time >= from : m.time > from) && m.time <= to;
    if (!in) continue;
    Guarded([&] { return fmt::format("SequencePlayer '{}' marker '{}'", name(), m.name); }, [&] { m.fn(); });
    if (!self || generation_ != gen) return false;
  }
  return true;
}

void SequencePlayer::Process(double from, double to) {
  Handle<SequencePlayer> self(this);
  const bool inclusive = fresh_;
  // Cleared before any marker runs, so a marker that restarts playback keeps the flag its own Play
  // sets.
  fresh_ = false;
  const double dur = std::max(0.0, duration);
  if (to < from) {
    // Moved back by code: nothing is crossed, the new time is simply applied.
    last_ = time_;
    ApplyTracks();
    return;
  }
  if (to < dur) {
    if (!FireMarkers(from, to, inclusive)) return;
    // Uses time_ rather than `to`: a marker may have called setTime, and the jump it made is then
    // not played as a span.
    last_ = time_;
    ApplyTracks();
    return;
  }
  // The end was reached or passed.
  switch (extrapolationMode) {
    case SequenceWrapMode::Hold:
      if (!FireMarkers(from, dur, inclusive)) return;
      time_ = last_ = dur;
      ApplyTracks();
      return;
    case SequenceWrapMode::None:
      if (!FireMarkers(from, dur, inclusive)) return;
      // The tracks get the end time before Stop rewinds the head to 0, so they are left showing
      // the last frame.
      time_ = dur;
      ApplyTracks();
      if (!self) return;
      Stop();
      return;
    case SequenceWrapMode::Loop: {
      if (dur <= 0) {
        time_ = last_ = 0;
        ApplyTracks();
        return;
      }
      if (!FireMarkers(from, dur, inclusive)) return;
      // With duration 2, going from 1.5 to 5 fires markers in (1.5, 2], leaves 3, wraps it to 1
      // and fires those in [0, 1]. The second span includes 0, so a marker there fires on each
      // wrap.
      double rest = to - dur;
      // Whole loops skipped by one long step are not replayed marker by marker.
      rest = std::fmod(rest, dur);
      if (!FireMarkers(0, rest, true)) return;
      time_ = last_ = rest;
      ApplyTracks();
      return;
    }
  }
}

void SequencePlayer::Update() {
  if (!active_ || paused_) return;
  if (timeUpdateMode == SequenceUpdateMode::Manual) {
    // A manual sequence does nothing until code moves the head, except for the first evaluation
    // after a start.
    if (time_ == last_ && !fresh_) return;
  } else {
    time_ += timeUpdateMode == SequenceUpdateMode::UnscaledGameTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  }
  Process(last_, time_);
}

void SequencePlayer::OnEnable() {
  if (playOnAwake) Play();
}

void SequencePlayer::OnDisable() {
  // Cut off by deactivation: it did not finish, so no `stopped` is raised.
  active_ = false;
  paused_ = false;
  time_ = last_ = 0;
  ++generation_;
}

}  // namespace engine
