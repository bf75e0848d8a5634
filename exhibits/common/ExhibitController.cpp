/*
 * Moves an exhibit through numbered steps: both FlowPathFun forms pass a number to the subclass's
 * RunStep and then advance Index. Page and button names are resolved below the controller's own
 * transform, and a miss is logged and that action skipped. The wiring helpers attach the clicks
 * that drive the steps or hand over to GameMain, so they have to run before the visitor's first
 * press.
 */
#include "exhibits/common/ExhibitController.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Signals.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "framework/flow/GameMain.h"

namespace exhibit {

void TitlePad(bool show) { engine::Signals::Get<TitlePadSignal>().Dispatch(show); }

void ClickSound() {
  if (auto* mgr = SimpleAudioMgr::Instance()) mgr->PlaySound("点击", 0, 1, false);
}

void Restart() {
  if (GameMain* gm = GameMain::Instance()) gm->ReTry();
  else engine::Debug::LogError("exhibit: no flow controller to restart the scene with");
}

void Home() {
  if (GameMain* gm = GameMain::Instance()) gm->BackHome();
  else engine::Debug::LogError("exhibit: no flow controller to leave the scene with");
}

void ExhibitController::FlowPathFun() {
  const int step = Index;
  // Index still holds the running step's number here, so a FlowPathFun() call from inside RunStep
  // would start the same step again.
  RunStep(step);
  ++Index;
}

void ExhibitController::FlowPathFun(int index) {
  bool keep = false;
  switch (jumpRule) {
    case JumpRule::BelowZero: keep = index < 0; break;
    case JumpRule::AtOrBelowZero: keep = index <= 0; break;
    case JumpRule::OnlyMinusOne: keep = index == -1; break;
  }
  // With the counter at 3, index 0 runs step 3 under AtOrBelowZero but step 0 under BelowZero;
  // under OnlyMinusOne, -2 runs step -2 and leaves Index at -1.
  if (!keep) Index = index;
  FlowPathFun();
}

Tavo::Game::ShowHide* ExhibitController::Page(std::string_view name) {
  auto* page = TransformHelper::TavoShowHideFindChild(transform(), name);
  if (!page) engine::Debug::LogError(fmt::format("{}: no page '{}'", TypeName(), name));
  return page;
}

engine::Button* ExhibitController::Btn(std::string_view name) {
  auto* b = TransformHelper::TavoButtonFindChild(transform(), name);
  if (!b) engine::Debug::LogError(fmt::format("{}: no button '{}'", TypeName(), name));
  return b;
}

void ExhibitController::ShowPage(std::string_view name) {
  if (auto* p = Page(name)) p->Show();
}

void ExhibitController::ShowPageContinue(std::string_view name) {
  if (auto* p = Page(name)) p->ShowContinue();
}

void ExhibitController::SetActiveByName(std::string_view name, bool on) {
  if (auto* t = TransformHelper::TavoFindChild(transform(), name)) t->gameObject()->SetActive(on);
  else engine::Debug::LogError(fmt::format("{}: no object '{}'", TypeName(), name));
}

bool ExhibitController::OnClick(std::string_view button, std::function<void()> fn) {
  auto* b = Btn(button);
  if (!b) return false;
  b->onClick.AddListener(std::move(fn));
  return true;
}

void ExhibitController::WireStandardButtons(std::string_view again, std::string_view home) {
  OnClick(again, [] {
    // ShowLastPage may have hidden the title pad, so it is brought back before the scene is
    // restarted or left.
    TitlePad(true);
    Restart();
  });
  OnClick(home, [] {
    TitlePad(true);
    Home();
  });
}

void ExhibitController::WireContinueButton(std::string_view button, std::string_view page, bool hideContinue) {
  engine::Handle<Tavo::Game::ShowHide> p(Page(page));
  engine::Handle<ExhibitController> self(this);
  // The text behind the view may be gone by the time of a press, so the listener keeps its own
  // copy for the error line.
  const std::string pageName(page);
  OnClick(button, [p, self, hideContinue, pageName] {
    if (!self) return;
    if (!p) {
      engine::Debug::LogError(fmt::format("{}: page '{}' is gone", self->TypeName(), pageName));
      return;
    }
    // A second press while the page hides (the button is still on screen) would run the next step too.
    if (!p->currentState) return;
    if (hideContinue) p->HideContinue();
    else p->Hide();
    // The next step follows in the same press, straight after the hide call.
    self->FlowPathFun();
  });
}

void ExhibitController::AddButtonAudio() {
  engine::Handle<AudioPlayer> audio(Find<AudioPlayer>("buttonAudio"));
  if (!audio) return;
  for (engine::Button* b : GetComponentsInChildren<engine::Button>(false)) {
    if (!b->gameObject()->activeInHierarchy()) continue;
    // Each call adds another listener, so a second AddButtonAudio would call Play twice per press.
    b->onClick.AddListener([audio] {
      if (audio) audio->Play();
    });
  }
}

void ExhibitController::ShowLastPage(std::string_view page, bool hideTitlePad) {
  if (hideTitlePad) TitlePad(false);
  ShowPage(page);
}

}  // namespace exhibit
