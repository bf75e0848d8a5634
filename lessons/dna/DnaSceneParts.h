#pragma once
// Two scene components of the DNA lesson's scene.
//
// DnaHoverRay: while the pointer is held, casts the camera's ray through the pointer every frame and reports
// what it meets (the lesson's onHover is bound to it), so a fragment dragged over the helix lights the
// place under the finger.
//
// HighlightTint: shows an object's highlight (HighlightEffect) as its renderer's "_Color", so that a
// screenshot shows them: the hover colour over the constant one over a pulse (base colour towards the pulse
// colour); with no highlight on, the renderer gets `baseColor`.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

class DnaHoverRay : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "DnaHoverRay"; }
  engine::Handle<engine::Camera> rayCamera;
  engine::EventList<const engine::RaycastHit&> onHover;
  void Update() override;
};

class HighlightTint : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "HighlightTint"; }
  engine::Color baseColor{1, 1, 1, 1};
  void LateUpdate() override;
};
