/*
 * Simulates recording by generating input samples as unscaled time passes and writing them into
 * each active recording's clip. Start creates the clip and files it under the resolved device
 * name; the tick then turns elapsed time into a whole number of samples, asks the chosen input for
 * them and moves the write position on. All recordings hear the same input, and each counts input
 * time from its own start. A finished or ended recording is only removed from the map, so its clip
 * lives on with whoever holds it.
 */
#include "engine/audio/Microphone.h"

#include <cmath>
#include <map>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct Recording {
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  std::int64_t recorded = 0;  // samples written since the start
  double carry = 0;           // fraction of a sample not yet written
};

struct State {
  Player* owner = nullptr;
  std::vector<std::string> devices{"Built-in Microphone"};
  MicrophoneInput input;
  std::map<std::string, Recording, std::less<>> recordings;
};

State& S() {
  static State s;
  return s;
}

// Computes the input at an absolute sample index rather than from a running phase, so a tone
// continues smoothly from one frame to the next. `rate` must be positive, which Start ensures.
float InputSample(const MicrophoneInput& in, std::int64_t index, int rate) {
  const double t = static_cast<double>(index) / rate;
  switch (in.kind) {
    case MicrophoneInput::Kind::Silence: return 0.0f;
    case MicrophoneInput::Kind::Tone:
      return in.amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * in.frequency * t));
    case MicrophoneInput::Kind::Wav: {
      const AudioClip* w = in.wav.get();
      if (!w || w->samples() <= 0) return 0.0f;
      // Resamples by taking the frame at or before the time, without interpolation: index 5 at
      // 16000 Hz falls on position 2.5 of an 8000 Hz file and reads frame 2.
      auto frame = static_cast<std::int64_t>(std::floor(t * w->frequency()));
      if (frame >= w->samples()) {
        if (!in.loopWav) return 0.0f;
        frame %= w->samples();
      }
      float sum = 0;
      for (int c = 0; c < w->channels(); ++c) sum += w->Sample(frame, c);
      return sum / w->channels();
    }
  }
  return 0.0f;
}

void Tick() {
  const double dt = Time::unscaledDeltaTime();
  auto& s = S();
  for (auto it = s.recordings.begin(); it != s.recordings.end();) {
    Recording& r = it->second;
    const int rate = r.clip->frequency();
    const std::int64_t length = r.clip->samples();
    r.carry += dt * rate;
    // Only whole samples are written and the rest is carried, so the rate does not drift: at 16000
    // Hz a frame of 1/60 s is worth about 266.67 samples, giving 266 now and 267 next time.
    auto n = static_cast<std::int64_t>(std::floor(r.carry));
    r.carry -= static_cast<double>(n);
    bool full = false;
    if (!r.loop && r.recorded + n >= length) {
      // Cut to the space left: with 500 samples free and 735 due, 500 are written and the
      // recording ends.
      n = length - r.recorded;
      full = true;
    }
    if (n > 0) {
      std::vector<float> buf(static_cast<std::size_t>(n));
      for (std::int64_t k = 0; k < n; ++k) buf[k] = InputSample(s.input, r.recorded + k, rate);
      // Written in pieces no longer than the clip, so a long frame on a short looping clip still wraps.
      std::int64_t done = 0;
      while (done < n) {
        std::int64_t piece = std::min<std::int64_t>(n - done, length);
        // For a clip of 1000 samples, 900 recorded and 2500 due, the pieces are 1000, 1000 and
        // 500, each starting at offset 900; SetData wraps them round the end.
        r.clip->SetData(buf.data() + done, static_cast<int>(piece),
                        static_cast<int>((r.recorded + done) % length));
        done += piece;
      }
      r.recorded += n;
    }
    // Erasing returns the next entry, which keeps the loop valid while the map shrinks.
    if (full) it = s.recordings.erase(it);
    else ++it;
  }
}

void EnsureSystem() {
  Player* p = Player::TryCurrent();
  if (!p || S().owner == p) return;
  S().owner = p;
  S().recordings.clear();
  p->AddSystem(FramePhase::Input, "microphone", Tick, 90);
  // Shutdown also restores the default device list and the silent input.
  p->OnShutdown([] { S() = State{}; });
}

// The device a name stands for ("" is the first one); empty when there is none.
std::string Resolve(std::string_view device) {
  auto& d = S().devices;
  if (device.empty()) return d.empty() ? std::string() : d.front();
  for (auto& n : d)
    if (n == device) return n;
  return {};
}

}  // namespace

std::vector<std::string> Microphone::devices() { return S().devices; }

void Microphone::SetDevices(std::vector<std::string> names) {
  EnsureSystem();
  S().devices = std::move(names);
  // A device that went away stops recording.
  std::erase_if(S().recordings, [](auto& kv) { return Resolve(kv.first).empty(); });
}

std::shared_ptr<AudioClip> Microphone::Start(std::string_view device, bool loop, int lengthSec, int frequency) {
  EnsureSystem();
  std::string dev = Resolve(device);
  if (dev.empty()) {
    if (device.empty()) Debug::LogError("Microphone.Start: there is no microphone");
    else Debug::LogError(fmt::format("Microphone.Start: there is no microphone named '{}'", device));
    return nullptr;
  }
  // Multiplied in 64 bits because the sample count must fit an int: 100000 s at 44100 Hz is 4.41
  // billion and is refused before the int product below is formed.
  if (lengthSec <= 0 || frequency <= 0 || static_cast<std::int64_t>(lengthSec) * frequency > 0x7fffffff) {
    Debug::LogError(fmt::format("Microphone.Start on '{}': length {} s at {} Hz cannot be recorded", dev, lengthSec,
                                frequency));
    return nullptr;
  }
  auto clip = AudioClip::Create("Microphone", lengthSec * frequency, 1, frequency);
  Recording r;
  r.clip = clip;
  r.loop = loop;
  // Replaces a running recording on this device; the earlier clip keeps what it had but gets no
  // more samples.
  S().recordings[dev] = std::move(r);
  return clip;
}

void Microphone::End(std::string_view device) {
  std::string dev = Resolve(device);
  if (dev.empty()) return;
  auto& m = S().recordings;
  if (auto it = m.find(dev); it != m.end()) m.erase(it);
}

bool Microphone::IsRecording(std::string_view device) {
  std::string dev = Resolve(device);
  return !dev.empty() && S().recordings.count(dev) > 0;
}

int Microphone::GetPosition(std::string_view device) {
  std::string dev = Resolve(device);
  auto& m = S().recordings;
  auto it = m.find(dev);
  if (dev.empty() || it == m.end()) return 0;
  // `recorded` keeps counting across loops, so it is reduced to a place in the clip: 170000 in a
  // clip of 160000 samples gives 10000.
  return static_cast<int>(it->second.recorded % it->second.clip->samples());
}

void Microphone::SetInput(MicrophoneInput input) {
  EnsureSystem();
  if (input.kind == MicrophoneInput::Kind::Wav && !input.wav) {
    Debug::LogError("Microphone.SetInput: a WAV input without a clip; the input is unchanged");
    return;
  }
  // Recordings under way pick up the new input at the next tick, at their current sample index
  // rather than from its beginning.
  S().input = std::move(input);
}

void Microphone::SetInputTone(float frequency, float amplitude) {
  MicrophoneInput in;
  in.kind = MicrophoneInput::Kind::Tone;
  in.frequency = frequency;
  in.amplitude = amplitude;
  SetInput(std::move(in));
}

bool Microphone::SetInputWav(const std::string& path, bool loop) {
  auto clip = AudioClip::LoadWav(path);
  // Leaves before SetInput, so a failed load does not disturb the current input.
  if (!clip) return false;
  MicrophoneInput in;
  in.kind = MicrophoneInput::Kind::Wav;
  in.wav = std::move(clip);
  in.loopWav = loop;
  SetInput(std::move(in));
  return true;
}

}  // namespace engine
