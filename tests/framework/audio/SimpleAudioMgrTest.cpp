/*
 * Runs the audio manager in a simulated player with a sandboxed asset catalogue and checks which
 * channel a play call takes, how mute state spreads and how the database load behaves. The fixture
 * publishes a database, asks for the manager and steps frames until the static _resLoaded turns
 * true; tests then read the channel sources directly. Publishing comes first because creating the
 * manager starts the load. Tests for mute groups and for a database set by code leave the
 * catalogue out and prepare an inactive object instead. Registries and load state are static
 * members, so the closing tests check what outlives a player or a manager.
 */
#include "framework/audio/SimpleAudioMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "framework/audio/AudioSandbox.h"
#include "engine/Engine.h"
#include "framework/audio/AudioPlayer.h"

namespace {

using audiotest::kTestDatabase;

class SimpleAudioMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { sandbox.emplace(); }

  // The manager, created on first use, with its database built from the catalogue.
  SimpleAudioMgr* Ready(const std::string& database = kTestDatabase) {
    // The entry has to be in the catalogue before Instance() creates the manager. Without it the
    // first load fails, and a retry waits for the next lookup.
    sandbox->AddData("AudioDB", database);
    auto* mgr = SimpleAudioMgr::Instance();
    // EXPECT and not ASSERT: the fatal macros return without a value, which does not compile in a
    // function returning a pointer.
    EXPECT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2)) << "the database was not built";
    return mgr;
  }
  // The track pointer is used unchecked, so call this once the database is built; GetTrack answers
  // null before that and for tracks the database lacks.
  engine::AudioSource* Channel(TrackType type, int i) { return SimpleAudioMgr::Instance()->GetTrack(type)->GetTrack(i); }

  engine::Player player;
  // Declared after the player, so it is destroyed before it. It is optional because SetUp builds
  // it, at a point where the player already exists.
  std::optional<audiotest::Sandbox> sandbox;
};

// --- the automatic channel choice ---

struct AutoChoiceCase {
  const char* name;
  // Runs after the database is built and right before the four shots, to bring the track's index
  // and loop marks into a known state.
  std::function<void(SimpleAudioMgr&)> before;
  std::vector<int> expected;  // results of four PlaySfx one-shots
};
// GoogleTest picks this overload up by argument-dependent lookup and shows the case name in
// failures; without it the struct would be printed as raw bytes.
void PrintTo(const AutoChoiceCase& c, std::ostream* os) { *os << c.name; }

class SimpleAudioMgrAutoChoiceTest : public SimpleAudioMgrTest, public ::testing::WithParamInterface<AutoChoiceCase> {};

// Four shots on three channels go past the end of the track, so both the step and the wrap-around
// are covered: 0+1 = 1, then 2, then 3 mod 3 = 0, then 1.
TEST_P(SimpleAudioMgrAutoChoiceTest, FourOneShotsOnAThreeChannelTrack) {
  auto* mgr = Ready();
  GetParam().before(*mgr);
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(mgr->PlaySfx("拖动正确", 0, 1, false));
  EXPECT_EQ(got, GetParam().expected);
  EXPECT_FALSE(engine::Debug::Contains("没有空余的音频轨道"));
}

// In the loop case channel 2 is named outright, so the index stays at 0: the first shot takes 1,
// the second passes over 2 to 0, then 1 and 0 follow. In the unknown-key case the call asks for a
// loop but finds no clip, so channel 1 gets no loop mark and the shots run 2, 0, 1, 2, with
// channel 1 chosen again.
INSTANTIATE_TEST_SUITE_P(
    SimpleAudioMgr, SimpleAudioMgrAutoChoiceTest,
    ::testing::Values(
        // The index starts at 0 and advances before use.
        AutoChoiceCase{"FreshTrack", [](SimpleAudioMgr&) {}, {1, 2, 0, 1}},
        // A loop on channel 2 is never cut off by one-shots.
        AutoChoiceCase{"LoopOnChannel2IsSkipped",
                       [](SimpleAudioMgr& m) { EXPECT_EQ(m.Play(TrackType::Sfx, 2, "搓泥条", 0, 1, true), 2); },
                       {1, 0, 1, 0}},
        // StopAll clears every loop bit.
        AutoChoiceCase{"StopAllFreesLoopedChannels",
                       [](SimpleAudioMgr& m) {
                         // This loop alone would give 1, 0, 1, 0. The expected 1, 2, 0, 1 shows
                         // that channel 2 is open again and that the round still begins at channel
                         // 1.
                         m.Play(TrackType::Sfx, 2, "搓泥条", 0, 1, true);
                         m.StopAll();
                       },
                       {1, 2, 0, 1}},
        // A clip key that the database lacks still takes (and returns) the next channel.
        AutoChoiceCase{"UnknownKeyStillAdvances",
                       [](SimpleAudioMgr& m) { EXPECT_EQ(m.PlaySfx("没有这个", 0, 1, true), 1); },
                       {2, 0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The index moves to 1, then to 2, where the loop starts, then to 0 and 1; the next step passes
// over 2 and lands on 0. After StopSfx(2) the index goes on from 0, so the last two shots take 1
// and then 2, the channel just released.
TEST_F(SimpleAudioMgrTest, LoopStartedByTheAutoChoiceIsSkippedUntilStopped) {
  auto* mgr = Ready();
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), 1);
  EXPECT_EQ(mgr->PlaySfx("搓泥条", 0, 0.5f, true), 2);
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), 0);
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), 1);
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), 0);
  EXPECT_TRUE(Channel(TrackType::Sfx, 2)->isPlaying());
  EXPECT_EQ(Channel(TrackType::Sfx, 2)->clip()->name, "搓泥条");
  mgr->StopSfx(2);
  EXPECT_FALSE(Channel(TrackType::Sfx, 2)->isPlaying());
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), 1);
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), 2);
}

// With one channel the next index is (0+1) mod 1 = 0, so a loop there leaves nothing free. The
// manager then warns and takes the looping channel over instead of dropping the clip. As the new
// clip does not loop, both the source's loop flag and the track's own loop mark must be cleared.
TEST_F(SimpleAudioMgrTest, OneChannelTrackWithALoopWarnsAndReplacesIt) {
  auto* mgr = Ready();
  EXPECT_EQ(mgr->Play(TrackType::Music, "bgm", 0, 1, true), 0);
  EXPECT_FALSE(engine::Debug::Contains("没有空余的音频轨道"));
  EXPECT_EQ(mgr->Play(TrackType::Music, "耳机音乐", 0, 1, false), 0);
  EXPECT_EQ(engine::Debug::CountOf("Music 没有空余的音频轨道", engine::LogLevel::Warning), 1u);
  auto* channel = Channel(TrackType::Music, 0);
  EXPECT_EQ(channel->clip()->name, "耳机音乐");
  EXPECT_FALSE(channel->loop);
  EXPECT_FALSE(mgr->GetTrack(TrackType::Music)->IsLoop(0));
}

// PlayMusic names channel 0 itself, so its second call replaces a running loop without the warning
// that Play gives when it has to choose the channel.
TEST_F(SimpleAudioMgrTest, PlayMusicAlwaysUsesChannelZero) {
  auto* mgr = Ready();
  EXPECT_EQ(mgr->PlayMusic("bgm", 0, 1, true), 0);
  EXPECT_EQ(mgr->PlayMusic("耳机音乐"), 0);
  EXPECT_EQ(Channel(TrackType::Music, 0)->clip()->name, "耳机音乐");
  EXPECT_FALSE(engine::Debug::Contains("没有空余的音频轨道")) << "a fixed channel makes no automatic choice";
  mgr->PauseMusic(true);
  EXPECT_TRUE(Channel(TrackType::Music, 0)->isPaused());
  mgr->PauseMusic(false);
  EXPECT_TRUE(Channel(TrackType::Music, 0)->isPlaying());
}

TEST_F(SimpleAudioMgrTest, ClipsAreFoundByKeyUnderTheTrackPlayedOn) {
  auto* mgr = Ready();
  ASSERT_TRUE(mgr->GetAudio(TrackType::Sound, "点击"));
  EXPECT_FLOAT_EQ(mgr->GetAudio(TrackType::Sound, "点击")->length(), 0.3f);
  EXPECT_FALSE(mgr->GetAudio(TrackType::Sfx, "点击")) << "keys belong to their track";
  EXPECT_FALSE(mgr->GetAudio(TrackType::Sound, "Sound_点击")) << "the manager adds the prefix itself";

  // A failed lookup still uses up a channel: the call returns 1, the source there is left without
  // a clip, and a warning names the key and the track.
  const int channel = mgr->PlaySound("Sound_点击");
  EXPECT_EQ(channel, 1);
  EXPECT_FALSE(Channel(TrackType::Sound, 1)->clip());
  EXPECT_FALSE(Channel(TrackType::Sound, 1)->isPlaying());
  EXPECT_TRUE(engine::Debug::Contains("SimpleAudioMgr: no clip 'Sound_点击' on track Sound"));
  mgr->PlaySfx("");  // an empty key is a deliberate silence
  // The one warning comes from the Sound key above; the empty key added none.
  EXPECT_EQ(engine::Debug::CountOf("SimpleAudioMgr: no clip", engine::LogLevel::Warning), 1u);
}

TEST_F(SimpleAudioMgrTest, ChannelsAreChildObjectsPlayingWithTheirDelay) {
  auto* mgr = Ready();
  auto* root = mgr->transform();
  // Two Sound, three Sfx and one Music channel make six children, named after the track and the
  // channel number.
  ASSERT_EQ(root->childCount(), 6);
  for (const char* name : {"Sound0", "Sound1", "Sfx0", "Sfx1", "Sfx2", "Music0"})
    EXPECT_TRUE(root->Find(name) && root->Find(name)->gameObject()->GetComponent<engine::AudioSource>()) << name;
  EXPECT_EQ(mgr->GetChannelCount(TrackType::Sfx), 3);

  const int ch = mgr->PlaySfx("吸铁石", 0.5f, 0.4f, false);
  auto* source = Channel(TrackType::Sfx, ch);
  EXPECT_TRUE(source->isWaiting());
  EXPECT_FLOAT_EQ(source->volume(), 0.4f);
  // 0.6 s goes past the 0.5 s delay, which takes the source from waiting to playing.
  player.StepSeconds(0.6f);
  EXPECT_FALSE(source->isWaiting());
  EXPECT_TRUE(source->isPlaying());

  // Building again finds the channels by name instead of adding more.
  mgr->Init();
  EXPECT_EQ(root->childCount(), 6);
  EXPECT_FALSE(source->clip()) << "a new build starts every channel without a clip";
}

TEST_F(SimpleAudioMgrTest, MutedTrackStaysSilentForNewClipsUntilUnmuted) {
  auto* mgr = Ready();
  mgr->MuteSound(true);
  EXPECT_TRUE(mgr->IsSoundMute());
  const int ch = mgr->PlaySound("点击");
  auto* source = Channel(TrackType::Sound, ch);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->mute);
  EXPECT_FALSE(Channel(TrackType::Sfx, mgr->PlaySfx("拖动正确"))->mute) << "only the Sound track is muted";

  mgr->MuteSound(false);
  EXPECT_FALSE(source->mute);
  mgr->SoundReverseMute();
  EXPECT_TRUE(mgr->IsSoundMute());
  // On a new two-channel track the clip above went to channel 1. Channel 0 being muted too shows
  // that the reversal covers the whole track.
  EXPECT_TRUE(Channel(TrackType::Sound, 0)->mute);

  // A single channel's mute leaves the track's state alone.
  mgr->Mute(TrackType::Sfx, 2, true);
  EXPECT_TRUE(mgr->GetTrack(TrackType::Sfx)->IsMute(2));
  EXPECT_FALSE(mgr->IsSfxMute());
}

// MuteMusic arrives while there is no track to mute, so the manager has to remember it and apply
// it when the tracks are built. The Sound check at the end shows that the request stays with its
// own track.
TEST_F(SimpleAudioMgrTest, MuteAskedForBeforeTheDatabaseIsBuiltIsApplied) {
  sandbox->AddData("AudioDB", kTestDatabase);
  auto* mgr = SimpleAudioMgr::Instance();
  mgr->MuteMusic(true);
  EXPECT_TRUE(mgr->IsMusicMute());
  EXPECT_EQ(mgr->PlayMusic("bgm"), -1) << "no track yet";
  ASSERT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2));
  EXPECT_TRUE(mgr->IsMusicMute());
  EXPECT_TRUE(Channel(TrackType::Music, 0)->mute);
  EXPECT_FALSE(Channel(TrackType::Sound, 0)->mute);
}

// The database holds just a Sound track, so calls for Sfx and Music find none. Play answers -1,
// the channel count is 0, and the remaining calls must return without an error, even for the index
// -1 given to PauseSfx.
TEST_F(SimpleAudioMgrTest, MissingTrackAnswersMinusOneAndIgnoresTheRest) {
  auto* mgr = Ready(R"({"database": {"_keys": ["Sound"], "_values": [{"channel": 2, "items": []}]}})");
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), -1);
  EXPECT_EQ(mgr->PlayMusic("bgm"), -1);
  EXPECT_EQ(mgr->GetChannelCount(TrackType::Sfx), 0);
  EXPECT_EQ(mgr->GetTrack(TrackType::Sfx), nullptr);
  mgr->StopSfx(0);
  mgr->PauseSfx(-1, true);
  mgr->SetVolume(TrackType::Sfx, 0, 0.5f);
  mgr->SetLoop(TrackType::Sfx, 0, true);
  mgr->Mute(TrackType::Sfx, 0, true);
  mgr->StopAll();
  EXPECT_EQ(engine::Debug::CountOf("", engine::LogLevel::Error), 0u);
}

TEST_F(SimpleAudioMgrTest, FailedLoadIsLoggedAndRetriedByTheNextLookupOneAtATime) {
  auto* mgr = SimpleAudioMgr::Instance();  // the catalogue has no "AudioDB"
  mgr->PlaySfx("拖动正确");
  mgr->PlaySound("点击");
  player.StepFrames(3);
  const char* failed = "SimpleAudioMgr: the audio database \"AudioDB\" could not be loaded";
  EXPECT_EQ(engine::Debug::CountOf(failed, engine::LogLevel::Error), 1u) << "lookups during a load start no other";
  EXPECT_FALSE(SimpleAudioMgr::_resLoaded);

  // The database arrives with a catalogue update.
  sandbox->AddData("AudioDB", kTestDatabase);
  auto update = engine::Addressables::UpdateCatalogs();
  // The update has to be finished before the next lookup, because that lookup starts the second
  // load; against the old catalogue it would fail again and log a second error.
  ASSERT_TRUE(player.StepUntil([&] { return update.IsDone(); }, 2));
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), -1);
  ASSERT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2));
  EXPECT_EQ(engine::Debug::CountOf(failed, engine::LogLevel::Error), 1u);
  // The first channel of a fresh round: the calls answered with -1 did not move the index.
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), 1);
}

TEST_F(SimpleAudioMgrTest, UnreadableDatabaseBuildsNothing) {
  sandbox->AddData("AudioDB", R"({"database": 3})");
  auto* mgr = SimpleAudioMgr::Instance();
  player.StepFrames(3);
  // A data entry is checked to be JSON by the catalogue; one that is JSON but not a database builds no track.
  EXPECT_TRUE(engine::Debug::Contains("AudioDB: there is no 'database' object"));
  EXPECT_EQ(mgr->GetTrack(TrackType::Sound), nullptr);
}

TEST_F(SimpleAudioMgrTest, DatabaseSetByCodeIsBuiltAtOnce) {
  auto* go = engine::GameObject::Create("Audio");
  // The object is inactive while the component is added, so the manager starts up only when
  // audioDB is already set. No frame is stepped afterwards, hence the tracks must be ready as soon
  // as SetActive(true) returns.
  go->SetActive(false);
  auto* mgr = go->AddComponent<SimpleAudioMgr>();
  mgr->audioDB = std::make_shared<AudioDateBase>(AudioDateBase::Parse(kTestDatabase).value());
  go->SetActive(true);
  EXPECT_EQ(SimpleAudioMgr::Instance(), mgr);
  EXPECT_TRUE(SimpleAudioMgr::_resLoaded);
  EXPECT_FALSE(mgr->loadingDatabase());
  EXPECT_EQ(mgr->PlaySfx("拖动正确"), 1);
}

// --- mute groups ---

// A manager placed in a scene, in mute group 7.
SimpleAudioMgr* GroupManager(const std::string& name) {
  auto* go = engine::GameObject::Create(name);
  // inGroup, groupId and audioDB must be in place before activation, since the manager joins its
  // group and takes over the group's flags when it is enabled.
  go->SetActive(false);
  auto* mgr = go->AddComponent<SimpleAudioMgr>();
  mgr->inGroup = true;
  mgr->groupId = 7;
  mgr->audioDB = std::make_shared<AudioDateBase>(AudioDateBase::Parse(kTestDatabase).value());
  go->SetActive(true);
  return mgr;
}

// The group's flags follow changes of state, not calls: a second MuteMusic(true) leaves MuteMusic
// set. Reversing Sfx then adds MuteSfx, and reversing Music removes MuteMusic alone, leaving
// MuteSfx.
TEST_F(SimpleAudioMgrTest, GroupFlagsFollowTheTracksMuteState) {
  auto* mgr = GroupManager("Audio");
  ASSERT_EQ(SimpleAudioMgr::Instance(), mgr);
  ASSERT_EQ(SimpleAudioMgr::StaticAudioMgrs[7].size(), 1u);
  auto flags = [] { return SimpleAudioMgr::StaticAudioStates.at(7); };
  EXPECT_EQ(flags(), TrackMuteState::None);

  mgr->MuteMusic(true);
  EXPECT_EQ(flags(), TrackMuteState::MuteMusic);
  mgr->MuteMusic(true);
  EXPECT_EQ(flags(), TrackMuteState::MuteMusic) << "muting a muted track changes nothing";
  mgr->SfxReverseMute();
  EXPECT_EQ(flags(), TrackMuteState::MuteMusic | TrackMuteState::MuteSfx);
  EXPECT_TRUE(mgr->IsSfxMute());
  mgr->MusicReverseMute();
  EXPECT_EQ(flags(), TrackMuteState::MuteSfx);
  EXPECT_FALSE(Channel(TrackType::Music, 0)->mute);
}

// The first manager sets two flags, and the second, enabled later, has to mute the same two
// tracks. It does so without writing back, so the group still reads MuteMusic | MuteSound.
TEST_F(SimpleAudioMgrTest, ManagerOfTheGroupEnabledLaterTakesItsFlagsAndKeepsThem) {
  auto* first = GroupManager("Audio");
  first->MuteMusic(true);
  first->MuteSound(true);
  auto* second = GroupManager("Audio (scene copy)");
  EXPECT_TRUE(second->isDuplicateInstance);
  EXPECT_TRUE(second->IsMusicMute());
  EXPECT_TRUE(second->IsSoundMute());
  EXPECT_FALSE(second->IsSfxMute());
  EXPECT_EQ(SimpleAudioMgr::StaticAudioStates.at(7), TrackMuteState::MuteMusic | TrackMuteState::MuteSound)
      << "taking the group's state must not flip the group's flags";
  EXPECT_FALSE(second->clearAudioPlayers) << "a merged copy leaves the players alone";
}

TEST_F(SimpleAudioMgrTest, OutsideAGroupNoFlagIsWritten) {
  auto* mgr = Ready();
  mgr->MuteMusic(true);
  mgr->SfxReverseMute();
  EXPECT_TRUE(SimpleAudioMgr::StaticAudioStates.empty());
}

// A plain TEST, because it has to end one player and start another, which the fixture's fixed
// member does not allow. The inner block destroys the sandbox before the player is replaced.
TEST(SimpleAudioMgrLifeTest, SharedStateIsResetWithThePlayer) {
  std::optional<engine::Player> player(std::in_place);
  {
    audiotest::Sandbox sandbox;
    sandbox.AddData("AudioDB", kTestDatabase);
    SimpleAudioMgr::Instance();
    engine::GameObject::Create("Page")->AddComponent<AudioPlayer>();
    ASSERT_TRUE(player->StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2));
    EXPECT_EQ(SimpleAudioMgr::StaticAudioPlayers.size(), 1u);
  }
  // emplace() destroys the old player before building the new one. The static members are then
  // read again and must be back to their starting state.
  player.emplace();
  EXPECT_FALSE(SimpleAudioMgr::_resLoaded);
  EXPECT_TRUE(SimpleAudioMgr::StaticAudioPlayers.empty());
  EXPECT_FALSE(SimpleAudioMgr::HasInstance());
}

TEST_F(SimpleAudioMgrTest, DestroyingTheManagerDestroysItsPlayers) {
  auto* mgr = Ready();
  auto* page = engine::GameObject::Create("Page");
  // Handles turn false once their component is destroyed, so they can still be tested after the
  // frames below; a raw pointer would dangle.
  engine::Handle<AudioPlayer> a = page->AddComponent<AudioPlayer>();
  engine::Handle<AudioPlayer> b = engine::GameObject::Create("Other")->AddComponent<AudioPlayer>();
  a->Play();
  engine::Object::Destroy(mgr->gameObject());
  player.StepFrames(2);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(page) << "only the components go";
  // The queue may still hold entries, as long as none of them refers to a living player.
  for (auto& queued : SimpleAudioMgr::StaticDirtyAudioPlayers) EXPECT_FALSE(queued) << "a live player is queued";
  EXPECT_EQ(SimpleAudioMgr::Instance(), nullptr) << "once the kept manager is gone it is not made again";
}

}  // namespace
