#pragma once
// The ski training exhibit. After the intro a warm-up page plays the preparation; 6 s later the skier sets
// off on its own towards the goal while the visitor shifts it between two lanes (tilt, or the arrow / A D
// keys) to collect coins, each adding its value to the score. Arriving opens the victory page with the
// total.
//
// Steps of FlowPathFun: 0 intro, 1 warm-up and the run, 2 victory (on arrival).
//
// One tilt shifts the skier once, however many frames the detector reports it for.
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "exhibits/common/ExhibitController.h"

class AudioPlayer;
class GyroManager;

class SkiTrainingMachineMgr : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "SkiTrainingMachineMgr"; }
  static inline engine::Handle<SkiTrainingMachineMgr> Instance;

  static constexpr float kWarmUpSeconds = 6.0f;
  static constexpr float kRouteOpenSeconds = 1.0f;

  engine::Handle<engine::Animator> PrepareAnim, PlayerRoute;

  float Grade() const { return grade_; }
  // Writes the new score and the three labels: the gain ("JiaFen"), the score ("Grade") and the end text.
  void SetGrade(float v);

  void Awake() override;
  void Start() override;

 protected:
  void RunStep(int step) override;

 private:
  void SetLabel(const char* name, const std::string& text);
  float grade_ = 0;
};

// The skier: its navigation agent carries it to the goal; its body PlayerTarget shifts between the lanes.
class AR_21_Player : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "AR_21_Player"; }
  static inline engine::Handle<AR_21_Player> Instance;

  static constexpr float kArrivalDistance = 5.0f;
  static constexpr float kTiltSeconds = 0.5f;
  static constexpr float kKeySeconds = 1.0f;

  engine::Handle<engine::Transform> targetpos, PlayerTarget, Pos_1, Pos_2;
  engine::Handle<engine::Animator> PlayerAnim;
  engine::Handle<GyroManager> gyroManager;
  engine::Handle<engine::NavMeshAgent> nav;
  bool DetermineTheEnd = false;
  std::function<void()> ExitAction;

  void OpenMove(std::function<void()> action);
  void ExitMove();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void MoveTo(engine::Transform* lane, float seconds, bool linear, const char* how);
  engine::tw::Tweener laneTween_;
};

// The parent of a set of coin models: gives each its value and pickup sound.
class GoldCoinMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "GoldCoinMgr"; }
  float grade = 0;
  engine::Handle<AudioPlayer> audioPlayer;

  void Start() override;
  // Prepares every coin again, making sure each has a trigger box.
  void OnReset();

 private:
  void Prepare(bool withCollider);
};

// One coin: counted once when the skier touches it, then it flies up, turns and is gone.
class GoldCoinItem : public engine::Behaviour, public engine::ITriggerHandler {
 public:
  std::string TypeName() const override { return "GoldCoinItem"; }
  static constexpr float kPickupSeconds = 0.2f;

  float grade = 0;
  engine::Handle<AudioPlayer> audioPlayer;
  engine::Handle<engine::BoxCollider> boxCollider;

  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  engine::Vector3 localPosition_{0, 0, 0};
  engine::Vector3 localAngles_{0, 0, 0};
};

// A follow camera that rises towards an overhead view when something hides the player.
class CameraMove : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "CameraMove"; }
  float moveSpeed = 3;
  float turnSpeed = 10;
  engine::Handle<engine::Transform> m_Player;

  void Start() override;
  void LateUpdate() override;
  // The five candidate positions for a player at `player`: 0 the normal view .. 4 overhead.
  void Candidates(const engine::Vector3& player, engine::Vector3 (&out)[5]) const;

 private:
  float distance_ = 0;
  engine::Vector3 offset_{0, 0, 0};
  bool started_ = false;
};

// A chase camera behind and above the object tagged "Player", looking at it.
class CameraFindPlayerScript : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "CameraFindPlayerScript"; }
  static constexpr float kHeight = 5, kDistance = 5, kSpeed = 4;
  engine::Handle<engine::Transform> followed;

  void Start() override;
  void LateUpdate() override;
};
