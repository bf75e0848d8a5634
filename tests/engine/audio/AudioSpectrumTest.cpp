/*
 * Plays generated clips through real sources, steps quarter-second frames and reads spectra and
 * raw samples back, first per source, then from the listener's mix. A read looks at the samples up
 * to the play head, so each test runs a frame before it reads. Volume and mute act when the data
 * is read, with no further frame needed. The last test checks the window weights alone, without a
 * source.
 */
#include <algorithm>
#include <vector>

#include "AudioFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Spectrum.h"

using namespace engine;
using audiotest::AudioTest;
using audiotest::SineClip;

namespace {

// Index of the first largest value; an empty vector gives 0, since begin and end are then equal.
int Peak(const std::vector<float>& v) { return static_cast<int>(std::max_element(v.begin(), v.end()) - v.begin()); }

class AudioSpectrumTest : public AudioTest {
 protected:
  // Makes a playing, looping source on its own object. The clip is set before Play, and the scene
  // holds the object, so callers do not free the returned pointer.
  AudioSource* Source(const char* n, std::shared_ptr<AudioClip> c) {
    auto* s = GameObject::Create(n)->AddComponent<AudioSource>();
    s->loop = true;
    s->setClip(std::move(c));
    s->Play();
    return s;
  }
};

struct PeakCase {
  float freq;
  int bins;
  FFTWindow window;
};

TEST_F(AudioSpectrumTest, SineClipPeaksAtItsBin) {
  const float rate = 44100.0f;
  const PeakCase cases[] = {
      {1000.0f, 1024, FFTWindow::Rectangular},  {1000.0f, 1024, FFTWindow::BlackmanHarris},
      {440.0f, 4096, FFTWindow::Hanning},       {5000.0f, 512, FFTWindow::Hamming},
      {15000.0f, 64, FFTWindow::Blackman},      {250.0f, 8192, FFTWindow::Triangle},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.freq << " Hz, " << c.bins << " bins, window " << int(c.window));
    auto* s = Source("tone", SineClip(c.freq));
    Frames(1);
    std::vector<float> spec(c.bins);
    s->GetSpectrumData(spec, 0, c.window);
    // The bins share the range from 0 to half the rate. For 1000 Hz in 1024 bins the width is
    // about 21.5 Hz and the tone falls at 46.4, between two bins, hence the tolerance of one bin.
    const float binWidth = rate / 2 / c.bins;
    EXPECT_NEAR(Peak(spec), c.freq / binWidth, 1.0);
    // Removes the object at once, so that playing sources do not pile up over the cases.
    Object::DestroyImmediate(s->gameObject());
  }
}

TEST_F(AudioSpectrumTest, OnBinSineReadsHalfItsAmplitudeScaledByVolume) {
  const int n = 1024;
  // 100 whole cycles fit in the 2048 samples behind 1024 bins, so even the rectangular window
  // leaks almost nothing into far bins such as 300.
  const float freq = 100 * 44100.0f / (2 * n);  // exactly bin 100
  auto* s = Source("tone", SineClip(freq, 1.0f, 44100, 0.8f));
  Frames(1);
  std::vector<float> spec(n);
  s->GetSpectrumData(spec, 0, FFTWindow::Rectangular);
  EXPECT_EQ(Peak(spec), 100);
  // Half of the 0.8 amplitude; volume 0.5 then halves it again to 0.2.
  EXPECT_NEAR(spec[100], 0.4f, 0.01f);
  EXPECT_LT(spec[300], 0.01f);
  s->setVolume(0.5f);
  s->GetSpectrumData(spec, 0, FFTWindow::Rectangular);
  EXPECT_NEAR(spec[100], 0.2f, 0.01f);
  s->mute = true;
  s->GetSpectrumData(spec, 0, FFTWindow::Rectangular);
  EXPECT_EQ(*std::max_element(spec.begin(), spec.end()), 0.0f);
}

TEST_F(AudioSpectrumTest, OutputDataIsTheClipRightBeforeThePlayHead) {
  auto clip = AudioClip::Create("ramp", 44100, 2, 44100);
  std::vector<float> v(2 * 44100);
  for (int i = 0; i < 44100; ++i) {
    // Channels are interleaved: even slots hold the rising ramp, odd slots a constant -1.
    v[2 * i] = i / 44100.0f;
    v[2 * i + 1] = -1.0f;
  }
  clip->SetData(v.data(), int(v.size()), 0);
  auto* s = Source("ramp", clip);
  s->setVolume(0.5f);
  Frames(1);  // play head at sample 11025
  std::vector<float> out(4);
  s->GetOutputData(out, 0);
  // Four values cover samples 11022 to 11025, oldest first. Neighbours differ by about 1.1e-5
  // after volume, so the 1e-6 tolerance catches a shift by one sample.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], 0.5f * (11022 + i) / 44100.0f, 1e-6f);
  s->GetOutputData(out, 1);
  EXPECT_FLOAT_EQ(out[3], -0.5f);
  s->Stop();
  s->GetOutputData(out, 0);
  EXPECT_EQ(out[3], 0.0f);
}

TEST_F(AudioSpectrumTest, SilentAndUnplayedSourcesGiveZerosAndBadSizesAreRefused) {
  auto* stub = Source("stub", AudioClip::MakeSilent("speech", 3.0f));  // no samples
  Frames(1);
  // The 7.0 filling shows that the call overwrites the buffer with zeros and does not just leave
  // it alone.
  std::vector<float> spec(256, 7.0f);
  stub->GetSpectrumData(spec, 0, FFTWindow::BlackmanHarris);
  EXPECT_EQ(*std::max_element(spec.begin(), spec.end()), 0.0f);

  std::vector<float> odd(100, 7.0f);
  stub->GetSpectrumData(odd, 0, FFTWindow::Rectangular);
  EXPECT_TRUE(Debug::Contains("100 bins asked; a power of two from 64 to 8192 is needed"));
  // A refused size still clears the caller's buffer.
  EXPECT_EQ(odd[0], 0.0f);
}

TEST_F(AudioSpectrumTest, ListenerMixesEveryPlayingSource) {
  const int n = 1024;
  const float bin = 44100.0f / (2 * n);
  auto* a = Source("a", SineClip(50 * bin));
  auto* b = Source("b", SineClip(200 * bin, 1.0f, 44100, 0.5f));
  Frames(1);
  std::vector<float> spec(n);
  AudioListener::GetSpectrumData(spec, 0, FFTWindow::Rectangular);
  // Both tones sit exactly on a bin, so each reads half its own amplitude: 1.0 gives 0.5 and 0.5
  // gives 0.25.
  EXPECT_NEAR(spec[50], 0.5f, 0.01f);
  EXPECT_NEAR(spec[200], 0.25f, 0.01f);

  AudioListener::setVolume(0.5f);
  AudioListener::GetSpectrumData(spec, 0, FFTWindow::Rectangular);
  EXPECT_NEAR(spec[50], 0.25f, 0.01f);
  std::vector<float> out(8), alone(8);
  b->Stop();
  AudioListener::GetOutputData(out, 0);
  a->GetOutputData(alone, 0);
  // With b stopped the mix is a alone. Listener volume scales the mix but not what the source
  // itself reports.
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[i], 0.5f * alone[i]);

  // A paused listener is silent and holds every source's time.
  float before = a->time();
  AudioListener::setPause(true);
  Frames(2);
  EXPECT_EQ(a->time(), before);
  AudioListener::GetSpectrumData(spec, 0, FFTWindow::Rectangular);
  EXPECT_EQ(*std::max_element(spec.begin(), spec.end()), 0.0f);
  AudioListener::setPause(false);
  Frames(1);
  EXPECT_GT(a->time(), before);
}

TEST(AudioSpectrumWindowTest, WindowsTaperToTheEdgesExceptRectangular) {
  for (auto w : {FFTWindow::Triangle, FFTWindow::Hamming, FFTWindow::Hanning, FFTWindow::Blackman,
                 FFTWindow::BlackmanHarris}) {
    // The limit is 0.1 and not zero because a Hamming window ends at about 0.08.
    EXPECT_LT(spectrum::Weight(w, 0, 2048), 0.1f) << int(w);
    EXPECT_GT(spectrum::Weight(w, 1023, 2048), 0.99f) << int(w);
  }
  EXPECT_EQ(spectrum::Weight(FFTWindow::Rectangular, 0, 2048), 1.0f);
}

}  // namespace
