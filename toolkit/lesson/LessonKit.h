#pragma once
// What the lesson controllers share (Logic_AR_4, Logic_AR_5, ...): their sounds, their exits, the title pad
// and the shrink of an accepted drag item. The controllers stay plain scene components; these are free
// functions they call.
//
// Sounds. The click and the failure sounds go on the Sound track, every other clip on the Sfx track, so a
// lesson's looping effects keep their Sfx channels while the visitor taps buttons. A looping effect is kept
// by its channel id; an id is only ever used on a channel that still plays the clip the lesson started
// there, looping, so a stale or missing id (the audio manager answers -1 while its database loads, and its
// StopSfx(-1) would stop "the last channel chosen") never stops or pauses a sound the lesson did not start.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace LessonKit {

// No channel: what a lesson keeps before it starts a loop and after it stops one.
inline constexpr int kNoChannel = -1;

// "点击" on the Sound track.
void ClickSound();
// A clip on the Sound track ("错误", "点击错误"); the channel used, or kNoChannel.
int PlaySound(const std::string& key);
// A clip on the Sfx track; the channel used, or kNoChannel when the clip does not exist (or the audio is
// not ready), so that the id names a channel that really plays it.
int PlaySfx(const std::string& key, bool loop = false, float volume = 1.0f);
// Whether Sfx channel `channel` still plays the clip `key` as a loop.
bool IsPlayingLoop(int channel, const std::string& key);
// Stops the loop `key` on `channel` when that channel still plays it, and forgets the channel (kNoChannel).
// Returns whether something was stopped.
bool StopLoop(int& channel, const std::string& key);
// Pauses or resumes the loop `key` on `channel` when that channel still plays it.
bool PauseLoop(int channel, const std::string& key, bool pause);

// Close(): the click, then GameMain.BackHome(). Retry(): the click, then GameMain.ReTry().
void Close();
void Retry();

// TitlePadSignal.
void ShowTitlePad(bool show);

// The accepted-drop shrink: the item's scale to 0 in `seconds` (default ease); `then` runs when it ends.
engine::tw::Tweener ShrinkAway(engine::Transform* item, std::function<void()> then = {}, float seconds = 0.3f);

// The two-bar timer of the timed lesson games: `fraction` (time left over the game's time, above 1 after
// bonuses) as twenty 43-unit segments split over two bars, the first taking the odd one; `label` shows the
// whole minutes and seconds of `secondsLeft` as "m : s". Bars and label may be missing.
void SetTwoBarTimer(engine::RectTransform* bar1, engine::RectTransform* bar2, engine::Text* label, float fraction,
                    float secondsLeft);

}  // namespace LessonKit
