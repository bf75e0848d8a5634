#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace tweentest {

inline constexpr float kDt = 1.0f / 60.0f;

class TweenFixture : public ::testing::Test {
 protected:
  void Frame(int n = 1) { player.StepFrames(n, kDt); }
  // Steps until pred() holds; returns the number of frames stepped (-1 when it never held within max).
  template <class P>
  int FramesUntil(P pred, int max = 10000) {
    for (int i = 1; i <= max; ++i) {
      Frame();
      if (pred()) return i;
    }
    return -1;
  }
  // A callback that appends `name` to the journal.
  std::function<void()> Note(std::string name) {
    return [this, name] { journal.push_back(name); };
  }
  // A callback that records the frame it ran in.
  std::function<void()> Mark(std::vector<long long>& into) {
    return [&into] { into.push_back(engine::Time::frameCount()); };
  }

  engine::Player player;
  std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;
using Frames = std::vector<long long>;

inline bool Near(const engine::Vector3& a, const engine::Vector3& b, float eps = 1e-4f) {
  return glm::length(a - b) <= eps;
}
inline bool SameRotation(const engine::Quaternion& a, const engine::Quaternion& b, float eps = 1e-4f) {
  return std::fabs(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) <= eps;
}

}  // namespace tweentest
