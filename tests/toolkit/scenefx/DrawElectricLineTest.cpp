// The electric line's point counts, its exact ends, the smooth closed loop, the point-by-point reveal and
// lines with too few nodes.
#include "toolkit/scenefx/DrawElectricLine.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Turn returns the cosine of the angle between two directions, so 1 means straight on and 0 a
// right-angled corner. The tests check the curve on two levels: CurvePoints is called directly on
// plain lists of positions, while MakeLine builds a bolt with nodes whose drawn result is read
// back from the LineRenderer held in the fixture. Drawing happens through a direct DrawLine call,
// frame by frame after DrawMoveLine, or from the component's own update as the player steps.
float Turn(Vector3 a, Vector3 b) { return glm::dot(glm::normalize(a), glm::normalize(b)); }

class DrawElectricLineTest : public ::testing::Test {
 protected:
  // Existing slots in tranNodes are filled first and the list grows only past its end, so a short
  // list of positions leaves the remaining slots empty. Each call also points line at the newest
  // bolt's renderer.
  DrawElectricLine* MakeLine(std::vector<Vector3> at) {
    auto* go = GameObject::Create("Bolt");
    line = go->AddComponent<LineRenderer>();
    auto* d = go->AddComponent<DrawElectricLine>();
    for (std::size_t i = 0; i < at.size(); ++i) {
      auto* n = GameObject::Create("Node" + std::to_string(i), go->transform());
      n->transform()->setPosition(at[i]);
      if (i < d->tranNodes.size()) d->tranNodes[i].reset(n->transform());
      else d->tranNodes.emplace_back(n->transform());
    }
    return d;
  }
  Player player;
  LineRenderer* line = nullptr;
};

TEST_F(DrawElectricLineTest, TwentyPointsPerNodeThroughEveryNodeEndingExactlyOnTheEnds) {
  for (int n : {2, 3, 5, 7}) {
    std::vector<Vector3> at;
    for (int i = 0; i < n; ++i) at.push_back({i * 1.0f, (i % 2) * 0.7f, 0.3f * i});
    auto pts = DrawElectricLine::CurvePoints(at);
    // Two nodes give 41 points, three give 61 and seven give 141.
    ASSERT_EQ(pts.size(), std::size_t(n * 20 + 1)) << n << " nodes";
    EXPECT_EQ(pts.front(), at.front());
    EXPECT_NEAR(glm::length(pts.back() - at.back()), 0, 1e-5f);
  }
  auto* d = MakeLine({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  d->DrawLine();
  ASSERT_EQ(line->positionCount(), 61);
  EXPECT_EQ(line->GetPosition(0), Vector3(0, 0, 0));
  EXPECT_EQ(line->GetPosition(60), Vector3(2, 0, 0));
  // With 3 nodes there are two sections over the 60 steps: the middle node sits at step 30.
  EXPECT_NEAR(glm::length(line->GetPosition(30) - Vector3(1, 1, 0)), 0, 1e-5f);
}

TEST_F(DrawElectricLineTest, ALoopWhoseEndsMeetClosesSmoothly) {
  const std::vector<Vector3> square{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
  auto loop = DrawElectricLine::CurvePoints(square);
  // The repeated corner counts as a node: 5 * 20 + 1 = 101, so the last segment runs from point 99
  // to point 100.
  ASSERT_EQ(loop.size(), 101u);
  const Vector3 leaving = loop[1] - loop[0], arriving = loop[100] - loop[99];
  EXPECT_GT(Turn(leaving, arriving), 0.98f) << "no corner where the ends meet";
  // Open, the same nodes meet at a corner.
  auto open = square;
  // A gap of 0.01 is already enough for the line to count as open.
  open.back() = {0, 0.01f, 0};
  auto o = DrawElectricLine::CurvePoints(open);
  EXPECT_LT(Turn(o[1] - o[0], o[100] - o[99]), 0.5f);
}

TEST_F(DrawElectricLineTest, TheMovingLineRevealsOnePointAFrameInAboutASecond) {
  auto* d = MakeLine({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  player.StepFrames(1);
  d->DrawMoveLine();
  EXPECT_EQ(line->positionCount(), 1);
  player.StepFrames(1);
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), d->tempVecs[1]);
  player.StepFrames(30);
  // Point 0 shows at once and each frame adds one: 1 + 1 + 30 = 32.
  EXPECT_EQ(line->positionCount(), 32);
  d->DrawMoveLine();  // started over: one reveal at a time
  EXPECT_EQ(line->positionCount(), 1);
  // The restart needs 60 more frames to reach 61 points; the spare time shows that the count then
  // stops.
  player.StepSeconds(1.2f);
  EXPECT_EQ(line->positionCount(), 61);
  EXPECT_EQ(line->GetPositions(), d->tempVecs);
}

TEST_F(DrawElectricLineTest, StaticLinesDrawOnceAndMovingOnesFollowTheirNodes) {
  auto* d = MakeLine({{0, 0, 0}, {1, 0, 0}});
  d->isNeedMove = true;
  player.StepFrames(1);
  EXPECT_EQ(line->positionCount(), 41);
  d->tranNodes[1]->setPosition({3, 0, 0});
  player.StepFrames(1);
  EXPECT_EQ(line->GetPosition(40), Vector3(3, 0, 0));
}

TEST_F(DrawElectricLineTest, FewerThanTwoNodesDrawNothingWithOneWarning) {
  auto* d = MakeLine({{1, 2, 3}});  // one node set, four empty slots
  d->isNeedMove = true;
  const auto before = line->GetPositions();
  player.StepFrames(3);
  d->DrawMoveLine();
  player.StepFrames(3);
  EXPECT_EQ(line->GetPositions(), before);
  EXPECT_EQ(Debug::CountOf("a line needs at least two", LogLevel::Warning), 1u);
  EXPECT_TRUE(DrawElectricLine::CurvePoints({{1, 1, 1}}).empty());
  // An empty slot between two set nodes is passed over.
  auto* gap = MakeLine({{0, 0, 0}});
  gap->tranNodes[3].reset(GameObject::Create("Far")->transform());
  gap->DrawLine();
  // Slots 0 and 3 are set, so two nodes count: 2 * 20 + 1 = 41.
  EXPECT_EQ(line->positionCount(), 41);
}

}  // namespace
