#include "toolkit/controllers/ControlRot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/TransformTweens.h"

using namespace engine;

namespace Tavo {

void ControlRot::Awake() { _instance = this; }

void ControlRot::OnDestroy() {
  YunDoong.Kill();
  DisChange.Kill();
}

void ControlRot::Record() {
  Transform* pivot = target.get();
  mJiLuShiYan.InitPos = pivot->localPosition();
  mJiLuShiYan.InitRot = pivot->localEulerAngles();
  mJiLuShiYan.InitDistance = distance;
}

void ControlRot::Start() {
  targetAng = transform()->eulerAngles();
  if (!target) {
    _warnedNoTarget = true;
    Debug::LogWarning("Tavo.ControlRot on '" + gameObject()->path() + "': no target to orbit");
    return;
  }
  Record();
}

float ControlRot::TiaoZhengJiaoDu(float angle) {
  if (angle > 180) return angle - 360;
  if (angle < -180) return angle + 360;
  return angle;
}

void ControlRot::Place() {
  if (Transform* pivot = target.get())
    transform()->setPosition(pivot->position() - transform()->forward() * distance);
}

void ControlRot::LateUpdate() {
  Transform* pivot = target.get();
  if (!pivot) return;
  const float dt = Time::deltaTime();

  // Pan: the move applies along the locked axis only, within its limits.
  if (isLockMouseButton && Input::GetMouseButton(1)) {
    const Vector3 before = pivot->localPosition();
    pivot->Translate(Vector3(Input::GetAxis("Mouse X") * TargetMove * -0.1f,
                             Input::GetAxis("Mouse Y") * TargetMove * -0.1f, 0),
                     Space::Self);
    if (mLockAix != LockAix::Null) {
      const int axis = static_cast<int>(mLockAix);
      Vector3 p = before;
      p[axis] = Mathf::Clamp(pivot->localPosition()[axis], MinLockAix, MaxLockAix);
      pivot->setLocalPosition(p);
    }
  }

  if (isRotInit) {
    if (Input::GetMouseButtonDown(0)) {
      downMouse = true;
      targetAng = transform()->eulerAngles();
    } else if (Input::GetMouseButtonUp(0)) {
      downMouse = false;
    } else if (Input::GetMouseButton(0) && downMouse) {
      targetAng.y += Input::GetAxis("Mouse X") * xSpeed;
      targetAng.x -= Input::GetAxis("Mouse Y") * ySpeed;
      targetAng.x = Mathf::Clamp(TiaoZhengJiaoDu(targetAng.x), yMinLimit, yMaxLimit);
    }
    const Quaternion goal = QuaternionEuler(Vector3(targetAng.x, targetAng.y, 0));
    const float k = Mathf::Clamp01(5 * dt);
    transform()->setRotation(glm::slerp(transform()->rotation(), goal, k));
    pivot->setRotation(glm::slerp(pivot->rotation(), goal, k));

    distance1 = Mathf::Clamp(distance + Input::GetAxis("Mouse ScrollWheel") * scrollSpeed * -0.5f, MinDist, MaxDist);
    distance = Mathf::Lerp(distance, distance1, suoFangSpeed * dt);
  }

  Place();
}

void ControlRot::Init() {
  if (!target) {
    Debug::LogWarning("Tavo.ControlRot on '" + gameObject()->path() + "': Init without a target");
    return;
  }
  if (!isInit) {
    Record();
    isInit = true;
  }
  target->setLocalPosition(mJiLuShiYan.InitPos);
  target->setLocalEulerAngles(mJiLuShiYan.InitRot);
  distance = distance1 = mJiLuShiYan.InitDistance;
  Place();
}

JiLuShiYan ControlRot::GetControlRotData() const {
  JiLuShiYan data;
  if (Transform* pivot = target.get()) {
    data.InitPos = pivot->localPosition();
    data.InitRot = pivot->localEulerAngles();
  }
  data.InitDistance = distance;
  return data;
}

void ControlRot::RotInit(Vector3 rot, float dis, float time, std::function<void()> OnComplete) {
  // A newer pose replaces the one under way: its tweens and its pending start stop here.
  YunDoong.Kill();
  DisChange.Kill();
  YunDoong = {};
  DisChange = {};
  StopCoroutine(_rotInit);
  isRotInit = false;
  _rotInit = StartCoroutine(RotInitRoutine(rot, dis, time, std::move(OnComplete)));
}

Routine ControlRot::RotInitRoutine(Vector3 rot, float dis, float time, std::function<void()> OnComplete) {
  co_await WaitForSeconds{0.02f};
  YunDoong = tw::DOLocalRotate(transform(), rot, time).OnComplete([this, OnComplete] {
    targetAng = transform()->eulerAngles();
    isRotInit = true;
    if (OnComplete) OnComplete();
  });
  DisChange = tw::To(this, [this] { return distance; }, [this](float d) { distance = d; }, dis, time);
}

}  // namespace Tavo
