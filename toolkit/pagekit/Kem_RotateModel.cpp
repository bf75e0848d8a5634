/*
 * Turns touches into model rotation or camera zoom, one Update at a time. The finger count picks
 * Turn or Zoom, and `rotate` is the latch between them: two fingers clear it, an empty screen sets
 * it.
 */
#include "toolkit/pagekit/Kem_RotateModel.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

using namespace engine;

void Kem_RotateModel::OpenRotate() {
  setEnabled(true);
  isRotate = false;
}

void Kem_RotateModel::CloseRotate() { setEnabled(false); }

void Kem_RotateModel::Update() {
  const int touches = Input::touchCount();
  if (touches == 1) {
    // The latch starts false, so turning also waits for a first frame without touches.
    if (rotate) Turn();
  } else if (touches >= 2) {
    rotate = false;
    Zoom();
  } else {
    rotate = true;
  }
}

void Kem_RotateModel::Turn() {
  if (Input::GetTouch(0).phase != TouchPhase::Moved) return;
  const float a = Input::GetAxis("Mouse X");
  // With xSpeed 100, an axis value of 0.5 and a 0.02 s frame, the angle is -1.
  transform()->Rotate(Vector3(0, 1, 0), a * -xSpeed * Time::deltaTime(), Space::World);
  if (!isRotate) {
    isRotate = true;
    rotateEvent.Invoke();
  }
}

void Kem_RotateModel::Zoom() {
  if (!canZoom) return;
  const Touch t0 = Input::GetTouch(0);
  const Touch t1 = Input::GetTouch(1);
  if (t0.phase != TouchPhase::Moved && t1.phase != TouchPhase::Moved) return;
  Camera* cam = _Camera.get();
  if (!cam) {
    Debug::LogError("Kem_RotateModel: no camera to zoom");
    return;
  }
  const float d = glm::distance(t0.position, t1.position);
  newdis = d;
  const float fov = cam->fieldOfView();
  // Frames of 0.01 s or longer take the full 0.2 step; a 0.005 s frame takes 0.1.
  const float k = Mathf::Clamp01(100 * Time::deltaTime());
  // The bound is tested before the step: one step may pass it, the next one in that direction restores it.
  if (d > olddis) cam->setFieldOfView(fov < kMinFov ? kMinFov : Mathf::Lerp(fov, fov - 0.2f, k));
  else cam->setFieldOfView(fov > kMaxFov ? kMaxFov : Mathf::Lerp(fov, fov + 0.2f, k));
  olddis = d;
}
