#pragma once
// Audio clips: a name, a length (samples per channel at a frequency) and, optionally, the samples themselves
// (interleaved floats in [-1, 1]). Content clips often have no samples: they still have a length, and play
// as silence. Clips are shared objects, passed around as shared_ptr.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // A clip of `lengthSamples` samples per channel with sample data, silent until written.
  // nullptr (and an error line) for a non-positive length, channel count or frequency.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  // A clip that has a length but no sample data (it plays silently; GetData refuses).
  static std::shared_ptr<AudioClip> MakeSilent(std::string name, float lengthSeconds, int channels = 1,
                                               int frequency = 44100);
  // Reads a WAV file (16-bit PCM or 32-bit float, any channel count). nullptr and an error line naming the file
  // and the fault when it cannot. The clip's name defaults to the file's stem.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string name = {});
  // The same from bytes; on failure nullptr and the reason in *error.
  static std::shared_ptr<AudioClip> DecodeWav(const std::vector<std::uint8_t>& bytes, std::string name,
                                              std::string* error);

  std::string name;
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  bool hasData() const { return hasData_; }

  // Writes / reads `count` floats (interleaved) starting at sample `offsetSamples`, wrapping round the end of
  // the clip as a ring. False (and a warning) for a clip without sample data or a bad offset.
  bool SetData(const float* data, int count, int offsetSamples);
  bool GetData(float* out, int count, int offsetSamples) const;

  // One sample of one channel; 0 outside the clip or where nothing was written.
  float Sample(std::int64_t frame, int channel) const {
    if (frame < 0 || frame >= samples_ || channel < 0 || channel >= channels_) return 0.0f;
    std::size_t i = static_cast<std::size_t>(frame) * channels_ + channel;
    return i < data_.size() ? data_[i] : 0.0f;
  }

  AudioClip(std::string n, int samples, int channels, int frequency, bool hasData)
      : name(std::move(n)), samples_(samples), channels_(channels), frequency_(frequency), hasData_(hasData) {}

 private:
  int samples_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
  bool hasData_ = false;
  // Grows as it is written, so a long recording clip costs only what has been recorded so far.
  std::vector<float> data_;
};

}  // namespace engine
