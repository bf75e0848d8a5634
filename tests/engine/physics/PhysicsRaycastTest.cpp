/*
 * Checks ray and point queries against 3D and 2D colliders, along with the layer masks that filter
 * them and the pointer cast through a camera. The PhysicsRaycast fixture lines up five colliders
 * along +Z, so hit order and distance can be read off their positions; the remaining tests build
 * their own small scenes. Queries look at the colliders as they stand, so nothing here advances
 * time between moving an object and casting. Triggers count as hits unless the global switch or
 * the call's own argument says otherwise.
 */
#include "PhysicsFixture.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

using namespace engine;
using namespace physicstest;

namespace {

// An unknown name gives -1 as a layer but 0 as a mask, so it selects nothing rather than a wrong
// bit.
TEST(PhysicsLayerMask, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Animal"), -1);
  EXPECT_EQ(LayerMask::GetMask("Animal"), 0);
  LayerMask::SetLayerName(9, "Animal");
  EXPECT_EQ(LayerMask::NameToLayer("Animal"), 9);
  // Layers 9 and 4 give 512 + 16 = 528; the unknown "Nope" adds no bit.
  EXPECT_EQ(LayerMask::GetMask("Animal", "Water", "Nope"), (1 << 9) | (1 << 4));
  EXPECT_EQ(LayerMask::LayerToName(9), "Animal");
  LayerMask::SetLayerName(32, "x");
  EXPECT_TRUE(Debug::Contains("outside 0..31"));
  // Layer names are global, so the added one is removed again for the tests that follow.
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Animal"), -1);
}

// Along +Z from the origin: an Ignore-Raycast box at 2, a trigger box at 3, a box at 5, a Water sphere at
// 10 and a capsule at 15.
class PhysicsRaycast : public PhysicsTest {
 protected:
  // The base SetUp goes first because it clears the journal shared between tests.
  void SetUp() override {
    PhysicsTest::SetUp();
    ignored = Make("ignored", {0, 0, 2});
    ignored->setLayer(2);
    ignored->AddComponent<BoxCollider>();
    trigger = Make("trigger", {0, 0, 3});
    trigger->AddComponent<BoxCollider>()->isTrigger = true;
    box = Make("box", {0, 0, 5});
    box->AddComponent<BoxCollider>()->size = {2, 2, 2};
    sphere = Make("sphere", {0, 0, 10});
    sphere->setLayer(4);
    sphere->AddComponent<SphereCollider>()->radius = 1;
    capsule = Make("capsule", {0, 0, 15});
    capsule->AddComponent<CapsuleCollider>();
  }
  GameObject *ignored, *trigger, *box, *sphere, *capsule;
};

// One set of filters for the same ray. The first expected name doubles as the answer for the
// single-hit Raycast.
struct CastCase {
  const char* label;
  float maxDistance;
  int mask;
  QueryTriggerInteraction triggers;
  std::vector<std::string> expected;  // names, nearest first
};

TEST_F(PhysicsRaycast, RaycastAllIsSortedAndFilteredByMaskTriggersAndDistance) {
  // The inverse of this mask keeps every other layer, including Ignore Raycast. That is why the
  // "not water" case finds "ignored" although the default layers leave it out.
  const int water = LayerMask::GetMask("Water");
  const std::vector<CastCase> cases = {
      {"defaults", Physics::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal,
       {"trigger", "box", "sphere", "capsule"}},
      {"every layer", Physics::Infinity, Physics::AllLayers, QueryTriggerInteraction::UseGlobal,
       {"ignored", "trigger", "box", "sphere", "capsule"}},
      {"no triggers", Physics::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore,
       {"box", "sphere", "capsule"}},
      {"water only", Physics::Infinity, water, QueryTriggerInteraction::UseGlobal, {"sphere"}},
      {"not water", Physics::Infinity, ~water, QueryTriggerInteraction::Ignore, {"ignored", "box", "capsule"}},
      {"short", 8.9f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, {"trigger", "box"}},
      {"just reaching the sphere", 9.0f, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore,
       {"box", "sphere"}},
  };
  // The near faces lie at 4 for the box and 9 for the sphere. A limit of 8.9 therefore ends before
  // the sphere, while 9.0 touches it: the maximum distance is inclusive.
  Ray ray({0, 0, 0}, {0, 0, 1});
  for (auto& c : cases) {
    std::vector<std::string> got;
    for (auto& h : Physics::RaycastAll(ray, c.maxDistance, c.mask, c.triggers)) got.push_back(h.gameObject()->name());
    EXPECT_EQ(got, c.expected) << c.label;
    RaycastHit nearest;
    // The single cast has to agree with the first entry of RaycastAll under the same filters, so
    // the two queries cannot drift apart.
    bool any = Physics::Raycast(ray, nearest, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(any, !c.expected.empty()) << c.label;
    if (any) EXPECT_EQ(nearest.gameObject()->name(), c.expected.front()) << c.label;
  }
  // With the global switch off, calls that use the default skip the trigger at 3 and find the box.
  // An explicit Collide in the call still overrides the switch.
  Physics::setQueriesHitTriggers(false);
  RaycastHit h;
  ASSERT_TRUE(Physics::Raycast(ray, h));
  EXPECT_EQ(h.gameObject(), box);
  ASSERT_TRUE(Physics::Raycast(ray, h, 100, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(h.gameObject(), trigger);
}

TEST_F(PhysicsRaycast, HitsCarryPointNormalDistanceAndCollider) {
  Physics::setQueriesHitTriggers(false);
  Ray ray({0, 0, 0}, {0, 0, 1});
  auto hits = Physics::RaycastAll(ray);
  // The trigger is switched off and "ignored" lies outside the default layers, which leaves box,
  // sphere and capsule.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[0].distance, 4, 1e-4f);
  // The normal points out of the surface, back towards the ray's origin.
  EXPECT_EQ(hits[0].normal, Vector3(0, 0, -1));
  EXPECT_EQ(hits[0].collider.get(), box->GetComponent<BoxCollider>());
  EXPECT_EQ(hits[0].transform(), box->transform());
  EXPECT_NEAR(hits[1].distance, 9, 1e-4f);
  EXPECT_NEAR(hits[1].point.z, 9, 1e-4f);
  EXPECT_NEAR(hits[2].distance, 14.5f, 1e-4f);  // the capsule's side, radius 0.5

  // Down the capsule's axis: the cap at the top (height 2: centre +- 0.5, radius 0.5).
  RaycastHit h;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 15), Vector3(0, -1, 0), h));
  // The cap's top is at y 1, so a ray starting at y 10 travels 9.
  EXPECT_NEAR(h.distance, 9, 1e-4f);
  EXPECT_NEAR(h.normal.y, 1, 1e-4f);
}

TEST_F(PhysicsRaycast, DisabledInactiveAndSurroundingCollidersAreNotHit) {
  Physics::setQueriesHitTriggers(false);
  Ray ray({0, 0, 0}, {0, 0, 1});
  box->GetComponent<BoxCollider>()->setEnabled(false);
  sphere->SetActive(false);
  RaycastHit h;
  ASSERT_TRUE(Physics::Raycast(ray, h));
  // With the box's collider disabled and the sphere's object inactive, the capsule is the first
  // one left. Either way of switching off hides a collider from queries.
  EXPECT_EQ(h.gameObject(), capsule);
  box->GetComponent<BoxCollider>()->setEnabled(true);
  // From inside the box, the box does not count.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), h));
  EXPECT_EQ(h.gameObject(), capsule);
  // The capsule was the last collider ahead of the ray, so the cast below must report nothing.
  Object::DestroyImmediate(capsule);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), h));
}

TEST_F(PhysicsTest, RaycastFollowsTheObjectsRotationAndScale) {
  auto* go = Make("turned", {0, 0, 10});
  go->transform()->setEulerAngles({0, 45, 0});
  go->transform()->setLocalScale({2, 1, 2});
  go->AddComponent<BoxCollider>();  // 2 x 1 x 2 in the world, turned 45 degrees: a corner faces the ray
  RaycastHit h;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), h));
  // The half size is 1 in x and z, so the corner reaches sqrt(2) towards the ray: about 10 - 1.414
  // = 8.586. Ignoring the rotation would give 9.
  EXPECT_NEAR(h.distance, 10 - std::sqrt(2.0f), 1e-3f);
  auto* m = Make("meshed", {5, 0, 0});
  auto shape = std::make_shared<Mesh>();
  // Two opposite corners and no triangles: the hit can come just from the mesh's bounds, whose top
  // at y 2 lies 8 below the ray's start.
  shape->setVertices({{-1, -2, -1}, {1, 2, 1}});
  shape->RecalculateBounds();
  m->AddComponent<MeshFilter>()->setSharedMesh(shape);
  m->AddComponent<MeshCollider>();
  ASSERT_TRUE(Physics::Raycast(Ray({5, 10, 0}, {0, -1, 0}), h));
  EXPECT_NEAR(h.distance, 8, 1e-4f);
}

// --- 2D ---

TEST_F(PhysicsTest, Raycast2DHitsTheNearestShapeAndStartsInsideAtZero) {
  // Near edges along +X: box at 4, circle at 9, polygon at 14.
  auto* box = Make("box", {5, 0, 0});
  box->AddComponent<BoxCollider2D>()->size = {2, 2};
  auto* circle = Make("circle", {10, 0, 0});
  circle->setLayer(4);
  circle->AddComponent<CircleCollider2D>()->radius = 1;
  auto* poly = Make("poly", {15, 0, 0});
  poly->AddComponent<PolygonCollider2D>()->points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

  auto hit = Physics2D::Raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject(), box);
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4f);

  hit = Physics2D::Raycast({0, 0}, {1, 0}, 20, LayerMask::GetMask("Water"));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject(), circle);
  EXPECT_NEAR(hit.point.x, 9, 1e-4f);
  // The fraction is the distance divided by the cast's length, so 9 of 20 gives 0.45.
  EXPECT_NEAR(hit.fraction, 9 / 20.0f, 1e-4f);

  // Starts beyond the circle, which ends at x 11, so the polygon is the first shape ahead.
  hit = Physics2D::Raycast({12, 0}, {1, 0});
  EXPECT_EQ(hit.gameObject(), poly);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.9f));

  // Starting inside: a hit at once, against the ray; unless starting inside is switched off.
  hit = Physics2D::Raycast({5, 0.5f}, {1, 0});
  EXPECT_EQ(hit.gameObject(), box);
  EXPECT_EQ(hit.distance, 0);
  Physics2D::setQueriesStartInColliders(false);
  // The box around the starting point is now passed over, and the cast goes on to the circle.
  EXPECT_EQ(Physics2D::Raycast({5, 0.5f}, {1, 0}).gameObject(), circle);
}

TEST_F(PhysicsTest, OverlapPointHonoursConcaveOutlinesRotationAndLayers) {
  // An L shape: the upper-right quarter is empty.
  auto* l = Make("L", {0, 0, 0});
  l->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 1.5f}), l->GetComponent<Collider2D>());
  // Inside the outline's bounding box but in the notch, so a bounds test alone would wrongly
  // report a hit.
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr);
  EXPECT_NE(Physics2D::OverlapPoint({2, 0.5f}), nullptr);  // on the outline counts

  auto* diamond = Make("diamond", {10, 0, 0});
  diamond->transform()->setEulerAngles({0, 0, 45});
  diamond->AddComponent<BoxCollider2D>()->size = {2, 2};
  // Without the rotation the box would end at y 1; turned by 45 degrees its corner reaches about
  // 1.414.
  EXPECT_NE(Physics2D::OverlapPoint({10, 1.35f}), nullptr);  // the corner now points up (sqrt 2)
  // An offset of (0.9, 0.9) lies within the unrotated square but outside the diamond, where the
  // two offsets may add up to at most 1.414.
  EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 0.9f}), nullptr);
  diamond->setLayer(4);
  EXPECT_EQ(Physics2D::OverlapPoint({10, 1.35f}, ~LayerMask::GetMask("Water")), nullptr);
}

TEST_F(PhysicsTest, GetRayIntersectionMeetsEachColliderInItsOwnPlane) {
  auto* back = Make("back", {0, 0, 5});
  back->AddComponent<BoxCollider2D>()->size = {4, 4};
  auto* front = Make("front", {1, 0, 2});
  front->AddComponent<CircleCollider2D>()->radius = 0.5f;
  // A slanted ray from z = -5: in the plane z = 2 it is at x = 1 (inside the circle).
  Ray ray({0, 0, -5}, {1.0f / 7, 0, 1});
  auto hit = Physics2D::GetRayIntersection(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject(), front);
  // The distance runs along the slanted ray, not along z: 7 units of depth and 1 sideways make
  // sqrt(50), about 7.07.
  EXPECT_NEAR(hit.distance, 7 * glm::length(Vector3(1.0f / 7, 0, 1)), 1e-3f);
  front->SetActive(false);
  // In the plane z = 5 the ray has reached x 10 / 7, about 1.43, which is still within the box's
  // half width of 2.
  EXPECT_EQ(Physics2D::GetRayIntersection(ray).gameObject(), back);
  // The box is about 10.1 along the ray, beyond the limit of 5.
  EXPECT_FALSE(Physics2D::GetRayIntersection(ray, 5));
  // Both colliders lie in planes behind this ray.
  EXPECT_FALSE(Physics2D::GetRayIntersection(Ray({0, 0, 0}, {0, 0, -1})));
}

// --- pointer ray cast ---

TEST_F(PhysicsTest, RaycastForPointerReturnsTheNearestOf3DAnd2DThroughTheCamera) {
  // Makes (400, 300) the middle of the screen, so that pointer position looks straight down the
  // camera's axis.
  Screen::SetSize(800, 600);
  auto* camGo = Make("Main Camera", {0, 0, -10});
  camGo->setTag("MainCamera");
  // The scene's sole camera; casts that name none go through it.
  auto* cam = camGo->AddComponent<Camera>();
  auto* cube = Make("cube", {0, 0, 0});
  cube->AddComponent<BoxCollider>();
  auto* card = Make("card", {0, 0, -3});
  card->AddComponent<BoxCollider2D>();

  auto hit = physics::RaycastForPointer({400, 300});
  ASSERT_TRUE(hit);
  // From the camera at z -10 the card is 7 away and the cube's face 9.5, so the 2D hit wins.
  EXPECT_EQ(hit->gameObject.get(), card);
  EXPECT_TRUE(hit->is2D);
  EXPECT_NEAR(hit->worldPoint.z, -3, 1e-4f);

  card->transform()->setPosition({50, 0, -3});
  hit = physics::RaycastForPointer({400, 300});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject.get(), cube);
  EXPECT_FALSE(hit->is2D);
  // The front face of the unit cube at the origin.
  EXPECT_NEAR(hit->worldPoint.z, -0.5f, 1e-4f);

  EXPECT_FALSE(physics::RaycastForPointer({10, 10}));  // beside the cube
  cube->setLayer(9);
  cam->setCullingMask(~(1 << 9));
  // What the camera does not draw cannot be pointed at; the next call shows that even a mask of
  // all layers does not bring it back.
  EXPECT_FALSE(physics::RaycastForPointer({400, 300}));
  EXPECT_TRUE(physics::RaycastForPointer({400, 300}, cam, Physics::AllLayers) == std::nullopt);
  cam->setCullingMask(~0);
  // The opposite case: the camera draws layer 9 again, but the call's own mask leaves it out. A
  // hit needs both masks to agree.
  EXPECT_FALSE(physics::RaycastForPointer({400, 300}, nullptr, ~(1 << 9)));
  camGo->SetActive(false);
  // Without an active camera there is no ray to cast, and the answer is empty rather than an
  // error.
  EXPECT_FALSE(physics::RaycastForPointer({400, 300}));
}

}  // namespace
