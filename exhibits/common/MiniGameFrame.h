#pragma once
// The frame shared by the mini-games: title pad shown when enabled, the intro panel scaled in on the first
// frame, a close and an again button, and a finish hook that hides the title pad. Leaving or restarting
// does not show the title pad first.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"

namespace exhibit {

class MiniGameFrame : public engine::Behaviour {
 public:
  engine::Handle<engine::Transform> FirstShow;
  engine::Handle<engine::Button> CloseBtn;
  engine::Handle<engine::Button> AganiBtn;

  // Activates `t`, sets its scale to zero and tweens it to one over 1 s.
  void ShowAni(engine::Transform* t);
  void ClickSound();
  void Close();  // click sound, then GameMain.BackHome()
  void Retry();  // click sound, then GameMain.ReTry()
  void FinishBtnClick();  // title pad hidden

  void OnEnable() override;
  void Start() override;
};

}  // namespace exhibit
