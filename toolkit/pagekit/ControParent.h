#pragma once
// Base of the page controllers that are not page singletons: two sound players and the page's three
// one-line sound requests. Player 1 carries the click and tip sounds, player 2 the page's own clips.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "framework/audio/AudioPlayer.h"

class ControParent : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "ControParent"; }

  engine::Handle<AudioPlayer> audioPlayer1;
  engine::Handle<AudioPlayer> audioPlayer2;

  void PlayClick();
  void PlayTips();
  void PlaySound(const std::string& str);
};

namespace pagekit {
// Sets the player's clip key and asks for it; a missing player is named in the log and skipped.
void Request(AudioPlayer* player, const std::string& key, const char* who);
}  // namespace pagekit
