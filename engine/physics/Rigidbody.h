#pragma once
// Rigid bodies are moved by the physics step (each fixed step, after FixedUpdate): forces and gravity change
// the velocity, the velocity moves the object. Bodies on inactive objects stand still. Overlaps are
// reported as contacts but never pushed apart.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
 public:
  Vector3 velocity{0, 0, 0};
  Vector3 angularVelocity{0, 0, 0};  // radians per second about each world axis
  // A kinematic body is moved only by code (MovePosition, its transform); forces and velocity are ignored.
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;          // velocity lost per second, as a fraction
  float angularDrag = 0.05f;

  float mass() const { return mass_; }
  void setMass(float m);  // at least 1e-7

  // Force and Acceleration act over the next fixed step; Impulse and VelocityChange change the velocity at
  // that step at once. Ignored by kinematic bodies.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // Puts the body at `position` at the next fixed step (instead of moving it by its velocity in that step).
  void MovePosition(const Vector3& position);
  Vector3 position() const;
  void setPosition(const Vector3& p);

  void Awake() override;
  std::string TypeName() const override { return "Rigidbody"; }

  // The physics step.
  void Integrate(float dt, const Vector3& gravity);

 private:
  float mass_ = 1.0f;
  Vector3 force_{0}, acceleration_{0}, impulse_{0}, velocityChange_{0};
  bool hasMove_ = false;
  Vector3 move_{0};
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
 public:
  Vector2 velocity{0, 0};
  float angularVelocity = 0.0f;  // degrees per second about Z
  // Dynamic bodies feel forces and gravity; kinematic ones move by their velocity only; static ones never move.
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float gravityScale = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;

  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
  void setIsKinematic(bool k) { bodyType = k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }
  float mass() const { return mass_; }
  void setMass(float m);

  // Only dynamic bodies take forces.
  void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
  void MovePosition(const Vector2& position);
  Vector2 position() const;
  void setPosition(const Vector2& p);  // keeps z

  void Awake() override;
  std::string TypeName() const override { return "Rigidbody2D"; }

  void Integrate(float dt, const Vector2& gravity);

 private:
  float mass_ = 1.0f;
  Vector2 force_{0}, impulse_{0};
  bool hasMove_ = false;
  Vector2 move_{0};
};

}  // namespace engine
