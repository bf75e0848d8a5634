/*
 * Checks how AudioClip stores samples and reads WAV data. Clips from Create are written and read
 * as a ring, while those from MakeSilent have a length but refuse sample access. WAV input is
 * built by the fixture's WavBytes, sometimes damaged on purpose, and goes through LoadWav as a
 * file or DecodeWav from memory. Refusals are checked by return value and by the text left in the
 * Debug log.
 */
#include <vector>

#include "AudioFixture.h"

using namespace engine;
using audiotest::WavBytes;
using audiotest::WriteFile;

namespace {

TEST(AudioClipTest, CreateGivesASilentRingThatWrapsOnWriteAndRead) {
  // Four frames of two channels make 8 floats. Counts passed to SetData and GetData are in floats,
  // while their offsets are in frames.
  auto c = AudioClip::Create("ring", 4, 2, 8000);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->hasData());
  EXPECT_FLOAT_EQ(c->length(), 4 / 8000.0f);
  // Filled with 9 so that the zeros found afterwards must have come from GetData.
  std::vector<float> out(8, 9.0f);
  EXPECT_TRUE(c->GetData(out.data(), 8, 0));
  EXPECT_EQ(out, std::vector<float>(8, 0.0f));

  const float w[] = {1, 2, 3, 4, 5, 6};  // three frames from frame 3: the last two wrap to frames 0 and 1
  EXPECT_TRUE(c->SetData(w, 6, 3));
  EXPECT_TRUE(c->GetData(out.data(), 8, 0));
  EXPECT_EQ(out, (std::vector<float>{3, 4, 5, 6, 0, 0, 1, 2}));
  EXPECT_EQ(c->Sample(3, 1), 2.0f);
  EXPECT_EQ(c->Sample(4, 0), 0.0f);  // outside the clip
  EXPECT_TRUE(c->GetData(out.data(), 2, 5));  // offset 5 wraps to frame 1
  EXPECT_EQ(out[0], 5.0f);
}

TEST(AudioClipTest, BadArgumentsAndClipsWithoutSamplesAreRefusedWithALogLine) {
  EXPECT_EQ(AudioClip::Create("bad", 0, 1, 44100), nullptr);
  EXPECT_TRUE(Debug::Contains("AudioClip.Create 'bad'"));
  auto stub = AudioClip::MakeSilent("speech", 2.5f, 2, 22050);
  EXPECT_FALSE(stub->hasData());
  // 2.5 s × 22050 frames per second = 55125 frames.
  EXPECT_EQ(stub->samples(), 55125);
  EXPECT_FLOAT_EQ(stub->length(), 2.5f);
  // Starting from 1 shows that a refused GetData still zeroes the buffer instead of leaving old
  // values in it.
  float out[4] = {1, 1, 1, 1};
  EXPECT_FALSE(stub->GetData(out, 4, 0));
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_TRUE(Debug::Contains("the clip has no sample data"));
  EXPECT_FALSE(stub->SetData(out, 4, 0));
}

TEST(AudioClipTest, WavFilesOf16BitPcmAndFloatAreRead) {
  const std::vector<float> stereo = {0.5f, -0.5f, 0.25f, -1.0f, 0.0f, 1.0f};
  struct Case {
    int tag, bits;
    // 16-bit samples may be off by one step, since WavBytes stores 1.0 as 32767 and not 32768.
    // Float samples need no such allowance.
    float tolerance;
  } cases[] = {{1, 16, 1.0f / 32768}, {3, 32, 0.0f}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.bits);
    auto path = WriteFile("stereo" + std::to_string(c.bits) + ".wav", WavBytes(c.tag, c.bits, 2, 22050, stereo));
    auto clip = AudioClip::LoadWav(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "stereo" + std::to_string(c.bits));
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 3);
    std::vector<float> got(6);
    clip->GetData(got.data(), 6, 0);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], stereo[i], c.tolerance + 1e-6f) << i;
  }
}

TEST(AudioClipTest, BadWavFilesGiveAClearError) {
  auto good = WavBytes(1, 16, 1, 8000, {0.1f, 0.2f});
  // A copy with only its first byte changed, so the broken RIFF tag is the sole reason for
  // refusal.
  auto notRiff = good;
  notRiff[0] = 'X';
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"garbage.wav", {1, 2, 3}, "not a RIFF/WAVE file"},
      {"notriff.wav", notRiff, "not a RIFF/WAVE file"},
      {"pcm24.wav", WavBytes(1, 24, 1, 8000, {0.1f, 0.2f}), "unsupported sample format (format tag 1, 24 bits)"},
      {"nodata.wav", WavBytes(1, 16, 1, 8000, {}, false), "no data chunk"},
      {"empty.wav", WavBytes(1, 16, 1, 8000, {}), "the data chunk holds no samples"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto path = WriteFile(c.file, c.bytes);
    EXPECT_EQ(AudioClip::LoadWav(path), nullptr);
    EXPECT_TRUE(Debug::Contains(fmt::format("WAV '{}': {}", path, c.why)));
  }
  EXPECT_EQ(AudioClip::LoadWav("/nonexistent/x.wav"), nullptr);
  EXPECT_TRUE(Debug::Contains("WAV '/nonexistent/x.wav': the file cannot be opened"));

  // A data chunk that claims more than the file holds keeps the whole frames there are.
  auto cut = WavBytes(1, 16, 1, 8000, {0.1f, 0.2f, 0.3f});
  // Three samples take 6 bytes; dropping one leaves 5, which is two whole frames and half of a
  // third. The header still claims 6.
  cut.resize(cut.size() - 1);
  std::string error;
  auto clip = AudioClip::DecodeWav(cut, "cut", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), 2);
  EXPECT_TRUE(Debug::Contains("the data chunk is cut short"));
}

}  // namespace
