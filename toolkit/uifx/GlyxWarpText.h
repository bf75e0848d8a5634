#pragma once
// Bends the characters of the text-mesh label on the same object along a curve: each character is lifted by
// the curve's value at its place across the label and turned to follow the curve's slope. It watches the
// label, the scale and the curve, and bends again whenever one of them changes.
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class GlyxWarpText : public engine::Behaviour {
 public:
  engine::AnimationCurve VertexCurve{{0, 0}, {0.25f, 2}, {0.5f, 0}, {0.75f, 2}, {1, 0}};
  float CurveScale = 1;
  engine::Handle<engine::TextMeshLabel> m_TextComponent;

  // Bends the laid-out characters of `info` (each quad relative to its mid-baseline) over minX .. maxX;
  // false, bending nothing, when the span has no width.
  static bool Warp(engine::TextInfo& info, const engine::AnimationCurve& curve, float scale, float minX, float maxX);
  // Times the label was bent.
  int warpCount() const { return warps_; }

  void Awake() override;
  void Start() override;
  std::string TypeName() const override { return "GlyxWarpText"; }

 private:
  engine::Routine WarpText();
  int warps_ = 0;
};
