#pragma once
// The Mobius runway exhibit. After an intro page the visitor picks one of three runways on a chooser
// strip; a runner (a squirrel) then runs the chosen runway's path on its own while the visitor steers it
// between two lanes by tilting the device (or with the arrow keys), avoiding obstacles; the exit door
// opens 20 s into the run. Clearing a runway unlocks the next; clearing the third leads to the victory.
//
// Steps of FlowPathFun: 0 intro, 1 chooser, 2..4 game page of runway 0..2, 5 stage clear, 6 victory.
//
// Each runway is a scene root of its own holding its path (PathBezier + PathAnimator), runner
// (MousePlayer), doors "StartMen" / "FinalMen" and obstacles tagged "enemy"; the runner finds the doors from
// its root, so one runway's doors are never another's.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "exhibits/common/ExhibitController.h"

class GyroManager;
class PathAnimator;
class PlayerTrigger;
class MousePlayer;

class MobiusStripMgr : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "MobiusStripMgr"; }
  // Set when the controller wakes; never cleared (reads null once the scene is gone).
  static inline engine::Handle<MobiusStripMgr> Instance;

  std::vector<engine::Vector3> RunwayTargets;               // chooser strip positions (x, y), one per runway
  std::vector<engine::Handle<engine::Transform>> RunwayObj;  // the runway roots
  std::vector<engine::Handle<engine::Transform>> RunwayUI;   // chooser entries, each with a child "lock"
  engine::Handle<engine::Animator> MouseMap;                 // the chosen runway's mini-map
  engine::Handle<engine::RectTransform> RunwayTarget;        // the strip "Runway", found on first use
  int RunwayIndex = 0;
  engine::Handle<MousePlayer> pathAnimator;  // runner of the chosen runway
  bool isFinish = false;                     // the third runway was started

  // Moves the chooser by `index` entries (clamped to the list) and tweens the strip there.
  void ChangeRunway(int index);
  // Starts the chosen runway, unless it is locked; an index without a runway is ignored.
  void ToRunCool();
  // "OpenGame": the chosen runner begins its run; its completion shows the stage clear.
  void BeginRun();
  // "StageClearConfirm": back to the chooser, or on to the victory after the third runway.
  void AfterClear();

  void Awake() override;
  void OnEnable() override;
  void Start() override;

 protected:
  void RunStep(int step) override;

 private:
  // The number of runways that have an entry, an object and a strip position (at most three).
  int RunwayCount() const;
  void SetDoors(int runway);
  void ChooseExplanationAndMap(int runway);
  void Unlock(int runway);
  engine::tw::Tweener stripTween_;
};

// The runner of one runway: its path animator moves it; its child "Mouse" changes lane.
class MousePlayer : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "MousePlayer"; }

  static constexpr float kDoorSeconds = 20.0f;
  static constexpr float kLaneSeconds = 0.5f;

  engine::Handle<engine::Transform> RouteMouse_1, RouteMouse_2;  // lane anchors: right and left
  engine::Handle<PathAnimator> pathAnimator;
  engine::Handle<GyroManager> gyroManager;
  engine::Handle<PlayerTrigger> playerTrigger;
  std::function<void()> ExitAction;  // run once when the path has been completed
  engine::Handle<engine::Button> ToChallenge;
  engine::RoutineHandle OpenMenCor;

  // Begins a run from the start of the path; `exitAction` runs once when the path is completed.
  void Open(std::function<void()> exitAction);
  // The obstacle reaction: the run stops and "GameFailed" shows.
  void PlayerTriggerEnter();
  // The retry button: only a runner that has failed and not yet retried restarts.
  void Retry();
  bool failed() const { return failed_; }

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void MoveTo(engine::Transform* lane, const char* how);
  void SetDoors(bool open);
  void StartDoorRoutine();
  engine::Routine OpenMen();
  engine::Transform* Mouse();
  void PlayMap(const char* state);

  bool failed_ = false;
  engine::tw::Tweener laneTween_;
  engine::Vector3 laneTarget_{0, 0, 0};
};

// The runner's obstacle sensor: a collider tagged "enemy" entering its trigger raises TriggerEnter.
class PlayerTrigger : public engine::Behaviour, public engine::ITriggerHandler {
 public:
  std::string TypeName() const override { return "PlayerTrigger"; }
  engine::EventList<> TriggerEnter;
  void OnTriggerEnter(engine::Collider* other) override;
};
