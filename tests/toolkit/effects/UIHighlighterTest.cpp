// The outline flash loop, its restart and switching it off.
#include "toolkit/effects/UIHighlighter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class UIHighlighterTest : public ::testing::Test {
 protected:
  float Alpha() const { return img->GetComponent<Outline>()->effectColor().a; }
  // Samples the outline alpha every frame for `seconds`.
  std::vector<float> Sample(float seconds) {
    std::vector<float> out;
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) {
      player.Step(kDt);
      out.push_back(Alpha());
    }
    return out;
  }
  static float Max(const std::vector<float>& v, int from, int to) {
    return *std::max_element(v.begin() + from, v.begin() + to);
  }
  static float Min(const std::vector<float>& v, int from, int to) {
    return *std::min_element(v.begin() + from, v.begin() + to);
  }
  Player player;
  Image* img = GameObject::CreateUI("Target")->AddComponent<Image>();
};

TEST_F(UIHighlighterTest, FlashLoopRisesHoldsFallsAndRestartsFromRising) {
  auto* hl = img->gameObject()->AddComponent<UIHighlighter>();
  hl->FlashingOn();
  auto* outline = img->GetComponent<Outline>();
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->effectColor(), (Color{0, 255, 25, 0}));

  auto a = Sample(2.4f);  // two full periods
  EXPECT_GE(Max(a, 30, 40), 0.99f) << "up after 0.6 s";
  EXPECT_LE(Min(a, 66, 76), 0.01f) << "down after 1.2 s";
  EXPECT_GE(Max(a, 102, 112), 0.99f) << "and up again";
  EXPECT_GT(a[10], 0.0f);
  EXPECT_LT(a[50], 0.9f);

  // Restarted while falling: rising again at once, and only one loop runs (no fade of the old one fights it).
  Sample(0.9f);  // 0.3 s into a fall
  const float mid = Alpha();
  hl->FlashingOn();
  auto b = Sample(1.2f);
  EXPECT_GT(b[5], mid);
  for (int i = 1; i < 35; ++i) EXPECT_GE(b[i], b[i - 1]) << i;
  EXPECT_GE(b[34], 0.99f);
  EXPECT_LE(Min(b, 66, 72), 0.01f);
  EXPECT_EQ(img->gameObject()->GetComponents<Outline>().size(), 1u);
}

TEST_F(UIHighlighterTest, OffFadesOutOverOneSecondAndStopsTheLoop) {
  auto* hl = img->gameObject()->AddComponent<UIHighlighter>();
  hl->FlashingOn();
  Sample(0.5f);
  EXPECT_EQ(GameUtility::OffUIHightligher(img, true), img);
  EXPECT_EQ(img->gameObject()->GetComponents<UIHighlighter>().size(), 1u) << "the one it has";
  auto a = Sample(1.0f);
  EXPECT_GT(a[30], 0.0f);
  EXPECT_NEAR(a.back(), 0.0f, 1e-4f);
  EXPECT_NEAR(Sample(2.0f).back(), 0.0f, 1e-4f) << "no flash after switching off";

  // An image without a highlighter gets one; a fresh outline keeps the default colour (no highlight colour).
  auto* plain = GameObject::CreateUI("Plain")->AddComponent<Image>();
  GameUtility::OffUIHightligher(plain, false);
  ASSERT_NE(plain->GetComponent<UIHighlighter>(), nullptr);
  EXPECT_NE(plain->GetComponent<Outline>()->effectColor(), (Color{0, 255, 25, 0}));
  EXPECT_EQ(GameUtility::OffUIHightligher(nullptr, false), nullptr);
}

}  // namespace
