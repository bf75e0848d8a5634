/*
 * Drives an AudioSource frame by frame and checks the playback state it reports. Each test starts
 * with a silent one-second clip and mostly steps quarter-second frames, so expected times can be
 * worked out by hand. Calls such as Play, Pause and Stop change the state at once, while the
 * playback time advances only when frames are stepped.
 */
#include <algorithm>

#include "AudioFixture.h"
#include "engine/audio/AudioSource.h"

using namespace engine;
using audiotest::AudioTest;

namespace {

class AudioSourceTest : public AudioTest {
 protected:
  void SetUp() override {
    go = GameObject::Create("speaker");
    src = go->AddComponent<AudioSource>();
    src->setClip(AudioClip::MakeSilent("bell", 1.0f));
  }
  GameObject* go = nullptr;
  AudioSource* src = nullptr;
};

TEST_F(AudioSourceTest, TimeAdvancesWithFramesAndAOnceClipStopsAtItsEnd) {
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(src->time(), 0.5f);
  // Half a second is 22050 frames, so a silent clip made without a rate runs at 44100.
  EXPECT_EQ(src->timeSamples(), 22050);
  Frames(1);
  EXPECT_TRUE(src->isPlaying());
  // The fourth frame reaches 1.0 s, the clip's end, which stops the source and puts its time back
  // to 0.
  Frames(1);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopWrapsTimeAndPitchSetsTheRate) {
  src->loop = true;
  src->Play();
  // Five frames are 1.25 s, which wraps to 0.25 in the one-second clip.
  Frames(5);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), 0.25f);
  src->setPitch(2.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(src->time(), 0.25f);  // 1 s more of the clip at double rate
  // Pitch is capped, so 9 is stored as 3.
  src->setPitch(9.0f);
  EXPECT_EQ(src->pitch(), 3.0f);
}

TEST_F(AudioSourceTest, PauseHoldsTimeAndUnPauseGoesOn) {
  src->Play();
  Frames(1);
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->isPaused());
  // Two seconds pass, twice the clip's length, so a clock that still ran would be noticed.
  Frames(8);
  EXPECT_FLOAT_EQ(src->time(), 0.25f);
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  Frames(1);
  EXPECT_FLOAT_EQ(src->time(), 0.5f);
  src->Stop();
  EXPECT_EQ(src->time(), 0.0f);
  src->Pause();  // nothing to pause
  EXPECT_FALSE(src->isPaused());
}

TEST_F(AudioSourceTest, PlayDelayedWaitsAndCountsAsPlaying) {
  src->PlayDelayed(0.5f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_TRUE(src->isWaiting());
  Frames(1);
  EXPECT_EQ(src->time(), 0.0f);
  // The 0.5 s delay ends exactly with this frame, leaving nothing for the clip to advance by.
  Frames(1);
  EXPECT_FALSE(src->isWaiting());
  EXPECT_EQ(src->time(), 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(src->time(), 0.25f);

  // A delay that ends inside a frame starts the clip by the rest of that frame.
  src->Stop();
  // Of the 0.25 s frame, 0.125 s goes to the delay and the other 0.125 s to the clip.
  src->PlayDelayed(0.125f);
  Frames(1);
  EXPECT_FLOAT_EQ(src->time(), 0.125f);
  src->Stop();
  src->PlayDelayed(1.0f);
  src->Stop();
  // These 2 s outlast the 1 s delay, which shows that Stop cancelled the pending start.
  Frames(8);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, SeekBeforePlayStartsThereAndPlayAgainRestarts) {
  src->setTime(0.75f);
  src->Play();
  Frames(1);
  EXPECT_FLOAT_EQ(src->time(), 0.0f) << "0.75 + 0.25 reaches the end";
  EXPECT_FALSE(src->isPlaying());
  src->setTime(0.25f);
  src->Play();
  Frames(1);
  EXPECT_FLOAT_EQ(src->time(), 0.5f);
  src->Play();  // playing already: from the start again
  EXPECT_EQ(src->time(), 0.0f);
  src->setTime(5.0f);  // held inside the clip
  EXPECT_LT(src->time(), 1.0f);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsAndTimescaleSlowsTime) {
  src->Play();
  Frames(1);
  src->setClip(AudioClip::MakeSilent("gong", 2.0f));
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  Time::setTimeScale(0.5f);
  Frames(2);
  // The scale is static and outlives this test, so it is restored before going on. Two frames at
  // half speed gave 2 × 0.25 × 0.5 = 0.25 s.
  Time::setTimeScale(1.0f);
  EXPECT_FLOAT_EQ(src->time(), 0.25f);
}

TEST_F(AudioSourceTest, OneShotsAreTrackedApartFromTheMainClip) {
  src->PlayOneShot(AudioClip::MakeSilent("click", 0.5f), 0.5f);
  src->PlayOneShot(AudioClip::MakeSilent("tick", 0.25f));
  EXPECT_EQ(src->oneShotCount(), 2);
  // One-shots alone make the source count as playing, though the main clip's time stays at 0. The
  // 0.25 s tick ends after one frame and the 0.5 s click after two.
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.0f);
  Frames(1);
  EXPECT_EQ(src->oneShotCount(), 1);
  Frames(1);
  EXPECT_EQ(src->oneShotCount(), 0);
  EXPECT_FALSE(src->isPlaying());

  src->Play();
  src->PlayOneShot(AudioClip::MakeSilent("click", 0.5f));
  // Stop ends running one-shots along with the main clip.
  src->Stop();
  EXPECT_EQ(src->oneShotCount(), 0);
  src->PlayOneShot(nullptr);
  EXPECT_TRUE(Debug::Contains("PlayOneShot on 'speaker': no clip given"));
}

TEST_F(AudioSourceTest, DisabledSourcesRefuseAndPlayOnAwakeOnlyOnTheFirstEnable) {
  src->Play();
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_TRUE(Debug::Contains("can not play a disabled audio source"));
  EXPECT_FALSE(src->isPlaying());

  auto* holder = GameObject::Create("music");
  // Deactivated before the component is added, so that its first enable comes when the clip is
  // already set. That enable starts the music; the second one below does not.
  holder->SetActive(false);
  auto* music = holder->AddComponent<AudioSource>();
  music->setClip(AudioClip::MakeSilent("theme", 10.0f));
  holder->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_FALSE(music->isPlaying());

  auto* empty = GameObject::Create("empty")->AddComponent<AudioSource>();
  empty->Play();
  EXPECT_TRUE(Debug::Contains("AudioSource.Play on 'empty': there is no clip"));
}

}  // namespace
