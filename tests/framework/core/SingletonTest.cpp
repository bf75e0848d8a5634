/*
 * Checks two singleton bases: one keeps its first instance across scene changes and merges later
 * copies into it, the other publishes whichever page is current. Keeper records its wake-up and
 * start through a journal, a counter and a list of merged copies, which the tests compare after
 * stepping frames. Scene loads and destruction need such steps before their results can be read.
 * Several tests rely on a new player beginning without the previous instance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "framework/core/SingletonBehaviourBase.h"
#include "framework/core/SingletonMono.h"

namespace singletontest {

// One list for the whole process, outliving every player, so a test that reads it has to clear it
// first.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Keeper : public SingletonMono<Keeper> {
 public:
  void OnSingletonInit() override {
    // A count above one would mean that the same instance was initialised again by a later lookup.
    ++initRuns;
    Journal().push_back("init " + gameObject()->name());
  }
  // Runs on the kept instance and receives the newcomer. The pointers are only compared, since the
  // duplicate is destroyed one frame later.
  void MergeDoubleLoaded(ISingleton* newInstance) override { merged.push_back(newInstance); }
  void Start() override { Journal().push_back("start " + gameObject()->name()); }
  std::string TypeName() const override { return "Keeper"; }
  int initRuns = 0;
  std::vector<ISingleton*> merged;
};

class Page : public Kem::SingletonBehaviourBase<Page> {
 public:
  explicit Page(std::string t = "") : tag(std::move(t)) {}
  std::string TypeName() const override { return "Page"; }
  // Tells pages apart when several of them exist.
  std::string tag;
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  void Frame(int n = 1) { player.StepFrames(n); }
  static int ObjectsNamed(const std::string& name) {
    int n = 0;
    // Adds one for each Keeper whose object has the name, so an object of that name without a
    // Keeper is not counted.
    for (auto* k : engine::FindObjectsOfType<Keeper>(true)) n += k->gameObject()->name() == name;
    return n;
  }
  engine::Player player;
};

TEST_F(SingletonTest, SingletonInstanceCreatesOneObjectNamedAfterTheFullTypeAndKeepsIt) {
  ASSERT_FALSE(Keeper::HasInstance());
  Keeper* k = Keeper::Instance();
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(Keeper::HasInstance());
  EXPECT_EQ(k->gameObject()->name(), "singletontest.Keeper");
  EXPECT_EQ(k->initRuns, 1);  // the nested lookup of its wake-up ran it; the outer one did not again
  EXPECT_EQ(k->gameObject()->GetComponents<Keeper>().size(), 1u);
  EXPECT_EQ(Keeper::Instance(), k);
  EXPECT_EQ(k->initRuns, 1);
  EXPECT_EQ(engine::FindObjectsOfType<Keeper>().size(), 1u);

  // Kept across a scene change.
  engine::SceneManager::RegisterScene("Next", [](engine::Scene) { engine::GameObject::Create("thing"); });
  engine::SceneManager::LoadSceneAsync("Next");
  ASSERT_TRUE(player.StepUntil([] { return engine::SceneManager::GetActiveScene().name() == "Next"; }, 2.0f));
  Frame(2);
  EXPECT_EQ(Keeper::Instance(), k);
  // The kept object lives in the persistent scene, which is why loading "Next" did not take it
  // away.
  EXPECT_EQ(k->gameObject()->scene(), engine::SceneManager::PersistentScene());
}

TEST_F(SingletonTest, SingletonFirstComponentInASceneBecomesTheKeptInstance) {
  auto* go = engine::GameObject::Create("Placed");
  Keeper* k = go->AddComponent<Keeper>();
  EXPECT_EQ(Keeper::Instance(), k);
  EXPECT_EQ(k->initRuns, 1);
  EXPECT_EQ(ObjectsNamed("singletontest.Keeper"), 0);  // found, not created
  EXPECT_EQ(go->scene(), engine::SceneManager::PersistentScene());
}

// A second component hands itself to the kept one and its object goes on the next frame, after its own
// first-frame step, whether it woke with a scene or was added during a per-frame step.
TEST(SingletonDuplicate, SingletonDuplicateIsMergedAndDestroyedOnTheNextFrame) {
  struct Case {
    const char* what;
    bool duringUpdate;
  };
  for (const Case& c : {Case{"woken by a scene load", false}, Case{"added during a per-frame step", true}}) {
    SCOPED_TRACE(c.what);
    // A new player per case gives a new kept instance, so its merged list starts empty and must
    // hold exactly one entry later.
    engine::Player p;
    Journal().clear();
    Keeper* kept = Keeper::Instance();
    // The handle reads false once its object is destroyed, while wasSet stays true; the checks
    // below depend on that difference.
    engine::Handle<Keeper> dup;
    std::int64_t wakeFrame = -1;
    if (!c.duringUpdate) {
      engine::SceneManager::RegisterScene("Second", [&](engine::Scene) {
        dup = engine::GameObject::Create("Second copy")->AddComponent<Keeper>();
      });
      engine::SceneManager::LoadSceneAsync("Second", engine::LoadSceneMode::Additive);
      ASSERT_TRUE(p.StepUntil([&] { return dup && dup->isDuplicateInstance; }, 2.0f));
    } else {
      struct Adder : engine::Behaviour {
        engine::Handle<Keeper>* out = nullptr;
        void Update() override {
          // Tests wasSet rather than whether the copy is alive: otherwise the adder would create
          // another copy as soon as the first was destroyed.
          if (!out->wasSet()) *out = engine::GameObject::Create("Second copy")->AddComponent<Keeper>();
        }
      };
      // The pointer is set after the component has been added but before a frame is stepped, so
      // Update does not meet it as null.
      engine::GameObject::Create("adder")->AddComponent<Adder>()->out = &dup;
      ASSERT_TRUE(p.StepUntil([&] { return dup.wasSet(); }, 1.0f));
    }
    wakeFrame = engine::Time::frameCount();
    ASSERT_TRUE(dup);
    ASSERT_EQ(kept->merged.size(), 1u);
    EXPECT_EQ(kept->merged[0], static_cast<ISingleton*>(dup.get()));
    EXPECT_EQ(Keeper::Instance(), kept);

    p.Step(1.0f / 60);  // next frame: its first-frame step runs, then its object is destroyed
    EXPECT_FALSE(dup) << "still alive after frame " << wakeFrame + 1;
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "start Second copy"), Journal().end());
    EXPECT_EQ(Keeper::Instance(), kept);
    EXPECT_EQ(kept->initRuns, 1);
    EXPECT_EQ(engine::FindObjectsOfType<Keeper>().size(), 1u);
  }
}

TEST_F(SingletonTest, SingletonAfterTheKeptInstanceIsDestroyedInstanceYieldsNothing) {
  Keeper* k = Keeper::Instance();
  engine::Object::Destroy(k->gameObject());
  // Destruction takes effect during a frame, so the instance is checked only after one step.
  Frame();
  EXPECT_FALSE(Keeper::HasInstance());
  EXPECT_EQ(Keeper::Instance(), nullptr);
  EXPECT_TRUE(engine::FindObjectsOfType<Keeper>(true).empty()) << "Instance created a new one";

  // A later component of the type logs the error and is not kept across scene changes.
  auto* late = engine::GameObject::Create("Late")->AddComponent<Keeper>();
  EXPECT_TRUE(engine::Debug::Contains("Singleton.Awake : instance was null. Please report this error message."));
  EXPECT_NE(late->gameObject()->scene(), engine::SceneManager::PersistentScene());
  EXPECT_FALSE(late->isDuplicateInstance);
  EXPECT_EQ(Keeper::Instance(), nullptr);
  // The late component is neither the instance nor a duplicate: it is not initialised, and lookups
  // keep returning null.
  EXPECT_EQ(late->initRuns, 0);
}

TEST(SingletonPlayers, SingletonANewPlayerStartsWithoutTheOldInstance) {
  {
    // This player ends with the block, before the next one is built, so the second part begins
    // after a full teardown.
    engine::Player first;
    engine::Object::Destroy(Keeper::Instance()->gameObject());
    first.Step(1.0f / 60);
    ASSERT_EQ(Keeper::Instance(), nullptr);
  }
  engine::Player next;
  Keeper* fresh = Keeper::Instance();
  ASSERT_NE(fresh, nullptr) << "the destroyed state of the last player leaked into this one";
  EXPECT_EQ(fresh->initRuns, 1);
}

TEST_F(SingletonTest, SingletonPageCurrentIsTheLastWokenAndReadsNoneAfterItsSceneUnloads) {
  auto* first = engine::GameObject::Create("one")->AddComponent<Page>("one");
  EXPECT_EQ(Page::Instance(), first);
  // Two on one object: the object's first one is published, even when the second wakes last.
  auto* both = engine::GameObject::Create("both");
  auto* a = both->AddComponent<Page>("a");
  both->AddComponent<Page>("b");
  EXPECT_EQ(Page::_current.get(), a);

  engine::SceneManager::RegisterScene("PageScene", [](engine::Scene) {
    engine::GameObject::Create("page")->AddComponent<Page>("scene page");
  });
  engine::SceneManager::LoadSceneAsync("PageScene", engine::LoadSceneMode::Additive);
  // Checks for null before reading the tag, and waits for the tag because an older page may still
  // be current while the scene loads.
  ASSERT_TRUE(player.StepUntil([] { return Page::Instance() && Page::Instance()->tag == "scene page"; }, 2.0f));

  bool unloaded = false;
  engine::SceneManager::sceneUnloaded.AddListener([&](engine::Scene) { unloaded = true; });
  engine::SceneManager::UnloadSceneAsync("PageScene");
  // Unloading is asynchronous, so the page is looked up only after the unload event has arrived.
  ASSERT_TRUE(player.StepUntil([&] { return unloaded; }, 2.0f));
  EXPECT_EQ(Page::Instance(), nullptr);
  EXPECT_FALSE(Page::_current);
  // Set once but no longer alive, which differs from a handle that was never assigned.
  EXPECT_TRUE(Page::_current.wasSet());
}

}  // namespace singletontest
