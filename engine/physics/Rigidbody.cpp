/*
 * Collects what a body is told between physics steps and applies it in one go. Forces and move
 * requests only gather in fields; Integrate turns them into velocity, moves the transform and
 * clears them, so a request lasts for one step. Awake puts the body on the current player's list
 * in PhysicsWorld. The 2D body follows the same path but branches on its body type and keeps z.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr float kMinMass = 1e-7f;
float CheckedMass(float m, const Component* c) {
  // Written as >= so that NaN fails too and is replaced, which keeps the divisions by mass_ finite
  // for finite forces.
  if (m >= kMinMass) return m;
  Debug::LogWarningF("{} on '{}': mass {} is too small; using {}", c->TypeName(),
                     c->gameObject() ? c->gameObject()->path() : std::string("?"), m, kMinMass);
  return kMinMass;
}
// Linear damping, held at zero so strong drag stops a body instead of reversing it: with dt 0.02,
// drag 5 gives 0.9, while drag 60 would give -0.2 and yields 0.
float Damping(float drag, float dt) { return std::max(0.0f, 1.0f - drag * dt); }
}  // namespace

// --- Rigidbody ---

void Rigidbody::setMass(float m) { mass_ = CheckedMass(m, this); }

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: acceleration_ += f; break;
    case ForceMode::Impulse: impulse_ += f; break;
    case ForceMode::VelocityChange: velocityChange_ += f; break;
  }
}

void Rigidbody::MovePosition(const Vector3& p) {
  hasMove_ = true;
  move_ = p;
}

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::setPosition(const Vector3& p) { transform()->setPosition(p); }

void Rigidbody::Awake() { physics_detail::World().bodies.emplace_back(this); }

void Rigidbody::Integrate(float dt, const Vector3& gravity) {
  Transform* t = transform();
  if (!isKinematic) {
    Vector3 a = force_ / mass_ + acceleration_ + (useGravity ? gravity : Vector3(0));
    // Only the acceleration is scaled by dt. With mass 2 and dt 0.02, a force of 10 adds 0.1 to
    // the velocity, an impulse of 10 adds 5.
    velocity += a * dt + impulse_ / mass_ + velocityChange_;
    velocity *= Damping(drag, dt);
    angularVelocity *= Damping(angularDrag, dt);
    if (!hasMove_) t->setPosition(t->position() + velocity * dt);
    float w = glm::length(angularVelocity);
    // Multiplying on the left turns about world axes; the threshold avoids dividing by a zero
    // length.
    if (w > 1e-9f) t->setRotation(AngleAxis(w * dt * Mathf::Rad2Deg, angularVelocity / w) * t->rotation());
  }
  // Outside the kinematic branch, since kinematic bodies take move requests too.
  if (hasMove_) t->setPosition(move_);
  hasMove_ = false;
  force_ = acceleration_ = impulse_ = velocityChange_ = Vector3(0);
}

// --- Rigidbody2D ---

void Rigidbody2D::setMass(float m) { mass_ = CheckedMass(m, this); }

void Rigidbody2D::AddForce(const Vector2& f, ForceMode2D mode) {
  if (bodyType != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Force) force_ += f;
  else impulse_ += f;
}

void Rigidbody2D::MovePosition(const Vector2& p) {
  hasMove_ = true;
  move_ = p;
}

Vector2 Rigidbody2D::position() const { return Vector2(transform()->position()); }
void Rigidbody2D::setPosition(const Vector2& p) {
  Vector3 cur = transform()->position();
  transform()->setPosition(Vector3(p, cur.z));
}

void Rigidbody2D::Awake() { physics_detail::World().bodies2D.emplace_back(this); }

void Rigidbody2D::Integrate(float dt, const Vector2& gravity) {
  if (bodyType == RigidbodyType2D::Static) {
    velocity = Vector2(0);
    angularVelocity = 0;
  } else {
    if (bodyType == RigidbodyType2D::Dynamic) {
      velocity += (gravity * gravityScale + force_ / mass_) * dt + impulse_ / mass_;
      velocity *= Damping(drag, dt);
      angularVelocity *= Damping(angularDrag, dt);
    }
    // Kinematic bodies also get here, so unlike in 3D their velocity does move them.
    if (!hasMove_) setPosition(position() + velocity * dt);
    if (angularVelocity != 0.0f) {
      Transform* t = transform();
      t->setRotation(AngleAxis(angularVelocity * dt, {0, 0, 1}) * t->rotation());
    }
  }
  if (hasMove_ && bodyType != RigidbodyType2D::Static) setPosition(move_);
  hasMove_ = false;
  force_ = impulse_ = Vector2(0);
}

}  // namespace engine
