#pragma once
// Splits the audio spectrum into bands each frame: per band the level (loudest bin), a peak that falls at
// fallSpeed per second, and a mean that follows the level with the given sensibility. The spectrum comes from
// the audio source when one is set, else from everything the listener hears; a subclass may fill it its own
// way (FillSpectrum).
#include <string>
#include <vector>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSpectrumAnalyser : public Behaviour {
 public:
  std::string TypeName() const override { return "AudioSpectrumAnalyser"; }

  Handle<AudioSource> audioSource;
  int numberOfSamples = 1024;  // spectrum bins; a power of two from 64 to 8192
  int bandCount = 8;           // bands spread over octaves from 31.5 Hz to 16 kHz
  float fallSpeed = 0.08f;     // level per second that a peak falls
  float sensibility = 8.0f;    // how fast the mean follows (per second)
  FFTWindow window = FFTWindow::BlackmanHarris;

  std::vector<float> rawSpectrum;
  std::vector<float> levels;
  std::vector<float> peakLevels;
  std::vector<float> meanLevels;

  // Centre frequency of band i.
  float BandFrequency(int band) const;

  void Update() override;

 protected:
  // Fills rawSpectrum (already numberOfSamples long).
  virtual void FillSpectrum();

 private:
  bool Prepare();
  bool warned_ = false;
};

}  // namespace engine
