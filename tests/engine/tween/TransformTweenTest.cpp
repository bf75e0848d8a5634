/*
 * Checks the ready-made tweens for transforms and rect transforms: moves, rotations, scales,
 * punches, shakes and paths. A test creates objects, starts one or more tweens on them and steps
 * the fixture's player, where 60 frames make one second. Tweens started together share those
 * frames, so a single run can be sampled half-way and again at the end. Half-way checks need
 * linear ease or a path of known length, while end checks hold for whatever ease is set. Rotations
 * are compared as orientations, because a quaternion and its negative mean the same one.
 */
#include <functional>

#include <glm/gtx/string_cast.hpp>

#include "TweenFixture.h"

using namespace engine;
using namespace tweentest;
namespace tw = engine::tw;

namespace {

using TweenTransformTest = TweenFixture;

TEST_F(TweenTransformTest, MovesReachTheirWorldAndLocalTargets) {
  struct Case {
    const char* name;
    // std::function gives the different shortcuts one type, so the whole table can share the loop
    // below.
    std::function<tw::Tweener(Transform*)> make;
    Vector3 world;  // expected world position; the child starts at local (1,1,1) under a parent at (10,0,0)
  };
  // World moves ignore the parent and single-axis moves keep the other axes, so DOMoveX to 0 turns
  // (11,1,1) into (0,1,1). Local moves add the parent's offset: DOLocalMoveX to 3 gives a world x
  // of 13.
  const Case cases[] = {
      {"DOMove", [](Transform* t) { return tw::DOMove(t, {0, 0, 0}, 0.25f); }, {0, 0, 0}},
      {"DOMoveX", [](Transform* t) { return tw::DOMoveX(t, 0, 0.25f); }, {0, 1, 1}},
      {"DOMoveY", [](Transform* t) { return tw::DOMoveY(t, 5, 0.25f); }, {11, 5, 1}},
      {"DOMoveZ", [](Transform* t) { return tw::DOMoveZ(t, -2, 0.25f); }, {11, 1, -2}},
      {"DOLocalMove", [](Transform* t) { return tw::DOLocalMove(t, {2, 2, 2}, 0.25f); }, {12, 2, 2}},
      {"DOLocalMoveX", [](Transform* t) { return tw::DOLocalMoveX(t, 3, 0.25f); }, {13, 1, 1}},
      {"DOLocalMoveY", [](Transform* t) { return tw::DOLocalMoveY(t, 3, 0.25f); }, {11, 3, 1}},
      {"DOLocalMoveZ", [](Transform* t) { return tw::DOLocalMoveZ(t, 3, 0.25f); }, {11, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh objects for each case, so no case starts where the previous one left the child.
    auto* parent = GameObject::Create("parent");
    parent->transform()->setPosition({10, 0, 0});
    auto* child = GameObject::Create("child", parent->transform());
    child->transform()->setLocalPosition({1, 1, 1});
    auto t = c.make(child->transform());
    EXPECT_TRUE(t.IsActive());
    Frame(15);
    EXPECT_TRUE(Near(child->transform()->position(), c.world)) << glm::to_string(child->transform()->position());
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTransformTest, SnappingRoundsEveryWrite) {
  auto* go = GameObject::Create("snap");
  // The last argument turns snapping on. After 20 of 60 frames the unrounded x would be 3.33,
  // which is written as 3.
  tw::DOMove(go->transform(), {10, -10, 0}, 1.0f, true).SetEase(tw::Ease::Linear);
  Frame(20);
  Vector3 p = go->transform()->position();
  EXPECT_EQ(p, glm::round(p));
  EXPECT_EQ(p.x, 3.0f);
}

TEST_F(TweenTransformTest, RotateModes) {
  const auto L = tw::Ease::Linear;
  // Returns a transform with a known starting rotation; the tweens below then all run side by side
  // over the same second.
  auto make = [](Vector3 euler) {
    auto* go = GameObject::Create("r");
    go->transform()->setLocalEulerAngles(euler);
    return go->transform();
  };
  // Fast: 350 -> 10 goes through 0, the short way.
  auto* fast = make({0, 350, 0});
  tw::DOLocalRotate(fast, {0, 10, 0}, 1.0f).SetEase(L);  // Fast is the default
  // FastBeyond360: exactly from 0 to 270, through 135 (Fast would turn -90 through -45).
  auto* beyond = make({0, 0, 0});
  tw::DOLocalRotate(beyond, {0, 270, 0}, 1.0f, tw::RotateMode::FastBeyond360).SetEase(L);
  auto* shortWay = make({0, 0, 0});
  tw::DOLocalRotate(shortWay, {0, 270, 0}, 1.0f).SetEase(L);
  // Added rotations about the object's own axes and about the world axes.
  const Quaternion r0 = QuaternionEuler({0, 0, 90});
  const Quaternion add = QuaternionEuler({90, 0, 0});
  auto* local = make({0, 0, 90});
  tw::DORotate(local, {90, 0, 0}, 1.0f, tw::RotateMode::LocalAxisAdd);
  auto* world = make({0, 0, 90});
  tw::DORotate(world, {90, 0, 0}, 1.0f, tw::RotateMode::WorldAxisAdd);
  // World rotation under a turned parent.
  auto* parent = make({0, 90, 0});
  auto* child = GameObject::Create("c", parent)->transform();
  // The parent is turned 90 degrees about y, so a world rotation of zero needs a local one of -90.
  tw::DORotate(child, {0, 0, 0}, 1.0f);
  auto* quat = make({0, 0, 0});
  tw::DORotateQuaternion(quat, AngleAxis(120, {1, 0, 0}), 1.0f).SetEase(L);

  Frame(30);
  // Quaternion takes w first, so (1, 0, 0, 0) is no rotation, half-way between 350 and 10 degrees.
  // Going the long way round would pass through 180 instead.
  EXPECT_TRUE(SameRotation(fast->localRotation(), Quaternion(1, 0, 0, 0)));
  EXPECT_TRUE(SameRotation(beyond->localRotation(), QuaternionEuler({0, 135, 0})));
  EXPECT_TRUE(SameRotation(shortWay->localRotation(), QuaternionEuler({0, -45, 0})));
  EXPECT_NEAR(QuaternionAngle(quat->localRotation(), Quaternion(1, 0, 0, 0)), 60.0f, 0.05f);
  Frame(30);
  EXPECT_TRUE(SameRotation(fast->localRotation(), QuaternionEuler({0, 10, 0})));
  EXPECT_TRUE(SameRotation(beyond->localRotation(), QuaternionEuler({0, 270, 0})));
  EXPECT_TRUE(SameRotation(local->rotation(), r0 * add));
  EXPECT_TRUE(SameRotation(world->rotation(), add * r0));
  // Guards the two checks above: if both products were equal, swapped modes would pass unnoticed.
  EXPECT_FALSE(SameRotation(r0 * add, add * r0));
  EXPECT_TRUE(SameRotation(child->rotation(), Quaternion(1, 0, 0, 0)));
  EXPECT_TRUE(SameRotation(child->localRotation(), QuaternionEuler({0, -90, 0})));
  EXPECT_TRUE(SameRotation(quat->localRotation(), AngleAxis(120, {1, 0, 0})));
}

TEST_F(TweenTransformTest, ScaleAndFromShortcuts) {
  auto* a = GameObject::Create("a")->transform();
  auto* b = GameObject::Create("b")->transform();
  tw::DOScale(a, 2.0f, 0.25f);
  tw::DOScale(b, Vector3(1, 2, 3), 0.25f);
  auto* pop = GameObject::Create("pop")->transform();
  // From() turns the tween round: the scale jumps to 0 and then grows to the 1 it had before.
  tw::DOScale(pop, 0.0f, 0.35f).From();
  EXPECT_EQ(pop->localScale(), Vector3(0));  // set at once
  auto* turn = GameObject::Create("turn")->transform();
  // Here the start is given outright, so the object is turned to 90 degrees at once and comes back
  // to the target of zero.
  tw::DOLocalRotate(turn, {0, 0, 0}, 0.25f).From(Vector3(0, 90, 0));
  EXPECT_TRUE(SameRotation(turn->localRotation(), QuaternionEuler({0, 90, 0})));
  // 21 frames are 0.35 s, the longest of the four; the 0.25 s tweens have been finished for 6
  // frames by then.
  Frame(21);
  EXPECT_EQ(a->localScale(), Vector3(2));
  EXPECT_EQ(b->localScale(), Vector3(1, 2, 3));
  EXPECT_TRUE(Near(pop->localScale(), Vector3(1)));
  EXPECT_TRUE(SameRotation(turn->localRotation(), Quaternion(1, 0, 0, 0)));
}

TEST_F(TweenTransformTest, PunchSwingsAroundTheStartAndReturnsToIt) {
  struct Case {
    float elasticity;
    bool swingsBack;
  };
  for (auto c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.elasticity);
    auto* t = GameObject::Create("p")->transform();
    t->setLocalPosition({1, 2, 3});
    tw::DOPunchPosition(t, {1, 0, 0}, 1.0f, 10, c.elasticity).SetEase(tw::Ease::Linear);
    float maxX = -1e9f, minX = 1e9f;
    int turns = 0;
    // Starts at the object's own x. A prevDir of 0 makes the first product 0, so the first
    // movement does not count as a turn.
    float prev = 1, prevDir = 0;
    for (int i = 0; i < 60; ++i) {
      Frame();
      Vector3 p = t->localPosition();
      EXPECT_EQ(p.y, 2.0f);
      EXPECT_EQ(p.z, 3.0f);
      maxX = std::max(maxX, p.x);
      minX = std::min(minX, p.x);
      float dir = p.x - prev;
      // A negative product means the movement changed sign between steps. Frames without movement
      // leave prevDir alone, so a pause at a peak cannot hide a turn.
      if (dir * prevDir < 0) ++turns;
      if (dir != 0) prevDir = dir;
      prev = p.x;
    }
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));
    // The start is 1 and the punch is 1 long, so the peak may come close to 2 but not pass it.
    EXPECT_GT(maxX, 1.8f);
    EXPECT_LE(maxX, 2.0f);
    // With elasticity 1 the swing also passes to the other side of the start, below 0.5; with 0 it
    // stays on the punched side, give or take rounding.
    if (c.swingsBack) {
      EXPECT_LT(minX, 0.5f);
      EXPECT_GE(turns, 8);
    } else {
      EXPECT_GE(minX, 1.0f - 1e-5f);
    }
  }
  auto* s = GameObject::Create("s")->transform();
  auto* r = GameObject::Create("r")->transform();
  r->setLocalEulerAngles({0, 30, 0});
  const Quaternion r0 = r->localRotation();
  tw::DOPunchScale(s, Vector3(0.5f), 0.5f);
  tw::DOPunchRotation(r, {0, 0, 45}, 0.5f);
  // Looks while the punch is under way, since the checks after 30 frames would also pass if
  // nothing had moved at all.
  Frame(5);
  EXPECT_NE(s->localScale(), Vector3(1));
  Frame(25);
  EXPECT_EQ(s->localScale(), Vector3(1));
  EXPECT_TRUE(SameRotation(r->localRotation(), r0));
}

TEST_F(TweenTransformTest, ShakeStaysWithinStrengthFadesAndEndsAtTheStart) {
  auto run = [&](std::vector<Vector3>& trace) {
    // Seeding just before the shake is created makes both runs draw the same random numbers. The
    // first shake has ended after its 180 frames, so it cannot draw from the second run's numbers.
    Random::InitState(42);
    auto* t = GameObject::Create("quake")->transform();
    t->setLocalPosition({1, 2, 3});
    tw::DOShakePosition(t, 3.0f, Vector3(0.02f, 0, 0.02f), 10, 90, false, true);
    for (int i = 0; i < 180; ++i) {
      Frame();
      trace.push_back(t->localPosition());
    }
  };
  std::vector<Vector3> a, b;
  run(a);
  run(b);
  EXPECT_EQ(a, b);  // the same seed shakes the same way
  float early = 0, late = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    Vector3 off = a[i] - Vector3(1, 2, 3);
    // The strength is a limit per axis, and its y is 0, so y must not move at all.
    EXPECT_EQ(off.y, 0.0f);
    EXPECT_LE(std::fabs(off.x), 0.02f + 1e-6f);
    EXPECT_LE(std::fabs(off.z), 0.02f + 1e-6f);
    // Compares the largest offset in the first fifth of the shake (36 of 180 frames) with that in
    // the last fifth. Single frames would not do, as the offset can be small at any moment.
    if (i < 36) early = std::max(early, glm::length(off));
    if (i >= 144) late = std::max(late, glm::length(off));
  }
  EXPECT_GT(early, 0.01f);
  EXPECT_LT(late, early * 0.6f);
  EXPECT_EQ(a.back(), Vector3(1, 2, 3));

  auto* r = GameObject::Create("r")->transform();
  auto* s = GameObject::Create("s")->transform();
  tw::DOShakeRotation(r, 0.5f);
  tw::DOShakeScale(s, 0.5f, Vector3(0.3f));
  Frame(10);
  EXPECT_FALSE(SameRotation(r->localRotation(), Quaternion(1, 0, 0, 0)));
  Frame(20);
  EXPECT_TRUE(SameRotation(r->localRotation(), Quaternion(1, 0, 0, 0)));
  EXPECT_EQ(s->localScale(), Vector3(1));
}

TEST_F(TweenTransformTest, PathsWalkAtConstantSpeedThroughTheirWaypoints) {
  const auto L = tw::Ease::Linear;
  auto* lin = GameObject::Create("lin")->transform();
  // The object's own position is the first point and is not listed. The legs are 1 and 3 long, so
  // a quarter of the time ends exactly at the corner; equal time per leg would put it at (0.5, 0,
  // 0).
  tw::DOPath(lin, {{1, 0, 0}, {1, 3, 0}}, 1.0f).SetEase(L);
  auto* curve = GameObject::Create("curve")->transform();
  tw::DOPath(curve, {{1, 1, 0}, {2, 0, 0}}, 1.0f, tw::PathType::CatmullRom).SetEase(L);
  auto* look = GameObject::Create("look")->transform();
  // Two legs of 4 units. At frame 15 the object is 2 units along the x leg; at frame 55 it is 7.3
  // units along, well into the z leg, so it must face the other way.
  tw::DOPath(look, {{4, 0, 0}, {4, 0, 4}}, 1.0f).SetEase(L).SetLookAt(0.01f);
  auto* parent = GameObject::Create("parent")->transform();
  parent->setPosition({10, 0, 0});
  auto* local = GameObject::Create("local", parent)->transform();
  // The way points are in the parent's space: half-way is (0, 1, 0) locally and (10, 1, 0) in the
  // world.
  tw::DOLocalPath(local, {{0, 2, 0}}, 1.0f).SetEase(L);
  auto* fast = GameObject::Create("fast")->transform();
  // With SetSpeedBased the 2.0 is units per second rather than seconds.
  auto speed = tw::DOPath(fast, {{1, 0, 0}, {1, 3, 0}}, 2.0f).SetSpeedBased().SetEase(L);

  Frame(15);
  EXPECT_TRUE(Near(lin->position(), {1, 0, 0})) << glm::to_string(lin->position());  // a quarter of 4
  EXPECT_TRUE(Near(look->forward(), {1, 0, 0}, 1e-3f));
  Frame(15);  // half time: half of the length 4
  EXPECT_TRUE(Near(lin->position(), {1, 1, 0})) << glm::to_string(lin->position());
  EXPECT_TRUE(Near(curve->position(), {1, 1, 0}, 1e-3f)) << glm::to_string(curve->position());
  EXPECT_TRUE(Near(local->position(), {10, 1, 0}));
  EXPECT_FLOAT_EQ(speed.Duration(), 2.0f);  // length 4 at 2 units a second
  Frame(25);
  EXPECT_TRUE(Near(look->forward(), {0, 0, 1}, 1e-3f));
  Frame(5);
  EXPECT_TRUE(Near(lin->position(), {1, 3, 0}));
  EXPECT_TRUE(Near(curve->position(), {2, 0, 0}));
  EXPECT_TRUE(Near(local->localPosition(), {0, 2, 0}));
  EXPECT_GT(curve->position().y, -1e-4f);
  // The other paths ended at frame 60, while this one is half-way through its 120 frames.
  EXPECT_TRUE(speed.IsActive());
  Frame(60);
  EXPECT_FALSE(speed.IsActive());
  EXPECT_TRUE(Near(fast->position(), {1, 3, 0}));

  auto none = tw::DOPath(lin, {}, 1.0f);
  EXPECT_FALSE(none.IsActive());
  EXPECT_TRUE(Debug::Contains("no waypoints"));
}

TEST_F(TweenTransformTest, RectTransformAnchoredPositionAndSizeDelta) {
  auto* canvas = GameObject::CreateUI("canvas");
  auto* panel = GameObject::CreateUI("panel", canvas->transform())->rectTransform();
  panel->setAnchoredPosition({0, -310.5f});
  auto* bar = GameObject::CreateUI("bar", canvas->transform())->rectTransform();
  auto* both = GameObject::CreateUI("both", canvas->transform())->rectTransform();
  tw::DOAnchorPosY(panel, 310.5f, 0.35f).SetEase(tw::Ease::Linear);
  // Two tweens share this rect transform. They write different properties, and the x tween must
  // leave y at 0.
  tw::DOAnchorPosX(bar, -825, 0.35f);
  tw::DOSizeDelta(bar, {300, 20}, 0.35f);
  tw::DOAnchorPos(both, {520, 160}, 0.35f);
  Frame(21);
  EXPECT_FLOAT_EQ(panel->anchoredPosition().y, 310.5f);
  EXPECT_FLOAT_EQ(panel->anchoredPosition().x, 0.0f);
  EXPECT_EQ(bar->anchoredPosition(), Vector2(-825, 0));
  EXPECT_EQ(bar->sizeDelta(), Vector2(300, 20));
  EXPECT_EQ(both->anchoredPosition(), Vector2(520, 160));
}

TEST_F(TweenTransformTest, NullTargetsGiveAnErrorAndAnInertHandle) {
  // The setters chained on the inert handle must be harmless, and so must Kill(true) below, which
  // would run OnComplete on a live tween.
  auto t = tw::DOMove(nullptr, {1, 1, 1}, 1.0f).SetEase(tw::Ease::OutBounce).OnComplete(Note("never"));
  t.Kill(true);
  tw::DOShakePosition(nullptr, 1.0f);
  tw::DOAnchorPos(nullptr, {1, 1}, 1.0f);
  EXPECT_FALSE(t.IsActive());
  // One error for each of the three creating calls; the chained calls and the kill add none.
  EXPECT_EQ(Debug::CountOf("transform is null", LogLevel::Error), 3u);
  Frame(5);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
