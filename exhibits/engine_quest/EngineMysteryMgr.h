#pragma once
// The engine quest: four driving legs on a scrolling road map, each won engine shown on its panels.
//
// Steps of FlowPath (over FlowIndex): 0 map and intro; 1, 3, 5, 7 legs 1..4 (80, 70, 60, 50 s); 2, 4, 6, 8
// engines 1..4 (performance, question for engines 1..3, success). A leg is prepared (obstacles revived,
// progress reset, map back to its start), then a 6 s countdown starts the scroll; the car changes lanes by
// tilt or the arrow keys only while the map scrolls. Five hits fail the leg behind "GameFailed", whose
// "TryAgain" runs the countdown again.
//
// Hits count only while the map scrolls (not during the countdown, nor behind the failure page), a failed
// leg cancels its pending countdown, and one tilt moves the car one lane, however many frames it lasts.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "exhibits/common/ExhibitController.h"

class GyroManager;
class EngineObtain;
class EnemyMgr;

class EngineMysteryMgr : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "EngineMysteryMgr"; }

  static constexpr float kCountdownSeconds = 6.0f;
  static constexpr float kLaneSeconds = 0.5f;
  static constexpr float kLegSeconds[4] = {80, 70, 60, 50};

  engine::Handle<GyroManager> gyroManager;
  engine::Handle<engine::RectTransform> Map;
  engine::Vector2 MoveMapTarget{0, 0};
  std::vector<engine::Handle<EngineObtain>> EngineObtains;
  engine::Handle<engine::RectTransform> Player;
  std::vector<engine::Handle<engine::RectTransform>> tracks;
  int currentTracks = 0;
  std::vector<engine::Handle<EnemyMgr>> enemyMgrs;
  engine::Vector2 MapPos{0, 0};
  engine::Handle<engine::Animator> ScheduleAnim;
  std::string ScheduleAnimName;
  int& FlowIndex = Index;
  float GameOpenduration = 0, GameOpendelay = 0;
  std::function<void()> legAction;
  bool isMove = false;
  engine::tw::Tweener MoveMapTween;

  void FlowPath() { FlowPathFun(); }
  // Prepares a leg: obstacles revived, values stored, progress reset, map back to its start.
  void GameOpen(float duration, float delay, std::function<void()> action);
  // The countdown; 6 s later the progress plays and the map scrolls. A countdown already pending is
  // replaced, so that one leg never scrolls twice.
  void GameOpen();
  void MoveMap(float duration, float delay, std::function<void()> action);
  // Lives exhausted: the scroll stops without finishing, the leg is prepared again behind "GameFailed".
  void GameFailed();
  // Lane changes (the tilt and the arrow keys): reduce to lane + 1, add to lane - 1, clamped.
  void LandscapeTransToReduce(int difference);
  void LandscapeTransToAdd(int difference);
  // Whether a hit counts now: the map is scrolling.
  bool LegRunning() const { return MoveMapTween.IsPlaying(); }
  bool CountdownPending() const { return countdown_.running(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 protected:
  void RunStep(int step) override;

 private:
  void ResetMap();
  void Leg(int leg);
  void Engine(int engine);
  void ChangeLane(int delta, const char* how);
  void CancelCountdown();
  engine::Transform* Car(int leg);
  engine::Animator* PrepareAnim();
  engine::tw::Tweener laneTween_;
  engine::RoutineHandle countdown_;
};

// One engine's panels, below its own object: "Performance", "Question" and "Succeed".
class EngineObtain : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "EngineObtain"; }

  std::string RightAnswers;  // "A", "B", "C" or "D"
  std::function<void()> PerformanceAction, QuestionAction, SucceedAction;

  // Each remembers the action run when its panel closes and shows the panel.
  void Performance(std::function<void()> finish);
  void Question(std::function<void()> finish);
  void Succeed(std::function<void()> finish);
  // "QueDing": the chosen letter against RightAnswers.
  void Confirm();

  void Start() override;

 private:
  Tavo::Game::ShowHide* Panel(const char* name);
  engine::Transform* PanelTransform(const char* name);
  void WirePanelButton(const char* panel, const char* button, std::function<void()> fn);
  void PlaySound(const char* name);
};

// The car of one leg: its trigger counts hits of obstacles tagged "enemy" in the label "BloodVolume".
class CarMgr : public engine::Behaviour, public engine::ITriggerHandler2D {
 public:
  std::string TypeName() const override { return "CarMgr"; }

  static constexpr int kFullLives = 5;
  engine::EventList<> IdeEvnet;  // the lives ran out (scene-bound to EngineMysteryMgr.GameFailed)

  // The lives the label shows; a label that is not a whole number counts as full lives.
  int Lives();
  void SetLives(int lives);

  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

 private:
  engine::TextMeshLabel* Label();
};

// An obstacle on the map.
class EnemyMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "EnemyMgr"; }
  // Revives it: animator bool "Die" false.
  void Init();
};
