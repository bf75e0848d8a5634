/*
 * Runs a page's end panel from hidden to leaving the scene. Awake wires the buttons and sets the
 * scale to zero; Open grows the panel and then colours the backdrop. A click starts WaitForEnd,
 * which hands over to GameMain.
 */
#include "toolkit/pagekit/Game_End.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Signals.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "framework/core/AppSignals.h"
#include "framework/flow/GameMain.h"
#include "toolkit/pagekit/ControParent.h"

using namespace engine;

namespace Kem {

// As fractions, about (0.42, 0.48, 0.44) with alpha 0.47.
Color Game_End::BgColor() { return Color(107 / 255.0f, 123 / 255.0f, 112 / 255.0f, 121 / 255.0f); }

void Game_End::Awake() {
  SingletonBehaviourBase<Game_End>::Awake();
  image = GetComponent<Image>();
  Handle<Game_End> self(this);
  auto wire = [&](Button* b, int index) {
    if (!b) {
      Debug::LogError("Game_End: a button is missing in the scene");
      return;
    }
    // The listener holds a handle and checks it on each click, so a click after the panel has gone
    // does nothing.
    b->onClick.AddListener([self, index] {
      if (Game_End* g = self.get()) g->StartCoroutine(g->WaitForEnd(index), "WaitForEnd");
    });
  };
  wire(backMainPage.get(), 0);
  wire(againBtn.get(), 1);
  transform()->setLocalScale(Vector3(0));
  Signals::Get<TitlePadSignal>().Dispatch(true);
}

void Game_End::Open() {
  // Fully open: nothing more. Still growing: the steps start again from the scale it has reached.
  if (transform()->localScale() == Vector3(1)) return;
  opened_ = true;
  // Drops a growth still running, so two tweens never drive the same scale.
  tw::Kill(transform());
  pagekit::Request(ap2.get(), "游戏胜利", "Game_End");
  Signals::Get<TitlePadSignal>().Dispatch(false);
  Handle<Image> backdrop = image;
  if (Image* img = backdrop.get()) img->setColor(Color(0, 0, 0, 0));
  tw::DOScale(transform(), 1.0f, 0.35f).SetEase(tw::Ease::Linear).OnComplete([backdrop] {
    if (Image* img = backdrop.get()) tw::DOColor(img, BgColor(), 0.3f).SetEase(tw::Ease::Flash);
  });
}

Routine Game_End::WaitForEnd(int index) {
  pagekit::Request(ap1.get(), "点击", "Game_End");
  // Both buttons lock before the wait, so a second click cannot start another exit.
  if (Button* b = backMainPage.get()) b->setInteractable(false);
  if (Button* b = againBtn.get()) b->setInteractable(false);
  co_await WaitForSeconds{0.35f};
  GameMain* gm = GameMain::Instance();
  if (!gm) {
    Debug::LogError("Game_End: no GameMain to leave the page through");
    co_return;
  }
  if (index == 1) gm->ReTry();
  else if (index == 0) gm->BackHome();
}

}  // namespace Kem
