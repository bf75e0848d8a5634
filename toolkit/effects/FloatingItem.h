#pragma once
// Idle floating around the start position (cosine on x, sine on y and z, per-axis amplitude and frequency)
// with a scale pulsing between scaleRangeMin and scaleRangeMax. The phase starts at a random point.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class FloatingItem : public engine::Behaviour {
 public:
  engine::Vector3 offset{0, 0, 0};             // amplitude per axis
  engine::Vector3 floatingFrequency{0, 0, 0};  // cycles per second per axis
  engine::Vector3 scaleRangeMin{0, 0, 0};
  engine::Vector3 scaleRangeMax{1, 1, 1};
  float scaleFrequency = 2;
  bool playAwake = false;

  float _time = 0;
  bool _animate = false;

  void Play() { _animate = true; }
  // Stops where it is.
  void Stop() { _animate = false; }
  // Back to the start position and scale.
  void ResetState();

  engine::Vector3 startPosition() const { return startPosition_; }
  engine::Vector3 startScale() const { return startScale_; }

  void Awake() override;
  void Update() override;
  std::string TypeName() const override { return "FloatingItem"; }

 private:
  engine::Vector3 startPosition_{0, 0, 0};
  engine::Vector3 startScale_{1, 1, 1};
};
