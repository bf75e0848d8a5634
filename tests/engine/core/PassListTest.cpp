// Per-pass lists, root slots and per-behaviour routine lists: the frame's bookkeeping, seen from the life cycle.
#include <sstream>

#include "CoreFixture.h"

using namespace engine;
using namespace coretest;

namespace {

struct OnlyUpdate : Behaviour {
  void Update() override {}
};
struct OnlyLateAndFixed : OnlyUpdate {
  void LateUpdate() override {}
  void FixedUpdate() override {}
};
class HiddenUpdate : public Behaviour {
  void Update() override {}
};
// The mask is worked out at compile time from the callbacks a type overrides, so a wrong mask
// stops the build before a test can run. A type that overrides none gets an empty mask.
static_assert(ComponentType<Behaviour>::passes == 0);
static_assert(ComponentType<OnlyUpdate>::passes == kPassUpdate);
static_assert(ComponentType<OnlyLateAndFixed>::passes == kAllPasses);  // inherits Update
static_assert(ComponentType<Probe>::passes == kAllPasses);
// Tested with & and not ==, so the mask may hold further passes besides Update.
static_assert(ComponentType<HiddenUpdate>::passes & kPassUpdate);  // cannot be seen: visited to be safe

// Splits on whitespace, and runs of spaces count as one. The expected journals are built from
// adjacent string literals, so each piece needs a space at its join; without it two entries would
// fuse into one word.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// In one pass of the armed frame it adds a new behaviour, disables one listed after it and destroys two
// (one at the end of the frame, one at once).
struct Driver : Behaviour {
  std::string pass;
  bool armed = false;
  // The test fills these before it arms the driver. Step dereferences all three without a check,
  // so they must still be alive in the armed pass.
  Handle<Probe> toDisable, toDestroy, toDestroyNow;
  void Update() override { Step("Update"); }
  void LateUpdate() override { Step("LateUpdate"); }
  void FixedUpdate() override { Step("FixedUpdate"); }
  // Journals every pass, armed or not, so the driver's own place in the order shows in each frame.
  void Step(const std::string& now) {
    Journal().push_back("d." + now);
    if (!armed || now != pass) return;
    // Disarmed before the changes, so they happen once and the next frame shows only their
    // after-effects.
    armed = false;
    // The order of these changes is the order expected in the journal: added wakes and is enabled,
    // off is disabled, now is disabled and destroyed. The object behind toDestroy writes nothing
    // here, because its OnDisable and OnDestroy wait for the end of the frame.
    auto* added = GameObject::Create("added")->AddComponent<Probe>("added");
    added->logUpdates = added->logFixed = true;
    toDisable->setEnabled(false);
    Object::Destroy(toDestroy->gameObject());
    Object::DestroyImmediate(toDestroyNow->gameObject());
  }
};

struct PassCase {
  const char* pass;
  const char* armedFrame;
  const char* nextFrame;
};

class ChangesDuringAPass : public CoreTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(ChangesDuringAPass, AreSeenAsTheLifeCycleRulesSay) {
  auto probe = [](const char* name) {
    auto* p = GameObject::Create(name)->AddComponent<Probe>(name);
    p->logUpdates = p->logFixed = true;
    return p;
  };
  // Creation order is visiting order. "early" has had its turn when the driver acts, while "off",
  // "later" and "now" are still to come in that pass, so each kind of change meets an entry not
  // yet visited.
  probe("early");
  auto* driver = GameObject::Create("driver")->AddComponent<Driver>();
  driver->pass = GetParam().pass;
  driver->toDisable = probe("off");
  driver->toDestroy = probe("later");
  driver->toDestroyNow = probe("now");
  const float dt = 0.02f;  // one fixed step a frame
  // A frame before arming uses up the Start calls of the first objects, so the only Start in the
  // compared journals is that of "added".
  player.Step(dt);
  driver->armed = true;
  Journal().clear();
  player.Step(dt);
  EXPECT_EQ(Journal(), Words(GetParam().armedFrame));
  Journal().clear();
  player.Step(dt);
  EXPECT_EQ(Journal(), Words(GetParam().nextFrame));
}

// Shared by the Update and LateUpdate cases. There "added" is created after the frame's Start
// step, so it starts in the next frame, after the fixed pass, and has no FixedUpdate in that
// frame.
constexpr const char* kNextFrame =
    "early.FixedUpdate d.FixedUpdate added.Start early.Update d.Update added.Update "
    "early.LateUpdate d.LateUpdate added.LateUpdate";

// In the FixedUpdate case the Start step is still ahead, so "added" starts and gets Update and
// LateUpdate in the armed frame, and FixedUpdate from the next one. In the Update case it gets
// neither Update nor LateUpdate until the next frame. In each case "off" and "now" drop out from
// the moment of the change, while "later" runs in all remaining passes.
INSTANTIATE_TEST_SUITE_P(
    EachPass, ChangesDuringAPass,
    ::testing::Values(
        PassCase{"FixedUpdate",
                 "early.FixedUpdate d.FixedUpdate added.Awake added.OnEnable off.OnDisable now.OnDisable "
                 "now.OnDestroy later.FixedUpdate "
                 "added.Start early.Update d.Update later.Update added.Update "
                 "early.LateUpdate d.LateUpdate later.LateUpdate added.LateUpdate "
                 "later.OnDisable later.OnDestroy",
                 "early.FixedUpdate d.FixedUpdate added.FixedUpdate early.Update d.Update added.Update "
                 "early.LateUpdate d.LateUpdate added.LateUpdate"},
        PassCase{"Update",
                 "early.FixedUpdate d.FixedUpdate off.FixedUpdate later.FixedUpdate now.FixedUpdate "
                 "early.Update d.Update added.Awake added.OnEnable off.OnDisable now.OnDisable now.OnDestroy "
                 "later.Update "
                 "early.LateUpdate d.LateUpdate later.LateUpdate "
                 "later.OnDisable later.OnDestroy",
                 kNextFrame},
        PassCase{"LateUpdate",
                 "early.FixedUpdate d.FixedUpdate off.FixedUpdate later.FixedUpdate now.FixedUpdate "
                 "early.Update d.Update off.Update later.Update now.Update "
                 "early.LateUpdate d.LateUpdate added.Awake added.OnEnable off.OnDisable now.OnDisable "
                 "now.OnDestroy later.LateUpdate "
                 "later.OnDisable later.OnDestroy",
                 kNextFrame}),
    [](const auto& info) { return std::string(info.param.pass); });

using PassListTest = CoreTest;

TEST_F(PassListTest, ReEnabledDuringAPassMissesTheRestOfItButNotTheLaterPasses) {
  struct Toggler : Behaviour {
    Handle<Probe> target;
    void Update() override {
      target->setEnabled(false);
      target->setEnabled(true);
    }
  };
  // Created first so that its Update runs before those of a and b, while b's entry still lies
  // ahead in the pass.
  auto* t = GameObject::Create("t")->AddComponent<Toggler>();
  auto* a = GameObject::Create("a")->AddComponent<Probe>("a");
  auto* b = GameObject::Create("b")->AddComponent<Probe>("b");
  a->logUpdates = b->logUpdates = true;
  t->target = b;
  Frame();
  Journal().clear();
  Frame();
  // b's old slot is empty and its new one lies past this Update pass's end; the late pass sees it.
  EXPECT_EQ(Journal(), Words("b.OnDisable b.OnEnable a.Update a.LateUpdate b.LateUpdate"));
  // With the toggling stopped, b gets Update again, after a.
  t->setEnabled(false);
  Journal().clear();
  Frame();
  EXPECT_EQ(Journal(), Words("a.Update b.Update a.LateUpdate b.LateUpdate"));
  // Only a and b count: t is disabled, and b's repeated toggling has not been counted twice.
  EXPECT_EQ(player.enabledCount(), 2);
}

TEST_F(PassListTest, RootsRemovedFromTheMiddleKeepTheOthersInOrder) {
  std::vector<GameObject*> roots;
  for (int i = 0; i < 6; ++i) roots.push_back(GameObject::Create("r" + std::to_string(i)));
  // Takes roots from the middle and the end, two at once and one deferred. The Frame below carries
  // out the deferred one before the names are read.
  Object::DestroyImmediate(roots[1]);
  Object::Destroy(roots[3]);
  Object::DestroyImmediate(roots[5]);
  Frame();
  auto names = [] {
    std::string out;
    for (auto* r : SceneManager::GetActiveScene().GetRootGameObjects()) out += r->name() + " ";
    return out;
  };
  EXPECT_EQ(names(), "r0 r2 r4 ");
  // The index counts living roots, not slots: r4 is third after r0 and r2, though it was created
  // fifth.
  EXPECT_EQ(roots[4]->transform()->GetSiblingIndex(), 2);
  roots[4]->transform()->SetAsFirstSibling();
  Object::DestroyImmediate(roots[0]);
  // r2 is already last once r0 is gone, so this move must leave the order as it is.
  roots[2]->transform()->SetAsLastSibling();
  EXPECT_EQ(names(), "r4 r2 ");
  EXPECT_EQ(roots[2]->transform()->GetSiblingIndex(), 1);
  // A root that becomes a child and comes back is a root again, last.
  roots[4]->transform()->SetParent(roots[2]->transform());
  EXPECT_EQ(names(), "r2 ");
  roots[4]->transform()->SetParent(nullptr);
  EXPECT_EQ(names(), "r2 r4 ");
}

struct Worker : Behaviour {
  int ticks = 0;
  // The first tick comes at the start and the rest one per frame, so Tick(n) finishes when it is
  // resumed for the nth time.
  Routine Tick(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++ticks;
      co_await NextFrame{};
    }
  }
};

TEST_F(PassListTest, StoppingByNameOrAllTouchesOnlyTheBehavioursOwnRoutinesAndCalls) {
  auto* a = GameObject::Create("a")->AddComponent<Worker>();
  auto* b = GameObject::Create("b")->AddComponent<Worker>();
  // Routines of different lengths end and are swept in an order unlike their start order.
  std::vector<RoutineHandle> mine;
  // Indexes 0 to 4 run for 5, 1, 3, 100 and 2 frames. After four frames those of 1, 2 and 3 have
  // ended; the one of 5 ends within the two frames stepped later.
  for (int frames : {5, 1, 3, 100, 2}) mine.push_back(a->StartCoroutine(a->Tick(frames), "t" + std::to_string(frames)));
  // Has the same name as one of a's routines, so stopping "t100" on a must tell the owners apart.
  auto theirs = b->StartCoroutine(b->Tick(100), "t100");
  int calls = 0;
  a->InvokeRepeating("call", 0.0f, 0.01f, [&] { ++calls; });
  b->InvokeRepeating("call", 0.0f, 0.01f, [&] { ++calls; });
  Frame(4);
  EXPECT_FALSE(mine[1].running());
  EXPECT_FALSE(mine[2].running());
  EXPECT_TRUE(mine[0].running());
  a->StopCoroutine("t100");
  EXPECT_FALSE(mine[3].running());
  EXPECT_TRUE(theirs.running());
  a->CancelInvoke("call");
  EXPECT_FALSE(a->IsInvoking());
  EXPECT_TRUE(b->IsInvoking("call"));
  Frame(2);
  EXPECT_FALSE(mine[0].running());
  Object::Destroy(b->gameObject());
  Frame();
  EXPECT_FALSE(theirs.running());
  // a's call is cancelled and b is destroyed, so nothing is left that may raise the count.
  const int before = calls;
  Frame(3);
  EXPECT_EQ(calls, before);
  // a's list still works after its entries were swept out of order.
  auto again = a->StartCoroutine(a->Tick(100), "again");
  EXPECT_TRUE(again.running());
  a->StopAllCoroutines();
  EXPECT_FALSE(again.running());
}

}  // namespace
