/*
 * Serves each sound request with one helper, which sets a player's clip key and then plays it. A
 * request without a player ends in a warning.
 */
#include "toolkit/pagekit/ControParent.h"

#include "engine/core/Log.h"

namespace pagekit {
void Request(AudioPlayer* player, const std::string& key, const char* who) {
  if (!player) {
    engine::Debug::LogWarning(std::string(who) + ": no sound player for \"" + key + "\"");
    return;
  }
  // The key goes in before Play so the request is for this clip.
  player->audioKey = key;
  player->Play();
}
}  // namespace pagekit

void ControParent::PlayClick() { pagekit::Request(audioPlayer1.get(), "点击", "ControParent"); }
void ControParent::PlayTips() { pagekit::Request(audioPlayer1.get(), "提示", "ControParent"); }
void ControParent::PlaySound(const std::string& str) { pagekit::Request(audioPlayer2.get(), str, "ControParent"); }
