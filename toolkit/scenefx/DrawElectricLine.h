#pragma once
// A smooth curve (uniform Catmull-Rom, 20 samples per node) through node transforms, drawn with the line
// renderer on the same object: once on the first frame, every frame, or revealed point by point in about a
// second. A line whose first and last nodes meet closes smoothly.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

class DrawElectricLine : public engine::Behaviour {
 public:
  bool isStatic = false;
  bool isNeedMove = false;
  std::vector<engine::Handle<engine::Transform>> tranNodes = std::vector<engine::Handle<engine::Transform>>(5);
  std::vector<engine::Vector3> tempVecs;

  // The curve through `nodes` (at least two): nodes × 20 + 1 points.
  static std::vector<engine::Vector3> CurvePoints(const std::vector<engine::Vector3>& nodes);

  void DrawLine();
  void DrawMoveLine();

  void Awake() override;
  void Start() override;
  void Update() override;
  std::string TypeName() const override { return "DrawElectricLine"; }

 private:
  // The set nodes' world positions; false (with one log line) when fewer than two are set.
  bool Nodes(std::vector<engine::Vector3>& out);
  engine::Routine MoveLine();
  engine::Handle<engine::LineRenderer> line_;
  bool warned_ = false;
};
