#pragma once
// The legacy animation component: clips by name, each with a playing state whose time advances with game
// time and wraps by the clip's wrap mode.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AnimationState {
 public:
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  // Seconds since the state started; for Loop, PingPong and ClampForever it goes on past the clip's length
  // (sampleTime() is the point of the clip shown).
  float time = 0;
  float speed = 1;
  float weight = 1;
  WrapMode wrapMode = WrapMode::Default;  // Default: the clip's, then the component's, then Once
  bool enabled = false;                   // playing

  float length() const { return clip ? clip->length : 0.0f; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
  void setNormalizedTime(float n) { time = n * length(); }
  float sampleTime() const;
  WrapMode effectiveWrapMode() const { return resolved_; }

 private:
  friend class Animation;
  WrapMode resolved_ = WrapMode::Once;
};

class Animation : public Behaviour {
 public:
  std::string TypeName() const override { return "Animation"; }

  // The default clip (Play() and playAutomatically); added to the states when first needed.
  std::shared_ptr<AnimationClip> clip;
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;

  // Adds a clip under `newName` (the clip's name when empty); a clip already under that name is replaced.
  void AddClip(std::shared_ptr<AnimationClip> c, std::string newName = {});
  void RemoveClip(std::string_view clipName);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  std::shared_ptr<AnimationClip> GetClip(std::string_view clipName) const;

  // The state of a clip by name; nullptr when there is none. Valid until the clip is removed.
  AnimationState* state(std::string_view clipName);
  AnimationState* operator[](std::string_view clipName) { return state(clipName); }

  // Plays the default clip / the named clip, stopping the others. A state already playing goes on where it is.
  // False (and a warning) when there is no such clip.
  bool Play();
  bool Play(std::string_view clipName);
  void Stop();                        // stops and rewinds every state
  void Stop(std::string_view clipName);
  void Rewind();
  void Rewind(std::string_view clipName);
  bool isPlaying() const;
  bool IsPlaying(std::string_view clipName) const;

  void OnEnable() override;
  void Update() override;
  // Advances every playing state by dt seconds of game time (Update passes the frame's).
  void Advance(float dt);

 private:
  AnimationState* Ensure(const std::shared_ptr<AnimationClip>& c);
  WrapMode Resolve(const AnimationState& s) const;
  std::vector<std::unique_ptr<AnimationState>> states_;
};

}  // namespace engine
