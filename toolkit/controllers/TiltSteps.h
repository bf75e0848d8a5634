#pragma once
// One step per tilt. The gyroscope detector reports a tilt on every frame the device keeps turning, so a
// steering handler bound to it straight would act once a frame (a slow tilt could cross every lane). These
// listeners turn each run of landscape reports in one direction into a single call: the run ends at a frame
// without a tilt, and a report the other way starts a new one at once.
#include <functional>

#include "engine/core/Object.h"

class GyroManager;

namespace tiltsteps {

// Adds listeners to `gyro`'s landscape add, reduce and default actions, bound to `owner` (skipped once it
// is gone): `onAdd` runs once per tilt reported as add, `onReduce` once per tilt reported as reduce, each
// with the difference of the tilt's first frame. Nothing when `gyro` is null.
void Listen(GyroManager* gyro, engine::Object* owner, std::function<void(int)> onAdd,
            std::function<void(int)> onReduce);

}  // namespace tiltsteps
