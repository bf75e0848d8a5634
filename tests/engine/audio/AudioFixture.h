/*
 * Shared helpers for the audio tests: a fixture that steps a Player by fixed frame times, and
 * functions that make clips and WAV data. WavBytes only builds bytes in memory; WriteFile puts
 * them on disk for tests that need a path.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "tests/Scratch.h"

namespace audiotest {

// A quarter is exact in binary, so frame times add up without rounding and four frames make
// exactly one second.
constexpr float kDt = 0.25f;

class AudioTest : public ::testing::Test {
 protected:
  void Frames(int n, float dt = kDt) { player.StepFrames(n, dt); }
  engine::Player player;
};

// A mono clip holding amplitude × sin(2π f t).
inline std::shared_ptr<engine::AudioClip> SineClip(float freq, float seconds = 1.0f, int rate = 44100,
                                                   float amplitude = 1.0f) {
  // The fraction is dropped, so a duration that is not a whole number of frames comes out slightly
  // short.
  int n = static_cast<int>(seconds * rate);
  auto c = engine::AudioClip::Create("sine", n, 1, rate);
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) v[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * freq * i / rate));
  c->SetData(v.data(), n, 0);
  return c;
}

// The bytes of a WAV file. formatTag 1 = PCM, 3 = float; `frames` are interleaved samples in [-1, 1].
inline std::vector<std::uint8_t> WavBytes(int formatTag, int bits, int channels, int rate,
                                          const std::vector<float>& samples, bool withData = true) {
  std::vector<std::uint8_t> b;
  // Shifting writes the low byte first whatever the host's byte order, as WAV requires.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); };
  const int bytes = bits / 8;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * bytes);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header give 36 plus the samples, or 28 without a data chunk.
  u32(withData ? 36 + dataSize : 28);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(static_cast<std::uint16_t>(formatTag));
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * bytes));
  u16(static_cast<std::uint16_t>(channels * bytes));
  u16(static_cast<std::uint16_t>(bits));
  if (!withData) return b;
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(dataSize);
  for (float s : samples) {
    if (bits == 16) {
      // Scaling by 32767 keeps both 1.0 and -1.0 within 16 bits.
      u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
    } else if (bits == 32) {
      std::uint32_t u;
      std::memcpy(&u, &s, 4);
      u32(u);
    } else {
      // Other widths get zero bytes of the right length, enough for tests that expect the format
      // to be refused.
      for (int i = 0; i < bytes; ++i) b.push_back(0);
    }
  }
  return b;
}

// Writes `bytes` to `name` in the process's scratch folder, which goes when the test process ends.
inline std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  // Being static, the folder is made on the first call and shared by later ones, so reusing a name
  // overwrites the earlier file.
  static const testing_scratch::ScratchDir dir("engine-audio-test");
  auto path = (dir / name).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

}  // namespace audiotest
