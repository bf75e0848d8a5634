#pragma once
// The app's signal classes: one shared instance per class, engine::Signals::Get<ChooseArSignal>().
// Listeners are added with order 0 when a component is enabled and removed when it is disabled; senders fetch
// the signal at the moment of dispatch.
#include <any>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Signals.h"
#include "framework/audio/AudioTypes.h"  // SoundTrackType and SoundOp, the payload of SoundControlSignal

// AR scanning on (true) or off.
class ARScanSignal : public engine::Signal<bool> {};
// Exhibit chosen (exhibit id; -100 for all exhibits).
class ChooseArSignal : public engine::Signal<int> {};
// Mini-game chosen (game id).
class ChooseGameSignal : public engine::Signal<int> {};
// A picture was recognised (exhibit id, scene name).
class RecognizeArSignal : public engine::Signal<int, const std::string&> {};
// Title pad shown (true) or hidden.
class TitlePadSignal : public engine::Signal<bool> {};
// Main background pad shown (true) or hidden.
class MainBgPadSignal : public engine::Signal<bool> {};
// Exhibit guide screen shown (true) or hidden.
class ShowGuideSignal : public engine::Signal<bool> {};
// Mute (true) or unmute all audio.
class MuteMusicSignal : public engine::Signal<bool> {};
// The camera picture is wanted.
class AskWebCamSignal : public engine::Signal<> {};
// The camera picture is ready (or announced again).
class WebCamSignal : public engine::Signal<std::shared_ptr<engine::Texture>> {};
// Declared for sound control by signal; nothing sends or receives it.
class SoundControlSignal : public engine::Signal<SoundTrackType, SoundOp, std::any> {};
