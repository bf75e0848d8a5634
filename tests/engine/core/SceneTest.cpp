/*
 * Loads, activates and unloads scenes by name and checks the order of wake-ups, events and
 * completion. Builder functions are registered first, since a load of an unregistered name fails
 * at once. A load of a registered scene only returns an operation, and the tests step the player
 * until that operation is done. Probes and some listeners write to the shared Journal, so that one
 * list shows how object callbacks and scene events follow each other.
 */
#include "CoreFixture.h"

using namespace engine;
using namespace coretest;

namespace {

using SceneTest = CoreTest;

// A has a parent and a child, to show that the parent wakes first. Broken throws after it has made
// one object, so a test can check that nothing half-built stays behind.
void RegisterScenes() {
  SceneManager::RegisterScene("A", [](Scene) {
    auto* root = GameObject::Create("RootA");
    root->AddComponent<Probe>("a1");
    GameObject::Create("Child", root->transform())->AddComponent<Probe>("a2");
  });
  SceneManager::RegisterScene("B", [](Scene) { GameObject::Create("RootB")->AddComponent<Probe>("b"); });
  SceneManager::RegisterScene("Broken", [](Scene) {
    GameObject::Create("half");
    throw std::runtime_error("missing piece");
  });
}

TEST_F(SceneTest, LoadIsAsynchronousAndAllObjectsWakeBeforeTheLoadedEvent) {
  RegisterScenes();
  std::vector<std::string> events;
  // Written to the same journal as the probes, which fixes the event's place after the last
  // OnEnable.
  SceneManager::sceneLoaded.AddListener([&](Scene s, LoadSceneMode) {
    Journal().push_back("loaded " + s.name());
  });
  auto op = SceneManager::LoadSceneAsync("A");
  EXPECT_FALSE(op->isDone());
  Frame();
  EXPECT_GT(op->progress(), 0.0f);
  EXPECT_LT(op->progress(), 1.0f);
  player.StepUntil([&] { return op->isDone(); }, 1.0f);
  EXPECT_TRUE(op->succeeded());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "loaded A"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  // Start is not part of loading: it comes with the next frame, the child's last.
  Frame();
  EXPECT_EQ(Journal().back(), "a2.Start");
}

TEST_F(SceneTest, ActivationWaitsForPermissionAtNinetyPercent) {
  RegisterScenes();
  auto op = SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
  // Set before any frame is stepped, so the load cannot activate first. It then stops at 0.9
  // however many frames pass, and one frame is enough once permission is given.
  op->allowSceneActivation = false;
  Frame(10);
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::sceneCount(), 2);  // additive keeps the first scene, which stays active
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
}

TEST_F(SceneTest, SingleLoadUnloadsOthersButKeepsPersistentObjects) {
  RegisterScenes();
  auto* kept = GameObject::Create("Kept");
  Object::DontDestroyOnLoad(kept);
  auto* lost = GameObject::Create("Lost");
  // A handle turns false when its object is destroyed, so the test can ask about "Lost" after the
  // load without touching the raw pointer.
  Handle<GameObject> hk(kept), hl(lost);
  std::vector<std::string> unloaded;
  SceneManager::sceneUnloaded.AddListener([&](Scene s) { unloaded.push_back(s.name()); });
  // No mode is given, and the load replaces the open scene.
  auto op = SceneManager::LoadSceneAsync("A");
  player.StepUntil([&] { return op->isDone(); }, 1.0f);
  EXPECT_TRUE(hk);
  EXPECT_FALSE(hl);
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Untitled"}));
  EXPECT_EQ(kept->scene(), SceneManager::PersistentScene());
  // The persistent scene holds "Kept" but is not counted.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneTest, UnloadIsAnnouncedInALaterFrameAndActiveSceneMoves) {
  RegisterScenes();
  auto a = SceneManager::LoadSceneAsync("A");
  player.StepUntil([&] { return a->isDone(); }, 1.0f);
  auto b = SceneManager::LoadSceneAsync("B", LoadSceneMode::Additive);
  player.StepUntil([&] { return b->isDone(); }, 1.0f);
  std::vector<std::string> events;
  // The listeners are added after both loads, so the list holds only what the unload causes.
  SceneManager::sceneUnloaded.AddListener([&](Scene s) { events.push_back("unloaded " + s.name()); });
  SceneManager::activeSceneChanged.AddListener([&](Scene, Scene to) { events.push_back("active " + to.name()); });
  Scene sceneA = SceneManager::GetSceneByName("A");
  auto un = SceneManager::UnloadSceneAsync(sceneA);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(un->isDone());
  // The first frame after the request is still silent. The second moves the active scene to B and
  // then announces the unload, in that order.
  Frame();
  EXPECT_TRUE(events.empty());
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"active B", "unloaded A"}));
  EXPECT_FALSE(sceneA.IsValid());
  EXPECT_EQ(SceneManager::GetSceneByName("A"), Scene());
}

TEST_F(SceneTest, UnknownOrBrokenScenesFailWithAClearMessage) {
  RegisterScenes();
  // Fails without a frame: the returned operation is already done.
  auto missing = SceneManager::LoadSceneAsync("Nowhere");
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->status(), AsyncStatus::Failed);
  EXPECT_TRUE(Debug::Contains("Scene 'Nowhere' couldn't be loaded because it has not been registered"));
  auto broken = SceneManager::LoadSceneAsync("Broken");
  // The builder's exception does not reach this call; its text ends up in the operation's error.
  player.StepUntil([&] { return broken->isDone(); }, 1.0f);
  EXPECT_EQ(broken->status(), AsyncStatus::Failed);
  EXPECT_NE(broken->error().find("missing piece"), std::string::npos);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");  // the old scene stays
  EXPECT_EQ(GameObject::Find("half"), nullptr);
}

}  // namespace

namespace {

struct Keeper : Behaviour {
  // Moves its object out of the scene while that scene's roots are still being woken.
  void Awake() override {
    Object::DontDestroyOnLoad(gameObject());
    Journal().push_back(gameObject()->name() + " kept");
  }
};
struct Seeker : Behaviour {
  void Awake() override {
    // The search includes the caller itself, so the smallest count is 1.
    auto found = FindObjectsOfType<Seeker>();
    Journal().push_back(gameObject()->name() + " sees " + std::to_string(found.size()));
  }
};

TEST_F(SceneTest, ObjectsOfAWakingSceneAreFoundAndARootThatLeavesDoesNotSkipTheNext) {
  SceneManager::RegisterScene("Waking", [](Scene) {
    GameObject::Create("A")->AddComponent<Seeker>();
    // Placed between two Seekers on purpose. When B leaves the roots, C moves up to B's index, and
    // a walk by plain index would step past it.
    GameObject::Create("B")->AddComponent<Keeper>();
    GameObject::Create("C")->AddComponent<Seeker>();
  });
  auto op = SceneManager::LoadSceneAsync("Waking");
  player.StepUntil([&] { return op->isDone(); }, 1.0f);
  // C is not awake yet when A looks, so A finds only itself; C is still woken after B left.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A sees 1", "B kept", "C sees 2"}));
  EXPECT_NE(GameObject::Find("B"), nullptr);
}

}  // namespace
