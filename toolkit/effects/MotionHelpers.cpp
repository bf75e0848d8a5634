/*
 * Three independent components that write their own object's transform. The two followers work in
 * LateUpdate and do nothing while their target is missing.
 */
#include "toolkit/effects/MotionHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using engine::Vector3;

void LerpToTranform::LateUpdate() {
  engine::Transform* to = target.get();
  if (!to) return;
  engine::Transform* t = transform();
  // With spped 1 and a 0.02 s frame, 2% of the remaining gap closes, so the approach slows near
  // the target. The clamp stops a long frame from overshooting.
  const float k = engine::Mathf::Clamp01(spped * engine::Time::deltaTime());
  t->setPosition(glm::mix(t->position(), to->position(), k));
  t->setLocalScale(glm::mix(t->localScale(), to->localScale(), k));
  // Normalised lerp, the short way.
  engine::Quaternion from = t->rotation();
  engine::Quaternion dest = to->rotation();
  // A quaternion and its negative are the same rotation; a negative dot product means the blend
  // would take the long way round.
  if (glm::dot(from, dest) < 0) dest = -dest;
  t->setRotation(glm::normalize(from * (1 - k) + dest * k));
}

void TransformSync::LateUpdate() {
  engine::Transform* from = target.get();
  if (!from) return;
  engine::Transform* t = transform();
  if (syncPosition) t->setPosition(from->position());
  if (syncRotation) t->setRotation(from->rotation());
  if (syncScale) t->setLocalScale(from->localScale());
}

void ResPos::Start() {
  FirstPos = transform()->position();
  recorded_ = true;
}

void ResPos::OnDisable() {
  // Disabled before its first frame it has no position of its own to go back to.
  if (recorded_) transform()->setPosition(FirstPos);
}
