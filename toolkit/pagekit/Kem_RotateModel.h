#pragma once
// The touch rotator of a page's model: one finger turns the model about the world's vertical axis, two
// fingers zoom the page camera's field of view (when allowed). After a two-finger gesture, one-finger
// turning resumes only once every finger has been lifted.
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "framework/core/SingletonBehaviourBase.h"

class Kem_RotateModel : public Kem::SingletonBehaviourBase<Kem_RotateModel> {
 public:
  std::string TypeName() const override { return "Kem_RotateModel"; }

  engine::EventList<> rotateEvent;  // the first turn after each OpenRotate
  engine::Handle<engine::Camera> _Camera;
  bool canZoom = false;
  float xSpeed = 100;
  bool isRotate = false;
  bool rotate = false;
  float olddis = 0;
  float newdis = 0;

  static constexpr float kMinFov = 23.5f;
  static constexpr float kMaxFov = 60.0f;

  void OpenRotate();
  void CloseRotate();
  void Update() override;

 private:
  void Turn();
  void Zoom();
};
