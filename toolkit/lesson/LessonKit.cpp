/*
 * Wraps the audio manager, the flow controller, a signal and the tween library in free functions
 * for lesson controllers. The functions that start a sound warn when the audio manager is gone,
 * while those that query, stop or pause a loop just report false. The latter all go through
 * ChannelWith, which proves that a kept channel id still refers to the caller's own loop before
 * anything touches it.
 */
#include "toolkit/lesson/LessonKit.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Signals.h"
#include "engine/tween/TransformTweens.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "framework/flow/GameMain.h"

namespace LessonKit {

namespace {
SimpleAudioMgr* Audio() {
  SimpleAudioMgr* mgr = SimpleAudioMgr::Instance();
  if (!mgr) engine::Debug::LogWarning("Lesson sound: the audio manager is gone; nothing plays");
  return mgr;
}

// The source of an Sfx channel when it still holds `key`'s clip.
engine::AudioSource* ChannelWith(SimpleAudioMgr* mgr, int channel, const std::string& key) {
  // The range is checked before the track is asked for the source, so kNoChannel and ids beyond
  // the track's channels end here.
  if (!mgr || channel < 0) return nullptr;
  AudioTrack* track = mgr->GetTrack(TrackType::Sfx);
  if (!track || track->channelNum <= 0 || channel >= track->channelNum) return nullptr;
  auto clip = mgr->GetAudio(TrackType::Sfx, key);
  engine::AudioSource* source = track->GetTrack(channel);
  // Clip and loop flag must both match: a one-shot of the same clip on a reused channel does not
  // count. Whether the source is playing is not asked, so a paused loop still matches and can be
  // resumed.
  if (!clip || !source || source->clip() != clip || !track->IsLoop(channel)) return nullptr;
  return source;
}
}  // namespace

void ClickSound() {
  if (auto* mgr = Audio()) mgr->PlaySound("点击", 0, 1, false);
}

int PlaySound(const std::string& key) {
  auto* mgr = Audio();
  return mgr ? mgr->PlaySound(key, 0, 1, false) : kNoChannel;
}

int PlaySfx(const std::string& key, bool loop, float volume) {
  auto* mgr = Audio();
  if (!mgr) return kNoChannel;
  // A clip that does not exist plays nothing, yet the manager still names a channel (holding whatever it
  // held): such an id must not be kept.
  if (!mgr->GetAudio(TrackType::Sfx, key)) {
    // Before the clips are loaded a failed lookup says nothing about the key, so the warning waits
    // for _resLoaded.
    if (SimpleAudioMgr::_resLoaded) engine::Debug::LogWarning("Lesson sound: no Sfx clip \"" + key + "\"");
    return kNoChannel;
  }
  int channel = mgr->PlaySfx(key, 0, volume, loop);
  // Any negative answer becomes kNoChannel, so callers have one value to compare with.
  return channel < 0 ? kNoChannel : channel;
}

bool IsPlayingLoop(int channel, const std::string& key) {
  return ChannelWith(SimpleAudioMgr::Instance(), channel, key) != nullptr;
}

bool StopLoop(int& channel, const std::string& key) {
  SimpleAudioMgr* mgr = SimpleAudioMgr::Instance();
  const bool ours = ChannelWith(mgr, channel, key) != nullptr;
  if (ours) mgr->StopSfx(channel);
  // The id is dropped even when nothing was stopped. If channel 2 now holds another clip, that
  // clip plays on, the caller's id becomes -1 and the result is false.
  channel = kNoChannel;
  return ours;
}

bool PauseLoop(int channel, const std::string& key, bool pause) {
  SimpleAudioMgr* mgr = SimpleAudioMgr::Instance();
  if (!ChannelWith(mgr, channel, key)) return false;
  mgr->PauseSfx(channel, pause);
  return true;
}

void Close() {
  ClickSound();
  if (GameMain* gm = GameMain::Instance()) gm->BackHome();
  else engine::Debug::LogError("Lesson Close: the flow controller is gone");
}

void Retry() {
  ClickSound();
  if (GameMain* gm = GameMain::Instance()) gm->ReTry();
  else engine::Debug::LogError("Lesson Retry: the flow controller is gone");
}

void ShowTitlePad(bool show) { engine::Signals::Get<TitlePadSignal>().Dispatch(show); }

engine::tw::Tweener ShrinkAway(engine::Transform* item, std::function<void()> then, float seconds) {
  if (!item) {
    engine::Debug::LogError("Lesson: an accepted item to shrink is missing");
    // The follow-up still runs, at once and before this function returns, so a lesson waiting for
    // it does not stall. The returned tweener is empty.
    if (then) then();
    return {};
  }
  auto t = engine::tw::DOScale(item, 0.0f, seconds);
  if (then) t.OnComplete(std::move(then));
  return t;
}

void SetTwoBarTimer(engine::RectTransform* bar1, engine::RectTransform* bar2, engine::Text* label, float fraction,
                    float secondsLeft) {
  // A run that ends a little past zero shows empty bars and "0 : 0", never negative widths.
  const int a = std::max(0, static_cast<int>(fraction * 20));
  constexpr float kSegment = 43;
  if (bar1) bar1->setSizeDelta({static_cast<float>(a / 2 + a % 2) * kSegment, bar1->sizeDelta().y});
  if (bar2) bar2->setSizeDelta({static_cast<float>(a / 2) * kSegment, bar2->sizeDelta().y});
  if (label) {
    const int whole = std::max(0, static_cast<int>(secondsLeft));
    // Seconds are not padded: 125.9 shows as "2 : 5".
    label->setText(std::to_string(whole / 60) + " : " + std::to_string(whole % 60));
  }
}

}  // namespace LessonKit
