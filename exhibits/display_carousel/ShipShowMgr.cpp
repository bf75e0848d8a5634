/*
 * Re-parents display objects to three slot transforms so that they form a carousel. ChangerDisPlay
 * picks the new index and hands the affected entries to Place, which checks them and lets
 * ChangerParent slide or snap them. Enabling resets to defaultIndex and lays out at once;
 * disabling lays out the current index again, and both raise InitEvnet first.
 */
#include "exhibits/display_carousel/ShipShowMgr.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"

void ShipShowMgr::ChangerParent(engine::Transform* target, engine::Transform* targetParent, float time) {
  if (!target || !targetParent) return;
  // A slide still running towards an older slot would fight the new one.
  engine::tw::Kill(target);
  target->SetParent(targetParent, true);
  if (time != 0) {
    engine::tw::DOLocalMove(target, {0, 0, 0}, time);
    engine::tw::DOScale(target, 1.0f, time);
  } else {
    target->setLocalPosition({0, 0, 0});
    target->setLocalScale({1, 1, 1});
  }
}

void ShipShowMgr::Place(int entry, int slot, float time) {
  if (entry < 0 || entry >= Count()) return;
  engine::Transform* t = DisplayObj[entry].DisplayTarget.get();
  engine::Transform* area = DisplayArea[slot].get();
  if (!t) {
    engine::Debug::LogError(fmt::format("ShipShowMgr: entry {} has no display object", entry));
    return;
  }
  if (!area) {
    engine::Debug::LogError(fmt::format("ShipShowMgr: display slot {} is not set", slot));
    return;
  }
  ChangerParent(t, area, time);
}

void ShipShowMgr::Layout() {
  // Entry numbers outside the list are dropped by Place: index 0 gives -1, 0 and 1, so the
  // previous slot gets nothing.
  for (int slot = 0; slot < 3; ++slot) Place(index - 1 + slot, slot, 0);
}

void ShipShowMgr::ChangerDisPlay(int direction) {
  const int n = Count();
  if (n == 0) return;
  if (direction == 0) {
    Layout();
    return;
  }
  int next = index + direction;
  if (isLoop) {
    // The added n is needed because % keeps the sign in C++: with 5 entries, -1 % 5 is -1, and
    // adding 5 gives 4, the last entry.
    next = ((next % n) + n) % n;
  } else if (next < 0 || next >= n) {
    return;  // at an end: stay on the current entry
  }
  // Raised before index changes, so listeners still see the entry being left.
  OpenChangerIndex.Invoke();
  index = next;
  int prev = index - 1, after = index + 1;
  if (isLoop) {
    prev = index == 0 ? n - 1 : prev;
    after = index == n - 1 ? 0 : after;
  }
  // With one or two entries a neighbour is the current entry itself: it stays in the middle.
  if (prev != index) Place(prev, 0, kStepTime);
  Place(index, 1, kStepTime);
  // With two looping entries both neighbours are the same one (index 0 gives 1 and 1); it goes to
  // the previous slot.
  if (after != index && after != prev) Place(after, 2, kStepTime);
  DisplayObj[index].DisplayEvnet.Invoke();
}

void ShipShowMgr::OnEnable() {
  index = defaultIndex;
  if (Count() > 0 && (index < 0 || index >= Count())) {
    engine::Debug::LogError(fmt::format("ShipShowMgr: default entry {} is outside the {} entries; using 0", index, Count()));
    index = 0;
  }
  InitEvnet.Invoke();
  ChangerDisPlay(0);
}

void ShipShowMgr::OnDisable() {
  InitEvnet.Invoke();
  ChangerDisPlay(0);
}
