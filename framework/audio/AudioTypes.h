#pragma once
// The audio manager's enumerations. Their values are part of the saved data (the audio database keys its
// tracks by TrackType) and of the sound-control signal's payload, so they never change.
#include "engine/util/Format.h"

enum class TrackType : int { Sound = 0, Sfx = 1, Music = 2 };
ENGINE_ENUM_NAMES(TrackType, "Sound", "Sfx", "Music")

// Mute flags of a mute group, one bit per track type: 1 << the type's value.
enum class TrackMuteState : int { None = 0, MuteSound = 1, MuteSfx = 2, MuteMusic = 4 };
ENGINE_ENUM_ENTRIES(TrackMuteState, {TrackMuteState::None, "None"}, {TrackMuteState::MuteSound, "MuteSound"},
                    {TrackMuteState::MuteSfx, "MuteSfx"}, {TrackMuteState::MuteMusic, "MuteMusic"})

inline TrackMuteState operator|(TrackMuteState a, TrackMuteState b) {
  return static_cast<TrackMuteState>(static_cast<int>(a) | static_cast<int>(b));
}
inline TrackMuteState operator&(TrackMuteState a, TrackMuteState b) {
  return static_cast<TrackMuteState>(static_cast<int>(a) & static_cast<int>(b));
}
inline TrackMuteState operator~(TrackMuteState a) { return static_cast<TrackMuteState>(~static_cast<int>(a)); }
inline bool HasFlag(TrackMuteState flags, TrackMuteState flag) { return (flags & flag) == flag; }
// The mute flag of a track type.
inline TrackMuteState MuteFlagOf(TrackType type) { return static_cast<TrackMuteState>(1 << static_cast<int>(type)); }

enum class AudioPlayerState : int { Idle = 0, Playing = 1, Paused = 2, UnPaused = 3, Stopped = 4 };
ENGINE_ENUM_NAMES(AudioPlayerState, "Idle", "Playing", "Paused", "UnPaused", "Stopped")

// Payload of the sound-control signal (declared for it; nothing sends or receives it). Note the order of
// SoundTrackType differs from TrackType.
enum class SoundTrackType : int { Music = 0, Sound = 1, Sfx = 2 };
ENGINE_ENUM_NAMES(SoundTrackType, "Music", "Sound", "Sfx")

enum class SoundOp : int { Play = 0, Pause = 1, Stop = 2, Mute = 3, Volume = 4 };
ENGINE_ENUM_NAMES(SoundOp, "Play", "Pause", "Stop", "Mute", "Volume")
