#pragma once
// Process-wide audio settings. The mixer produces output at outputSampleRate; spectrum bins are spread over
// 0 .. outputSampleRate / 2.
namespace engine {

enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

class AudioSettings {
 public:
  static int outputSampleRate() { return rate_; }
  static void setOutputSampleRate(int hz) { rate_ = hz > 0 ? hz : 44100; }

 private:
  static inline int rate_ = 44100;
};

}  // namespace engine
