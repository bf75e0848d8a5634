/*
 * Keeps a clip's events sorted by time and hashes names to ints.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

void AnimationClip::AddEvent(AnimationEvent e) {
  // upper_bound puts a new event after those of equal time, so ties keep the order they were
  // added.
  auto at = std::upper_bound(events.begin(), events.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events.insert(at, std::move(e));
}

int AnimatorStringToHash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

}  // namespace engine
