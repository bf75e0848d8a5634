#pragma once
// The plane shooter at the end of the jet part: the visitor steers a jet with the on-screen joystick and
// holds a fire button; enemy planes and two kinds of power-up fall from a spawner; shooting scores, touching
// an enemy plane costs one of five lives, and with none left the exhibit shows its victory page with the
// time played. Movement is 2D physics impulses; hits are 2D trigger contacts told apart by tags: "Player"
// (the plane and the bullets), "enemy" (what can still be hit), "Finish" (the boundary below the play
// area), "Untagged" (an enemy already hit).
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Routine.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioPlayer.h"

class JoystickController;

class AR_33_Enemyitem : public engine::Behaviour, public engine::ITriggerHandler2D {
 public:
  enum class EnemyType { EnemyPlane = 0, Invincible = 1, Shotgun = 2 };
  std::string TypeName() const override { return "AR_33_Enemyitem"; }

  EnemyType mEnemyType = EnemyType::EnemyPlane;
  float Grade = 0;   // points for shooting it
  float Speed = 20;  // the impulse of its fall
  engine::Handle<engine::GameObject> BaoZha;  // its explosion; may be absent
  engine::Handle<engine::Rigidbody2D> body;

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 private:
  bool exploding_ = false;
};

class AR_33_PlanePlayerMgr : public engine::Behaviour, public engine::ITriggerHandler2D {
 public:
  using EnemyType = AR_33_Enemyitem::EnemyType;
  std::string TypeName() const override { return "AR_33_PlanePlayerMgr"; }
  static inline engine::Handle<AR_33_PlanePlayerMgr> Instance;

  engine::Handle<JoystickController> joystickController;
  engine::Vector2 AspectRatio{0, 0};  // the movement bounds: +- half of each
  std::vector<engine::Handle<engine::Transform>> FireBullets;  // muzzles; entry 0 is the normal one
  int BallisticTrajectory = 0;  // the highest muzzle index fired
  std::string Bullet;           // the bullet's object template
  engine::Handle<AudioPlayer> SheJiAudio;
  engine::Handle<engine::Animator> beInjuredAnimator;
  engine::Handle<engine::TextMeshLabel> Grade_velmar, GameVictory_Grade, bloodVolume_velmar;
  engine::Handle<engine::TextMeshLabel> m_ClockText, GameVictory_Time;
  engine::Handle<engine::PolygonCollider2D> collider;

  float m_Timer = 0;
  int m_Second = 0, m_Minute = 0, m_Hour = 0;
  bool isOpenTime = true;
  float ShootInterval = 0.2f;
  float ShootTime = 0;
  bool IsContinueToShoot = false;
  bool isInvincible = false;
  engine::UnityEvent SpecialStatusEvnet;  // raised on every power-up

  float Grade() const { return _grade; }
  void setGrade(float v);
  float bloodVolume() const { return _bloodVolume; }
  void setBloodVolume(float v);
  // True once the lives have run out: from then on nothing steers, fires, spawns or scores.
  bool GameOver() const { return gameOver_; }

  void SetContinueToShoot(bool isContinueToShoot);
  void ContinueToShoot();
  void ShootingFun();
  void OpenShoot(engine::Transform* FireBullet);
  void SpecialStatus(EnemyType enemyType);
  void LeftMoveEvnet(engine::Vector3 rest, engine::Vector3 knob, float strength);
  void RightMoveEvent(engine::Vector3 rest, engine::Vector3 knob, float strength);
  void UpMoveEvent(engine::Vector3 rest, engine::Vector3 knob, float strength);
  void DownMoveEvent(engine::Vector3 rest, engine::Vector3 knob, float strength);
  engine::Routine beInjuredFun();
  engine::Routine _Invincible();
  engine::Routine _Shotgun();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 private:
  void Move(engine::Vector2 delta);
  void Clock();
  engine::Transform* TopMost();

  float _grade = 0;
  float _bloodVolume = 5;
  bool gameOver_ = false;
  engine::RoutineHandle beInjured_, invincible_, shotgun_;
};

class AR_33_EnemyMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "AR_33_EnemyMgr"; }
  std::vector<std::string> Enemyitem;  // the enemy and power-up templates
  engine::Vector2 RandomTime{1, 5};    // the range of the spawn interval in seconds

  // Starts one more spawn loop beside any running one.
  void GenerateEnemy();
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine SpawnLoop();
};

class AR_33_Bullet : public engine::Behaviour, public engine::ITriggerHandler2D {
 public:
  std::string TypeName() const override { return "AR_33_Bullet"; }
  engine::Handle<engine::Rigidbody2D> body;

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 private:
  engine::Routine Life();
  engine::RoutineHandle life_;
};
