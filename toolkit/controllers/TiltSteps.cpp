#include "toolkit/controllers/TiltSteps.h"

#include <memory>

#include "toolkit/controllers/GyroManager.h"

namespace tiltsteps {

void Listen(GyroManager* gyro, engine::Object* owner, std::function<void(int)> onAdd,
            std::function<void(int)> onReduce) {
  if (!gyro) return;
  // The direction of the run in progress; NoRotate between runs.
  auto run = std::make_shared<EGyroType>(EGyroType::NoRotate);
  gyro->LandscapeTransToAdd.AddListener(owner, [run, onAdd](int difference) {
    if (*run == EGyroType::ToRight) return;
    *run = EGyroType::ToRight;
    if (onAdd) onAdd(difference);
  });
  gyro->LandscapeTransToReduce.AddListener(owner, [run, onReduce](int difference) {
    if (*run == EGyroType::ToLeft) return;
    *run = EGyroType::ToLeft;
    if (onReduce) onReduce(difference);
  });
  gyro->LandscapeTransToDefault.AddListener(owner, [run] { *run = EGyroType::NoRotate; });
}

}  // namespace tiltsteps
