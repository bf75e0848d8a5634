/*
 * Records from a simulated microphone into a clip and checks position, content and errors as
 * frames of a quarter second go by. Start returns the clip at once and later frames fill it, from
 * silence, a tone or a WAV file. An empty device name stands for the first device in the list.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "engine/audio/Microphone.h"

using namespace engine;
using audiotest::AudioTest;

namespace {

using MicrophoneTest = AudioTest;

TEST_F(MicrophoneTest, PositionAdvancesWithUnscaledTimeAndWrapsWhenLooping) {
  ASSERT_EQ(Microphone::devices(), std::vector<std::string>{"Built-in Microphone"});
  auto clip = Microphone::Start("", true, 1, 8000);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 8000);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_TRUE(Microphone::IsRecording(""));
  EXPECT_TRUE(Microphone::IsRecording("Built-in Microphone"));
  EXPECT_EQ(Microphone::GetPosition(""), 0);
  Time::setTimeScale(0.0f);  // the recording runs on real time
  Frames(2);
  // Two frames are 0.5 s, or 4000 samples at 8000 Hz, although the time scale is zero.
  EXPECT_EQ(Microphone::GetPosition(""), 4000);
  Frames(3);
  // Five frames are 10000 samples in all; the clip holds 8000, so the position wraps to 2000.
  EXPECT_EQ(Microphone::GetPosition(""), 2000);
  Time::setTimeScale(1.0f);
  Microphone::End("");
  EXPECT_FALSE(Microphone::IsRecording(""));
  EXPECT_EQ(Microphone::GetPosition(""), 0);
}

TEST_F(MicrophoneTest, ARecordingThatDoesNotLoopEndsWhenTheClipIsFull) {
  Microphone::Start("Built-in Microphone", false, 1, 8000);
  Frames(3);
  EXPECT_EQ(Microphone::GetPosition(""), 6000);
  Frames(2);
  // 1.25 s runs past the 1 s clip, so the recording ends by itself and its position reads 0, just
  // as after End.
  EXPECT_FALSE(Microphone::IsRecording(""));
  EXPECT_EQ(Microphone::GetPosition(""), 0);
}

TEST_F(MicrophoneTest, ToneInputIsWrittenIntoTheClip) {
  Microphone::SetInputTone(100.0f, 0.5f);
  auto clip = Microphone::Start("", true, 2, 8000);
  Frames(1);
  // One cycle is 80 samples, so sample 20 is the 0.5 crest. Sample 1999 is the last one written in
  // a 0.25 s frame.
  for (int i : {0, 20, 1000, 1999})
    EXPECT_NEAR(clip->Sample(i, 0), 0.5f * std::sin(2 * std::numbers::pi * 100.0 * i / 8000), 1e-5f) << i;
  EXPECT_EQ(clip->Sample(2000, 0), 0.0f);  // not recorded yet
}

TEST_F(MicrophoneTest, WavInputIsResampledIntoTheRecording) {
  std::vector<float> samples(4000);
  for (int i = 0; i < 4000; ++i) samples[i] = (i % 100) / 100.0f;  // 1 s at 4 kHz
  auto path = audiotest::WriteFile("voice.wav", audiotest::WavBytes(3, 32, 1, 4000, samples));
  ASSERT_TRUE(Microphone::SetInputWav(path));
  auto clip = Microphone::Start("", true, 4, 8000);
  Frames(6);  // 1.5 s: the file is over after 1 s, then silence
  // The recording rate is twice the file's, so indices double. File sample 150 is 50 steps into
  // the second ramp: 50 / 100 = 0.5.
  EXPECT_FLOAT_EQ(clip->Sample(2 * 150, 0), 0.5f);  // recording sample 300 = file sample 150
  // Sample 9000 lies at 1.125 s, after the file's end.
  EXPECT_EQ(clip->Sample(9000, 0), 0.0f);

  EXPECT_FALSE(Microphone::SetInputWav("/nonexistent.wav"));
  EXPECT_TRUE(Debug::Contains("WAV '/nonexistent.wav'"));
}

TEST_F(MicrophoneTest, MissingDevicesAndBadLengthsAreErrors) {
  EXPECT_EQ(Microphone::Start("USB Mic", true, 1, 8000), nullptr);
  EXPECT_TRUE(Debug::Contains("there is no microphone named 'USB Mic'"));
  EXPECT_EQ(Microphone::Start("", true, 0, 8000), nullptr);
  EXPECT_TRUE(Debug::Contains("length 0 s at 8000 Hz cannot be recorded"));

  Microphone::SetDevices({"Left", "Right"});
  Microphone::Start("Right", true, 1, 8000);
  EXPECT_FALSE(Microphone::IsRecording(""));  // the default device is "Left"
  EXPECT_TRUE(Microphone::IsRecording("Right"));
  Microphone::SetDevices({});
  // Taking a device out of the list also ends its recording.
  EXPECT_FALSE(Microphone::IsRecording("Right"));
  EXPECT_EQ(Microphone::Start("", true, 1, 8000), nullptr);
  EXPECT_TRUE(Debug::Contains("Microphone.Start: there is no microphone"));
}

TEST_F(MicrophoneTest, LongLoopingRecordingOnlyHoldsWhatWasRecorded) {
  // A 999 s looping clip at 44.1 kHz, as a spectrum display asks for: it must not cost 176 MB up front.
  auto clip = Microphone::Start("", true, 999, 44100);
  ASSERT_TRUE(clip);
  // The clip reports its full length of 44,055,900 samples from the start, however little has been
  // recorded.
  EXPECT_EQ(clip->samples(), 999 * 44100);
  Frames(4);
  EXPECT_EQ(Microphone::GetPosition(""), 44100);
}

}  // namespace
