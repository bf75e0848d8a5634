#pragma once
// The end panel of a page scene: invisible (scale zero) until the page calls Open(), which plays the
// victory sound, hides the main pad's title pad and grows the panel over a dimmed backdrop. Its two buttons
// lock themselves and, 0.35 s later, lead home or reload the scene.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/SingletonBehaviourBase.h"

namespace Kem {

class Game_End : public SingletonBehaviourBase<Game_End> {
 public:
  std::string TypeName() const override { return "Game_End"; }

  engine::Handle<AudioPlayer> ap1;  // click of the two buttons
  engine::Handle<AudioPlayer> ap2;  // victory sound
  engine::Handle<engine::Button> backMainPage;
  engine::Handle<engine::Button> againBtn;
  engine::Handle<engine::Image> image;  // the backdrop on the panel's own object, taken on wake-up

  void Awake() override;
  // Opens the panel; only the first call of the scene does anything.
  void Open();
  // 0 home, 1 again; started by name ("WaitForEnd") by the buttons.
  engine::Routine WaitForEnd(int index);
  static engine::Color BgColor();

  bool opened() const { return opened_; }

 private:
  // A second Open while the panel still grows would replay the victory sound; the panel never closes
  // within its scene, so one opening is enough.
  bool opened_ = false;
};

}  // namespace Kem
