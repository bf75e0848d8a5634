#pragma once
// A sound player placed on a scene object: the page sets audioKey (and, where needed, loop or trackType)
// and calls Play(). Every call only queues a request; the audio manager carries the queued requests out, in
// request order, in its next per-frame update, with the values the player holds then. A player is queued
// at most once: a state request (Play, Stop, Pause, UnPause) and a property change (SetVolume, SetMute,
// SetLoop) made in the same frame are both carried out, the state request first, so that a property change
// reaches the channel of a sound started in that frame.
//
// A player that is disabled stops its sound; one that is destroyed with a sound stops it at once, as it
// can no longer be reached by the next update.
#include <string>

#include "engine/core/Behaviour.h"
#include "framework/audio/AudioTypes.h"

class AudioPlayer : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "AudioPlayer"; }

  // --- configuration ---
  TrackType trackType = TrackType::Sound;
  std::string audioKey;
  int channel = -1;  // fixed channel, or -1 for the track's automatic choice
  float delay = 0;   // seconds between the request being carried out and the clip starting
  float volume = 1;
  bool loop = false;
  bool mute = false;  // applied by SetMute
  bool playOnEnable = false;

  // --- run-time state ---
  int SoundIndex = -1;  // channel of the current sound, -1 for none
  AudioPlayerState PlayerState = AudioPlayerState::Idle;
  bool propertyDirty = false;  // a property change is queued
  bool stateDirty = false;     // a state request is queued
  bool Dirty = false;          // queued

  void Play();
  // The next four do nothing until a Play has been carried out (SoundIndex >= 0).
  void Stop();
  void Pause();
  void UnPause();
  void SetVolume(float v);
  void SetMute(bool v);
  void SetLoop(bool v);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};
