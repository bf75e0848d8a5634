/*
 * Moves rigid bodies and navigation agents through game time and compares the result with
 * hand-calculated motion. Bodies are mostly advanced with FixedStep, one fixed physics step per
 * frame, so velocities and positions can be predicted step by step. Agents are advanced with
 * frames of 0.02 s through the player, and their path state is checked next to their position. The
 * expected values depend on the integration order, velocity before position, and on a fixed step
 * of 0.02 s.
 */
#include "PhysicsFixture.h"
#include "engine/physics/NavMeshAgent.h"

using namespace engine;
using namespace physicstest;

namespace {

TEST_F(PhysicsTest, BodyFallsUnderGravityStepByStep) {
  auto* go = Make("stone", {0, 10, 0});
  auto* rb = go->AddComponent<Rigidbody>();
  const float dt = Time::fixedDeltaTime(), g = 9.81f;
  const int n = 25;
  FixedStep(n);
  // Velocity first, then position, each step: y drops by g dt^2 n (n + 1) / 2.
  EXPECT_NEAR(rb->velocity.y, -g * dt * n, 1e-4f);
  // With 25 steps of 0.02 s the drop is 9.81 * 0.0004 * 325, about 1.275, so the stone ends near y
  // 8.725. Updating the position before the velocity would give 300 instead of 325 and fail.
  EXPECT_NEAR(go->transform()->position().y, 10 - g * dt * dt * n * (n + 1) / 2, 1e-4f);
  EXPECT_EQ(go->transform()->position().x, 0);

  // Frames that are not whole fixed steps: the step count follows game time.
  auto* other = Make("other", {0, 0, 0});
  auto* rb2 = other->AddComponent<Rigidbody>();
  player.StepSeconds(1.0f, 1.0f / 60.0f);
  // One second of 1/60 s frames holds about 50 fixed steps, but rounding may leave one step more
  // or less. The tolerance is therefore the speed gained in one step, g * dt, plus one percent.
  EXPECT_NEAR(rb2->velocity.y, -g, g * dt * 1.01f);
}

struct ForceCase {
  const char* label;
  ForceMode mode;
  float expectedVelocity;  // after one fixed step of 0.02 s, force 10, mass 2, no gravity
};

TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
  // The four modes differ in whether they divide by the mass of 2 and multiply by the step of
  // 0.02: 10 becomes 0.1, 0.2, 5 and 10 in this order.
  const std::vector<ForceCase> cases = {
      {"force", ForceMode::Force, 10 / 2.0f * 0.02f},
      {"acceleration", ForceMode::Acceleration, 10 * 0.02f},
      {"impulse", ForceMode::Impulse, 10 / 2.0f},
      {"velocity change", ForceMode::VelocityChange, 10},
  };
  for (auto& c : cases) {
    auto* go = Make(c.label);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->setMass(2);
    rb->AddForce({10, 0, 0}, c.mode);
    EXPECT_EQ(rb->velocity.x, 0) << c.label;  // nothing until the step
    FixedStep();
    EXPECT_NEAR(rb->velocity.x, c.expectedVelocity, 1e-5f) << c.label;
    // The new velocity already moves the body in the same step: the impulse case travels 5 * 0.02
    // = 0.1.
    EXPECT_NEAR(go->transform()->position().x, c.expectedVelocity * 0.02f, 1e-5f) << c.label;
    // Gravity and further forces are absent, so an unchanged velocity shows that the stored force
    // was cleared after its step.
    FixedStep();  // a force acts for one step only
    EXPECT_NEAR(rb->velocity.x, c.expectedVelocity, 1e-5f) << c.label;
    Object::DestroyImmediate(go);
  }
}

TEST_F(PhysicsTest, KinematicInactiveAndDraggedBodies) {
  auto* k = Make("kinematic", {0, 5, 0});
  auto* rk = k->AddComponent<Rigidbody>();
  rk->isKinematic = true;
  rk->velocity = {1, 0, 0};
  // Both the velocity set above and this impulse must leave a kinematic 3D body where it is.
  rk->AddForce({0, 100, 0}, ForceMode::Impulse);
  FixedStep(5);
  EXPECT_EQ(k->transform()->position(), Vector3(0, 5, 0));
  rk->MovePosition({3, 3, 3});
  // MovePosition only records a target; the object stands still until the next fixed step carries
  // it there.
  EXPECT_EQ(k->transform()->position(), Vector3(0, 5, 0));
  FixedStep();
  EXPECT_EQ(k->transform()->position(), Vector3(3, 3, 3));

  auto* off = Make("off", {0, 5, 0});
  off->AddComponent<Rigidbody>();
  off->SetActive(false);
  FixedStep(5);
  EXPECT_EQ(off->transform()->position(), Vector3(0, 5, 0));

  auto* dragged = Make("dragged");
  auto* rd = dragged->AddComponent<Rigidbody>();
  rd->useGravity = false;
  rd->drag = 5;
  rd->velocity = {10, 0, 0};
  FixedStep();
  // Drag removes the share drag * dt of the velocity per step: 5 * 0.02 is a tenth, so 10 drops to
  // 9.
  EXPECT_NEAR(rd->velocity.x, 10 * (1 - 5 * 0.02f), 1e-4f);

  rd->setMass(0);
  EXPECT_TRUE(Debug::Contains("mass 0 is too small"));
  // A mass of zero is reported and not stored, which keeps divisions by the mass finite.
  EXPECT_GT(rd->mass(), 0);
}

TEST_F(PhysicsTest, Body2DTypesGravityScaleAndImpulse) {
  auto* bullet = Make("bullet", {0, 0, 4});
  auto* rb = bullet->AddComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  rb->AddForce({0, 1500}, ForceMode2D::Impulse);
  FixedStep();
  EXPECT_NEAR(rb->velocity.y, 1500, 1e-3f);
  // An impulse is not scaled by the step, so the velocity is 1500 at once and one step of 0.02 s
  // covers 30. The z of 4 must survive, since 2D motion changes x and y alone.
  EXPECT_NEAR(bullet->transform()->position().y, 30, 1e-3f);
  EXPECT_EQ(bullet->transform()->position().z, 4);

  auto* feather = Make("feather");
  auto* rf = feather->AddComponent<Rigidbody2D>();
  rf->gravityScale = 0.5f;
  FixedStep(10);
  // Ten steps are 0.2 s; at half gravity that gives -0.981.
  EXPECT_NEAR(rf->velocity.y, -9.81f * 0.5f * 0.2f, 1e-4f);

  auto* lift = Make("lift");
  auto* rl = lift->AddComponent<Rigidbody2D>();
  rl->bodyType = RigidbodyType2D::Kinematic;
  rl->velocity = {0, 2};
  rl->AddForce({100, 0}, ForceMode2D::Impulse);  // kinematic bodies take no forces
  FixedStep(10);
  // Unlike the kinematic 3D body above, a kinematic 2D body does follow its own velocity: 2 * 0.2
  // s = 0.4.
  EXPECT_NEAR(lift->transform()->position().y, 0.4f, 1e-4f);
  EXPECT_NEAR(lift->transform()->position().x, 0, 1e-6f);

  auto* wall = Make("wall");
  auto* rw = wall->AddComponent<Rigidbody2D>();
  rw->bodyType = RigidbodyType2D::Static;
  rw->velocity = {5, 5};
  // A static body ignores both its velocity and a requested move.
  rw->MovePosition({9, 9});
  FixedStep(3);
  EXPECT_EQ(wall->transform()->position(), Vector3(0));
}

// --- navigation ---

class NavTest : public PhysicsTest {};

TEST_F(NavTest, AgentMovesStraightAtItsSpeedAndArrives) {
  auto* skier = Make("skier");
  auto* nav = skier->AddComponent<NavMeshAgent>();
  nav->speed = 2;
  EXPECT_FALSE(nav->hasPath());
  EXPECT_EQ(nav->remainingDistance(), 0);
  ASSERT_TRUE(nav->SetDestination({10, 0, 0}));
  EXPECT_TRUE(nav->hasPath());
  EXPECT_FLOAT_EQ(nav->remainingDistance(), 10);
  player.StepSeconds(1.0f, 0.02f);
  EXPECT_NEAR(skier->transform()->position().x, 2, 1e-3f);
  EXPECT_NEAR(nav->remainingDistance(), 8, 1e-3f);
  EXPECT_NEAR(nav->velocity().x, 2, 1e-3f);
  // Turned to face its way (+X is 90 degrees about Y) at no more than 120 degrees a second: done in 1 s.
  EXPECT_NEAR(skier->transform()->eulerAngles().y, 90, 0.1f);

  // Stopping is a pause: the velocity drops to zero but the path stays, so clearing the flag
  // resumes the walk without a new destination.
  nav->isStopped = true;
  player.StepSeconds(1.0f, 0.02f);
  EXPECT_NEAR(skier->transform()->position().x, 2, 1e-3f);
  EXPECT_EQ(nav->velocity(), Vector3(0));
  EXPECT_TRUE(nav->hasPath());
  nav->isStopped = false;

  EXPECT_TRUE(player.StepUntil([&] { return !nav->hasPath(); }, 10, 0.02f));
  // Two seconds have passed, one walking and one paused; the remaining 8 units at speed 2 take 4
  // more, so arrival comes at about 6 s.
  EXPECT_NEAR(Time::time(), 2 + 4, 0.05f);
  EXPECT_EQ(skier->transform()->position(), Vector3(10, 0, 0));  // never overshoots
  EXPECT_EQ(nav->remainingDistance(), 0);
  // The velocity is checked after one more frame, because in the arriving frame the agent may
  // still have moved.
  player.Step(0.02f);
  EXPECT_EQ(nav->velocity(), Vector3(0));
}

TEST_F(NavTest, AgentHaltsAtTheStoppingDistanceKeepingItsPath) {
  auto* a = Make("agent", {0, 0, 0});
  auto* nav = a->AddComponent<NavMeshAgent>();
  nav->stoppingDistance = 1.5f;
  nav->SetDestination({0, 0, 5});
  player.StepSeconds(3.0f, 0.02f);
  // The agent halts 1.5 short of z 5. Being within the stopping distance does not end the path, so
  // code waiting for arrival must compare remainingDistance here rather than wait for hasPath to
  // turn false.
  EXPECT_NEAR(a->transform()->position().z, 3.5f, 1e-3f);
  EXPECT_NEAR(nav->remainingDistance(), 1.5f, 1e-3f);
  EXPECT_TRUE(nav->hasPath());
  nav->ResetPath();
  EXPECT_FALSE(nav->hasPath());
}

TEST_F(NavTest, DisabledAgentRefusesADestinationAndStandsStill) {
  auto* a = Make("agent");
  auto* nav = a->AddComponent<NavMeshAgent>();
  nav->SetDestination({5, 0, 0});
  nav->setEnabled(false);
  EXPECT_FALSE(nav->SetDestination({0, 0, 5}));
  EXPECT_TRUE(Debug::Contains("can only be called on an active agent"));
  player.StepSeconds(0.5f, 0.02f);
  EXPECT_EQ(a->transform()->position(), Vector3(0));
  // The refused call must not have replaced the destination accepted while the agent was enabled.
  EXPECT_EQ(nav->destination(), Vector3(5, 0, 0));
}

}  // namespace
