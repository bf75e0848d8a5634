#pragma once
// One track of the audio manager: a fixed ring of channels (audio sources on child objects of the manager's
// object, named after the track and the channel index: "Sfx0", "Sfx1", ...). Plays choose a channel either
// by index or automatically; the automatic choice walks the ring and skips channels that hold a looping
// sound, so that loops are not cut off by one-shots.
//
// A channel index is taken modulo the channel count everywhere (so the index a play returned names the same
// channel in every later call). A channel object destroyed by someone else is skipped, never touched.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/audio/AudioTypes.h"

class AudioTrack {
 public:
  // Finds or creates the channel objects under `owner` (existing ones are reused, so building again keeps
  // them). Every channel starts without a clip, not playing on wake, with the given loop flag.
  AudioTrack(std::string trackName, TrackType type, engine::GameObject* owner, int channelCount, bool loop);

  std::string trackName;
  TrackType trackType;
  int channelNum = 1;

  // Plays `clip` on a channel; without a clip nothing happens and the channel keeps what it had.
  void Play(int channelIndex, std::shared_ptr<engine::AudioClip> clip, float delay, float volume, bool loop);
  // Makes the automatic choice, plays there and returns the channel (also when there is no clip).
  int Play(std::shared_ptr<engine::AudioClip> clip, float delay, float volume, bool loop);

  engine::AudioSource* GetTrack(int index) const;
  // The automatic choice: the next channel after the last one chosen whose loop bit is clear; when every
  // channel loops, a warning and simply the next channel.
  engine::AudioSource* GetNextTrack();

  bool IsLoop(int channel) const;
  bool IsAllLoop() const { return (_loopState & _fullMask) == _fullMask; }
  void SetLoop(int channelIndex, bool loop);
  void Stop(int channelIndex);  // also clears the loop bit
  void Stop();                  // the channel chosen last automatically
  void StopAll();
  void Pause(int channelIndex, bool p);
  void Pause(bool p);  // the channel chosen last automatically
  void Mute(int channelIndex, bool mute);
  void Mute(bool mute);  // every channel; recorded as the track's mute state
  void SetVolume(int channelIndex, float volume);
  void SetVolume(float volume);
  void ReverseMute();
  bool IsMute(int channelIndex) const;
  bool IsMute() const { return _mute; }
  void Clear();  // every channel lets go of its clip

  int autoChannelIndex() const { return _autoChannelIndex; }
  std::uint32_t loopState() const { return _loopState; }

 private:
  int Wrap(int index) const;
  std::uint32_t Bit(int index) const { return std::uint32_t{1} << Wrap(index); }

  std::vector<engine::Handle<engine::AudioSource>> _channels;
  int _autoChannelIndex = 0;
  bool _mute = false;
  std::uint32_t _loopState = 0;
  std::uint32_t _fullMask = 0;
};
