#pragma once
// The eye structure exhibit: an intro and a lens page, then a selection of three vision modes (normal, short
// and long sight), each opening the shooting page with its own view. The visitor steers a gun with the
// on-screen joystick and fires; hitting the first three targets completes the mode, which unlocks the next
// one; the long-sight mode leads to the victory page.
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "exhibits/common/ExhibitController.h"
#include "framework/showhide/ShowHide.h"

class BaZiMgr;
class JoystickController;

class EyeStructureMgr : public exhibit::ExhibitController {
 public:
  std::string TypeName() const override { return "EyeStructureMgr"; }
  engine::Handle<BaZiMgr> baZiMgr;

  EyeStructureMgr() { jumpRule = exhibit::JumpRule::OnlyMinusOne; }
  void Start() override;

 protected:
  void RunStep(int step) override;

 private:
  // Shows the shooting page with a mode's view and explanation; 1 s after its success the lock (if any)
  // and the page hide and the steps go on.
  void StartMode(const char* view, const char* explanation, const char* lockToOpen);
};

// The targets and their hit test. A shot tests every target against the scope's world position; the first
// three targets decide success, raised once until the manager is enabled again.
class BaZiMgr : public engine::Behaviour {
 public:
  struct BaZiData {
    engine::Handle<engine::Transform> BaZi;
    engine::Vector2 vector{0, 0};  // half-width and half-height of the hit box, world units
    bool BaZi_Bool = false;
    engine::Handle<Tavo::Game::ShowHide> showHide;  // the hit marker; its shown state counts for success
  };

  std::string TypeName() const override { return "BaZiMgr"; }
  engine::Handle<engine::Transform> MiaoZhuanJin;
  std::vector<BaZiData> BaZis;
  engine::UnityEvent InTargetEvent, MissTargetEvent, SucceedEvent;
  bool isSucceed = false;

  void ShootFun();
  bool JudgeHitFun(BaZiData& mark, engine::Transform* anchor);
  void JudgeSucceed();

  void OnEnable() override;

 private:
  bool warnedFew_ = false;
};

// The joystick-steered gun: the assembly (this object) moves along local x, the gun tilts about local x and
// the scope rides up and down with the tilt.
class JiQiangMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "JiQiangMgr"; }
  engine::Handle<engine::RectTransform> JiQiang;
  engine::Handle<engine::RectTransform> MiaoZhuanJin;
  engine::Vector2 JiQiang_X_Range{0, 0};
  engine::Vector2 JiQiang_Y_Range{0, 0};  // gun angle, degrees
  engine::Vector2 MiaoZhuanJin_Y_Range{0, 0};
  engine::Handle<JoystickController> joystickController;

  void MoveLeft(engine::Vector3 rest, engine::Vector3 knob, float strength);
  void MoveRight(engine::Vector3 rest, engine::Vector3 knob, float strength);
  void MoveUp(engine::Vector3 rest, engine::Vector3 knob, float strength);
  void MoveDown(engine::Vector3 rest, engine::Vector3 knob, float strength);

  void Start() override;

 private:
  void MoveX(float dx);
  // Tilts the gun by `dAngle` and moves the scope to match; a gun range of zero width moves nothing.
  void Tilt(float dAngle);
  bool warnedRange_ = false;
};
