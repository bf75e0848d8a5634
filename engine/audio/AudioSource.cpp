/*
 * Moves play heads forward with game time and computes output on demand from the clip samples
 * behind them. Sources enter a shared registry when enabled or played; the tick advances them once
 * per frame, and Mix later reads the resulting positions without changing them. Queries zero the
 * caller's buffer first, because mixing adds into it. The listener sums the enabled sources in the
 * registry, scaled by its own volume; a source queried directly ignores that volume but still
 * obeys the shared pause.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Spectrum.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Every source that has been enabled under the current player; the audio system advances them all at the
// start of each frame, and the listener mixes them.
struct Registry {
  Player* owner = nullptr;
  std::vector<Handle<AudioSource>> sources;
  float volume = 1.0f;
  bool pause = false;
};

Registry& R() {
  static Registry r;
  return r;
}

void Tick() {
  auto& r = R();
  // Handles whose source is gone are dropped even while paused, so they do not pile up.
  std::erase_if(r.sources, [](auto& h) { return !h; });
  if (r.pause) return;
  const float dt = Time::deltaTime();
  auto live = r.sources;  // a source's advance never adds one, but stay safe
  for (auto& h : live)
    if (auto* s = h.get()) s->Advance(dt);
}

void EnsureSystem() {
  Player* p = Player::TryCurrent();
  // For the same player this returns early, so the tick is not added twice. A different player
  // starts with an empty source list, and its shutdown also puts volume and pause back to their
  // defaults.
  if (!p || R().owner == p) return;
  R().owner = p;
  R().sources.clear();
  p->AddSystem(FramePhase::Input, "audio sources", Tick, 100);
  p->OnShutdown([] { R() = Registry{}; });
}

void Register(AudioSource* s) {
  EnsureSystem();
  auto& v = R().sources;
  // A source registers on enabling and again on each play; a second entry would advance it twice
  // per frame and double it in the mix.
  if (std::none_of(v.begin(), v.end(), [s](auto& h) { return h.get() == s; })) v.emplace_back(s);
}

}  // namespace

// --- AudioSource ---

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
  // Assigning the current clip again leaves playback running. One-shots hold their own clips and
  // carry on through a change.
  if (c == clip_) return;
  playing_ = false;
  paused_ = false;
  delay_ = 0;
  pos_ = 0;
  seek_ = false;
  clip_ = std::move(c);
}

void AudioSource::setVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::setPitch(float p) { pitch_ = std::clamp(p, -3.0f, 3.0f); }

bool AudioSource::CanPlay(const char* op) const {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(fmt::format("AudioSource.{} on '{}': can not play a disabled audio source", op, name()));
    return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  if (!clip_) {
    Debug::LogWarning(fmt::format("AudioSource.Play on '{}': there is no clip", name()));
    return;
  }
  Register(this);
  // A pending seek is used up here, so a further Play without a new seek starts from 0.
  if (!seek_) pos_ = 0;
  seek_ = false;
  playing_ = true;
  paused_ = false;
  delay_ = 0;
}

void AudioSource::PlayDelayed(float delay) {
  Play();
  // Must follow Play, which clears the delay.
  if (playing_ && delay > 0) delay_ = delay;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!c) {
    Debug::LogWarning(fmt::format("AudioSource.PlayOneShot on '{}': no clip given", name()));
    return;
  }
  Register(this);
  oneShots_.push_back({std::move(c), 0.0, std::max(0.0f, volumeScale)});
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  delay_ = 0;
  pos_ = 0;
  seek_ = false;
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

float AudioSource::time() const {
  return clip_ && clip_->frequency() > 0 ? static_cast<float>(pos_ / clip_->frequency()) : 0.0f;
}

void AudioSource::setTime(float seconds) {
  if (!clip_) {
    Debug::LogWarning(fmt::format("AudioSource.time on '{}': there is no clip to seek in", name()));
    return;
  }
  setTimeSamples(static_cast<int>(std::floor(static_cast<double>(seconds) * clip_->frequency())));
}

int AudioSource::timeSamples() const { return static_cast<int>(std::floor(pos_)); }

void AudioSource::setTimeSamples(int samples) {
  if (!clip_) {
    Debug::LogWarning(fmt::format("AudioSource.timeSamples on '{}': there is no clip to seek in", name()));
    return;
  }
  // The last sample is the furthest position: 5000 in a clip of 1000 samples gives 999. The inner
  // max keeps the upper bound at 0 for an empty clip, since clamp needs low <= high.
  pos_ = std::clamp(samples, 0, std::max(0, clip_->samples() - 1));
  seek_ = true;
}

void AudioSource::OnEnable() {
  Register(this);
  if (!enabledOnce_) {
    // Spent even when there is no clip yet, so a clip assigned later does not start by itself on
    // the next enable.
    enabledOnce_ = true;
    if (playOnAwake && clip_) Play();
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Advance(float dt) {
  if (paused_ || dt <= 0) return;
  if (playing_ && clip_) {
    double t = dt;
    if (delay_ > 0) {
      delay_ -= dt;
      // The part of the frame left after the delay still moves the head: a delay of 0.01 s with dt
      // 0.016 s leaves about 0.006 s to play.
      t = delay_ > 0 ? 0.0 : -static_cast<double>(delay_);
      if (delay_ <= 0) delay_ = 0;
    }
    const double len = clip_->samples();
    if (t > 0) {
      pos_ += t * pitch_ * clip_->frequency();
      if (len <= 0) {
        playing_ = false;
        pos_ = 0;
      } else if (loop) {
        pos_ = std::fmod(pos_, len);
        // fmod keeps the sign, so playing backwards needs this step: -100 in a clip of 1000
        // samples becomes 900.
        if (pos_ < 0) pos_ += len;
      } else if (pos_ >= len || pos_ < 0) {
        playing_ = false;  // a clip played once stops at its end, and rewinds
        pos_ = 0;
      }
    }
  }
  // One-shots follow the source's current pitch but ignore its delay and loop flag; passing either
  // end removes them.
  for (auto& v : oneShots_) v.pos += static_cast<double>(dt) * pitch_ * v.clip->frequency();
  std::erase_if(oneShots_, [](const Voice& v) { return v.pos >= v.clip->samples() || v.pos < 0; });
}

// Adds to `out`, placing its last value at v.pos and the others one step earlier each. A 22050 Hz
// clip at pitch 1 and 44100 Hz output has a step of 0.5, so n = 4 and v.pos = 10 read frames 8.5,
// 9, 9.5 and 10.
void AudioSource::MixVoice(const Voice& v, bool wraps, float* out, int n, int channel, float gain) const {
  const AudioClip& c = *v.clip;
  if (!c.hasData() || c.samples() <= 0 || gain == 0) return;
  // A channel past the clip's last one falls back to the last, so a mono clip sounds on whichever
  // channel is asked for.
  const int ch = std::clamp(channel, 0, c.channels() - 1);
  const double step = static_cast<double>(pitch_) * c.frequency() / AudioSettings::outputSampleRate();
  const double len = c.samples();
  for (int i = 0; i < n; ++i) {
    double f = v.pos - (n - 1 - i) * step;
    if (f < 0 || f >= len) {
      if (!wraps) continue;
      f = std::fmod(f, len);
      if (f < 0) f += len;
    }
    const auto f0 = static_cast<std::int64_t>(std::floor(f));
    const double frac = f - f0;
    std::int64_t f1 = f0 + 1;
    // Interpolating at the last frame needs a neighbour: a loop joins on to frame 0, a single play
    // holds the last value.
    if (f1 >= c.samples()) f1 = wraps ? 0 : f0;
    out[i] += gain * static_cast<float>((1 - frac) * c.Sample(f0, ch) + frac * c.Sample(f1, ch));
  }
}

void AudioSource::Mix(float* out, int n, int channel, float gain) const {
  if (paused_ || mute || n <= 0) return;
  const float g = gain * volume_;
  // A source still waiting out its delay adds nothing from its main clip, though its one-shots are
  // heard.
  if (playing_ && delay_ <= 0 && clip_) MixVoice({clip_, pos_, 1.0f}, loop, out, n, channel, g);
  for (auto& v : oneShots_) MixVoice(v, false, out, n, channel, g * v.gain);
}

void AudioSource::GetOutputData(float* out, int n, int channel) const {
  if (!out || n <= 0) return;
  std::fill(out, out + n, 0.0f);
  if (!R().pause) Mix(out, n, channel, 1.0f);
}

void AudioSource::GetSpectrumData(float* out, int n, int channel, FFTWindow window) const {
  if (!out || n <= 0) return;
  std::fill(out, out + n, 0.0f);
  if (!spectrum::ValidSize(n)) {
    Debug::LogError(fmt::format("AudioSource.GetSpectrumData on '{}': {} bins asked; a power of two from 64 to 8192 "
                                "is needed", name(), n));
    return;
  }
  // The transform takes 2n samples to give n bins.
  std::vector<float> buf(2 * n, 0.0f);
  if (R().pause) return;
  Mix(buf.data(), 2 * n, channel, 1.0f);
  spectrum::Compute(buf.data(), n, window, out);
}

// --- AudioListener ---

float AudioListener::volume() { return R().volume; }
void AudioListener::setVolume(float v) {
  EnsureSystem();
  R().volume = std::clamp(v, 0.0f, 1.0f);
}
bool AudioListener::pause() { return R().pause; }
void AudioListener::setPause(bool p) {
  EnsureSystem();
  R().pause = p;
}

namespace {
void MixAll(float* out, int n, int channel) {
  std::fill(out, out + n, 0.0f);
  auto& r = R();
  if (r.pause) return;
  // Voices are summed without clamping, so several loud sources can go beyond [-1, 1].
  for (auto& h : r.sources)
    if (auto* s = h.get(); s && s->isActiveAndEnabled()) s->Mix(out, n, channel, r.volume);
}
}  // namespace

void AudioListener::GetOutputData(float* out, int n, int channel) {
  if (!out || n <= 0) return;
  MixAll(out, n, channel);
}

void AudioListener::GetSpectrumData(float* out, int n, int channel, FFTWindow window) {
  if (!out || n <= 0) return;
  std::fill(out, out + n, 0.0f);
  if (!spectrum::ValidSize(n)) {
    Debug::LogError(fmt::format("AudioListener.GetSpectrumData: {} bins asked; a power of two from 64 to 8192 is "
                                "needed", n));
    return;
  }
  std::vector<float> buf(2 * n);
  MixAll(buf.data(), 2 * n, channel);
  spectrum::Compute(buf.data(), n, window, out);
}

}  // namespace engine
