#pragma once
// The wind intensity page: a model whose animator plays the current one of six wind levels, one wind object
// per level, and three labels with the level's speeds and how often such winds occur. After the title the
// visitor may turn the model by dragging sideways, steps the level up with the next-level button and reads
// any level's texts through six tabs (a tab moves only the texts and the level the next step continues
// from). At the last level a knowledge button opens a four-page knowledge pop whose exit ends the page.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/integration/MouseEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/core/SingletonBehaviourBase.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/PagePieces.h"

// One level's texts.
struct WindData {
  std::string speed1;  // mph
  std::string speed2;  // km/h
  std::string chance;  // how often
};

class AR_14_Contro : public ControParent {
 public:
  std::string TypeName() const override { return "AR_14_Contro"; }

  engine::Handle<AudioPlayer> windSound;  // clip and loop flag set on its object
  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::Transform> wind;  // one child per level
  engine::Handle<engine::RectTransform> pop_title;
  engine::Handle<engine::RectTransform> buttons;  // the level tabs in level order
  engine::Handle<engine::RectTransform> texts;    // labels of speed1, speed2, chance
  engine::Handle<engine::Button> next_level;
  engine::Handle<engine::Button> btn;  // opens the knowledge pop

  int saveIndex = -1;
  std::vector<WindData> windList;

  static constexpr int kLevels = 6;
  static constexpr float kTitleAlpha = 135 / 255.0f;
  static constexpr engine::Color kTabOn{1, 1, 1, 1};
  static constexpr engine::Color kTabOff{0.5f, 0.5f, 0.5f, 1};

  void Awake() override;
  void Start() override;

  void PopTitle(bool playBack);
  void ButtonsEvent(engine::Button* button);
  void NextLevel();
  void SetText(int index);
  void SetWind(int index);
  void PushData();

 private:
  void CloseTitle();
  void OpenKnowledge();
  void SetTabs(int current);
  engine::Routine WaitHide();

  pagekit::TitlePop title_;
};

// The knowledge pop: four pages turned by L and R; the exit, shown on the last page, opens the end panel.
class AR_14_Pop2 : public Kem::SingletonBehaviourBase<AR_14_Pop2> {
 public:
  std::string TypeName() const override { return "AR_14_Pop2"; }

  engine::Handle<engine::Button> exit;
  engine::Handle<engine::Button> L;
  engine::Handle<engine::Button> R;
  std::vector<engine::Handle<engine::GameObject>> childs;

  engine::Handle<engine::Image> bg;
  int currentIndex = -1;

  static constexpr float kBackdropAlpha = 134 / 255.0f;

  void Awake() override;
  void Show();
  void Hide();
  void ShowOne(int index);
};

// Turns its object about its own vertical axis while its collider is dragged sideways with one finger,
// as long as the page allows it (canRot, shared by every RotPlane).
class RotPlane : public engine::Behaviour, public engine::IMouseHandler {
 public:
  std::string TypeName() const override { return "RotPlane"; }

  float sensitive = 1.5f;  // degrees per pixel
  float value = 0;
  engine::Vector2 startPoint{0, 0};
  static inline bool canRot = false;

  void SetTrue() { canRot = true; }

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
};
