/*
 * Turns the audio database into one track per type and routes play, stop, volume, loop and mute
 * requests to those tracks. Plays and lookups go through GetTrack and GetAudio, which start the
 * set-up while nothing is built; stops, pauses and mutes use FindTrack, which never starts it.
 * AudioPlayer requests take a detour: they wait in a static queue that Update drains on the
 * singleton instance once the tracks exist. Mute state is held in the track, in trackMute_ and,
 * for grouped managers, in shared flags, so it outlives a rebuild.
 */
#include "framework/audio/SimpleAudioMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/PlayerStatics.h"

namespace {
// The tracks StopAll walks. A type added to TrackType has to be added here as well, or StopAll
// would leave its track playing.
constexpr TrackType kTrackTypes[] = {TrackType::Sound, TrackType::Sfx, TrackType::Music};
}

// Called before the shared lists are used. The reset drops _resLoaded along with them, so that the
// next lookup sets up again instead of relying on tracks of an earlier player.
void SimpleAudioMgr::BindStatics() {
  framework::detail::ResetWithPlayer(staticsPlayer_, [] {
    StaticAudioMgrs.clear();
    StaticAudioPlayers.clear();
    StaticDirtyAudioPlayers.clear();
    StaticAudioStates.clear();
    _resLoaded = false;
  });
}

// --- database ---

void SimpleAudioMgr::OnSingletonInit() {
  BindStatics();
  if (inGroup) {
    // This runs again for each lookup made before the build, so the manager is added only if it is
    // not yet in its group. try_emplace likewise keeps mute flags that another manager of the
    // group has already set.
    auto& group = StaticAudioMgrs[groupId];
    if (std::none_of(group.begin(), group.end(), [this](auto& h) { return h.get() == this; }))
      group.emplace_back(this);
    StaticAudioStates.try_emplace(groupId, TrackMuteState::None);
  }
  // With a database at hand the tracks are built before returning, so the lookup that came here
  // through Init already finds its track. Otherwise it has to do without until the load completes.
  if (audioDB) {
    Build();
    return;
  }
  // Every lookup before the first build comes here: one load at a time, or each would rebuild the tracks
  // (cutting off whatever plays) when it completes.
  if (loading_) return;
  loading_ = true;
  loadHandle_ = engine::Addressables::LoadAssetAsync<engine::DataAsset>("AudioDB");
  // The load may complete after this manager is destroyed, so the callback holds a handle and
  // gives up when it no longer resolves.
  engine::Handle<SimpleAudioMgr> self(this);
  loadHandle_.Completed([self](auto op) {
    SimpleAudioMgr* mgr = self.get();
    if (!mgr) return;
    // Cleared before the outcome is looked at: after a failed load or an unreadable database the
    // next lookup can then start another load.
    mgr->loading_ = false;
    if (op.Status() != engine::AsyncStatus::Succeeded) {
      engine::Debug::LogError("SimpleAudioMgr: the audio database \"AudioDB\" could not be loaded: " +
                              op.OperationException());
      return;
    }
    // A database set by code while the load ran is kept.
    if (mgr->audioDB) return;
    const auto& asset = op.Result();
    auto db = AudioDateBase::Parse(asset ? std::string_view(asset->json) : std::string_view());
    if (!db) {
      engine::Debug::LogError("SimpleAudioMgr: the audio database \"AudioDB\" could not be read: " + db.error());
      return;
    }
    mgr->audioDB = std::make_shared<AudioDateBase>(std::move(db).value());
    mgr->Build();
  });
}

// Replaces all tracks and the name map by what audioDB describes; audioDB must be set. The new
// tracks start their channels without a clip, so a rebuild ends whatever is playing.
void SimpleAudioMgr::Build() {
  BindStatics();
  // The mute states are copied out before the old tracks go, because a track may have been muted
  // directly, without passing through RecordMute. The new tracks get them back below.
  for (auto& [type, track] : _audioTracksDictionary) trackMute_[static_cast<int>(type)] = track->IsMute();
  _nameMap.clear();
  _audioTracksDictionary.clear();
  for (auto& [type, item] : audioDB->database.entries) {
    const std::string name(engine::EnumName(type));
    auto track = std::make_unique<AudioTrack>(name, type, gameObject(), item.channel, false);
    if (trackMute_[static_cast<int>(type)]) track->Mute(true);
    for (std::size_t i = 0; i < item.items.size(); ++i) {
      // An empty slot is skipped but still counted, since the map stores positions in item.items:
      // for the clips A, none, B the stored indices are 0 and 2.
      if (!item.items[i]) continue;
      const std::string key = name + "_" + item.items[i]->name;
      if (_nameMap.count(key))
        engine::Debug::LogWarning("SimpleAudioMgr: clip key '" + item.items[i]->name + "' appears twice on track " +
                                  name + "; the later clip is used");
      _nameMap[key] = static_cast<int>(i);
    }
    _audioTracksDictionary[type] = std::move(track);
  }
  // Set last, once tracks and names are complete. From here on lookups no longer call Init, and
  // Update begins to drain the queued requests.
  _resLoaded = true;
}

void SimpleAudioMgr::Init() {
  SingletonMono<SimpleAudioMgr>::Init();
  OnSingletonInit();
}

// A plain lookup without side effects, null for a type that has no track. Const methods and the
// stop, pause and mute calls rely on it not starting a load.
AudioTrack* SimpleAudioMgr::FindTrack(TrackType type) const {
  auto it = _audioTracksDictionary.find(type);
  return it == _audioTracksDictionary.end() ? nullptr : it->second.get();
}

AudioTrack* SimpleAudioMgr::GetTrack(TrackType type) {
  if (!_resLoaded) Init();
  return FindTrack(type);
}

// Finds the clip in two steps: the map gives its position for "track_key", the database gives the
// clip at that position. Null when the key is unknown.
std::shared_ptr<engine::AudioClip> SimpleAudioMgr::GetAudio(TrackType type, const std::string& name) {
  if (!_resLoaded) Init();
  auto it = _nameMap.find(std::string(engine::EnumName(type)) + "_" + name);
  if (it == _nameMap.end() || !audioDB) return nullptr;
  const AudioDBItem* item = audioDB->database.Find(type);
  // audioDB is public and can be exchanged after the build, in which case a stored position may
  // lie beyond the end of the new list.
  if (!item || it->second >= static_cast<int>(item->items.size())) return nullptr;
  return item->items[it->second];
}

int SimpleAudioMgr::GetChannelCount(TrackType type) {
  auto* track = GetTrack(type);
  return track ? track->channelNum : 0;
}

void SimpleAudioMgr::Clear() {
  // The tracks and the name map stay, so later plays work without a rebuild.
  for (auto& [type, track] : _audioTracksDictionary) track->Clear();
}

// --- playing ---

// The clip to play; a key that the track lacks plays nothing (an empty key is a deliberate silence).
std::shared_ptr<engine::AudioClip> SimpleAudioMgr::ClipToPlay(TrackType type, const std::string& name) {
  auto clip = GetAudio(type, name);
  if (!clip && !name.empty())
    engine::Debug::LogWarning("SimpleAudioMgr: no clip '" + name + "' on track " + std::string(engine::EnumName(type)));
  return clip;
}

// The channel comes back even when the key has no clip, because the track makes its automatic
// choice anyway. A result of 0 or more therefore does not prove that something is sounding.
int SimpleAudioMgr::Play(TrackType type, const std::string& name, float delay, float volume, bool loop) {
  auto* track = GetTrack(type);
  if (!track) return -1;
  return track->Play(ClipToPlay(type, name), delay, volume, loop);
}

int SimpleAudioMgr::Play(TrackType type, int channelIndex, const std::string& name, float delay, float volume,
                         bool loop) {
  if (channelIndex < 0) return Play(type, name, delay, volume, loop);
  auto* track = GetTrack(type);
  if (!track) return -1;
  track->Play(channelIndex, ClipToPlay(type, name), delay, volume, loop);
  // The index is returned as given, not wrapped. On a track of 4 channels, index 5 plays on
  // channel 1 and returns 5, which later calls again take as channel 1.
  return channelIndex;
}

int SimpleAudioMgr::PlaySound(const std::string& name, float delay, float volume, bool loop) {
  return Play(TrackType::Sound, name, delay, volume, loop);
}
int SimpleAudioMgr::PlaySfx(const std::string& name, float delay, float volume, bool loop) {
  return Play(TrackType::Sfx, name, delay, volume, loop);
}
// The fixed channel makes a new piece replace the one before it, and lets StopMusic and PauseMusic
// work without a remembered index. An unknown key leaves the current piece in place.
int SimpleAudioMgr::PlayMusic(const std::string& name, float delay, float volume, bool loop) {
  return Play(TrackType::Music, 0, name, delay, volume, loop);
}

// --- stopping and pausing ---

void SimpleAudioMgr::Stop(TrackType type, int channelIndex) {
  auto* track = FindTrack(type);
  if (!track) return;
  if (channelIndex < 0) track->Stop();
  else track->Stop(channelIndex);
}

void SimpleAudioMgr::Pause(TrackType type, int channelIndex, bool p) {
  auto* track = FindTrack(type);
  if (!track) return;
  if (channelIndex < 0) track->Pause(p);
  else track->Pause(channelIndex, p);
}

void SimpleAudioMgr::Stop(TrackType type) {
  if (auto* track = FindTrack(type)) track->StopAll();
}

void SimpleAudioMgr::Pause(TrackType type, bool p) {
  if (auto* track = FindTrack(type)) track->Pause(p);
}

void SimpleAudioMgr::StopSfx(int index) { Stop(TrackType::Sfx, index); }
void SimpleAudioMgr::PauseSfx(int index, bool p) { Pause(TrackType::Sfx, index, p); }
void SimpleAudioMgr::StopSfx() {
  if (auto* track = FindTrack(TrackType::Sfx)) track->Stop();
}
void SimpleAudioMgr::StopSound() {
  if (auto* track = FindTrack(TrackType::Sound)) track->Stop();
}
// Reaches channel 0 only, the one PlayMusic uses; music started on another channel through Play
// goes on.
void SimpleAudioMgr::StopMusic() { Stop(TrackType::Music, 0); }
void SimpleAudioMgr::PauseMusic(bool p) { Pause(TrackType::Music, 0, p); }

void SimpleAudioMgr::StopAll() {
  for (TrackType type : kTrackTypes)
    if (auto* track = FindTrack(type)) track->StopAll();
}

// A negative channel index means the channel chosen last automatically, as for Stop and Pause.
void SimpleAudioMgr::SetVolume(TrackType type, int channelIndex, float volume) {
  // The negative index is resolved here because the track takes indices modulo its channel count
  // and would not read -1 as the last automatic choice.
  if (auto* track = FindTrack(type)) track->SetVolume(channelIndex < 0 ? track->autoChannelIndex() : channelIndex, volume);
}

void SimpleAudioMgr::SetLoop(TrackType type, int channelIndex, bool loop) {
  if (auto* track = FindTrack(type)) track->SetLoop(channelIndex < 0 ? track->autoChannelIndex() : channelIndex, loop);
}

// --- muting ---

bool SimpleAudioMgr::RecordedMute(TrackType type) const {
  // An existing track has the last word, as it can be muted directly; trackMute_ answers only
  // while there is none.
  auto* track = FindTrack(type);
  return track ? track->IsMute() : trackMute_[static_cast<int>(type)];
}

// The group's bit follows the new state. (Toggling it only when the state changes would turn it against
// the truth whenever a manager's own state differs from its group's, as when a manager of the group is
// enabled after another one muted the track.)
void SimpleAudioMgr::RecordMute(TrackType type, bool mute) {
  trackMute_[static_cast<int>(type)] = mute;
  if (!inGroup) return;
  BindStatics();
  auto& flags = StaticAudioStates[groupId];
  // With Sfx and Music muted the flags are 2 | 4 = 6; unmuting Sfx gives 6 & ~2 = 4, which leaves
  // Music muted.
  flags = mute ? flags | MuteFlagOf(type) : flags & ~MuteFlagOf(type);
}

void SimpleAudioMgr::Mute(TrackType type, bool mute) {
  // Recorded even when the track does not exist yet; Build then passes the state on to the new
  // track.
  RecordMute(type, mute);
  if (auto* track = FindTrack(type)) track->Mute(mute);
}

void SimpleAudioMgr::Mute(TrackType type, int channelId, bool mute) {
  if (auto* track = FindTrack(type)) track->Mute(channelId < 0 ? track->autoChannelIndex() : channelId, mute);
}

void SimpleAudioMgr::MuteMusic(bool mute) { Mute(TrackType::Music, mute); }
void SimpleAudioMgr::MuteSfx(bool mute) { Mute(TrackType::Sfx, mute); }
void SimpleAudioMgr::MuteSound(bool mute) { Mute(TrackType::Sound, mute); }
// Works from the recorded state, so it also toggles before the tracks are built, and goes through
// Mute so that the group's flag follows.
void SimpleAudioMgr::ReverseMute(TrackType type) { Mute(type, !RecordedMute(type)); }
void SimpleAudioMgr::MusicReverseMute() { ReverseMute(TrackType::Music); }
void SimpleAudioMgr::SoundReverseMute() { ReverseMute(TrackType::Sound); }
void SimpleAudioMgr::SfxReverseMute() { ReverseMute(TrackType::Sfx); }
bool SimpleAudioMgr::IsSoundMute() const { return RecordedMute(TrackType::Sound); }
bool SimpleAudioMgr::IsMusicMute() const { return RecordedMute(TrackType::Music); }
bool SimpleAudioMgr::IsSfxMute() const { return RecordedMute(TrackType::Sfx); }

// --- life ---

void SimpleAudioMgr::MergeDoubleLoaded(ISingleton* newInstance) {
  // The duplicate is going to be destroyed, and the registered players belong to the manager that
  // stays; the duplicate must not take them along.
  if (auto* other = dynamic_cast<SimpleAudioMgr*>(newInstance)) other->clearAudioPlayers = false;
}

void SimpleAudioMgr::OnEnable() {
  if (!inGroup) return;
  BindStatics();
  auto it = StaticAudioStates.find(groupId);
  // A copy, because each Mute call below writes to the group's flags again. The values written are
  // those just read, so the group's state does not change. A group without an entry counts as
  // unmuted.
  const TrackMuteState flags = it == StaticAudioStates.end() ? TrackMuteState::None : it->second;
  MuteMusic(HasFlag(flags, TrackMuteState::MuteMusic));
  MuteSfx(HasFlag(flags, TrackMuteState::MuteSfx));
  MuteSound(HasFlag(flags, TrackMuteState::MuteSound));
}

void SimpleAudioMgr::Update() {
  BindStatics();
  // Only the singleton instance drains the queue; in other managers Update does nothing. Before
  // the build the requests simply stay queued.
  if (!HasInstance() || Instance() != this || !_resLoaded) return;
  // Taken off before it is carried out, so a request it causes for the same player is queued again.
  while (!StaticDirtyAudioPlayers.empty()) {
    engine::Handle<AudioPlayer> next = StaticDirtyAudioPlayers.front();
    StaticDirtyAudioPlayers.pop_front();
    if (auto* player = next.get()) PlayAudioPlayer(player);
  }
}

void SimpleAudioMgr::OnDestroy() {
  // Determined before the base's OnDestroy runs, while the singleton still tells which manager is
  // the kept one.
  const bool kept = !isDuplicateInstance && HasInstance() && Instance() == this;
  if (kept && clearAudioPlayers) {
    StaticDirtyAudioPlayers.clear();
    // The list is moved out first: a player that unregisters itself while being destroyed would
    // otherwise erase from the list being walked.
    auto players = std::move(StaticAudioPlayers);
    StaticAudioPlayers.clear();
    for (auto& h : players)
      if (auto* player = h.get()) engine::Object::Destroy(player);
  }
  SingletonMono<SimpleAudioMgr>::OnDestroy();
}

// --- the AudioPlayer side ---

void SimpleAudioMgr::RegAudioPlayer(AudioPlayer* player) {
  BindStatics();
  if (!player) return;
  if (std::none_of(StaticAudioPlayers.begin(), StaticAudioPlayers.end(), [player](auto& h) { return h.get() == player; }))
    StaticAudioPlayers.emplace_back(player);
}

void SimpleAudioMgr::UnRegAudioPlayer(AudioPlayer* player) {
  BindStatics();
  // Also sweeps out handles whose player is gone. A request still in the queue is not removed
  // here; Update drops it if its handle no longer resolves.
  std::erase_if(StaticAudioPlayers, [player](auto& h) { return !h || h.get() == player; });
}

namespace {
// Queues a player at most once; what it wants is told by its flags. A second request before the
// next update keeps the place of the first.
void Enqueue(AudioPlayer* player) {
  auto& queue = SimpleAudioMgr::StaticDirtyAudioPlayers;
  if (std::none_of(queue.begin(), queue.end(), [player](auto& h) { return h.get() == player; }))
    queue.emplace_back(player);
  player->Dirty = true;
}
}  // namespace

// Asks for the player's state to be carried out. The queue stores no state, so what counts is
// PlayerState when the queue is drained: Playing followed by Stopped within one frame only stops.
void SimpleAudioMgr::SetDirty(AudioPlayer* player) {
  BindStatics();
  if (!player) return;
  Enqueue(player);
  player->stateDirty = true;
}

void SimpleAudioMgr::SetPropertyDirty(AudioPlayer* player) {
  BindStatics();
  if (!player) return;
  Enqueue(player);
  player->propertyDirty = true;
}

void SimpleAudioMgr::PlayAudioPlayer(AudioPlayer* player) {
  // Without Dirty there is nothing left to do, so calling this again does not start the sound
  // twice.
  if (!player || !HasInstance() || !player->Dirty) return;
  SimpleAudioMgr* mgr = Instance();
  if (!mgr) return;
  // The state request first: a property change made in the same frame then reaches the channel of a sound
  // that this request starts.
  if (player->stateDirty) {
    switch (player->PlayerState) {
      case AudioPlayerState::Playing:
        // A player with a fixed channel first ends its previous sound. With automatic choice the
        // earlier sound is left to finish, so quick repeats can overlap on different channels.
        if (player->channel >= 0 && player->SoundIndex >= 0) mgr->Stop(player->trackType, player->SoundIndex);
        player->SoundIndex = mgr->Play(player->trackType, player->channel, player->audioKey, player->delay,
                                       player->volume, player->loop);
        break;
      case AudioPlayerState::Paused:
        mgr->Pause(player->trackType, player->SoundIndex, true);
        break;
      case AudioPlayerState::UnPaused:
        mgr->Pause(player->trackType, player->SoundIndex, false);
        break;
      case AudioPlayerState::Stopped:
        mgr->Stop(player->trackType, player->SoundIndex);
        // The channel is forgotten, so a later property change cannot alter a sound that someone
        // else has since started there.
        player->SoundIndex = -1;
        break;
      case AudioPlayerState::Idle:
        break;
    }
  }
  // Applies only to a player that holds a channel. Play already took loop and volume, but it has
  // no mute argument, so the player's mute reaches the channel only through here.
  if (player->propertyDirty && player->SoundIndex >= 0) {
    mgr->SetLoop(player->trackType, player->SoundIndex, player->loop);
    mgr->SetVolume(player->trackType, player->SoundIndex, player->volume);
    mgr->Mute(player->trackType, player->SoundIndex, player->mute);
  }
  player->propertyDirty = false;
  player->stateDirty = false;
  player->Dirty = false;
}
