/*
 * Exercises the component that plays one sound by key through the shared audio manager. A request
 * such as Play or SetMute does not act at once: it marks the player and puts it in a static queue,
 * which the manager works through on its next per-frame update once the database is loaded. The
 * manager then picks a channel on the player's track and the player remembers it in SoundIndex,
 * with -1 for none. That is why the tests make a request, step one frame and only then look at the
 * channel.
 */
#include "framework/audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "framework/audio/AudioSandbox.h"
#include "engine/Engine.h"
#include "framework/audio/SimpleAudioMgr.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class AudioPlayerTest : public ::testing::Test {
 protected:
  // The sandbox is created here and not as a plain member because it needs a live player. The
  // database has to be published before the manager is first asked for, since that starts the
  // load.
  void SetUp() override {
    sandbox.emplace();
    sandbox->AddData("AudioDB", audiotest::kTestDatabase);
  }
  // Asking for the instance starts the load, which takes some frames; tests that are not about the
  // waiting queue begin here. It uses EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  SimpleAudioMgr* Ready() {
    auto* mgr = SimpleAudioMgr::Instance();
    EXPECT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2));
    return mgr;
  }
  // The component is enabled by AddComponent, before these fields are set. That suits explicit
  // plays, but a test of playing on enable has to build its object itself.
  AudioPlayer* MakePlayer(const std::string& name, TrackType track, const std::string& key, bool loop = false) {
    auto* p = engine::GameObject::Create(name)->AddComponent<AudioPlayer>();
    p->trackType = track;
    p->audioKey = key;
    p->loop = loop;
    return p;
  }
  // The first GetTrack picks the track by type, the second the audio source of one channel on it.
  engine::AudioSource* Channel(TrackType type, int i) { return SimpleAudioMgr::Instance()->GetTrack(type)->GetTrack(i); }
  void Frame() { player.Step(kDt); }

  // Declared before the sandbox, so it is built first and destroyed last.
  engine::Player player;
  std::optional<audiotest::Sandbox> sandbox;
};

TEST_F(AudioPlayerTest, RequestsMadeBeforeTheDatabaseIsBuiltRunInOrderRightAfter) {
  SimpleAudioMgr::Instance();
  auto* a = MakePlayer("A", TrackType::Sfx, "搓泥条", true);
  auto* b = MakePlayer("B", TrackType::Sfx, "拖动正确");
  auto* c = MakePlayer("C", TrackType::Sfx, "吸铁石");
  b->Play();
  a->Play();
  c->Play();
  a->Play();  // queued once, in its first place
  // Four calls but three entries: a queued player is not added again and keeps its first place.
  EXPECT_EQ(SimpleAudioMgr::StaticDirtyAudioPlayers.size(), 3u);

  ASSERT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2));
  EXPECT_EQ(b->SoundIndex, -1) << "carried out by the next per-frame update, not by the build";
  Frame();
  // The automatic choice starts after channel 0, so in queue order b gets 1, a gets 2, and c wraps
  // round to 0 on the three Sfx channels.
  EXPECT_EQ(b->SoundIndex, 1);
  EXPECT_EQ(a->SoundIndex, 2);
  EXPECT_EQ(c->SoundIndex, 0);
  EXPECT_TRUE(SimpleAudioMgr::StaticDirtyAudioPlayers.empty());
  EXPECT_FALSE(a->Dirty);
  EXPECT_EQ(Channel(TrackType::Sfx, 2)->clip()->name, "搓泥条");
  EXPECT_TRUE(Channel(TrackType::Sfx, 2)->loop);
}

// Without a sound there is no channel to act on, so these calls are dropped whole: not even the
// fields change, and a later Play starts with the old volume, mute and loop.
TEST_F(AudioPlayerTest, StopPauseAndPropertiesBeforeTheFirstPlayQueueNothing) {
  Ready();
  auto* p = MakePlayer("P", TrackType::Sound, "点击");
  p->Stop();
  p->Pause();
  p->UnPause();
  p->SetVolume(0.2f);
  p->SetMute(true);
  p->SetLoop(true);
  EXPECT_TRUE(SimpleAudioMgr::StaticDirtyAudioPlayers.empty());
  EXPECT_EQ(p->PlayerState, AudioPlayerState::Idle);
  EXPECT_FLOAT_EQ(p->volume, 1.0f);
  EXPECT_FALSE(p->mute);
  EXPECT_FALSE(p->loop);
}

TEST_F(AudioPlayerTest, FixedChannelStopsItsFirstSoundAutomaticChoiceDoesNot) {
  Ready();
  auto* fixed = MakePlayer("Fixed", TrackType::Sfx, "搓泥条", true);
  // Setting a channel turns off the automatic choice for this player, so each of its sounds goes
  // to channel 2.
  fixed->channel = 2;
  fixed->Play();
  Frame();
  EXPECT_EQ(fixed->SoundIndex, 2);
  // The track keeps its own loop bit beside the source's loop flag; it is what marks a channel as
  // taken for the automatic choice.
  EXPECT_TRUE(SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx)->IsLoop(2));
  fixed->loop = false;
  fixed->audioKey = "吸铁石";
  fixed->Play();
  Frame();
  EXPECT_EQ(fixed->SoundIndex, 2);
  EXPECT_FALSE(SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx)->IsLoop(2)) << "the first loop was stopped";

  auto* automatic = MakePlayer("Auto", TrackType::Sfx, "搓泥条", true);
  automatic->Play();
  Frame();
  const int first = automatic->SoundIndex;
  automatic->loop = false;
  automatic->audioKey = "拖动正确";
  automatic->Play();
  Frame();
  // The first channel is looping and therefore passed over. The player now points to its newer
  // sound, while the old loop plays on.
  EXPECT_NE(automatic->SoundIndex, first);
  EXPECT_TRUE(Channel(TrackType::Sfx, first)->isPlaying()) << "the earlier loop goes on on its channel";
  EXPECT_EQ(Channel(TrackType::Sfx, first)->clip()->name, "搓泥条");
}

// Two requests for one player in one frame: both are carried out.
struct TwoRequestCase {
  const char* name;
  // Runs within one frame, while the looping sound started by the test body is on channel 1.
  std::function<void(AudioPlayer&)> requests;
  // Runs after the next frame and is handed the source of channel 1, even when the requests moved
  // the player to another channel.
  std::function<void(AudioPlayer&, engine::AudioSource&)> check;
};
void PrintTo(const TwoRequestCase& c, std::ostream* os) { *os << c.name; }

class AudioPlayerTwoRequestTest : public AudioPlayerTest, public ::testing::WithParamInterface<TwoRequestCase> {};

TEST_P(AudioPlayerTwoRequestTest, BothAreCarriedOut) {
  Ready();
  auto* p = MakePlayer("P", TrackType::Sfx, "搓泥条", true);
  p->Play();
  Frame();
  // The checks are given channel 1, so the table only makes sense if the first sound landed there.
  ASSERT_EQ(p->SoundIndex, 1);
  GetParam().requests(*p);
  // Both requests share one queue entry, so the player itself has to remember each of them until
  // the update.
  EXPECT_EQ(SimpleAudioMgr::StaticDirtyAudioPlayers.size(), 1u);
  Frame();
  GetParam().check(*p, *Channel(TrackType::Sfx, 1));
  EXPECT_FALSE(p->Dirty);
}

// Each pair would show a different loss if the later request replaced the earlier one. The case
// names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    AudioPlayer, AudioPlayerTwoRequestTest,
    ::testing::Values(
        // The property change reaches the channel of the sound started in the same frame.
        TwoRequestCase{"PlayThenMute",
                       [](AudioPlayer& p) {
                         p.audioKey = "吸铁石";
                         p.Play();
                         // The new sound goes to channel 2 because channel 1 is looping. The play
                         // must therefore be carried out before the mute, which would otherwise
                         // reach the old channel.
                         p.SetMute(true);
                       },
                       [](AudioPlayer& p, engine::AudioSource&) {
                         EXPECT_EQ(p.SoundIndex, 2);
                         auto* now = SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx)->GetTrack(2);
                         EXPECT_EQ(now->clip()->name, "吸铁石");
                         EXPECT_TRUE(now->mute);
                       }},
        TwoRequestCase{"VolumeThenPause",
                       [](AudioPlayer& p) {
                         p.SetVolume(0.3f);
                         p.Pause();
                       },
                       [](AudioPlayer& p, engine::AudioSource& s) {
                         EXPECT_TRUE(s.isPaused());
                         EXPECT_FLOAT_EQ(s.volume(), 0.3f);
                       }},
        TwoRequestCase{"UnloopThenUnPause",
                       [](AudioPlayer& p) {
                         p.Pause();
                         // Taking the loop off has to clear both the source's flag and the track's
                         // bit, and must not wake the paused sound.
                         p.SetLoop(false);
                       },
                       [](AudioPlayer& p, engine::AudioSource& s) {
                         EXPECT_TRUE(s.isPaused());
                         EXPECT_FALSE(s.loop);
                         EXPECT_FALSE(SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx)->IsLoop(1));
                       }},
        TwoRequestCase{"MuteThenStop",
                       [](AudioPlayer& p) {
                         p.SetMute(true);
                         // Stopping also releases the channel: the index goes back to -1 and the
                         // loop bit is cleared, so the automatic choice can use it again.
                         p.Stop();
                       },
                       [](AudioPlayer& p, engine::AudioSource& s) {
                         EXPECT_FALSE(s.isPlaying());
                         EXPECT_EQ(p.SoundIndex, -1);
                         EXPECT_EQ(p.PlayerState, AudioPlayerState::Stopped);
                         EXPECT_FALSE(SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx)->IsLoop(1));
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioPlayerTest, PauseResumeAndPropertiesActOnItsChannel) {
  Ready();
  auto* p = MakePlayer("P", TrackType::Music, "bgm", true);
  p->Play();
  Frame();
  // Music has a single channel, so the automatic choice can only give 0.
  auto* s = Channel(TrackType::Music, 0);
  ASSERT_TRUE(s->isPlaying());
  p->Pause();
  Frame();
  EXPECT_TRUE(s->isPaused());
  p->UnPause();
  Frame();
  EXPECT_TRUE(s->isPlaying());
  p->SetVolume(0);
  Frame();
  EXPECT_FLOAT_EQ(s->volume(), 0);
  p->SetVolume(0.74f);
  // Volume and mute are set in the same frame and must both arrive.
  p->SetMute(true);
  Frame();
  EXPECT_FLOAT_EQ(s->volume(), 0.74f);
  EXPECT_TRUE(s->mute);
  EXPECT_TRUE(s->isPlaying()) << "a property change does not restart the sound";
}

TEST_F(AudioPlayerTest, PlayOnEnableAndStopWhenDisabledOrDestroyed) {
  Ready();
  auto* go = engine::GameObject::Create("Page");
  // Inactive while the component is added, so that enabling happens only after the key and
  // playOnEnable are set.
  go->SetActive(false);
  auto* p = go->AddComponent<AudioPlayer>();
  p->trackType = TrackType::Sfx;
  p->audioKey = "搓泥条";
  p->loop = true;
  p->playOnEnable = true;
  go->SetActive(true);
  EXPECT_EQ(SimpleAudioMgr::StaticAudioPlayers.size(), 1u);
  Frame();
  // Kept in a local because the stop resets SoundIndex, and the test still has to look at the old
  // channel.
  const int ch = p->SoundIndex;
  ASSERT_GE(ch, 0);
  EXPECT_TRUE(Channel(TrackType::Sfx, ch)->isPlaying());

  go->SetActive(false);
  // Leaving the list of enabled players is immediate, while the stop itself goes through the queue
  // and needs the next frame.
  EXPECT_TRUE(SimpleAudioMgr::StaticAudioPlayers.empty());
  Frame();
  EXPECT_FALSE(Channel(TrackType::Sfx, ch)->isPlaying());
  EXPECT_EQ(p->SoundIndex, -1);

  go->SetActive(true);
  Frame();
  const int again = p->SoundIndex;
  ASSERT_GE(again, 0);
  // Destroyed: its stop could not be reached by the next update, so it is carried out at once.
  engine::Object::DestroyImmediate(go);
  EXPECT_FALSE(Channel(TrackType::Sfx, again)->isPlaying());
  EXPECT_FALSE(SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx)->IsLoop(again));
  // One more update shows that the destroyed player left no entry behind in the queue.
  Frame();
  EXPECT_TRUE(SimpleAudioMgr::StaticDirtyAudioPlayers.empty());
}

TEST_F(AudioPlayerTest, UnknownKeyPlaysNothingButTakesAChannel) {
  Ready();
  auto* p = MakePlayer("P", TrackType::Sound, "没有这个");
  p->Play();
  Frame();
  // The channel is chosen before the missing clip matters: 1 is the next after 0 on the two Sound
  // channels, although nothing starts there.
  EXPECT_EQ(p->SoundIndex, 1);
  EXPECT_FALSE(Channel(TrackType::Sound, 1)->isPlaying());
}

}  // namespace
