#pragma once
// The calorie-burn game: the visitor picks one of four exercises and drags one of six foods under the
// selector, then watches the character exercise while a bar fills and reads how many minutes of that
// exercise burn the food's energy. The game ends with the end panel.
#include <array>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioPlayer.h"

class ButtonEfect;

class Game20Manager : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "Game20Manager"; }

  static constexpr int kExercises = 4;
  static constexpr int kFoods = 6;
  // Minutes of exercise (row) that burn the food (column).
  static constexpr int kMinutes[kExercises][kFoods] = {
      {83, 20, 84, 89, 12, 18}, {56, 14, 57, 60, 9, 12}, {73, 18, 74, 78, 11, 15}, {102, 25, 104, 110, 15, 22}};
  static const char* ActionText(int index);  // "" outside 0..3
  static const char* FoodText(int index);    // "" outside 0..5
  static float StripX(int foodIndex) { return 750.0f - 306.0f * static_cast<float>(foodIndex); }

  int foodIndex = 0;
  int actionIndex = 0;
  engine::Handle<engine::Animator> renwu;  // the character
  engine::Handle<engine::Image> jindu;     // the progress bar (filled)
  engine::Handle<engine::TextMeshLabel> wenzi;
  engine::Handle<engine::CanvasGroup> main;    // the choice page
  engine::Handle<engine::CanvasGroup> result;  // the result page
  engine::Handle<engine::CanvasGroup> pop;     // child 1 is a button
  std::array<engine::Handle<engine::GameObject>, kFoods> foods;
  std::array<engine::Handle<engine::GameObject>, kExercises> actions;
  std::array<engine::Handle<ButtonEfect>, kExercises> bes;
  engine::Handle<engine::GameObject> wancheng;  // finish
  engine::Handle<engine::GameObject> chongwan;  // replay
  float time = 0;
  std::string action, time_t, food;  // exercise name, minutes as decimal text, food text
  engine::Handle<engine::Transform> target;  // where the pop-up moves to
  engine::Handle<engine::Transform> t2;      // the swimming pose
  engine::Handle<AudioPlayer> yundongzhong, yundongwancheng, bgm;

  void ChoseAction(int index);
  // Does nothing until an exercise has been chosen.
  void ClickQueding();
  void ClickChongwan();
  void ClickWancheng();
  void ShowPop();
  void HidePop();

 private:
  void Finished();
};

// The food strip, dragged sideways; on release it snaps the food under the selector to the middle.
class DragButtons : public engine::Behaviour,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
 public:
  std::string TypeName() const override { return "DragButtons"; }

  std::array<engine::Handle<engine::CanvasGroup>, Game20Manager::kFoods> allItem;
  engine::Handle<Game20Manager> g2m;
  int foodIndex = 0;  // the item last seen entering the selector

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
};

// The selector over the strip: reports the food item that last entered its trigger.
class DragButtonItem : public engine::Behaviour, public engine::ITriggerHandler2D {
 public:
  std::string TypeName() const override { return "DragButtonItem"; }

  engine::Handle<DragButtons> dbs;

  // A food item's name is its index; any other object entering the trigger is ignored.
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// The chosen exercise button's highlight: a turning ring and a blinking icon.
class ButtonEfect : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "ButtonEfect"; }

  float speed = 90;  // degrees per second
  engine::Handle<engine::Transform> quan;
  engine::Handle<engine::Animator> icon;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

// Puts itself at local y 0 once, the first frame its target is at full width.
class ScrollItem : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "ScrollItem"; }

  engine::Handle<engine::Transform> target;
  bool state = true;

  void Update() override;
};
