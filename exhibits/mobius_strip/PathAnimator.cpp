/*
 * Turns elapsed time into a position from 0 to 1 on a path and writes the path's pose there to a
 * target transform. Each frame one update callback calls Step, which advances usePercentage_ by
 * the rule of the current mode and then samples the path. Play, Pause, Stop, Seek and Reverse work
 * on the same few fields, so they can be called between steps. Awake has to run first, because it
 * settles which callback does the stepping.
 */
#include "exhibits/mobius_strip/PathAnimator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "exhibits/mobius_strip/PathBezier.h"

using namespace engine;

namespace {
constexpr float kMinPathTime = 0.000001f;
}

PathBezier* PathAnimator::bezier() {
  // The flag is set whether or not a path is found, so a failed lookup is not repeated and a
  // PathBezier added later goes unnoticed.
  if (!bezierFetched_) {
    bezierFetched_ = true;
    bezier_ = Handle<PathBezier>(GetComponent<PathBezier>());
  }
  PathBezier* path = bezier_.get();
  if (!path && !warnedNoPath_) {
    warnedNoPath_ = true;
    Debug::LogError(fmt::format("PathAnimator '{}': no PathBezier on its object; the target is not moved",
                                gameObject()->name()));
  }
  return path;
}

bool PathAnimator::isReversed() const {
  return mode == Modes::Reverse || mode == Modes::ReverseLoop || pingPongDirection_ < 0;
}

float PathAnimator::UsedPathTime() {
  // Infinity is refused along with zero, negatives and NaN. A good value re-arms the warning, so a
  // later bad one is logged again.
  if (pathTime > 0 && std::isfinite(pathTime)) {
    warnedTime_ = false;
    return std::max(pathTime, kMinPathTime);
  }
  if (!warnedTime_) {
    warnedTime_ = true;
    Debug::LogWarning(fmt::format("PathAnimator '{}': path time {} taken as {} s", gameObject()->name(), pathTime,
                                  kMinPathTime));
  }
  return kMinPathTime;
}

float PathAnimator::pathSpeed() {
  PathBezier* path = bezier();
  return (path ? path->storedTotalArcLength() : 0.0f) / UsedPathTime();
}

void PathAnimator::setPathSpeed(float value) {
  PathBezier* path = bezier();
  // NaN compares false with everything; it falls to the smallest speed as zero does.
  const float speed = value > kMinPathTime ? value : kMinPathTime;
  // With a length of 20 and a speed of 4, pathTime becomes 5, and pathSpeed() then gives 20 / 5 =
  // 4.
  pathTime = (path ? path->storedTotalArcLength() : 0.0f) / speed;
}

void PathAnimator::Awake() {
  Transform* target = animationTarget.get();
  Camera* cam = target ? target->GetComponent<Camera>() : nullptr;
  // The camera is looked up only here; a target assigned later does not change camera_.
  camera_ = Handle<Camera>(cam);
  if (!cam) isCamera = false;
  usePercentage_ = isReversed() ? 1.0f : 0.0f;
}

void PathAnimator::Start() {
  if (playOnStart) Play();
}

void PathAnimator::Update() {
  // Update and LateUpdate test opposite values of isCamera, so a frame advances the animation once
  // as long as the flag stays put between them.
  if (!isCamera) Step(Time::deltaTime());
}

void PathAnimator::LateUpdate() {
  if (isCamera) Step(Time::deltaTime());
}

void PathAnimator::Step(float dt) {
  if (playing_) {
    UpdateAnimationTime(dt);
    return;
  }
  // Stopped at the end of its path: the chained animator takes over, once.
  if (usePercentage_ >= 1 && nextAnimation) {
    PathAnimator* next = nextAnimation.get();
    // The position stays at 1 while this animator is idle, so without clearing the handle every
    // later step would restart the next one.
    nextAnimation = nullptr;
    next->Play();
  }
}

void PathAnimator::UpdateAnimationTime(float dt) {
  // The share of the path covered in this step: dt 0.02 with pathTime 10 gives 0.002.
  const float step = dt / UsedPathTime();
  switch (mode) {
    case Modes::Once:
      if (usePercentage_ >= 1) {
        // The final pose was written in the previous step, so this one only reports the end.
        // playing_ is cleared before the event, so a handler that calls Play() is not undone.
        playing_ = false;
        AnimationFinished.Invoke();
        if (AudioSource* s = source.get()) s->Play();
        usePercentage_ = std::clamp(usePercentage_, 0.0f, 1.0f);
        return;
      }
      usePercentage_ += step;
      break;
    case Modes::Loop:
      if (usePercentage_ >= 1) {
        // Any overshoot was clamped away in the step before, so each lap starts from exactly 0 and
        // the end pose is shown for one step.
        usePercentage_ = 0;
        AnimationLooped.Invoke();
      }
      usePercentage_ += step;
      break;
    case Modes::Reverse:
      if (usePercentage_ <= 0) {
        playing_ = false;
        AnimationFinished.Invoke();
        usePercentage_ = std::clamp(usePercentage_, 0.0f, 1.0f);
        return;
      }
      usePercentage_ -= step;
      break;
    case Modes::ReverseLoop:
      if (usePercentage_ <= 0) {
        usePercentage_ = 1;
        AnimationLooped.Invoke();
      }
      usePercentage_ -= step;
      break;
    case Modes::PingPong:
      usePercentage_ += pingPongDirection_ * step;
      if (usePercentage_ >= 1) {
        // Turning just inside the end keeps the next step from meeting the same limit test at
        // once. With steps of 0.01, 0.995 goes to 1.005, is set to 0.99 and then falls to 0.98.
        usePercentage_ = 0.99f;
        pingPongDirection_ = -1;
      } else if (usePercentage_ <= 0) {
        usePercentage_ = 0.01f;
        pingPongDirection_ = 1;
      }
      break;
  }
  usePercentage_ = std::clamp(usePercentage_, 0.0f, 1.0f);
  UpdateAnimation();
}

void PathAnimator::UpdateAnimation() {
  Transform* target = animationTarget.get();
  if (!target) {
    playing_ = false;
    AnimationStopped.Invoke();
    return;
  }
  PathBezier* path = bezier();
  // Without a path the target stays put, but the position goes on advancing and the mode's events
  // are still raised.
  if (!path) return;
  target->setPosition(path->GetPathPosition(usePercentage_));
  if (isCamera)
    if (Camera* cam = camera_.get()) cam->setFieldOfView(path->GetPathFieldOfView(usePercentage_));
  target->setRotation(path->GetPathRotation(usePercentage_));
}

void PathAnimator::Play() {
  playing_ = true;
  // The position is reset on each call, so Play after Pause starts the run over. The target moves
  // at the next step, not here.
  usePercentage_ = isReversed() ? 1.0f : 0.0f;
  AnimationStarted.Invoke();
}

void PathAnimator::Pause() {
  playing_ = false;
  AnimationPaused.Invoke();
}

void PathAnimator::Stop() {
  playing_ = false;
  AnimationStopped.Invoke();
}

void PathAnimator::Seek(float value) {
  // std::clamp would pass NaN through, and the position would then stay NaN; infinities clamp
  // normally to 0 or 1.
  if (std::isnan(value)) {
    Debug::LogWarning(fmt::format("PathAnimator '{}': seek to NaN ignored", gameObject()->name()));
    return;
  }
  usePercentage_ = std::clamp(value, 0.0f, 1.0f);
  UpdateAnimation();
}

void PathAnimator::Reverse() {
  // The position is kept, so a Once run turned round at 0.3 travels back from 0.3 to 0.
  switch (mode) {
    case Modes::Once: mode = Modes::Reverse; break;
    case Modes::Reverse: mode = Modes::Once; break;
    case Modes::Loop: mode = Modes::ReverseLoop; break;
    case Modes::ReverseLoop: mode = Modes::Loop; break;
    case Modes::PingPong: pingPongDirection_ = pingPongDirection_ == -1.0f ? 1.0f : -1.0f; break;
  }
}
