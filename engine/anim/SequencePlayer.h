#pragma once
// Plays an authored sequence: a time line of `duration` seconds with tracks (functions of the time, applied on
// every evaluation) and markers (calls made when playback crosses their time). Time advances with game
// time, unscaled time, or only when code sets it (Manual).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"

namespace engine {

enum class SequenceState { Paused, Playing };
enum class SequenceUpdateMode { GameTime, UnscaledGameTime, Manual };
// What happens at the end: Hold stays on the last frame (still playing), Loop starts over, None stops and
// rewinds (raising `stopped`).
enum class SequenceWrapMode { Hold, Loop, None };

class SequencePlayer : public Behaviour {
 public:
  std::string TypeName() const override { return "SequencePlayer"; }

  double duration = 0;
  bool playOnAwake = true;  // plays whenever the component becomes enabled
  SequenceUpdateMode timeUpdateMode = SequenceUpdateMode::GameTime;
  SequenceWrapMode extrapolationMode = SequenceWrapMode::Hold;

  double time() const { return time_; }
  // Sets the play head (negative reads as 0). In Manual mode this is what moves a playing sequence on: the
  // next frame (or Evaluate) plays the span from the last evaluated time to this one.
  void setTime(double t) { time_ = t < 0 ? 0 : t; }
  SequenceState state() const { return active_ && !paused_ ? SequenceState::Playing : SequenceState::Paused; }
  bool isPlaying() const { return state() == SequenceState::Playing; }

  // Starts from the current time (0 after Stop), or resumes a paused sequence.
  void Play();
  void Pause();
  void Resume();
  // Ends playback: time back to 0, `stopped` raised when it was playing or paused.
  void Stop();
  // Applies the current time at once: while playing or paused, the span since the last evaluation is played
  // (markers, end handling); when stopped, only the tracks are applied.
  void Evaluate();

  void AddTrack(std::string trackName, std::function<void(double time)> apply);
  void AddMarker(double at, std::function<void()> fn, std::string markerName = {});
  std::size_t trackCount() const { return tracks_.size(); }

  EventList<SequencePlayer*> played;
  EventList<SequencePlayer*> paused;
  EventList<SequencePlayer*> stopped;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Track {
    std::string name;
    std::function<void(double)> apply;
  };
  struct Marker {
    double time;
    std::string name;
    std::function<void()> fn;
  };
  void Process(double from, double to);
  bool FireMarkers(double from, double to, bool inclusiveFrom);  // false when playback was changed meanwhile
  void ApplyTracks();

  double time_ = 0;
  double last_ = 0;
  bool active_ = false;
  bool paused_ = false;
  bool fresh_ = false;  // a marker at the start time is still due
  int generation_ = 0;
  std::vector<Track> tracks_;
  std::vector<Marker> markers_;
};

}  // namespace engine
