/*
 * Drives a mini-game's common buttons by playing the click sound first and then handing over to
 * the exhibit-wide home or restart call.
 */
#include "exhibits/common/MiniGameFrame.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "exhibits/common/ExhibitController.h"

namespace exhibit {

void MiniGameFrame::OnEnable() { TitlePad(true); }

void MiniGameFrame::Start() {
  if (FirstShow) ShowAni(FirstShow.get());
  // The handle goes empty with the frame, so a late click on a surviving button does nothing.
  engine::Handle<MiniGameFrame> self(this);
  if (CloseBtn) CloseBtn->onClick.AddListener([self] { if (self) self->Close(); });
  if (AganiBtn) AganiBtn->onClick.AddListener([self] { if (self) self->Retry(); });
}

void MiniGameFrame::ShowAni(engine::Transform* t) {
  if (!t) return;
  t->gameObject()->SetActive(true);
  t->setLocalScale({0, 0, 0});
  engine::tw::DOScale(t, 1.0f, 1.0f);
}

// The qualified name matters: a bare ClickSound() here would call this method again without end.
void MiniGameFrame::ClickSound() { exhibit::ClickSound(); }

void MiniGameFrame::Close() {
  ClickSound();
  Home();
}

void MiniGameFrame::Retry() {
  ClickSound();
  Restart();
}

void MiniGameFrame::FinishBtnClick() { TitlePad(false); }

}  // namespace exhibit
