#pragma once
// A three-slot display carousel: the current entry sits in the middle slot, its neighbours in the previous
// and next slots; a step slides the entries into their new slots. The scene binds the arrow buttons to
// ChangerDisPlay(+1 / -1).
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Transform.h"

struct DisplayObjData {
  engine::Handle<engine::Transform> DisplayTarget;  // the displayed object
  engine::UnityEvent DisplayEvnet;                   // raised when a step makes this entry current
};

class ShipShowMgr : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "ShipShowMgr"; }

  static constexpr float kStepTime = 0.5f;

  std::array<engine::Handle<engine::Transform>, 3> DisplayArea;  // 0 previous, 1 current, 2 next
  std::vector<DisplayObjData> DisplayObj;
  engine::UnityEvent OpenChangerIndex;  // at the start of every step
  engine::UnityEvent InitEvnet;         // when enabled and when disabled
  bool isLoop = false;
  int defaultIndex = 0;
  int index = 0;

  // Steps by `direction`; 0 lays the slots out at once. Without wrapping a step past either end is
  // refused (nothing moves, no event), and an empty list makes every call a no-op.
  void ChangerDisPlay(int direction);
  // Makes `target` a child of `targetParent` (world position kept), then brings it to the slot's origin at
  // scale one, over `time` seconds or at once when `time` is 0.
  static void ChangerParent(engine::Transform* target, engine::Transform* targetParent, float time);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int Count() const { return static_cast<int>(DisplayObj.size()); }
  void Place(int entry, int slot, float time);
  void Layout();
};
