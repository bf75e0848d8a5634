#pragma once
// Navigation agent stand-in: the whole world is walkable and the path to the destination is the straight
// line. Each frame (in its Update) an enabled agent on an active object moves toward the destination by at
// most speed x delta time, turning toward its direction of travel by at most angularSpeed x delta time about
// the vertical axis, and halts within stoppingDistance.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class NavMeshAgent : public Behaviour {
 public:
  float speed = 3.5f;
  float angularSpeed = 120.0f;  // degrees per second
  float stoppingDistance = 0.0f;
  bool updateRotation = true;
  // A stopped agent keeps its path but does not move.
  bool isStopped = false;

  Vector3 destination() const { return destination_; }
  void setDestination(const Vector3& d) { SetDestination(d); }
  // False, with an error line, when the agent is disabled or its object inactive.
  bool SetDestination(const Vector3& target);
  void ResetPath();

  // From SetDestination until ResetPath or until the agent stands on the destination.
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }
  // Straight-line distance to the destination while there is a path, else 0.
  float remainingDistance() const;
  // Movement of the last frame per second; zero when it did not move.
  Vector3 velocity() const { return velocity_; }

  void Update() override;
  void OnDisable() override { velocity_ = Vector3(0); }
  std::string TypeName() const override { return "NavMeshAgent"; }

 private:
  Vector3 destination_{0, 0, 0};
  Vector3 velocity_{0, 0, 0};
  bool hasPath_ = false;
};

}  // namespace engine
