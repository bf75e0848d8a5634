/*
 * Pins down the order in which the engine calls into behaviours. Awake and OnEnable run inside the
 * call that makes a component active; Start waits for the next frame and comes before the first
 * Update. The tests build small hierarchies, step the player and compare the shared journal.
 * Further tests cover fixed steps, scaled time, systems added while systems run, application
 * events and exceptions thrown by callbacks.
 */
#include "CoreFixture.h"

#include <stdexcept>

using namespace engine;
using namespace coretest;

namespace {

using LifecycleTest = CoreTest;

TEST_F(LifecycleTest, ComponentOnActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
  auto* go = GameObject::Create("a");
  auto* p = go->AddComponent<Probe>("a");
  p->logUpdates = true;
  // Both entries are there before any frame has run.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frame();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivatedAndDisabledComponentStillWakes) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>("a");
  auto* q = go->AddComponent<Probe>("b");
  q->setEnabled(false);
  Frame();
  EXPECT_TRUE(Journal().empty());
  go->SetActive(true);
  // Components wake one after another, each with its own OnEnable right after its Awake. The
  // disabled b gets Awake alone.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake"}));
  Frame();
  EXPECT_EQ(Journal().back(), "a.Start");
  EXPECT_FALSE(q->started());
  (void)p;
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivatingDoesNotWakeAgain) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent->transform());
  child->AddComponent<Probe>("c");
  Journal().clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched; it is inactive only through its parent.
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  // There is no second Awake, and no Start because no frame has been stepped.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

class ActivatesOther : public Behaviour {
 public:
  // Needs a value before Awake runs, so the component must be added to an inactive object.
  Handle<GameObject> other;
  void Awake() override {
    Journal().push_back("x.Awake.begin");
    other->SetActive(true);
    Journal().push_back("x.Awake.end");
  }
};

TEST_F(LifecycleTest, WakingIsSynchronousEvenInsideAnotherWakeUp) {
  auto* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Probe>("h");
  auto* host = GameObject::Create("host");
  host->SetActive(false);
  host->AddComponent<ActivatesOther>()->other = hidden;
  host->SetActive(true);
  // The hidden object's calls fall between begin and end: SetActive returns only when the wake-up
  // it caused is complete.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"x.Awake.begin", "h.Awake", "h.OnEnable", "x.Awake.end"}));
}

TEST_F(LifecycleTest, EnabledDuringUpdateStartsNextFrameNotBeforeItsFirstUpdate) {
  auto* go = GameObject::Create("a");
  auto* late = go->AddComponent<Probe>("late");
  late->logUpdates = true;
  late->setEnabled(false);
  struct Enabler : Behaviour {
    Handle<Probe> target;
    // Stays false for the first frame, so that the Enabler is started before it acts.
    bool armed = false;
    void Update() override {
      if (armed && target) target->setEnabled(true);
    }
  };
  auto* enabler = go->AddComponent<Enabler>();
  enabler->target = late;
  Frame();
  enabler->armed = true;
  Journal().clear();
  Frame();  // Enabler switches it on during this frame's Update
  // Not yet started, the probe gets neither Update nor LateUpdate in the frame that enabled it.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"late.OnEnable"}));
  Frame();
  // Enabler sets it enabled again in this frame, but a repeated enable does not call OnEnable
  // twice.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepRunsEveryTwentyMillisecondsOfScaledTime) {
  auto* p = GameObject::Create("a")->AddComponent<Probe>("a");
  p->logFixed = true;
  Frame();  // starts
  // Keeps the starting frame out of the counts below.
  Journal().clear();
  player.StepFrames(10, 0.1f);  // one second
  // 10 frames of 0.1 s are 1 s, or 50 steps of 0.02 s. At half time scale the same frames are
  // worth 0.5 s and 25 steps.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.FixedUpdate"), 50);
  Journal().clear();
  Time::setTimeScale(0.5f);
  player.StepFrames(10, 0.1f);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.FixedUpdate"), 25);
}

TEST_F(LifecycleTest, ExceptionInOneCallbackIsLoggedAndOthersGoOn) {
  struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
    // This name appears in the logged message, which the test looks for.
    std::string TypeName() const override { return "Thrower"; }
  };
  GameObject::Create("bad")->AddComponent<Thrower>();
  auto* p = GameObject::Create("good")->AddComponent<Probe>("g");
  p->logUpdates = true;
  Frame(2);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "g.Update"), 2);
  // Two entries for two frames: a behaviour that throws is not switched off and is called again.
  EXPECT_EQ(Debug::CountOf("Exception in Thrower.Update on 'bad': boom", LogLevel::Error), 2u);
}

TEST_F(LifecycleTest, TimeAdvancesWithScaleAndFrameCount) {
  Time::setTimeScale(2.0f);
  player.StepFrames(3, 0.25f);
  // Three frames of 0.25 s make 0.75 s unscaled, doubled by the scale to 1.5 s.
  EXPECT_FLOAT_EQ(Time::time(), 1.5f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.75f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
  EXPECT_EQ(Time::frameCount(), 3);
}

}  // namespace

namespace {

TEST_F(LifecycleTest, SystemAddedByARunningSystemJoinsAfterThatPassAndNothingRunsTwice) {
  // Both systems refer to this local, so no frame may be stepped once it is out of scope.
  std::vector<std::string> runs;
  player.AddSystem(FramePhase::Input, "late", [&] {
    runs.push_back("late");
    static bool added = false;
    // Only the first run adds the other system; without the flag every frame would add one more.
    if (!added) {
      added = true;
      player.AddSystem(FramePhase::Input, "early", [&] { runs.push_back("early"); }, -5);
    }
  }, 100);
  Frame();
  EXPECT_EQ(runs, (std::vector<std::string>{"late"}));
  Frame();
  // From the second frame on, order -5 puts "early" ahead of "late" at 100.
  EXPECT_EQ(runs, (std::vector<std::string>{"late", "early", "late"}));
}

class AppStateProbe : public Behaviour {
 public:
  std::string tag;
  bool throws = false;
  void OnApplicationFocus(bool f) override {
    // Throws before the journal entry, so a failing probe leaves no trace there.
    if (throws) throw std::runtime_error("focus handler failed");
    Journal().push_back(tag + (f ? ".focus" : ".blur"));
  }
  void OnApplicationPause(bool p) override { Journal().push_back(tag + (p ? ".pause" : ".resume")); }
};

TEST_F(LifecycleTest, ApplicationEventsReachEveryEnabledBehaviourAndContainErrors) {
  auto make = [](const char* name) {
    auto* p = GameObject::Create(name)->AddComponent<AppStateProbe>();
    p->tag = name;
    return p;
  };
  make("a")->throws = true;
  make("b");
  make("off")->setEnabled(false);
  auto* hidden = make("hidden");
  hidden->gameObject()->SetActive(false);
  player.SendApplicationFocus(false);
  player.SendApplicationPause(true);
  player.SendApplicationPause(false);
  // The throw costs a its own blur entry but neither b's nor a's later pause and resume. The
  // disabled and the inactive probe hear nothing.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"b.blur", "a.pause", "b.pause", "a.resume", "b.resume"}));
  EXPECT_TRUE(Debug::Contains("focus handler failed"));
}

// A parent waking up finds its active children already active (their components not yet awake), and a child
// its waking parent turns off is never woken.
class CountsActiveChildren : public Behaviour {
 public:
  bool hideFirst = false;
  void Awake() override {
    // Child 0 is the first one created under the parent, "a" in the test below.
    if (hideFirst) transform()->GetChild(0)->gameObject()->SetActive(false);
    // The search leaves out inactive objects, so the count tells which children are already marked
    // active at this moment.
    Journal().push_back("parent.Awake sees " + std::to_string(GetComponentsInChildren<Probe>().size()));
  }
};

TEST_F(LifecycleTest, ActivationMarksTheSubtreeActiveBeforeAnyComponentWakes) {
  for (bool hideFirst : {false, true}) {
    Journal().clear();
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* a = GameObject::Create("a", parent->transform());
    a->AddComponent<Probe>("a");
    auto* b = GameObject::Create("b", parent->transform());
    b->AddComponent<Probe>("b");
    auto* off = GameObject::Create("off", b->transform());
    // Off by its own flag, so it stays inactive when the parent wakes: the count is 2 and not 3.
    off->SetActive(false);
    off->AddComponent<Probe>("off");
    // The parent is still inactive here, so the flag is in place before Awake reads it.
    parent->AddComponent<CountsActiveChildren>()->hideFirst = hideFirst;
    Journal().clear();
    parent->SetActive(true);
    // When the parent hides a, one probe is left to count, and a logs neither Awake nor OnEnable
    // because it is inactive when its turn would come.
    if (hideFirst)
      EXPECT_EQ(Journal(), (std::vector<std::string>{"parent.Awake sees 1", "b.Awake", "b.OnEnable"}));
    else
      EXPECT_EQ(Journal(), (std::vector<std::string>{"parent.Awake sees 2", "a.Awake", "a.OnEnable", "b.Awake",
                                                     "b.OnEnable"}));
    EXPECT_FALSE(off->activeInHierarchy());
  }
}

}  // namespace
