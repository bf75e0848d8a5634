#pragma once
// Moves a target object (or a camera, with its field of view) along the PathBezier on the same object in
// pathTime seconds, in one of five play modes:
//   Once         0 -> 1, then stops and raises AnimationFinished on the frame after reaching the end;
//   Loop         0 -> 1 again and again, AnimationLooped at each wrap;
//   Reverse      1 -> 0, then stops with AnimationFinished;
//   ReverseLoop  1 -> 0 again and again, AnimationLooped at each wrap;
//   PingPong     back and forth between 0.01 and 0.99, no events.
// A camera animator steps after all per-frame updates, any other during them. Once an animator has
// stopped at the end of its path, its nextAnimation is started (once).
//
// Play starts a forward run at 0 and a reversed one (the reversed modes, or ping-pong going back) at 1, and
// raises AnimationStarted. A pathTime of zero, negative or NaN is taken as 0.000001 s (logged once), so a
// run ends at once instead of filling the position with NaN.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

class PathBezier;

class PathAnimator : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "PathAnimator"; }

  enum class Modes { Once = 0, Loop = 1, Reverse = 2, ReverseLoop = 3, PingPong = 4 };
  using AnimationDelegate = engine::EventList<>;

  bool isCamera = false;  // cleared on wake-up when the target carries no camera
  bool playOnStart = false;
  engine::Handle<PathAnimator> nextAnimation;
  engine::Handle<engine::Transform> animationTarget;
  Modes mode = Modes::Once;
  engine::Handle<engine::AudioSource> source;  // played when a Once run ends
  float pathTime = 10;

  AnimationDelegate AnimationFinished, AnimationLooped, AnimationPaused, AnimationStopped, AnimationStarted;

  void Play();
  void Pause();
  void Stop();
  // Moves to clamp(value, 0, 1) and poses the target there, playing or not (NaN is ignored, logged).
  void Seek(float value);
  // Once <-> Reverse, Loop <-> ReverseLoop; ping-pong turns round.
  void Reverse();

  bool isPlaying() const { return playing_; }
  float percentage() const { return usePercentage_; }
  bool isReversed() const;
  bool pingPongGoingForward() const { return pingPongDirection_ == 1.0f; }
  float pingPongDirection() const { return pingPongDirection_; }

  // Total arc length / pathTime; writing sets pathTime = total length / max(value, 0.000001).
  float pathSpeed();
  void setPathSpeed(float value);

  // The path on this object, fetched on first use and kept.
  PathBezier* bezier();

  // One time step of dt seconds (what the frame's update runs).
  void Step(float dt);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  float UsedPathTime();
  void UpdateAnimationTime(float dt);
  void UpdateAnimation();

  engine::Handle<PathBezier> bezier_;
  bool bezierFetched_ = false;
  bool warnedNoPath_ = false;
  bool warnedTime_ = false;
  engine::Handle<engine::Camera> camera_;
  bool playing_ = false;
  float usePercentage_ = 0;
  float pingPongDirection_ = 1;
};
