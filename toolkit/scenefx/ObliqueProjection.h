#pragma once
// Gives the camera on its object an oblique orthographic projection (depth slides the picture sideways and
// up by `zScale` at `angle` degrees), and the default projection back when switched off.
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

class ObliqueProjection : public engine::Behaviour {
 public:
  float angle = 45;
  float zScale = 0.5f;
  float zOffset = 0;
  engine::Handle<engine::Camera> _camera;

  // The oblique matrix for an orthographic view of half-height `size` and `aspect`; false when the view has
  // no extent (zero size or aspect, equal planes).
  static bool Matrix(float size, float aspect, float nearPlane, float farPlane, float angle, float zScale,
                     float zOffset, engine::Matrix4x4& out);
  void Apply();

  void Awake() override;
  void OnEnable() override { Apply(); }
  void OnDisable() override;
  std::string TypeName() const override { return "ObliqueProjection"; }

 private:
  bool applied_ = false;
  bool wasOrthographic_ = false;
};
