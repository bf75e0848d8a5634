// Blinking and pulsing in 0.02 s steps, limited or endless.
#include "toolkit/effects/FlashingModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

// Runs the blinking module at a frame length equal to its own wait, so that one frame stands for
// one step and results can be counted in steps. Make builds the object and its settings inside a
// staging scope, and the tests then sample alpha or scale frame by frame. One test covers a fade
// with a total time, the other an endless scale pulse.
constexpr float kStep = 0.02f;

class FlashingModuleTest : public ::testing::Test {
 protected:
  FlashingModule* Make(const std::function<void(GameObject*, FlashingModule*)>& setup) {
    // The scope lasts until Make returns, so setup can still add the Image and set fields before
    // the first step runs.
    StagingScope staging;
    auto* go = GameObject::CreateUI("Blink");
    auto* fm = go->AddComponent<FlashingModule>();
    setup(go, fm);
    return fm;
  }
  // One frame per step, so that every wait of 0.02 s ends in the next frame.
  void Steps(int n) { player.StepFrames(n, kStep); }
  Player player;
};

TEST_F(FlashingModuleTest, LimitedFadeStopsAfterItsTotalAndALaterStartRunsOneStep) {
  FlashingModule* fm = Make([](GameObject* go, FlashingModule* f) {
    go->AddComponent<Image>()->setColor(Color::red());
    go->AddComponent<CanvasGroup>();
    f->FlashingAllTime = 1;
  });
  auto* img = fm->GetComponent<Image>();
  auto* cg = fm->GetComponent<CanvasGroup>();
  EXPECT_EQ(img->color(), (Color{1, 1, 1, 0})) << "the first step makes it white with alpha 0";

  std::vector<float> alphas;
  for (int i = 0; i < 80; ++i) {
    Steps(1);
    alphas.push_back(cg->alpha());
  }
  EXPECT_NEAR(fm->_FlashingAllTime, 1.0f, 0.021f);
  // Adding 0.02 fifty times in floats can end just short of 1, which lets a 51st step through.
  const int steps = static_cast<int>(std::lround(fm->_FlashingAllTime / kStep));
  EXPECT_TRUE(steps == 50 || steps == 51) << steps;
  EXPECT_EQ(alphas[70], alphas[79]) << "stopped";
  // Rising by 0.02 a step from 0.
  EXPECT_NEAR(alphas[10], 0.2f, 1e-4f);
  // Index 40 stands for 40 rises of 0.02, still within the first climb.
  EXPECT_NEAR(alphas[40], 0.8f, 1e-4f);
  EXPECT_EQ(img->color().withAlpha(1), Color::white());

  const float before = fm->_FlashingAllTime;
  fm->gameObject()->SetActive(false);
  fm->gameObject()->SetActive(true);
  Steps(10);
  EXPECT_NEAR(fm->_FlashingAllTime - before, kStep, 1e-5f) << "one step, the count is never reset";
}

TEST_F(FlashingModuleTest, EndlessScalePulseStaysInItsRangeAndTurnsAtTheEnds) {
  FlashingModule* fm = Make([](GameObject*, FlashingModule* f) { f->flashingModuleType = FlashingModule::FlashingModuleType::Scale; });
  Transform* t = fm->transform();
  // Both start outside the pulse range, so the first sample replaces them.
  float lo = 10, hi = -10;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    lo = std::min(lo, t->localScale().x);
    hi = std::max(hi, t->localScale().x);
  }
  EXPECT_FLOAT_EQ(lo, 0.8f);
  EXPECT_FLOAT_EQ(hi, 1.2f);
  EXPECT_EQ(t->localScale().x, t->localScale().z);

  fm->setEnabled(false);
  const Vector3 held = t->localScale();
  Steps(20);
  EXPECT_EQ(t->localScale(), held) << "disabling stops its routines";
}

}  // namespace
