#pragma once
// The insect lesson of exhibit 4: how insects make sounds and how they feed. Seven 3D insects buzz in the
// scene, each with its own looping sound. A tap on one sends the butterfly net after it; the net carries
// it off along a curve and a knowledge card shows it in the model viewer, with a sound tab and a feeding
// tab. Once all seven are caught, a 3D picture book opens in which every insect can be viewed again; its
// exit button leads to the lesson end pad.
//
// The insect loops are kept by channel; the butterfly makes no sound and keeps none, so pausing and
// resuming "every loop" only ever touches channels that still play the clip the lesson started there.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/showhide/ShowHide.h"
#include "toolkit/effects/FloatingItem.h"
#include "toolkit/markers/ObjectMarkerUISync.h"
#include "toolkit/viewer/SketchImage.h"

class Logic_AR_4 : public engine::Behaviour {
 public:
  static constexpr int kInsects = 7;

  // --- insect tables, by id (shared by the class) ---
  static const std::array<std::string, kInsects> nameArray;
  static const std::array<std::string, kInsects> soundArray;
  static const std::array<std::string, kInsects> knowledgeNameStrings;
  static const std::array<std::string, kInsects> knowledgeTitleSoundStrings;
  static const std::array<std::string, kInsects> knowledgeTitleEatStrings;
  static const std::array<std::string, kInsects> knowledgeContentSoundStrings;
  static const std::array<std::string, kInsects> knowledgeContentEatStrings;
  static const std::array<int, kInsects> _eatAnimaIndex;
  static const std::map<std::string, int> nameMap;

  // --- configuration and fixed poses ---
  float speed = 0.5f;  // world units per frame; also the arrival distance
  std::string _sketchGroup = "animal";
  engine::Vector3 bookbeginpos0{3.545748f, 7.704072f, 9.14761f};
  engine::Vector3 bookbeginrotation{-6.78f, -24.06f, 0};
  engine::Vector3 bookbeginscale{0.5f, 0.5f, 0.5f};
  engine::Vector3 bookbeginpos1{1.03f, 3.26f, 8.81f};
  engine::Vector3 bookendscale{1, 1, 1};
  engine::Vector3 bookendrotation{-0.32f, 0, 0};
  engine::Vector3 bookendpos0{1.26f, 3.26f, 1.68f};
  engine::Vector3 bookendpos{0, 3.26f, 1.68f};
  // Taps are ignored while true.
  bool catching = true;

  // --- scene references ---
  engine::Handle<engine::Camera> mainCamera;
  engine::Handle<engine::GameObject> gameDesc;
  engine::Handle<engine::Button> gameDescExitBtn;
  engine::Handle<engine::GameObject> gameEnd;
  engine::Handle<engine::Button> close, retry;
  engine::Handle<Tavo::Game::ShowHide> tip;
  engine::Handle<engine::Transform> wangzi;
  // The seven insect icons, by id; each has a child image "on".
  std::vector<engine::Handle<FloatingItem>> floatingItems;
  engine::Handle<engine::Transform> book;
  engine::Handle<engine::GameObject> catchPage;
  engine::Handle<engine::GameObject> knowledge;
  engine::Handle<SketchImage> sketchImage;
  std::vector<engine::Handle<engine::GameObject>> eatImages;
  engine::Handle<engine::Button> soundBtn, eatBtn;
  engine::Handle<engine::Text> knowledgeName, knowledgeTitle, knowledgeContent;
  engine::Handle<engine::Button> knowledgeClose;
  engine::Handle<engine::Animator> bookModel;
  engine::Handle<ObjectMarkerUISync> bookModelSync;
  engine::Handle<engine::GameObject> bookModelBg;
  std::vector<engine::Handle<engine::Transform>> bookAnimalModels;
  engine::Handle<engine::GameObject> bookPage;
  engine::Handle<SketchImage> bookSketchImage;
  std::vector<engine::Handle<engine::Button>> bookBtns;
  engine::Handle<engine::Button> bookExit;

  // --- run-time state ---
  std::array<bool, kInsects> _finishArray{};
  // Sfx channels of the loops (LessonKit::kNoChannel where none plays).
  std::array<int, kInsects> _sounds{};
  int chooseIndex = -1;
  std::string chooseName;
  int chooseBookIndex = -1;
  engine::Handle<engine::GameObject> target;
  bool tracing = false;
  engine::tw::Sequence _bookSequence;

  Logic_AR_4();
  std::string TypeName() const override { return "Logic_AR_4"; }

  // --- operations ---
  void GameBegin();
  // What a pointer press at `screen` does while hunting (the per-frame tap check calls it).
  void TapAt(engine::Vector2 screen);
  void Catch();
  void ShowKnowledge();
  void ClickKnowSound();
  void ClickKnowEat();
  void CloseKnowledge();
  void CheckBook();
  void ShowBook();
  void ShowBookPage();
  void ClickBookPageAnimal(int i);
  void EndGame();
  void HideBook();
  void ClickSound();
  void Close();
  void Retry();

  bool AllCaught() const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  std::function<void()> Alive(void (Logic_AR_4::*step)());
  void PauseLoops(bool pause);
  void Labels(const std::string& title, const std::string& content);
  void FadeTabs(engine::Button* dim, engine::Button* lit);
};
