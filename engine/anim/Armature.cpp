/*
 * Keeps a table of named animations and runs a clock over one of them, raising events as plays
 * start and end. Play copies the chosen entry into the playback fields, and Advance, called by
 * Update with the frame's time, moves the clock and counts loops. Event handlers may call back
 * into Play, Stop or Reset, or destroy the armature, so Advance checks the handle and the
 * generation number after an event before it touches any member again.
 */
#include "engine/anim/Armature.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Armature::AddAnimation(std::string animName, float duration, int playTimes) {
  if (duration < 0) {
    Debug::LogWarning(fmt::format("Armature '{}': animation '{}' has a negative duration; 0 used", name(), animName));
    duration = 0;
  }
  // Adding a known name replaces its values in place. A play already running keeps the duration
  // and count it copied at Play.
  for (auto& a : animations_)
    if (a.name == animName) {
      a.duration = duration;
      a.playTimes = playTimes;
      return;
    }
  animations_.push_back({std::move(animName), duration, playTimes});
}

const ArmatureAnimation* Armature::FindAnimation(std::string_view animName) const {
  for (auto& a : animations_)
    if (a.name == animName) return &a;
  return nullptr;
}

bool Armature::HasAnimation(std::string_view animName) const { return FindAnimation(animName) != nullptr; }

std::vector<std::string> Armature::animationNames() const {
  std::vector<std::string> out;
  for (auto& a : animations_) out.push_back(a.name);
  return out;
}

const std::string& Armature::defaultAnimationName() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  if (!defaultAnimation.empty()) return defaultAnimation;
  return animations_.empty() ? none : animations_.front().name;
}

bool Armature::Play(std::string_view animName, int playTimes) {
  // An own copy, so the name stays intact when the caller passes a view of current_, which is
  // overwritten below.
  std::string wanted(animName.empty() ? std::string_view(defaultAnimationName()) : animName);
  const ArmatureAnimation* a = FindAnimation(wanted);
  if (!a) {
    Debug::LogWarning(fmt::format("Armature '{}': no animation '{}' to play", name(), wanted));
    return false;
  }
  current_ = a->name;
  duration_ = a->duration;
  playTimes_ = playTimes < 0 ? a->playTimes : playTimes;
  time_ = 0;
  loopsDone_ = 0;
  playing_ = true;
  completed_ = false;
  // The start event waits for the next Advance, so a listener added just after Play still hears
  // it.
  startPending_ = true;
  ++generation_;
  return true;
}

void Armature::Stop(std::string_view animName) {
  if (!animName.empty() && animName != current_) return;
  playing_ = false;
  startPending_ = false;
  ++generation_;
}

void Armature::Reset() {
  current_.clear();
  duration_ = 0;
  time_ = 0;
  playTimes_ = 0;
  loopsDone_ = 0;
  playing_ = false;
  completed_ = false;
  startPending_ = false;
  ++generation_;
}

void Armature::setTimeScale(float s) {
  if (s < 0) {
    Debug::LogWarning(fmt::format("Armature '{}': time scale {} is negative; 0 used", name(), s));
    s = 0;
  }
  timeScale_ = s;
}

void Armature::Update() { Advance(Time::deltaTime()); }

void Armature::Advance(float dt) {
  if (!playing_ || completed_) return;
  Handle<Armature> self(this);
  const int gen = generation_;
  // Copied because a handler that calls Play changes current_ while the name is still being passed
  // to listeners.
  const std::string anim = current_;
  if (startPending_) {
    startPending_ = false;
    onStart.Invoke(anim);
    if (!self || generation_ != gen) return;
  }
  time_ += dt * timeScale_;
  // A play of no length ends once per frame, so an endless one cannot spin here.
  bool zeroLength = duration_ <= 0;
  // One long step can finish several plays. With duration 1, two plays and a step of 2.5, the
  // first pass leaves 1.5, and the second is the last and pins the time at 1. A zero-length play
  // ends only when scaled time moves, so a time scale of 0 holds it too.
  while (zeroLength ? dt * timeScale_ > 0 : time_ >= duration_) {
    ++loopsDone_;
    const bool last = playTimes_ > 0 && loopsDone_ >= playTimes_;
    if (last) {
      time_ = duration_;
      completed_ = true;
    } else {
      time_ = zeroLength ? 0 : time_ - duration_;
    }
    onLoopComplete.Invoke(anim);
    if (!self || generation_ != gen) return;
    if (last) {
      onComplete.Invoke(anim);
      return;
    }
    if (zeroLength) break;
  }
}

}  // namespace engine
