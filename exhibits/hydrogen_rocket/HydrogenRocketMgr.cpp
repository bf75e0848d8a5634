/*
 * Takes the rocket exhibit from intro to victory, driven by button presses and two timers. Each
 * step button answers to a single value of the shared counter Index, and FlowPathFun then leads to
 * RunStep. Between steps 2 and 3, Structure_NextStep walks through the engine parts with an index
 * of its own and leaves the counter alone. The launch button is not a step button either: it calls
 * Launch after a delay, and the timer set there runs step 4.
 */
#include "exhibits/hydrogen_rocket/HydrogenRocketMgr.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/utility/GameUtility.h"

using Tavo::Game::ShowHide;

void HydrogenRocketMgr::Awake() { Instance = engine::Handle<HydrogenRocketMgr>(this); }

// The opening FlowPathFun runs step 0 and leaves the counter at 1, the value the intro's button
// waits for.
void HydrogenRocketMgr::Start() {
  FlowPathFun();
  WireStandardButtons();
  StepButton("page_1_InteractExit", 1);
  engine::Handle<HydrogenRocketMgr> self(this);
  StepButton("UnderstandStructure_But", 2, [self] {
    if (auto* p = self ? self->Page("UnderstandStructure_But") : nullptr) p->Hide();
  });
  OnClick("Structure_NextStep_But", [self] {
    if (self) self->Structure_NextStep();
  });
  OnClick("Rocket_But", [self] {
    if (!self) return;
    engine::Button* b = self->Btn("Rocket_But");
    if (!b || !b->interactable()) return;
    // A second launch would start a second flight timer and advance the counter twice. From this
    // press to the victory page takes 3.5 + 24 = 27.5 seconds.
    b->setInteractable(false);
    GameUtility::SetDelay(self.get(), kLaunchDelay, [self] {
      if (self) self->Launch();
    });
  });
  // The engine sound is set up as looping, so it has to be stopped here; that happens after step 3
  // has opened the rocket page.
  StepButton("QiangWang_Rocket_But", 3, {}, [self] {
    if (auto* a = self ? self->Find<AudioPlayer>("QingQiFaDongJiAudio") : nullptr) a->Stop();
  });
}

// `before` runs ahead of the step and `after` behind it, and both are skipped along with the step
// when the counter does not match. Either may be empty.
void HydrogenRocketMgr::StepButton(const char* button, int step, std::function<void()> before,
                                   std::function<void()> after) {
  engine::Handle<HydrogenRocketMgr> self(this);
  OnClick(button, [self, step, before, after] {
    if (!self || self->Index != step) return;
    if (before) before();
    self->FlowPathFun();
    if (after) after();
  });
}

void HydrogenRocketMgr::RunStep(int step) {
  switch (step) {
    case 0: ShowPage("page_1_Interact"); break;
    case 1:
      if (auto* p = Page("page_1_Interact")) p->Hide();
      ShowPage("page_Structure");
      ShowPage("UnderstandStructure_But");
      ShowPage("YuanLiZhanShi");
      break;
    case 2:
      // Chosen before the panel is shown, so the panel opens with its first part already picked.
      ShowPart(Structure_Introduce_Index);
      ShowPage("Structure_Introduce");
      ShowPage("YuanLiZhanShi_Bg");
      ShowPage("Structure_NextStep_But");
      break;
    case 3:
      if (auto* p = Page("page_Structure")) p->Hide();
      ShowPage("page_Rocket");
      // The rocket appears but stands still: the scene builder leaves its animator disabled until
      // Launch enables it.
      if (engine::Animator* a = HuoJianFaShe.get()) a->gameObject()->SetActive(true);
      else engine::Debug::LogError("HydrogenRocketMgr: no launch animation");
      break;
    case 4: ShowLastPage("GameVictory", true); break;
    default: break;
  }
}

// currentState is checked so that a highlight already in the right state is not shown or hidden
// again. The loop follows the highlights, so when the lists differ in length, surplus texts are
// left untouched and surplus highlights go without a text.
void HydrogenRocketMgr::ShowPart(int index) {
  if (Structure_Introduce_texts.size() != Structure_Introduce_ShowHide.size())
    engine::Debug::LogWarning(fmt::format("HydrogenRocketMgr: {} structure texts but {} highlights",
                                          Structure_Introduce_texts.size(), Structure_Introduce_ShowHide.size()));
  for (int i = 0; i < static_cast<int>(Structure_Introduce_ShowHide.size()); ++i) {
    ShowHide* h = Structure_Introduce_ShowHide[i].get();
    const bool on = i == index;
    if (h && on && !h->currentState) h->Show();
    if (h && !on && h->currentState) h->Hide();
    if (i < static_cast<int>(Structure_Introduce_texts.size()))
      if (engine::TextMeshLabel* t = Structure_Introduce_texts[i].get()) t->gameObject()->SetActive(on);
  }
}

// With four parts, the first three presses show parts 1 to 3, the third also changing the caption.
// The fourth makes the index 4, which is past the end, and closes the tour.
void HydrogenRocketMgr::Structure_NextStep() {
  ++Structure_Introduce_Index;
  const int n = static_cast<int>(Structure_Introduce_ShowHide.size());
  if (Structure_Introduce_Index >= n) {
    // Disabled before it is hidden, so a further press during the hide cannot start the engine
    // sound again.
    if (engine::Button* b = Btn("Structure_NextStep_But")) b->setInteractable(false);
    if (auto* p = Page("YuanLiZhanShi")) p->Hide();
    if (auto* a = Find<AudioPlayer>("QingQiFaDongJiAudio")) a->Play();
    else engine::Debug::LogError("HydrogenRocketMgr: no sound player 'QingQiFaDongJiAudio'");
    if (auto* p = Page("Structure_Introduce")) p->Hide();
    if (auto* p = Page("Structure_NextStep_But")) p->Hide();
    if (auto* p = Page("QiangWang_Rocket_But")) {
      p->Hide();
      p->Show();
    }
    return;
  }
  ShowPart(Structure_Introduce_Index);
  if (Structure_Introduce_Index == n - 1) {
    if (engine::TextMeshLabel* t = TransformHelper::TavoVelmarFindChild(transform(), "Structure_NextStep_But_Text"))
      t->setText(kLastCaption);
    else engine::Debug::LogError("HydrogenRocketMgr: no label 'Structure_NextStep_But_Text'");
  }
}

void HydrogenRocketMgr::Launch() {
  auto* launch = Find<AudioPlayer>("FaSheAudio");
  if (launch) launch->Play();
  else engine::Debug::LogError("HydrogenRocketMgr: no sound player 'FaSheAudio'");
  if (auto* p = Page("page_Rocket")) p->Hide();
  // Without an animator only the climb and the effects are lost; the timer below still leads to
  // the victory page.
  if (engine::Animator* a = HuoJianFaShe.get()) {
    a->setEnabled(true);
    for (const char* effect : {"tuowei_ps", "penqi_ps"}) {
      if (engine::Transform* t = TransformHelper::TavoFindChild(a->transform(), effect)) t->gameObject()->SetActive(true);
      else engine::Debug::LogError(fmt::format("HydrogenRocketMgr: the rocket has no '{}'", effect));
    }
  }
  engine::Handle<HydrogenRocketMgr> self(this);
  // Holds the player across the 24 seconds: the handle reads null if there was no player or it has
  // since been destroyed, and the stop is then skipped.
  engine::Handle<AudioPlayer> sound(launch);
  GameUtility::SetDelay(this, kFlightSeconds, [self, sound] {
    if (AudioPlayer* s = sound.get()) s->Stop();
    // The victory step: the step buttons each ran their own step once, so the counter stands at it.
    if (self) self->FlowPathFun();
  });
}
