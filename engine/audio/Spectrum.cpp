/*
 * Turns 2n real samples into n magnitudes by weighting them with a window, running an in-place FFT
 * and dividing by the sum of the weights. That division keeps levels comparable between windows.
 */
#include "engine/audio/Spectrum.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace engine::spectrum {

// A power of two has a single bit set, so n & (n - 1) clears it: 128 & 127 is 0, while 96 & 95 is
// 64.
bool ValidSize(int n) { return n >= 64 && n <= 8192 && (n & (n - 1)) == 0; }

float Weight(FFTWindow window, int i, int m) {
  // x runs from 0 at the first sample to 1 at the last; the triangle, for one, is 0 at both ends
  // and peaks at x = 0.5.
  const double x = m > 1 ? static_cast<double>(i) / (m - 1) : 0.0;
  const double tau = 2.0 * std::numbers::pi;
  switch (window) {
    case FFTWindow::Rectangular: return 1.0f;
    case FFTWindow::Triangle: return static_cast<float>(1.0 - std::fabs(2.0 * x - 1.0));
    case FFTWindow::Hamming: return static_cast<float>(0.54 - 0.46 * std::cos(tau * x));
    case FFTWindow::Hanning: return static_cast<float>(0.5 - 0.5 * std::cos(tau * x));
    case FFTWindow::Blackman:
      return static_cast<float>(0.42 - 0.5 * std::cos(tau * x) + 0.08 * std::cos(2 * tau * x));
    case FFTWindow::BlackmanHarris:
      return static_cast<float>(0.35875 - 0.48829 * std::cos(tau * x) + 0.14128 * std::cos(2 * tau * x) -
                                0.01168 * std::cos(3 * tau * x));
  }
  return 1.0f;
}

void Compute(const float* samples, int n, FFTWindow window, float* out) {
  const int m = 2 * n;
  std::vector<std::complex<double>> a(m);
  double weightSum = 0;
  for (int i = 0; i < m; ++i) {
    double w = Weight(window, i, m);
    weightSum += w;
    a[i] = samples[i] * w;
  }
  // Iterative radix-2 FFT.
  for (int i = 1, j = 0; i < m; ++i) {
    // Counts j upwards in bit-reversed order: for m = 8, i = 1, 2, 3 give j = 4, 2, 6. The i < j
    // test swaps each pair once; a second swap would undo the first.
    int bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (int len = 2; len <= m; len <<= 1) {
    const double ang = -2.0 * std::numbers::pi / len;
    const std::complex<double> wl(std::cos(ang), std::sin(ang));
    for (int i = 0; i < m; i += len) {
      std::complex<double> w(1.0);
      for (int k = 0; k < len / 2; ++k) {
        // Both inputs are read before either slot is overwritten.
        auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
  const double norm = weightSum > 0 ? 1.0 / weightSum : 0.0;
  // The upper half mirrors these bins for real input and is left out, which is why a full-scale
  // sine shows only half its amplitude.
  for (int k = 0; k < n; ++k) out[k] = static_cast<float>(std::abs(a[k]) * norm);
}

}  // namespace engine::spectrum
