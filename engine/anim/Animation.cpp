/*
 * Keeps one state per clip name and moves the enabled ones forward by the frame's time. Play picks
 * a state, stops the others and enables it; Update then calls Advance, which adds scaled time and
 * ends states that play once. Raw time is stored unwrapped, and sampleTime folds it into the clip
 * when asked, using the wrap mode last resolved by AddClip, Play or Advance.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace engine {

// For a clip of 2 seconds at time 2.5, Loop gives 0.5, PingPong 1.5 and the other modes 2. An
// empty clip gives 0 before any wrapping by its length.
float AnimationState::sampleTime() const {
  float len = length();
  if (len <= 0) return 0;
  switch (resolved_) {
    case WrapMode::Loop: return Mathf::Repeat(time, len);
    case WrapMode::PingPong: return Mathf::PingPong(time, len);
    default: return std::clamp(time, 0.0f, len);
  }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string newName) {
  if (!c) {
    Debug::LogWarning(fmt::format("Animation.AddClip on '{}': no clip given", name()));
    return;
  }
  if (newName.empty()) newName = c->name;
  // Replacing a name destroys its old state, so pointers to it dangle; the new one starts stopped
  // at time 0.
  std::erase_if(states_, [&](auto& s) { return s->name == newName; });
  auto s = std::make_unique<AnimationState>();
  s->name = std::move(newName);
  s->clip = std::move(c);
  s->resolved_ = Resolve(*s);
  states_.push_back(std::move(s));
}

void Animation::RemoveClip(std::string_view clipName) {
  std::erase_if(states_, [&](auto& s) { return s->name == clipName; });
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view clipName) const {
  for (auto& s : states_)
    if (s->name == clipName) return s->clip;
  return nullptr;
}

AnimationState* Animation::state(std::string_view clipName) {
  for (auto& s : states_)
    if (s->name == clipName) return s.get();
  // Looking up the default clip by name can add its state, so the named Play, Stop and Rewind may
  // do so too; GetClip and IsPlaying only search.
  if (clip && clip->name == clipName) return Ensure(clip);
  return nullptr;
}

// Matches the clip itself, not its name, so a clip added under another name is found. The clip
// must not be null: AddClip would add nothing, and the last state would not be the one wanted.
AnimationState* Animation::Ensure(const std::shared_ptr<AnimationClip>& c) {
  for (auto& s : states_)
    if (s->clip == c) return s.get();
  AddClip(c);
  return states_.back().get();
}

WrapMode Animation::Resolve(const AnimationState& s) const {
  if (s.wrapMode != WrapMode::Default) return s.wrapMode;
  if (s.clip && s.clip->wrapMode != WrapMode::Default) return s.clip->wrapMode;
  if (wrapMode != WrapMode::Default) return wrapMode;
  return WrapMode::Once;
}

bool Animation::Play() {
  if (!clip) {
    Debug::LogWarning(fmt::format("Animation.Play on '{}': there is no default clip", name()));
    return false;
  }
  return Play(Ensure(clip)->name);
}

bool Animation::Play(std::string_view clipName) {
  AnimationState* target = state(clipName);
  if (!target) {
    Debug::LogWarning(fmt::format("Animation.Play on '{}': the clip '{}' could not be found", name(), clipName));
    return false;
  }
  for (auto& s : states_)
    if (s.get() != target && s->enabled) {
      s->enabled = false;
      s->time = 0;
    }
  // The target's time is left alone, so a position set while it was stopped is where it starts.
  if (!target->enabled) {
    target->enabled = true;
    target->resolved_ = Resolve(*target);
  }
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::Stop(std::string_view clipName) {
  if (auto* s = state(clipName)) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::Rewind() {
  for (auto& s : states_) s->time = 0;
}

void Animation::Rewind(std::string_view clipName) {
  if (auto* s = state(clipName)) s->time = 0;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view clipName) const {
  for (auto& s : states_)
    if (s->name == clipName) return s->enabled;
  return false;
}

void Animation::OnEnable() {
  if (playAutomatically && clip) Play();
}

void Animation::Update() { Advance(Time::deltaTime()); }

void Animation::Advance(float dt) {
  for (auto& s : states_) {
    if (!s->enabled) continue;
    // Resolved again at each step, so a wrap mode changed during play takes effect.
    s->resolved_ = Resolve(*s);
    s->time += dt * s->speed;
    const float len = s->length();
    if (s->resolved_ == WrapMode::Once) {
      // A clip played once stops at its end (or its start, played backwards) and rewinds.
      if ((s->speed >= 0 && s->time >= len) || (s->speed < 0 && s->time <= 0)) {
        s->enabled = false;
        s->time = 0;
      }
    } else if (s->resolved_ == WrapMode::ClampForever && s->time < 0) {
      // Played backwards, the state holds at the start and stays enabled.
      s->time = 0;
    }
  }
}

}  // namespace engine
