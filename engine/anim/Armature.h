#pragma once
// A 2D skeletal armature stand-in: named animations with durations, played a number of times or endlessly,
// with start, loop-complete and complete events, and a time scale (0 holds the current frame).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"

namespace engine {

struct ArmatureAnimation {
  std::string name;
  float duration = 1.0f;  // seconds of one play
  int playTimes = 0;      // the animation's own count, used when Play is given -1; 0 = endless
};

class Armature : public Behaviour {
 public:
  std::string TypeName() const override { return "Armature"; }

  void AddAnimation(std::string animName, float duration, int playTimes = 0);
  bool HasAnimation(std::string_view animName) const;
  const ArmatureAnimation* FindAnimation(std::string_view animName) const;
  std::vector<std::string> animationNames() const;

  // The animation Play("") plays; empty means the first one added.
  std::string defaultAnimation;
  const std::string& defaultAnimationName() const;

  // Plays `animName` (empty: the default animation) from its start, `playTimes` times: 0 endlessly, N > 0
  // N times, -1 the animation's own count. False (and a warning) when there is no such animation.
  bool Play(std::string_view animName = {}, int playTimes = -1);
  // Stops the named animation (empty: whatever plays), keeping its time.
  void Stop(std::string_view animName = {});
  // Stops everything and goes back to the default pose: no last animation, time 0.
  void Reset();

  const std::string& lastAnimationName() const { return current_; }
  bool isPlaying() const { return playing_ && !completed_; }
  bool isCompleted() const { return completed_; }
  float currentTime() const { return time_; }           // seconds into the current play
  int currentPlayTimes() const { return loopsDone_; }   // plays finished so far
  int playTimes() const { return playTimes_; }

  float timeScale() const { return timeScale_; }
  void setTimeScale(float s);

  // Each takes the animation's name. onLoopComplete fires at the end of every play (the last one too),
  // onComplete after the last play of a counted run.
  EventList<const std::string&> onStart;
  EventList<const std::string&> onLoopComplete;
  EventList<const std::string&> onComplete;

  void Update() override;
  void Advance(float dt);

 private:
  std::vector<ArmatureAnimation> animations_;
  std::string current_;
  float duration_ = 0;
  float time_ = 0;
  int playTimes_ = 0;
  int loopsDone_ = 0;
  bool playing_ = false;
  bool completed_ = false;
  bool startPending_ = false;
  float timeScale_ = 1.0f;
  int generation_ = 0;  // bumped by Play/Stop/Reset, so a handler that replays ends the old dispatch
};

}  // namespace engine
