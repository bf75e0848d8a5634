// The fish shoal: a kit-built scene with a shoal root, its bounds box and goal; fish appear one per frame,
// seeded runs repeat exactly, neighbours steer by the weights, a fish out of the box turns back, the shoal
// drifts to its goal, and empty or degenerate set-ups stay quiet and finite.
#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "tests/toolkit/KitScene.h"
#include "toolkit/scenefx/Shoal.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

// A registered scene supplies the root with its box, goal and fish template, and each test then
// loads it and steps frames. Tests of spawning let the root fill the flock, while tests of
// steering ask for zero fish and place their own, so that positions and headings are known
// exactly. RegisterShoalScene must run before Load, because the builder creates the objects only
// at load time. The last test builds a bare root without the scene, to cover missing references.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void RegisterShoalScene(int fish, Vector3 boxScale) {
  Templates::Register("Fish", [](Transform* parent) {
    auto* go = scenekit::Node("Fish", parent, {0, 0, 0});
    go->AddComponent<Entity>();
    return go;
  });
  // Loading this scene between two runs discards the shoal, so the next load starts from a new
  // root.
  SceneManager::RegisterScene("Elsewhere", [](Scene) { scenekit::MakeCamera("Main Camera", {0, 0, -10}); });
  // Both values are captured by copy because the builder runs later, after this function has
  // returned.
  SceneManager::RegisterScene("ShoalCheck", [fish, boxScale](Scene) {
    scenekit::MakeCamera("Main Camera", {0, 0, -60});
    auto* box = scenekit::Node("Bounds", nullptr, {0, 0, 0});
    // The scale is the full size of the box: {40, 10, 40} reaches 20, 5 and 20 from the centre.
    box->transform()->setLocalScale(boxScale);
    auto* goal = scenekit::Node("Goal", nullptr, {10, 0, 0});
    auto* root = scenekit::Node("Shoal", nullptr, {0, 0, 0});
    root->AddComponent<Rigidbody>()->useGravity = false;
    scenekit::AddMesh(scenekit::Node("Marker", root->transform(), {0, 0, 0}), "Standard");
    auto* app = root->AddComponent<App>();
    app->templatePrefab = "Fish";
    app->shoalBounds.reset(box);
    app->finalPositionObject.reset(goal);
    app->numberOfEntities = fish;
  });
}

class ShoalTest : public kittest::KitSceneTest {
 protected:
  // Looked up on each call, since a reload replaces the component and a kept pointer would dangle.
  App* Shoal() { return Find("Shoal")->GetComponent<App>(); }
  // Keeps flock order, so two runs can be compared fish by fish.
  std::vector<Vector3> Positions() {
    std::vector<Vector3> out;
    for (auto& f : Shoal()->theFlock) out.push_back(f->transform()->position());
    return out;
  }
};

TEST_F(ShoalTest, TwoHundredFishAppearOnePerFrameAroundTheBox) {
  RegisterShoalScene(200, {40, 10, 40});
  Load("ShoalCheck");
  auto* app = Shoal();
  EXPECT_EQ(App::instance.get(), app);
  // Loading may already have run a few frames, so later counts are measured from here.
  const int early = app->fishCount;
  EXPECT_LE(early, 3);
  Frame(50);
  EXPECT_EQ(app->fishCount, early + 50);
  // 250 frames exceed the 200 fish asked for, which also shows that spawning stops at the limit.
  Frame(200);
  ASSERT_EQ(app->fishCount, 200);
  ASSERT_EQ(app->theFlock.size(), 200u);
  EXPECT_FALSE(Find("Shoal/Marker")->GetComponent<MeshRenderer>()->enabled()) << "the root's stand-in is hidden";
  for (int i = 0; i < 200; ++i) {
    auto* f = app->theFlock[i].get();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ID(), i);
    EXPECT_EQ(f->name(), "Fish");
    EXPECT_EQ(f->ShoalBounds(), Find("Bounds"));
    EXPECT_EQ(f->transform()->parent(), app->transform());
    EXPECT_TRUE(Finite(f->transform()->position()));
    EXPECT_LE(glm::length(f->velocity), f->maxVelocity + 1e-4f);
  }
}

TEST_F(ShoalTest, ASeededShoalRepeatsItsStepsExactly) {
  RegisterShoalScene(12, {40, 10, 40});
  std::vector<Vector3> runs[2];
  for (auto& run : runs) {
    // Seeded before Load, so that the random draws made while spawning start from the same state
    // in both runs.
    Random::InitState(21);
    Load("ShoalCheck");
    ASSERT_TRUE(player.StepUntil([&] { return Shoal()->fishCount == 12; }, 1, kDt));
    // Freshly spawned fish lie within ±20, ±5, ±20 of the box; after steering they are still near it.
    for (const auto& p : Positions()) {
      EXPECT_LE(std::fabs(p.x), 22);
      EXPECT_LE(std::fabs(p.y), 7);
    }
    Frame(20);
    run = Positions();
    Load("Elsewhere");
  }
  ASSERT_EQ(runs[0].size(), 12u);
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ShoalTest, NeighboursSteerBySeparationCohesionAndAlignmentWeights) {
  RegisterShoalScene(0, {40, 10, 40});
  Load("ShoalCheck");
  auto* app = Shoal();
  // Puts a fish straight into theFlock with a chosen place, heading and id, so neighbours see it
  // without the root having spawned it.
  auto fish = [&](Vector3 at, Vector3 facing, int id) {
    auto* e = Templates::Instantiate("Fish", app->transform())->GetComponent<Entity>();
    e->transform()->setPosition(at);
    e->transform()->setRotation(LookRotation(facing));
    e->SetID(id);
    app->theFlock.emplace_back(e);
    return e;
  };
  auto* a = fish({0, 0, 0}, {0, 0, 1}, 0);
  auto* b = fish({1, 0, 0}, {1, 0, 0}, 1);
  fish({3, 0, 0}, {0, 1, 0}, 2);  // 9 away squared: beyond the neighbourhood of 5
  fish({0, 0, 0}, {0, 1, 0}, 3);  // on top of a: no direction, left out
  Frame();
  // The frame may have moved or turned the fish, so the values the expected sum depends on are
  // restored before Steering is called.
  a->transform()->setPosition({0, 0, 0});
  b->transform()->setPosition({1, 0, 0});
  b->transform()->setRotation(LookRotation({1, 0, 0}));
  // Separation -x (0.75), cohesion +x (0.7), alignment along b's heading +x (0.8).
  const Vector3 s = a->Steering();
  EXPECT_NEAR(s.x, -0.75f + 0.7f + 0.8f, 1e-5f);
  EXPECT_NEAR(s.y, 0, 1e-5f);
  EXPECT_NEAR(s.z, 0, 1e-5f);
  app->alignmentWeight = 0;
  // Without alignment only -0.75 + 0.7 = -0.05 is left.
  EXPECT_NEAR(a->Steering().x, -0.05f, 1e-5f);
}

TEST_F(ShoalTest, AFishOutOfTheBoxTurnsBackUntilItFacesTheCentre) {
  RegisterShoalScene(0, {40, 10, 40});
  Load("ShoalCheck");
  auto* e = Templates::Instantiate("Fish", Shoal()->transform())->GetComponent<Entity>();
  e->SetShoalBounds(Find("Bounds"));
  // One unit beyond the half width of 20 and facing straight out, so the fish has to turn nearly
  // half a circle.
  e->transform()->setPosition({21, 0, 0});
  e->transform()->setRotation(LookRotation({1, 0, 0}));
  Frame();
  EXPECT_TRUE(e->turning);
  Quaternion last = e->transform()->rotation();
  float turned = 0;
  // The cap of 400 degrees ends the loop if the fish never comes round; the check on turning below
  // then fails instead of the test hanging.
  while (e->turning && turned < 400) {
    Frame();
    const float step = QuaternionAngle(last, e->transform()->rotation());
    // The turn is limited to 60 degrees per second, scaled by the frame time.
    EXPECT_LE(step, 60 * kDt + 1e-3f);
    turned += step;
    last = e->transform()->rotation();
  }
  EXPECT_FALSE(e->turning);
  const Vector3 toCentre = glm::normalize(-e->transform()->position());
  // This measure runs from 0 when facing the centre to 180 when facing away, but follows the
  // cosine, not the angle. A value of 10 means a cosine of about 0.889, or roughly 27 degrees off.
  EXPECT_LE((1 - glm::dot(e->transform()->forward(), toCentre)) * 90, 10.01f);
  // Stopping about 27 degrees short of 180 leaves some 153 degrees of turning. The lower bound
  // leaves room for the first frame, which is not counted, and for the fish's own movement.
  EXPECT_GT(turned, 140);
}

TEST_F(ShoalTest, TheShoalDriftsTowardItsGoalNoFasterThanItsTopSpeed) {
  RegisterShoalScene(0, {40, 10, 40});
  Load("ShoalCheck");
  auto* app = Shoal();
  app->moveShoal = true;
  Frame(2);
  EXPECT_NEAR(glm::length(app->direction - Vector3(1, 0, 0)), 0, 1e-5f);
  const Vector3 v = app->GetComponent<Rigidbody>()->velocity;
  // The goal is 10 away, yet the speed is held at the top speed of 0.3.
  EXPECT_NEAR(v.x, 0.3f, 1e-5f);
  app->speedCoefficient = 0.01f;  // 10 away: 0.1
  Frame(2);
  // 10 * 0.01 = 0.1 is below the top speed, so the distance now sets the speed. The tolerance
  // covers the little way the root has already drifted.
  EXPECT_NEAR(app->GetComponent<Rigidbody>()->velocity.x, 0.1f, 2e-3f);
}

TEST_F(ShoalTest, AZeroSizedBoxAndAFishAtItsCentreStayFinite) {
  RegisterShoalScene(6, {0, 0, 0});
  Load("ShoalCheck");
  // This fish sits exactly on the centre, where the direction to it has zero length and
  // normalizing would give NaN. It is not in theFlock, so Positions leaves it out and it is
  // checked separately.
  auto* e = Templates::Instantiate("Fish", Shoal()->transform())->GetComponent<Entity>();
  e->SetShoalBounds(Find("Bounds"));
  e->transform()->setPosition({0, 0, 0});
  Seconds(2);
  for (const auto& p : Positions()) EXPECT_TRUE(Finite(p));
  EXPECT_TRUE(Finite(e->transform()->position()));
  EXPECT_TRUE(Finite(e->velocity));
}

// A root without a fish template, bounds or children spawns nothing and says why once.
TEST(ShoalRootTest, AnEmptyFishRootLogsOnceAndSpawnsNothing) {
  Player player;
  auto* root = GameObject::Create("Shoal");
  auto* app = root->AddComponent<App>();
  app->moveShoal = true;
  player.StepFrames(10);
  EXPECT_EQ(app->fishCount, 0);
  EXPECT_EQ(root->transform()->childCount(), 0);
  // Ten frames pass, so a count of one shows that the message is not repeated each frame.
  EXPECT_EQ(Debug::CountOf("no fish template", LogLevel::Error), 1u);
  EXPECT_EQ(Debug::CountOf("no rigid body", LogLevel::Warning), 1u);
  // NaN compares unequal to everything, so this equality rules it out too.
  EXPECT_EQ(app->direction, Vector3(0)) << "no goal: no drift, and no NaN";
}

}  // namespace
