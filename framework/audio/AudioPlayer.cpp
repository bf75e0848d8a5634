/*
 * Records what a sound should do and leaves the doing to SimpleAudioMgr: each call changes a field
 * and then marks the player dirty. OnEnable registers the player before it may ask for playback,
 * and OnDisable queues the stop before it unregisters.
 */
#include "framework/audio/AudioPlayer.h"

#include "framework/audio/SimpleAudioMgr.h"

void AudioPlayer::Play() {
  // PlayerState holds one value, so a later state request in the same frame replaces this one.
  PlayerState = AudioPlayerState::Playing;
  SimpleAudioMgr::SetDirty(this);
}

void AudioPlayer::Stop() {
  if (SoundIndex < 0) return;
  PlayerState = AudioPlayerState::Stopped;
  SimpleAudioMgr::SetDirty(this);
}

void AudioPlayer::Pause() {
  if (SoundIndex < 0) return;
  PlayerState = AudioPlayerState::Paused;
  SimpleAudioMgr::SetDirty(this);
}

void AudioPlayer::UnPause() {
  if (SoundIndex < 0) return;
  PlayerState = AudioPlayerState::UnPaused;
  SimpleAudioMgr::SetDirty(this);
}

void AudioPlayer::SetVolume(float v) {
  if (SoundIndex < 0) return;
  volume = v;
  SimpleAudioMgr::SetPropertyDirty(this);
}

void AudioPlayer::SetMute(bool v) {
  if (SoundIndex < 0) return;
  mute = v;
  SimpleAudioMgr::SetPropertyDirty(this);
}

void AudioPlayer::SetLoop(bool v) {
  if (SoundIndex < 0) return;
  loop = v;
  SimpleAudioMgr::SetPropertyDirty(this);
}

void AudioPlayer::OnEnable() {
  SimpleAudioMgr::RegAudioPlayer(this);
  if (playOnEnable) Play();
}

void AudioPlayer::OnDisable() {
  Stop();
  SimpleAudioMgr::UnRegAudioPlayer(this);
}

// The queue holds players weakly, so a stop queued now would never be reached: it is carried out at once.
void AudioPlayer::OnDestroy() {
  Stop();
  // Stop marks the player only when it has a channel, so both conditions confirm that there is a
  // sound to end.
  if (SoundIndex >= 0 && Dirty) SimpleAudioMgr::PlayAudioPlayer(this);
}
