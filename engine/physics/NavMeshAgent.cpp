/*
 * Moves an agent in a straight line to its destination. SetDestination stores the goal and opens a
 * path, Update advances along it, and the path closes on reaching the destination itself or
 * through ResetPath. An agent halted at its stopping distance keeps its path, so it sets off again
 * if it is moved further away.
 */
#include "engine/physics/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr float kArrived = 1e-4f;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!isActiveAndEnabled()) {
    Debug::LogErrorF("\"SetDestination\" can only be called on an active agent ('{}')",
                     gameObject() ? gameObject()->path() : std::string("?"));
    return false;
  }
  destination_ = target;
  hasPath_ = Distance(transform()->position(), target) > kArrived;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  velocity_ = Vector3(0);
}

float NavMeshAgent::remainingDistance() const {
  return hasPath_ ? Distance(transform()->position(), destination_) : 0.0f;
}

void NavMeshAgent::Update() {
  // Cleared first, so every early return below reports a frame without movement.
  velocity_ = Vector3(0);
  if (!hasPath_ || isStopped) return;
  float dt = Time::deltaTime();
  Transform* t = transform();
  Vector3 pos = t->position();
  Vector3 toGoal = destination_ - pos;
  float remaining = glm::length(toGoal);
  // Leaving here also keeps the division by `remaining` below away from zero.
  if (remaining <= kArrived) {
    t->setPosition(destination_);
    hasPath_ = false;
    return;
  }
  if (remaining <= stoppingDistance || dt <= 0) return;
  // Halt at the edge of the stopping distance, or on the destination itself when there is none.
  float step = std::min(speed * dt, remaining - stoppingDistance);
  if (step <= 0) return;
  Vector3 dir = toGoal / remaining;
  // At speed 3.5 and dt 0.1 a full step is 0.35. From 1.2 away with a stopping distance of 1 only
  // 0.2 is left, so the step is cut to 0.2 and the agent is placed 1 from the goal, computed from
  // the goal to avoid rounding drift.
  bool last = step >= remaining - stoppingDistance;
  t->setPosition(last ? destination_ - dir * stoppingDistance : pos + dir * step);
  velocity_ = dir * (step / dt);
  if (updateRotation) {
    Vector3 flat(dir.x, 0, dir.z);
    // Straight up or down there is no heading to turn to, so the rotation stays.
    if (glm::length(flat) > 1e-6f)
      t->setRotation(RotateTowards(t->rotation(), LookRotation(flat), angularSpeed * dt));
  }
  // Closes the path in the frame of arrival instead of one frame later.
  if (Distance(t->position(), destination_) <= kArrived) {
    t->setPosition(destination_);
    hasPath_ = false;
  }
}

}  // namespace engine
