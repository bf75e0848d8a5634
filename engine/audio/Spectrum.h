#pragma once
// The spectrum analysis behind GetSpectrumData: a windowed FFT over 2n output samples giving n magnitude bins
// from 0 Hz up to half the sample rate. A full-scale sine that falls on a bin reads 0.5 there.
#include "engine/audio/AudioSettings.h"

namespace engine::spectrum {

// n must be a power of two between 64 and 8192 (the sizes the spectrum call accepts).
bool ValidSize(int n);
// `samples` holds 2n values, oldest first; `out` receives n bins.
void Compute(const float* samples, int n, FFTWindow window, float* out);
// The window's weight for sample i of m.
float Weight(FFTWindow window, int i, int m);

}  // namespace engine::spectrum
