/*
 * Scales each frame's turn by delta time, so the speed is independent of frame rate.
 */
#include "engine/fx/ConstantRotation.h"

#include "engine/core/Time.h"

namespace engine {

void ConstantRotation::Update() {
  if (!isRotating) return;
  if (auto* t = transform()) t->Rotate(degreesPerSecond * Time::deltaTime(), space);
}

}  // namespace engine
