#pragma once
// The hearing game, mini-game 32: a start pad, then a chooser of three stages whose locks open one after
// another. Stage 0 explores the ear (hot spots, a cross-section, information toggles), stage 1 shows its
// pages, stage 2 is a one-minute tone game: tones fall down four lanes and a tap on the lane's button while
// a tone crosses the hit line scores 300; a tone that falls off costs 150. Each tone game ends on a result
// pad with the score and the accuracy, from which it can be played again.
//
// The falling tones are kept by weak handle and the list is emptied whenever a game ends or starts, so a
// replay never moves a tone the last game destroyed. With no tone hit or fallen off, the accuracy reads 0.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/core/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/showhide/ShowHide.h"

class Logic_Game32 : public engine::Behaviour {
 public:
  static constexpr float kHitLineY = -419.6f;
  static const engine::Color kRestTint;

  // --- configuration ---
  float totalSec = 60;
  // Play-field units per second; positive moves up, so a scene sets a negative value for falling tones.
  float dropSpeed = 1;
  float spwanDuration = 1;
  std::vector<engine::Color> colors{{0.91f, 0.53f, 0.22f, 1},
                                    {0.18f, 0.86f, 0.43f, 1},
                                    {0.276f, 0.496f, 0.835f, 1},
                                    {0.576f, 0.169f, 0.881f, 1}};

  // --- scene references ---
  engine::Handle<engine::GameObject> startPad;
  engine::Handle<engine::Button> startBtn;
  engine::Handle<engine::GameObject> choosePad;
  std::vector<engine::Handle<engine::Button>> stageBtns;
  std::vector<engine::Handle<engine::GameObject>> stages;
  std::vector<engine::Handle<engine::GameObject>> Stage0Steps, Stage1Steps, Stage2Steps;
  // Stage 0.
  std::vector<engine::Handle<engine::Button>> hotspots;
  std::vector<engine::Handle<engine::GameObject>> hotspotPops;
  engine::Handle<engine::Button> edSend, edNext;
  engine::Handle<engine::GameObject> erduo_cs;
  engine::Handle<engine::ToggleGroup> infoToggleGroup;
  std::vector<engine::Handle<engine::Toggle>> infoToggles;
  engine::Handle<engine::Button> infoNext;
  engine::Handle<engine::Button> backToChoose;
  // Stage 2.
  engine::Handle<engine::GameObject> stage2Pop;
  engine::Handle<engine::Button> stage2PopClose;
  engine::Handle<engine::Text> stage2MiddleTime, stage2Time, stage2Score;
  engine::Handle<engine::RectTransform> stage2Progress, stage2Progress2;
  std::vector<engine::Handle<engine::Button>> audioBtns;
  engine::Handle<engine::RectTransform> tuneRect;
  std::vector<engine::Handle<engine::RectTransform>> tunes;
  // Template keys of the four lanes' tones.
  std::vector<std::string> tonePrefabs;
  std::vector<engine::Handle<Tavo::Game::ShowHide>> toneImgs;
  // The sound-wave particles and the material they are drawn with ("_TintColor").
  engine::Handle<engine::UIParticle> shengbo;
  std::shared_ptr<engine::Material> shengboMaterial;
  engine::Handle<engine::GameObject> endGamePad;
  engine::Handle<engine::Button> replay, back;
  engine::Handle<engine::Text> endText;

  // --- run-time state ---
  std::vector<engine::Handle<engine::GameObject>> _chooseLocks;
  int _currentStage = 0;
  int _currentStep = 0;
  std::vector<bool> _infoToggles;
  float leftSec = -1;
  int score = 0;
  int _rightNum = 0;
  int _totalNum = 0;
  float _localTime = 0;
  // The falling tones, in spawn order.
  std::vector<engine::Handle<engine::RectTransform>> tones;
  engine::Vector3 deltaPos{0, 0, 0};

  std::string TypeName() const override { return "Logic_Game32"; }

  // --- operations ---
  void CloseStart();
  void ChooseStage(int i);
  void ResetStage(int i);
  void ToggleStep(bool open);
  void BackChoose();
  void Stage0ShowPop(int i);
  void ShowCrossSection();
  void Stage0Step1();
  void OnToggleInfo(int i, bool isOn);
  void Stage0Step2();
  void CloseStagePop();
  void ReplayGame();
  void SpawnTone();
  void Check();
  void ClickCCBtn(int lane);
  void ClickRight(int lane);
  void EndGame();
  void SetProgress(float p);
  void ClickSound();
  // Hits over the tones that were hit or fell off, in percent; 0 when there were none.
  float Accuracy() const;
  bool Running() const { return leftSec > 0 && _currentStage == 2 && _currentStep == 0; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void RestTint();
  void DestroyTones();
  float FieldHeight() const;
  float LaneX(int lane) const;
  bool LockOn(int i) const;
  void OpenStep(int step);
};
