/*
 * Checks which contact events colliders send, to whom, in which order and at what moment. Tests
 * put a ContactProbe on the objects of interest, move or alter them, advance fixed steps and
 * compare the shared journal with the expected lines. Contacts are found during fixed steps,
 * whereas exits caused by disabling, deactivating or immediate destruction arrive within that
 * call. Since the journal is compared as an ordered list, the order in which the two sides hear an
 * event is part of what is tested.
 */
#include "PhysicsFixture.h"

using namespace engine;
using namespace physicstest;

namespace {

using Strings = std::vector<std::string>;

// None means a collider without a Rigidbody, which the cases below treat as static.
enum class BodyKind { None, Kinematic, Dynamic };

// One pairing of a moving object A with a standing object B; B's collider is solid in all cases.
struct PairCase {
  const char* label;
  bool moverTrigger;
  BodyKind moverBody;
  BodyKind standBody;
  Strings expected;  // after moving in and out again
};

// Gravity is switched off so that a dynamic body stays where the test puts it between the explicit
// moves.
void AddBody(GameObject* go, BodyKind kind) {
  if (kind == BodyKind::None) return;
  auto* rb = go->AddComponent<Rigidbody>();
  rb->isKinematic = kind == BodyKind::Kinematic;
  rb->useGravity = false;
}

TEST_F(PhysicsTest, ContactEventsNeedABodyAndTheRightKindOfPair) {
  const std::vector<PairCase> cases = {
      {"no bodies", true, BodyKind::None, BodyKind::None, {}},
      {"trigger with a kinematic body",
       true,
       BodyKind::Kinematic,
       BodyKind::None,
       {"A:TriggerEnter(B)", "B:TriggerEnter(A)", "A:TriggerExit(B)", "B:TriggerExit(A)"}},
      {"trigger on the other side's body",
       true,
       BodyKind::None,
       BodyKind::Kinematic,
       {"A:TriggerEnter(B)", "B:TriggerEnter(A)", "A:TriggerExit(B)", "B:TriggerExit(A)"}},
      {"solid kinematic against static", false, BodyKind::Kinematic, BodyKind::None, {}},
      {"solid kinematic against kinematic", false, BodyKind::Kinematic, BodyKind::Kinematic, {}},
      {"solid dynamic against static",
       false,
       BodyKind::Dynamic,
       BodyKind::None,
       {"A:CollisionEnter(B)", "B:CollisionEnter(A)", "A:CollisionExit(B)", "B:CollisionExit(A)"}},
  };
  for (auto& c : cases) {
    // All cases share one journal within a single test, so it has to be emptied per case and not
    // just in SetUp.
    Journal().clear();
    auto* a = Make("A", {-5, 0, 0});
    a->AddComponent<BoxCollider>()->isTrigger = c.moverTrigger;
    a->AddComponent<ContactProbe>();
    AddBody(a, c.moverBody);
    auto* b = Make("B", {0, 0, 0});
    b->AddComponent<BoxCollider>();
    b->AddComponent<ContactProbe>();
    AddBody(b, c.standBody);
    // A step with the boxes 5 apart comes first, so the later Enter is caused by the move and not
    // by creation.
    FixedStep();
    a->transform()->setPosition({0.5f, 0, 0});
    // Three steps in contact must still yield a single Enter per side; the probes leave out Stay
    // events by default.
    FixedStep(3);
    a->transform()->setPosition({5, 0, 0});
    FixedStep();
    EXPECT_EQ(Journal(), c.expected) << c.label;
    Object::DestroyImmediate(a);
    Object::DestroyImmediate(b);
  }
}

TEST_F(PhysicsTest, TriggerStaysEveryFixedStepBetweenEnterAndExit) {
  auto* sensor = Make("sensor");
  sensor->AddComponent<SphereCollider>()->isTrigger = true;
  auto* rb = sensor->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  sensor->AddComponent<ContactProbe>()->logStays = true;
  auto* rock = Make("rock", {0, 3, 0});
  rock->AddComponent<BoxCollider>();
  rock->AddComponent<ContactProbe>()->logStays = true;

  FixedStep();
  EXPECT_TRUE(Journal().empty());
  // The rock's unit box begins at y 2.5, so a sensor centred at 2.2 reaches into it while one at 0
  // does not.
  rb->MovePosition({0, 2.2f, 0});  // applied by the next fixed step, before contacts are found
  FixedStep();
  EXPECT_EQ(Journal(), (Strings{"sensor:TriggerEnter(rock)", "rock:TriggerEnter(sensor)"}));
  Journal().clear();
  // Both sides hear one Stay per step, so two steps give four lines. The entering step itself
  // brought no Stay, as the exact comparison above shows.
  FixedStep(2);
  EXPECT_EQ(Journal(), (Strings{"sensor:TriggerStay(rock)", "rock:TriggerStay(sensor)", "sensor:TriggerStay(rock)",
                                "rock:TriggerStay(sensor)"}));
  Journal().clear();
  // A millisecond is far shorter than a fixed step, so this frame runs no physics.
  player.Step(0.001f);  // a frame without a fixed step: nothing
  EXPECT_TRUE(Journal().empty());
  rb->MovePosition({0, 0, 0});
  FixedStep();
  EXPECT_EQ(Journal(), (Strings{"sensor:TriggerExit(rock)", "rock:TriggerExit(sensor)"}));
}

// One way of ending an existing contact, with the exits it must produce.
struct EndCase {
  const char* label;
  std::function<void(GameObject* mover)> end;
  Strings expected;
  bool atOnce;  // exits delivered by the call itself
};

TEST_F(PhysicsTest, DisablingDeactivatingOrDestroyingEndsContactsWithAnExit) {
  const std::vector<EndCase> cases = {
      {"collider disabled", [](GameObject* m) { m->GetComponent<Collider>()->setEnabled(false); },
       {"zone:TriggerExit(mover)", "mover:TriggerExit(zone)"}, true},
      {"object deactivated", [](GameObject* m) { m->SetActive(false); },
       {"zone:TriggerExit(mover)", "mover:TriggerExit(zone)"}, true},
      {"collider destroyed", [](GameObject* m) { Object::DestroyImmediate(m->GetComponent<Collider>()); },
       {"zone:TriggerExit(mover)", "mover:TriggerExit(zone)"}, true},
      {"object destroyed at the end of the frame", [](GameObject* m) { Object::Destroy(m); },
       {"zone:TriggerExit(mover)"}, false},
  };
  for (auto& c : cases) {
    Journal().clear();
    auto* zone = Make("zone");
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<ContactProbe>();
    auto* mover = Make("mover", {0.2f, 0, 0});
    mover->AddComponent<CapsuleCollider>();
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    mover->AddComponent<ContactProbe>();
    // A raw pointer would dangle after the deferred destruction, so the cleanup asks the handle
    // instead.
    Handle<GameObject> moverHandle(mover);  // the last case destroys it
    FixedStep();
    // The contact must exist, one Enter per side, before ending it means anything.
    ASSERT_EQ(Journal().size(), 2u) << c.label;
    Journal().clear();
    c.end(mover);
    // Object::Destroy takes effect when the frame ends, so no exit may appear until a frame has
    // run. It is kept shorter than a fixed step, which shows the exit comes from the destruction
    // and not from contact finding. By then the mover no longer listens, and the zone alone hears
    // it.
    if (!c.atOnce) {
      EXPECT_TRUE(Journal().empty()) << c.label;
      player.Step(0.001f);
    }
    EXPECT_EQ(Journal(), c.expected) << c.label;
    Journal().clear();
    // Further steps must not report the ended contact again.
    FixedStep(2);
    EXPECT_TRUE(Journal().empty()) << c.label;
    Object::DestroyImmediate(zone);
    Object::DestroyImmediate(moverHandle.get());
  }
}

TEST_F(PhysicsTest, ReenabledColliderEntersAgainAtTheNextFixedStep) {
  auto* zone = Make("zone");
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  zone->AddComponent<Rigidbody>()->isKinematic = true;
  auto* coin = Make("coin");
  auto* col = coin->AddComponent<SphereCollider>();
  coin->AddComponent<ContactProbe>();
  FixedStep();
  col->setEnabled(false);
  col->setEnabled(true);
  // Switching off delivers the exit at once, while switching on again adds nothing yet. The zone
  // carries no probe, so just the coin's side appears.
  EXPECT_EQ(Journal(), (Strings{"coin:TriggerEnter(zone)", "coin:TriggerExit(zone)"}));
  FixedStep();
  // The contact was forgotten on disabling, so the next step treats the overlap as new and sends
  // Enter rather than Stay.
  EXPECT_EQ(Journal().back(), "coin:TriggerEnter(zone)");
}

TEST_F(PhysicsTest, EventsReachTheBodysObjectAndCollidersOfOneBodyIgnoreEachOther) {
  // The Rigidbody sits on the parent and the colliders on its children, so an event has two
  // possible listeners: the collider's own object and the body's object.
  auto* runner = Make("runner");
  runner->AddComponent<Rigidbody>()->isKinematic = true;
  runner->AddComponent<ContactProbe>();
  auto* sensor = GameObject::Create("sensor", runner->transform());
  sensor->AddComponent<BoxCollider>()->isTrigger = true;
  sensor->AddComponent<ContactProbe>();
  auto* body = GameObject::Create("body", runner->transform());
  body->AddComponent<BoxCollider>();  // overlaps the sensor, same body: nothing
  auto* rock = Make("rock", {0, 0, 0.5f});
  rock->AddComponent<SphereCollider>();
  FixedStep();
  // The rock is a trigger contact of the sensor; the body's collider meets it solid and kinematic: nothing.
  EXPECT_EQ(Journal(), (Strings{"sensor:TriggerEnter(rock)", "runner:TriggerEnter(rock)"}));
}

// A handler that fails on Enter, used to show that one listener's exception does not stop delivery
// to the others.
class Throws : public Behaviour, public ITriggerHandler {
 public:
  void OnTriggerEnter(Collider*) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsTest, AThrowingHandlerIsLoggedAndTheOtherSideStillHears) {
  auto* a = Make("A");
  a->AddComponent<SphereCollider>()->isTrigger = true;
  a->AddComponent<Rigidbody>()->isKinematic = true;
  // Added ahead of the probe on the same object, so the journal also shows that a later component
  // of A still gets its event.
  a->AddComponent<Throws>();
  a->AddComponent<ContactProbe>();
  auto* b = Make("B");
  b->AddComponent<SphereCollider>();
  b->AddComponent<ContactProbe>();
  FixedStep();
  // The log names the handler, the object and the exception's text, which is enough to find the
  // culprit.
  EXPECT_TRUE(Debug::Contains("OnTriggerEnter on 'A': boom"));
  EXPECT_EQ(Journal(), (Strings{"A:TriggerEnter(B)", "B:TriggerEnter(A)"}));
}

// --- 2D ---

TEST_F(PhysicsTest, TriggerEnterAndExit2DOnBothSides) {
  auto* car = Make("car");
  car->AddComponent<BoxCollider2D>()->isTrigger = true;
  // One body in the pair is enough for contacts; the cone has none and still hears its events.
  car->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  car->AddComponent<ContactProbe>();
  auto* cone = Make("cone", {3, 0, 7});  // z plays no part in 2D
  cone->AddComponent<CircleCollider2D>();
  cone->AddComponent<ContactProbe>();
  FixedStep();
  EXPECT_TRUE(Journal().empty());
  cone->transform()->setPosition({0.9f, 0.2f, 7});
  FixedStep();
  cone->transform()->setPosition({3, 0, 7});
  FixedStep();
  EXPECT_EQ(Journal(), (Strings{"car:TriggerEnter2D(cone)", "cone:TriggerEnter2D(car)", "car:TriggerExit2D(cone)",
                                "cone:TriggerExit2D(car)"}));
}

TEST_F(PhysicsTest, DisablingTheOtherColliderInsideEnter2DExitsAtOnceAndStopsTheRest) {
  auto* plane = Make("plane");
  plane->AddComponent<PolygonCollider2D>()->points = {{0, 1}, {1, -1}, {-1, -1}};
  plane->GetComponent<Collider2D>()->isTrigger = true;
  plane->AddComponent<Rigidbody2D>()->setIsKinematic(true);
  auto* probe = plane->AddComponent<ContactProbe>();
  probe->logStays = true;
  // Runs inside the plane's Enter, before the enemy has been told of the contact. Disabling the
  // collider there sends both exits immediately and cancels the enemy's pending Enter, so the
  // enemy hears an Exit without an Enter before it. Handlers therefore must not assume that the
  // two come in pairs.
  probe->onEnter2D = [](Collider2D* other) {
    if (other->CompareTag("enemy")) other->setEnabled(false);
  };
  auto* enemy = Make("enemy", {0, 0.5f, 0});
  enemy->setTag("enemy");
  enemy->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
  enemy->AddComponent<ContactProbe>()->logStays = true;
  // Stays are logged on both sides, so extra lines would appear here if the contact lived on.
  FixedStep(3);
  EXPECT_EQ(Journal(), (Strings{"plane:TriggerEnter2D(enemy)", "plane:TriggerExit2D(enemy)",
                                "enemy:TriggerExit2D(plane)"}));
}

TEST_F(PhysicsTest, DynamicBody2DFallsThroughAStaticBoxReportingCollisionEnterAndExit) {
  auto* ball = Make("ball", {0, 1.2f, 0});
  ball->AddComponent<CircleCollider2D>()->radius = 0.1f;
  ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<ContactProbe>();
  auto* floor = Make("floor");
  floor->AddComponent<BoxCollider2D>()->size = {4, 2};
  floor->AddComponent<ContactProbe>();
  player.StepSeconds(0.6f, 0.02f);
  // The ball's lower edge starts at 1.1 and the floor's top is at 1. After 0.6 s it has dropped
  // about 1.8 to y -0.6, still inside the floor, whose lower edge is at -1, so no exit is due yet.
  EXPECT_EQ(Journal(), (Strings{"ball:CollisionEnter2D(floor)", "floor:CollisionEnter2D(ball)"}));
  player.StepSeconds(1.0f, 0.02f);  // nothing holds it up
  // Below -1.1 the ball of radius 0.1 has left the floor entirely, which is when the exit is owed.
  EXPECT_LT(ball->transform()->position().y, -1.1f);
  EXPECT_EQ(Journal().back(), "floor:CollisionExit2D(ball)");
}

}  // namespace
