/*
 * Reduces a spectrum to a few values per band each frame. Update checks the settings and sizes the
 * buffers, has FillSpectrum load the bins, then scans the bins around each band's centre. Peaks
 * and means build on their values from the frame before.
 */
#include "engine/fx/AudioSpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Spectrum.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr float kLowest = 31.5f, kHighest = 16000.0f;
}

float AudioSpectrumAnalyser::BandFrequency(int band) const {
  if (bandCount <= 1) return 1000.0f;
  // Equal ratios between bands: with 8 bands each centre is about 2.44 times the one before, from
  // 31.5 to 76.7 and on to 16000.
  return kLowest * std::pow(kHighest / kLowest, static_cast<float>(band) / (bandCount - 1));
}

void AudioSpectrumAnalyser::FillSpectrum() {
  if (auto* s = audioSource.get()) s->GetSpectrumData(rawSpectrum, 0, window);
  else AudioListener::GetSpectrumData(rawSpectrum, 0, window);
}

bool AudioSpectrumAnalyser::Prepare() {
  if (!spectrum::ValidSize(numberOfSamples) || bandCount <= 0) {
    if (!warned_)
      Debug::LogError(fmt::format("AudioSpectrumAnalyser on '{}': {} samples in {} bands cannot be analysed", name(),
                                  numberOfSamples, bandCount));
    // Stays set, so bad settings log one error instead of one per frame.
    warned_ = true;
    return false;
  }
  rawSpectrum.resize(numberOfSamples, 0.0f);
  levels.resize(bandCount, 0.0f);
  peakLevels.resize(bandCount, 0.0f);
  meanLevels.resize(bandCount, 0.0f);
  return true;
}

void AudioSpectrumAnalyser::Update() {
  if (!Prepare()) return;
  FillSpectrum();
  const float dt = Time::deltaTime();
  const float binHz = AudioSettings::outputSampleRate() / 2.0f / numberOfSamples;
  // Neighbouring centres are this far apart; a band reaches half way (geometrically) to each.
  const float halfStep = bandCount > 1 ? std::sqrt(std::pow(kHighest / kLowest, 1.0f / (bandCount - 1))) : 2.0f;
  const float falldown = fallSpeed * dt;
  // The share of the gap that remains after dt; two half steps leave as much as one whole step.
  const float follow = std::exp(-sensibility * dt);
  for (int b = 0; b < bandCount; ++b) {
    const float f = BandFrequency(b);
    // With 1024 bins at 48000 Hz a bin is 23.4 Hz wide, so band 1 of 8, about 49 to 120 Hz, reads
    // bins 2 to 6.
    int lo = static_cast<int>(std::floor(f / halfStep / binHz));
    int hi = static_cast<int>(std::ceil(f * halfStep / binHz));
    lo = std::clamp(lo, 0, numberOfSamples - 1);
    hi = std::clamp(hi, lo, numberOfSamples - 1);
    float level = 0;
    for (int i = lo; i <= hi; ++i) level = std::max(level, rawSpectrum[i]);
    levels[b] = level;
    peakLevels[b] = std::max(peakLevels[b] - falldown, level);
    meanLevels[b] = level - (level - meanLevels[b]) * follow;
  }
}

}  // namespace engine
