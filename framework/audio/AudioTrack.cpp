/*
 * Manages a fixed set of audio sources as the numbered channels of one track. A sound goes either
 * to a channel named by the caller or to one picked in rotation by GetNextTrack, which passes over
 * looping channels. The bit mask _loopState records which channels are reserved by loops, so
 * SetLoop and Stop must keep it up to date. Calls without a channel number act on the last
 * automatic choice, except Mute and SetVolume, which cover the whole track.
 */
#include "framework/audio/AudioTrack.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/audio/AudioDB.h"

AudioTrack::AudioTrack(std::string name, TrackType type, engine::GameObject* owner, int channelCount, bool loop)
    : trackName(std::move(name)), trackType(type), channelNum(std::clamp(channelCount, 1, AudioDBItem::kMaxChannels)) {
  engine::Transform* parent = owner ? owner->transform() : nullptr;
  _channels.reserve(channelNum);
  for (int i = 0; i < channelNum; ++i) {
    // Channel objects are found by name: a track "Sfx" with 2 channels uses the children Sfx0 and
    // Sfx1. Existing children are reused, so building the track again under the same owner does
    // not duplicate them.
    const std::string childName = trackName + std::to_string(i);
    engine::GameObject* child = nullptr;
    if (parent)
      for (int c = 0; c < parent->childCount(); ++c)
        if (auto* t = parent->GetChild(c); t && t->gameObject()->name() == childName) {
          child = t->gameObject();
          break;
        }
    if (!child) {
      child = engine::GameObject::Create(childName, parent);
      child->transform()->setLocalPosition({0, 0, 0});
      child->transform()->setLocalScale({1, 1, 1});
      child->transform()->setLocalRotation(engine::Quaternion(1, 0, 0, 0));
    }
    auto* source = child->GetOrAddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = loop;
    source->setClip(nullptr);
    _channels.emplace_back(source);
    // One bit per channel: 4 channels give binary 1111, which is 15. The unsigned 32-bit one keeps
    // the shift valid up to channel 31.
    _fullMask |= std::uint32_t{1} << i;
  }
}

int AudioTrack::Wrap(int index) const {
  // In C++ the remainder keeps the sign of the dividend, hence the correction: with 4 channels, 5
  // becomes 1 and -1 becomes 3.
  const int m = index % channelNum;
  return m < 0 ? m + channelNum : m;
}

engine::AudioSource* AudioTrack::GetTrack(int index) const { return _channels[Wrap(index)].get(); }

engine::AudioSource* AudioTrack::GetNextTrack() {
  // Must be tested first, as the search below would never end if all channels were looping. In
  // that case the next channel in turn is handed out although a loop holds it.
  if (IsAllLoop()) {
    engine::Debug::LogWarning(trackName + " 没有空余的音频轨道");
    _autoChannelIndex = (_autoChannelIndex + 1) % channelNum;
    return GetTrack(_autoChannelIndex);
  }
  // The search starts one past the last choice. With 4 channels, the last choice 1 and channel 2
  // looping, it settles on 3. Only loops are skipped, so a one-shot sound that is still playing
  // can be replaced.
  do {
    _autoChannelIndex = (_autoChannelIndex + 1) % channelNum;
  } while (IsLoop(_autoChannelIndex));
  return GetTrack(_autoChannelIndex);
}

void AudioTrack::Play(int channelIndex, std::shared_ptr<engine::AudioClip> clip, float delay, float volume,
                      bool loop) {
  // Checked before anything is touched, so a null clip leaves the channel's sound and loop bit
  // unchanged.
  if (!clip) return;
  SetLoop(channelIndex, loop);
  auto* source = GetTrack(channelIndex);
  if (!source) return;
  source->setClip(std::move(clip));
  source->setVolume(volume);
  source->PlayDelayed(delay);
}

int AudioTrack::Play(std::shared_ptr<engine::AudioClip> clip, float delay, float volume, bool loop) {
  // Called for its effect on _autoChannelIndex, which the next line plays on and the caller gets
  // back to address this sound later.
  GetNextTrack();
  Play(_autoChannelIndex, std::move(clip), delay, volume, loop);
  return _autoChannelIndex;
}

bool AudioTrack::IsLoop(int channel) const { return (_loopState & Bit(channel)) != 0; }

void AudioTrack::SetLoop(int channelIndex, bool loop) {
  if (loop) _loopState |= Bit(channelIndex);
  else _loopState &= ~Bit(channelIndex);
  // The mask steers the channel choice and the source's flag does the repeating, so the two are
  // changed together.
  if (auto* source = GetTrack(channelIndex)) source->loop = loop;
}

void AudioTrack::Stop(int channelIndex) {
  // Clearing the bit releases the channel to the automatic choice. Pause leaves the bit set, so a
  // paused loop keeps its channel.
  _loopState &= ~Bit(channelIndex);
  if (auto* source = GetTrack(channelIndex)) source->Stop();
}

void AudioTrack::Stop() { Stop(_autoChannelIndex); }

void AudioTrack::StopAll() {
  for (int i = 0; i < channelNum; ++i) Stop(i);
}

void AudioTrack::Pause(int channelIndex, bool p) {
  auto* source = GetTrack(channelIndex);
  if (!source) return;
  if (p) source->Pause();
  else source->UnPause();
}

void AudioTrack::Pause(bool p) { Pause(_autoChannelIndex, p); }

void AudioTrack::Mute(int channelIndex, bool mute) {
  if (auto* source = GetTrack(channelIndex)) source->mute = mute;
}

void AudioTrack::Mute(bool mute) {
  for (int i = 0; i < channelNum; ++i) Mute(i, mute);
  // Just the track-wide call updates _mute. Muting a single channel leaves it alone, so
  // ReverseMute flips the last track-wide setting.
  _mute = mute;
}

void AudioTrack::SetVolume(int channelIndex, float volume) {
  if (auto* source = GetTrack(channelIndex)) source->setVolume(volume);
}

void AudioTrack::SetVolume(float volume) {
  for (int i = 0; i < channelNum; ++i) SetVolume(i, volume);
}

void AudioTrack::ReverseMute() { Mute(!_mute); }

bool AudioTrack::IsMute(int channelIndex) const {
  auto* source = GetTrack(channelIndex);
  return source && source->mute;
}

void AudioTrack::Clear() {
  for (auto& h : _channels)
    if (auto* source = h.get()) source->setClip(nullptr);
}
