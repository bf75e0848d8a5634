#pragma once
#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace animtest {

// Steps of a quarter second keep every expected time exact in binary floating point.
constexpr float kDt = 0.25f;

class AnimTest : public ::testing::Test {
 protected:
  void Frames(int n, float dt = kDt) { player.StepFrames(n, dt); }
  engine::Player player;
};

}  // namespace animtest
