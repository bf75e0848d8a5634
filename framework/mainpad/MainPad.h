#pragma once
// The persistent head-up display under UIRoot: scan pad, title pad with the exhibit's title, background pad,
// the exhibit guide screen, a back button, a sound toggle and, in development builds, an exhibit chooser.
// Driven by signals only; nothing calls it directly.
//
// Guide screens are catalogue templates "StartScreen-<exhibit id>" carrying a StartScreen, whose buttons
// choose scanning (ChooseArSignal) or a mini-game (ChooseGameSignal). At most one exists at a time.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/AppSignals.h"

class MainPad : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "MainPad"; }

  // --- configuration ---
  engine::Handle<engine::GameObject> ScanPad;
  engine::Handle<engine::GameObject> TitlePad;
  engine::Handle<engine::GameObject> BgPad;
  engine::Handle<engine::TextMeshLabel> Title;
  // Title of each exhibit or game, by id from 0.
  std::vector<std::string> titles;
  // Development builds only.
  engine::Handle<engine::Button> last, next;
  engine::Handle<engine::Slider> Slider;
  engine::Handle<engine::TextMeshLabel> number;
  engine::Handle<engine::Button> go;

  // --- runtime ---
  // The guide screen instantiated last.
  engine::Handle<engine::GameObject> StartUpScreen;

  void OnArScan(bool show);
  void OnBgShow(bool show);
  void OnTitlePad(bool show);
  void OnShowGuide(bool show);
  void OnChooseAr(int index);
  void OnChooseGame(int index);
  // Bound to the back button.
  void BackToMain();
  // Bound to the sound toggle: off mutes all audio.
  void SoundToggle(bool on);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowTitle(int index);

  ARScanSignal* _arScanSignal = nullptr;
  ChooseArSignal* _chooseArSignal = nullptr;
  ChooseGameSignal* _chooseGameSignal = nullptr;
  TitlePadSignal* _titlePadSignal = nullptr;
  MainBgPadSignal* _bgPadSignal = nullptr;
  ShowGuideSignal* _guideSignal = nullptr;
};

// The component of a guide screen. A choice whose button is missing, with no other choice, is made as soon
// as the screen wakes.
class StartScreen : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "StartScreen"; }

  int ArId = -1;    // exhibit to scan; negative: none
  int GameId = -1;  // mini-game to open; negative: none
  engine::Handle<engine::Button> arButton;
  engine::Handle<engine::Button> gameButton;

  void ClickAr();
  void ClickGame();
  // Bound in scene data: the same after `delay` seconds.
  void ClickArDelay(float delay);
  void ClickGameDelay(float delay);

  void Awake() override;
};
