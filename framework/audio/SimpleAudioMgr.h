#pragma once
// The audio manager: every sound of the module but the replay of microphone recordings. One AudioTrack per
// TrackType, built from the audio database "AudioDB" (see AudioDB.h), each a ring of audio channels under the
// manager's object. Callers name a clip by its clip key alone; the manager finds it under the track's name,
// "_" and the key ("Sound_点击"), so a key passed with a track prefix is not found.
//
// Two ways to ask for sound:
// - PlaySound / PlaySfx / PlayMusic / Play: at once; the channel used comes back, by which the caller later
//   stops, pauses or changes it;
// - AudioPlayer components: their requests are queued and carried out, in request order, in the manager's
//   next per-frame update once the database is built (requests made before that wait for it).
//
// The manager is a persistent singleton, created on first use (SimpleAudioMgr::Instance()), and starts
// loading the database at once. Until the database is built there are no tracks: plays answer -1 and play
// nothing, stops and pauses do nothing, and a mute asked for meanwhile is kept and applied to the track when
// it is built. Only one database load runs at a time; a lookup while none runs and nothing is built starts
// another (so a failed load is retried by the next lookup).
//
// Mute groups: a manager with inGroup set shares mute flags with the other managers of its groupId in
// StaticAudioStates (one bit per track type). Muting a track sets the group's bit to the new state; a
// manager of the group that is enabled takes the group's state for its three tracks.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Addressables.h"
#include "framework/audio/AudioDB.h"
#include "framework/audio/AudioTrack.h"
#include "framework/audio/AudioTypes.h"
#include "framework/core/SingletonMono.h"

class AudioPlayer;

class SimpleAudioMgr : public SingletonMono<SimpleAudioMgr> {
 public:
  std::string TypeName() const override { return "SimpleAudioMgr"; }

  // --- configuration ---
  int groupId = 0;
  bool inGroup = false;
  // The database; loaded from the catalogue (key "AudioDB") when not set.
  std::shared_ptr<AudioDateBase> audioDB;
  // Whether destroying the kept manager destroys every registered AudioPlayer.
  bool clearAudioPlayers = true;

  // --- shared by all managers (reset with the player) ---
  static inline std::map<int, std::vector<engine::Handle<SimpleAudioMgr>>> StaticAudioMgrs;
  static inline std::vector<engine::Handle<AudioPlayer>> StaticAudioPlayers;      // enabled players
  static inline std::deque<engine::Handle<AudioPlayer>> StaticDirtyAudioPlayers;  // pending requests
  static inline std::map<int, TrackMuteState> StaticAudioStates;
  static inline bool _resLoaded = false;  // the tracks and the name map are built

  // --- playing (the result is the channel used, -1 when the track does not exist) ---
  int PlaySound(const std::string& name, float delay = 0, float volume = 1, bool loop = false);
  int PlaySfx(const std::string& name, float delay = 0, float volume = 1, bool loop = false);
  // Always on channel 0 of Music.
  int PlayMusic(const std::string& name, float delay = 0, float volume = 1, bool loop = false);
  int Play(TrackType type, const std::string& name, float delay = 0, float volume = 1, bool loop = false);
  // A negative channelIndex makes the automatic choice and returns it; otherwise returns channelIndex.
  int Play(TrackType type, int channelIndex, const std::string& name, float delay = 0, float volume = 1,
           bool loop = false);

  // --- stopping and pausing (nothing when the track does not exist) ---
  void StopSfx(int index);
  void PauseSfx(int index, bool p);
  void StopSfx();    // the channel chosen last automatically
  void StopSound();  // the channel chosen last automatically
  void StopMusic();
  void PauseMusic(bool p);
  // A negative index acts on the channel chosen last automatically.
  void Stop(TrackType type, int channelIndex);
  void Pause(TrackType type, int channelIndex, bool p);
  void Stop(TrackType type);           // every channel
  void Pause(TrackType type, bool p);  // the channel chosen last automatically
  // Every channel of Sound, Sfx and Music, in that order; loops included.
  void StopAll();
  void SetVolume(TrackType type, int channelIndex, float volume);
  void SetLoop(TrackType type, int channelIndex, bool loop);

  // --- muting ---
  void MuteMusic(bool mute);
  void MuteSfx(bool mute);
  void MuteSound(bool mute);
  void Mute(TrackType type, bool mute);
  // One channel only; the track's mute state is unchanged.
  void Mute(TrackType type, int channelId, bool mute);
  void MusicReverseMute();
  void SoundReverseMute();
  void SfxReverseMute();
  void ReverseMute(TrackType type);
  bool IsSoundMute() const;
  bool IsMusicMute() const;
  bool IsSfxMute() const;

  // --- lookups (each first asks for the database when nothing is built yet) ---
  AudioTrack* GetTrack(TrackType type);
  std::shared_ptr<engine::AudioClip> GetAudio(TrackType type, const std::string& name);
  int GetChannelCount(TrackType type);  // 0 when the track does not exist

  void Clear();
  // The singleton base's initialisation, then the database set-up again.
  void Init() override;

  // --- the AudioPlayer side ---
  static void RegAudioPlayer(AudioPlayer* player);
  static void UnRegAudioPlayer(AudioPlayer* player);
  static void SetDirty(AudioPlayer* player);
  static void SetPropertyDirty(AudioPlayer* player);
  static void PlayAudioPlayer(AudioPlayer* player);

  // Whether a database load is under way.
  bool loadingDatabase() const { return loading_; }

  void OnSingletonInit() override;
  void MergeDoubleLoaded(ISingleton* newInstance) override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void BindStatics();
  void Build();
  AudioTrack* FindTrack(TrackType type) const;
  std::shared_ptr<engine::AudioClip> ClipToPlay(TrackType type, const std::string& name);
  void RecordMute(TrackType type, bool mute);
  bool RecordedMute(TrackType type) const;

  std::map<TrackType, std::unique_ptr<AudioTrack>> _audioTracksDictionary;
  std::unordered_map<std::string, int> _nameMap;
  // The mute state of each track type, kept also while its track does not exist.
  std::array<bool, 3> trackMute_{};
  bool loading_ = false;
  engine::AsyncOperationHandle<std::shared_ptr<engine::DataAsset>> loadHandle_;
  static inline engine::Player* staticsPlayer_ = nullptr;
};
