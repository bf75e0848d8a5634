// The microphone spectrum on a synthetic tone, the bounded looping recording, the wait for the permission
// answer, the missing microphone, the replay, and the waveform bake kept inside its texture.
#include "toolkit/scenefx/MicroPhoneSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/audio/Microphone.h"
#include "engine/device/Permission.h"

using namespace engine;
using engine::device::Permission;

namespace {

class MicroPhoneSpectrumTest : public ::testing::Test {
 protected:
  MicroPhoneSpectrumTest() { Permission::Reset(); }
  ~MicroPhoneSpectrumTest() override {
    Microphone::SetDevices({"Built-in Microphone"});
    Microphone::SetInputSilence();
    Permission::Reset();
  }
  // A disabled analyser with an audio source, enabled once set up (as a scene's object is activated).
  MicroPhoneSpectrum* Make(bool withSource = true) {
    auto* go = GameObject::Create("Mic", nullptr);
    go->SetActive(false);
    auto* mic = go->AddComponent<MicroPhoneSpectrum>();
    if (withSource) {
      auto* src = go->AddComponent<AudioSource>();
      src->playOnAwake = false;
      mic->audioSource.reset(src);
    }
    return mic;
  }
  static int Peak(const std::vector<float>& s) {
    return static_cast<int>(std::max_element(s.begin(), s.end()) - s.begin());
  }
  Player player;
};

TEST_F(MicroPhoneSpectrumTest, AToneShowsAtItsBinAndInItsBandOnceThePermissionIsGiven) {
  Microphone::SetInputTone(1000, 0.5f);
  auto* mic = Make();
  mic->gameObject()->SetActive(true);
  EXPECT_FALSE(Microphone::IsRecording("")) << "waits for the visitor's answer";
  EXPECT_EQ(Permission::DialogCount(Permission::Microphone), 1);
  player.StepSeconds(1.0f);
  ASSERT_TRUE(Microphone::IsRecording(mic->device));
  EXPECT_EQ(mic->device, "Built-in Microphone");
  ASSERT_NE(mic->GetClip(), nullptr);
  EXPECT_EQ(mic->GetClip()->samples(), 10 * 44100) << "a short looping buffer";
  const float binHz = 44100.0f / 2 / mic->numberOfSamples;
  EXPECT_NEAR(Peak(mic->rawSpectrum) * binHz, 1000, binHz);
  EXPECT_GT(mic->rawSpectrum[Peak(mic->rawSpectrum)], 0.1f);
  // The band whose centre is nearest 1 kHz is the loudest.
  int nearest = 0;
  for (int b = 0; b < mic->bandCount; ++b)
    if (std::fabs(std::log(mic->BandFrequency(b) / 1000)) < std::fabs(std::log(mic->BandFrequency(nearest) / 1000)))
      nearest = b;
  EXPECT_EQ(Peak(mic->levels), nearest);
  EXPECT_EQ(Debug::CountOf("", LogLevel::Warning), 0u);
}

TEST_F(MicroPhoneSpectrumTest, ALongRecordingIsHeldToTheLoopLimitAndEndsWithItsObject) {
  Permission::SetGranted(Permission::Microphone, true);
  auto* mic = Make();
  mic->MicSecond = 999;
  mic->gameObject()->SetActive(true);
  ASSERT_NE(mic->GetClip(), nullptr);
  EXPECT_EQ(mic->GetClip()->samples(), MicroPhoneSpectrum::kMaxSeconds * 44100);
  EXPECT_EQ(Debug::CountOf("is not kept", LogLevel::Warning), 1u);
  mic->gameObject()->SetActive(false);
  EXPECT_FALSE(Microphone::IsRecording(mic->device)) << "no recording outlives its component";
}

TEST_F(MicroPhoneSpectrumTest, ARefusedPermissionRecordsNothing) {
  Permission::SetAnswer(Permission::Microphone, Permission::Answer::Denied);
  auto* mic = Make();
  mic->gameObject()->SetActive(true);
  mic->StartRecordAudio();  // a second ask while the dialog is open is the same ask
  player.StepFrames(5);
  EXPECT_EQ(Permission::DialogCount(Permission::Microphone), 1);
  EXPECT_FALSE(Microphone::IsRecording(""));
  EXPECT_EQ(mic->GetClip(), nullptr);
  EXPECT_EQ(Debug::CountOf("permission was refused", LogLevel::Warning), 1u);
}

TEST_F(MicroPhoneSpectrumTest, WithoutAMicrophoneTheErrorIsLoggedAndNothingRecords) {
  Permission::SetGranted(Permission::Microphone, true);
  Microphone::SetDevices({});
  auto* mic = Make();
  mic->gameObject()->SetActive(true);
  player.StepFrames(3);
  EXPECT_EQ(Debug::CountOf("Can not find microphone", LogLevel::Error), 1u);
  EXPECT_EQ(mic->GetClip(), nullptr);
  EXPECT_TRUE(std::all_of(mic->rawSpectrum.begin(), mic->rawSpectrum.end(), [](float v) { return v == 0; }));
}

TEST_F(MicroPhoneSpectrumTest, StoppingEndsTheRecordingAndTheRecordingPlaysBackOnce) {
  Permission::SetGranted(Permission::Microphone, true);
  Microphone::SetInputTone(500, 0.3f);
  auto* mic = Make();
  mic->gameObject()->SetActive(true);
  player.StepSeconds(0.5f);
  auto* src = mic->audioSource.get();
  src->mute = true;
  mic->PlayRecordAudio();  // still recording: nothing
  EXPECT_TRUE(src->mute);
  mic->StopRecordAudio();
  EXPECT_FALSE(Microphone::IsRecording(mic->device));
  EXPECT_FALSE(src->isPlaying());
  mic->PlayRecordAudio();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(src->mute);
  EXPECT_FALSE(src->loop);
  EXPECT_EQ(src->clip(), mic->GetClip());
}

TEST(BakeAudioWaveformTest, BarsAreCentredOnRow100AndStayInsideTheTexture) {
  Player player;
  // 1 s at 6000 Hz: 60 windows of 100 samples; window i is at amplitude i / 59, full scale in the last.
  auto clip = AudioClip::Create("tone", 6000, 1, 6000);
  std::vector<float> s(6000);
  for (int i = 0; i < 6000; ++i) s[i] = ((i / 100) / 59.0f) * (i % 2 ? 1.0f : -1.0f);
  clip->SetData(s.data(), 6000, 0);
  auto tex = MicroPhoneSpectrum::BakeAudioWaveform(clip);
  ASSERT_EQ(tex->width, 1920);
  ASSERT_EQ(tex->height, 200);
  const Color green = Color::green(), black = Color::black();
  // Window 59 sums to 100: a bar over the whole height, rows 0 .. 199 and never row 200.
  const int x59 = static_cast<int>(1920.0 / 60 * 59);
  EXPECT_EQ(tex->GetPixel(x59, 0), green);
  EXPECT_EQ(tex->GetPixel(x59, 199), green);
  // Window 30 sums to 100 × 30 / 59 = 50.8: rows 50 .. 150.
  const int x30 = 1920 / 60 * 30;
  EXPECT_EQ(tex->GetPixel(x30, 50), green);
  EXPECT_EQ(tex->GetPixel(x30, 150), green);
  EXPECT_EQ(tex->GetPixel(x30, 49), black);
  EXPECT_EQ(tex->GetPixel(x30, 151), black);
  EXPECT_EQ(tex->GetPixel(x30 + 1, 100), black) << "between bars";
  EXPECT_EQ(tex->GetPixel(0, 100), green) << "silence still marks the middle row";
  EXPECT_EQ(tex->GetPixel(0, 101), black);
  EXPECT_EQ(tex->applyCount(), 1);

  // A louder clip is scaled down to fit; a clip without samples, or too slow to window, is an empty bake.
  for (auto& v : s) v *= 3;
  clip->SetData(s.data(), 6000, 0);
  tex = MicroPhoneSpectrum::BakeAudioWaveform(clip);
  EXPECT_EQ(tex->GetPixel(x59, 0), green);
  EXPECT_EQ(tex->GetPixel(x30, 49), black);
  for (auto bad : {AudioClip::MakeSilent("silent", 1), AudioClip::Create("slow", 50, 1, 50),
                   std::shared_ptr<AudioClip>()}) {
    auto t = MicroPhoneSpectrum::BakeAudioWaveform(bad);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPixel(0, 100), black);
  }
  EXPECT_EQ(Debug::CountOf("the waveform is empty", LogLevel::Warning), 3u);
}

}  // namespace
