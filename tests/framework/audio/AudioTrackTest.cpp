/*
 * Tests one audio track directly, without the manager or its queue, so calls take effect at once.
 * A track owns a fixed number of channels, each an audio source on a child object of the owner,
 * and keeps a bit mask of the looping ones. Sounds can be put on a channel by index or on one the
 * track picks itself, which moves on from the last pick and avoids looping channels.
 */
#include "framework/audio/AudioTrack.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

class AudioTrackTest : public ::testing::Test {
 protected:
  // Members are initialised from top to bottom, so the player must stay first: the owner and the
  // clips below are created in its engine.
  engine::Player player;
  engine::GameObject* owner = engine::GameObject::Create("SimpleAudioMgr");
  std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::MakeSilent("吸铁石", 0.6f);
  std::shared_ptr<engine::AudioClip> loop = engine::AudioClip::MakeSilent("搓泥条", 2.0f);
};

TEST_F(AudioTrackTest, ChannelsAreFoundOrMadeByNameUnderTheOwner) {
  // A channel object that already exists is reused, and given its audio source when it has none.
  auto* existing = engine::GameObject::Create("Sfx1", owner->transform());
  existing->transform()->setLocalPosition({3, 0, 0});
  AudioTrack track("Sfx", TrackType::Sfx, owner, 3, false);
  // Sfx1 was there already, so only Sfx0 and Sfx2 are added.
  ASSERT_EQ(owner->transform()->childCount(), 3);
  EXPECT_EQ(track.GetTrack(1), existing->GetComponent<engine::AudioSource>());
  auto* made = owner->transform()->Find("Sfx2");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(made->localScale(), engine::Vector3(1, 1, 1));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(track.GetTrack(i)->playOnAwake);
    EXPECT_FALSE(track.GetTrack(i)->clip());
  }

  AudioTrack again("Sfx", TrackType::Sfx, owner, 3, false);
  EXPECT_EQ(owner->transform()->childCount(), 3);
  // Names decide identity: a second track with the same prefix and owner shares the sources of the
  // first.
  EXPECT_EQ(again.GetTrack(0), track.GetTrack(0));
}

TEST_F(AudioTrackTest, PlaySetsClipVolumeLoopAndLoopBit) {
  AudioTrack track("Sfx", TrackType::Sfx, owner, 3, false);
  track.Play(2, loop, 0, 0.25f, true);
  auto* source = track.GetTrack(2);
  EXPECT_EQ(source->clip(), loop);
  EXPECT_FLOAT_EQ(source->volume(), 0.25f);
  EXPECT_TRUE(source->loop);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(track.IsLoop(2));
  // Channel 2 is looping, so bit 2 is set: 1 shifted left by 2.
  EXPECT_EQ(track.loopState(), 0b100u);

  // No clip: nothing changes, the loop goes on.
  track.Play(2, nullptr, 0, 1, false);
  EXPECT_EQ(source->clip(), loop);
  EXPECT_TRUE(track.IsLoop(2));

  track.Play(2, clip, 0, 1, false);
  EXPECT_FALSE(track.IsLoop(2));
  EXPECT_FALSE(source->loop);
}

TEST_F(AudioTrackTest, ChannelIndexBeyondTheCountWrapsEverywhere) {
  AudioTrack track("Sfx", TrackType::Sfx, owner, 3, false);
  track.Play(5, loop, 0, 1, true);
  EXPECT_TRUE(track.GetTrack(2)->isPlaying());
  // 5 modulo 3 is 2. The wrap has to come before the bit is set, or bit 5 would be marked for a
  // channel that does not exist.
  EXPECT_EQ(track.loopState(), 0b100u) << "the loop bit of the channel that plays, inside the mask";
  EXPECT_TRUE(track.IsLoop(5));
  track.Stop(5);
  EXPECT_FALSE(track.GetTrack(2)->isPlaying());
  EXPECT_EQ(track.loopState(), 0u);
}

TEST_F(AudioTrackTest, AllLoopingWarnsAndTakesTheNextChannel) {
  AudioTrack track("Sound", TrackType::Sound, owner, 2, false);
  // The search starts after index 0, so the first loop goes to 1 and the second wraps to 0.
  EXPECT_EQ(track.Play(loop, 0, 1, true), 1);
  EXPECT_EQ(track.Play(loop, 0, 1, true), 0);
  EXPECT_TRUE(track.IsAllLoop());
  // With both channels looping, the next one after 0 is taken anyway and its loop is replaced, so
  // a new sound is never refused.
  EXPECT_EQ(track.Play(clip, 0, 1, false), 1);
  EXPECT_EQ(engine::Debug::CountOf("Sound 没有空余的音频轨道", engine::LogLevel::Warning), 1u);
  EXPECT_EQ(track.GetTrack(1)->clip(), clip);
  EXPECT_FALSE(track.IsLoop(1));
  EXPECT_TRUE(track.IsLoop(0));
}

TEST_F(AudioTrackTest, ChannelMuteAndVolumeOutliveTheirClip) {
  AudioTrack track("Sfx", TrackType::Sfx, owner, 2, false);
  // Set before the channel has any clip: mute and volume belong to the channel, and playing a clip
  // leaves the mute alone.
  track.Mute(1, true);
  track.SetVolume(1, 0.5f);
  track.Play(1, clip, 0, 0.5f, false);
  EXPECT_TRUE(track.IsMute(1));
  EXPECT_FALSE(track.IsMute()) << "one channel's mute is not the track's";
  track.Play(1, loop, 0, 0.5f, false);
  EXPECT_TRUE(track.GetTrack(1)->mute);

  track.Mute(true);
  EXPECT_TRUE(track.IsMute());
  EXPECT_TRUE(track.IsMute(0));
  track.ReverseMute();
  EXPECT_FALSE(track.IsMute());
  // Reversing the track's mute also clears the mute set on channel 1 alone at the start.
  EXPECT_FALSE(track.IsMute(1));
  track.SetVolume(0.75f);
  EXPECT_FLOAT_EQ(track.GetTrack(0)->volume(), 0.75f);
  EXPECT_FLOAT_EQ(track.GetTrack(1)->volume(), 0.75f);
}

TEST_F(AudioTrackTest, PauseStopAndClearActOnTheLastAutomaticChannel) {
  AudioTrack track("Sfx", TrackType::Sfx, owner, 3, false);
  // The calls without an index that follow act on this channel, as the track remembers its last
  // automatic pick.
  const int ch = track.Play(loop, 0, 1, true);
  track.Pause(true);
  EXPECT_TRUE(track.GetTrack(ch)->isPaused());
  track.Pause(false);
  EXPECT_TRUE(track.GetTrack(ch)->isPlaying());
  track.Stop();
  EXPECT_FALSE(track.GetTrack(ch)->isPlaying());
  EXPECT_FALSE(track.IsLoop(ch));
  // Played by index, to show that Clear also empties a channel that the automatic choice did not
  // pick.
  track.Play(0, clip, 0, 1, false);
  track.Clear();
  EXPECT_FALSE(track.GetTrack(0)->clip());
}

TEST_F(AudioTrackTest, DestroyedChannelIsSkipped) {
  AudioTrack track("Sfx", TrackType::Sfx, owner, 2, false);
  // DestroyImmediate takes effect before the next line, so the track already finds the channel
  // gone.
  engine::Object::DestroyImmediate(owner->transform()->Find("Sfx1")->gameObject());
  EXPECT_EQ(track.GetTrack(1), nullptr);
  // The pick does not look for a living channel: the index is still handed out and the play has no
  // effect.
  EXPECT_EQ(track.Play(clip, 0, 1, false), 1);
  track.Stop(1);
  track.Mute(true);
  track.Clear();
  // The whole track was just muted, yet a channel without a source reports false.
  EXPECT_FALSE(track.IsMute(1));
}

}  // namespace
