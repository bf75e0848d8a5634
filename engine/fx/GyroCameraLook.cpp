#include "engine/fx/GyroCameraLook.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace engine {

Quaternion GyroCameraLook::RotationFor(const Quaternion& a) const {
  // Right-handed device frame to the left-handed world: mirror z, then stand the device up by 90° about x.
  const Quaternion flipped(-a.w, a.x, a.y, -a.z);  // glm: (w, x, y, z)
  return glm::normalize(baseRotation * QuaternionEuler({90, 0, 0}) * flipped);
}

void GyroCameraLook::OnEnable() { Input::gyro().setEnabled(true); }

void GyroCameraLook::Update() {
  if (auto* t = transform()) t->setLocalRotation(RotationFor(Input::gyro().attitude()));
}

}  // namespace engine
