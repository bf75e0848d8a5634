#pragma once
// An orbit camera around a pivot (`target`), on the camera's object. Every frame after the per-frame
// steps: a secondary-button drag pans the pivot along one axis of its local position within limits; a
// primary-button (or one-finger) drag orbits, the pitch kept within [yMinLimit, yMaxLimit], camera and
// pivot turning smoothly toward the goal angles; the scroll wheel sets the zoom goal within
// [MinDist, MaxDist], which `distance` follows at suoFangSpeed; then the camera is placed `distance` in
// front of the pivot along its forward axis.
//
// RotInit tweens the camera to a pose (orbiting and zoom stop meanwhile); Init puts the pivot back to the
// recorded pose (the first frame's, or the one taken at the first Init call).
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Tavo {

// A recorded orbit pose.
struct JiLuShiYan {
  std::string ObservePosName;
  engine::Vector3 InitPos{0, 0, 0};  // pivot local position
  engine::Vector3 InitRot{0, 0, 0};  // pivot local Euler angles
  float InitDistance = 0;
};

class ControlRot : public engine::Behaviour {
 public:
  enum class LockAix { x = 0, y = 1, z = 2, Null = 3 };

  // The last one that woke.
  static ControlRot* Instance() { return _instance.get(); }

  engine::Handle<engine::Transform> target;
  LockAix mLockAix = LockAix::x;
  float MinLockAix = -std::numeric_limits<float>::infinity();
  float MaxLockAix = std::numeric_limits<float>::infinity();
  float MinDist = 0.3f, MaxDist = 10;
  float distance = 10;
  float distance1 = 0;
  float xSpeed = 0.5f, ySpeed = 0.5f;
  float TargetMove = 1;
  float yMinLimit = -20, yMaxLimit = 80;
  float scrollSpeed = 5;
  float suoFangSpeed = 0;
  bool isLockMouseButton = true;
  bool isRotInit = true;
  bool isInit = false;
  engine::Vector3 targetAng{0, 0, 0};
  bool downMouse = false;
  engine::tw::Tweener YunDoong, DisChange;
  JiLuShiYan mJiLuShiYan;

  // The pivot back to the recorded pose (recorded anew at the first call).
  void Init();
  void SetDis(float num) { distance = distance1 = num; }
  JiLuShiYan GetControlRotData() const;
  // Tweens the camera's local Euler angles to `rot` and `distance` to `dis` over `time` seconds, after
  // 0.02 s; orbiting and zoom resume when the rotation arrives, then OnComplete runs.
  void RotInit(engine::Vector3 rot, float dis, float time, std::function<void()> OnComplete = {});
  // An angle brought into [-180, 180] by one step of 360.
  static float TiaoZhengJiaoDu(float angle);
  void Text() { RotInit({20, -90, 0}, 2, 3); }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "Tavo.ControlRot"; }

 private:
  engine::Routine RotInitRoutine(engine::Vector3 rot, float dis, float time, std::function<void()> OnComplete);
  void Place();
  void Record();

  static inline engine::Handle<ControlRot> _instance;
  engine::RoutineHandle _rotInit;
  bool _warnedNoTarget = false;
};

}  // namespace Tavo
