/*
 * Drives scene changes frame by frame through a Player and checks the order of scene events, the
 * progress label, the fallback to Empty, superseded requests and the triggers of SceneLoader. The
 * fixture registers small scene builders and writes scene events and the wake-up of Target into
 * one shared journal. Start puts a scene in place and clears the journal; a change is then
 * requested through SceneMgr or SceneLoader, and Settled steps frames until Loading has gone and
 * the expected scene is active. Start has to come before the request, because Settled would accept
 * an older "unloaded Loading" entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioSandbox.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/scenes/LoadingScene.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/scenes/SceneMgr.h"
#include "framework/scenes/SceneSwitchingContent.h"

namespace {

using engine::LoadSceneMode;
using engine::Scene;
using engine::SceneManager;

std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}
// Read by the Empty builder when it runs, so a test can switch the failure on after its starting
// scene is in place.
bool g_emptyFails = false;
// Counts runs of the Target builder, which reveals a rebuild or a load that was skipped even where
// the list of loaded scenes looks the same.
int g_targetBuilds = 0;

// Notes its wake-up and enable steps, so a test can tell them from the scene events.
class Recorder : public engine::Behaviour {
 public:
  void Awake() override { Journal().push_back("awake " + gameObject()->scene().name()); }
  void OnEnable() override { Journal().push_back("enabled " + gameObject()->scene().name()); }
};

class SceneSwitchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal, the flag and the counter are globals that outlive a fixture, so they are reset
    // before a builder can run.
    Journal().clear();
    g_emptyFails = false;
    g_targetBuilds = 0;
    sandbox.emplace();
    sandbox->AddData("AudioDB", audiotest::kTestDatabase);
    for (const char* key : {"Loading", "Empty", "Target"}) sandbox->AddScene(key);
    // This key is in the catalogue but names a builder that is registered nowhere, so the lookup
    // succeeds and the load fails after it.
    sandbox->AddScene("Broken", "NoSuchBuilder");
    sandbox->AddScene("Throws");

    RegisterSceneSwitchingContent();
    SceneManager::RegisterScene("Empty", [](Scene) {
      if (g_emptyFails) throw std::runtime_error("the scanning scene is broken");
      engine::GameObject::Create("EmptyRoot");
    });
    SceneManager::RegisterScene("Target", [](Scene) {
      ++g_targetBuilds;
      engine::GameObject::Create("TargetRoot")->AddComponent<Recorder>();
    });
    SceneManager::RegisterScene("Throws", [](Scene) { throw std::runtime_error("bad scene data"); });

    // When Loading arrives, its label is looked up once and kept for the active-scene listener
    // below and for the sampling in the progress test.
    SceneManager::sceneLoaded.AddListener([this](Scene s, LoadSceneMode) {
      Journal().push_back("loaded " + s.name());
      if (s.name() == "Loading")
        if (auto* go = s.FindPath("Canvas/Percent")) percent = go->GetComponent<engine::Text>();
    });
    SceneManager::sceneUnloaded.AddListener([](Scene s) { Journal().push_back("unloaded " + s.name()); });
    SceneManager::activeSceneChanged.AddListener([this](Scene, Scene now) {
      // A change to no valid scene is left out, so the expected lists hold real scene names alone.
      if (!now.IsValid()) return;
      std::string line = "active " + now.name();
      // Adding the label text ties the two together: "active Target at 100.00%" proves that the
      // label was full at the moment Target became active, while Loading still existed.
      if (now.name() != "Loading" && percent) line += " at " + percent->text();
      Journal().push_back(line);
    });
  }

  // Loads a scene directly, as the state a test starts from.
  void Start(const std::string& scene) {
    // Goes straight to SceneManager, so tests can still check afterwards that no SceneMgr instance
    // has been created.
    auto op = SceneManager::LoadSceneAsync(scene, LoadSceneMode::Single);
    // A failed ASSERT returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(player.StepUntil([&] { return op->isDone(); }, 2));
    Journal().clear();
  }
  // Steps until "Loading" has come and gone, with `active` the active scene.
  bool Settled(const std::string& active) {
    // The conditions must hold together. The journal shows that Loading has been and gone, the
    // scene list that no newer copy of it is present, and the active scene that the change ended
    // in the right place. Without the journal check a reload of Target would count as settled
    // before it began, since Target is already active and Loading absent.
    return player.StepUntil(
        [&] {
          const auto& j = Journal();
          const auto scenes = LoadedScenes();
          return std::find(j.begin(), j.end(), "unloaded Loading") != j.end() &&
                 std::find(scenes.begin(), scenes.end(), "Loading") == scenes.end() &&
                 SceneManager::GetActiveScene().name() == active;
        },
        5);
  }
  // Keeps the index order of SceneManager, so the additive test can compare {"Empty", "Target"} as
  // an ordered list.
  std::vector<std::string> LoadedScenes() {
    std::vector<std::string> out;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) out.push_back(SceneManager::GetSceneAt(i).name());
    return out;
  }

  engine::Player player;
  // Declared after the player and therefore destroyed before it.
  std::optional<audiotest::Sandbox> sandbox;
  // A handle tests false once the label is destroyed with Loading, so the listener and the sampler
  // can check it after the unload.
  engine::Handle<engine::Text> percent;
};

using LoadingSceneTest = SceneSwitchingTest;
using SceneMgrTest = SceneSwitchingTest;
using SceneLoaderTest = SceneSwitchingTest;

TEST_F(LoadingSceneTest, ChangeGoesThroughLoadingWithProgressAndStopsAllAudio) {
  Start("Empty");
  auto* audio = SimpleAudioMgr::Instance();
  // The tracks need something to play before the change, or the checks for silence below would
  // prove nothing.
  ASSERT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2));
  const int loop = audio->PlaySfx("搓泥条", 0, 1, true);
  audio->PlaySound("点击");
  audio->PlayMusic("bgm", 0, 1, true);

  SceneMgr::Instance()->LoadAddressableScene("Target", LoadSceneMode::Single);
  EXPECT_EQ(SceneMgr::Instance()->nextScene, "Target");
  // No frame has been stepped since the request, so both the new nextScene and the silent channels
  // must be the work of the call itself.
  for (TrackType type : {TrackType::Sound, TrackType::Sfx, TrackType::Music}) {
    auto* track = audio->GetTrack(type);
    for (int i = 0; i < track->channelNum; ++i) EXPECT_FALSE(track->GetTrack(i)->isPlaying()) << track->trackName << i;
  }
  // Beyond the silent channel, the id that PlaySfx returned must no longer be known as a loop.
  EXPECT_FALSE(audio->GetTrack(TrackType::Sfx)->IsLoop(loop));

  // The percent label as each frame's updates leave it, and as the scene loads leave it.
  std::vector<std::string> shown;
  // Keeps a text only if it differs from the last one kept, so shown lists the distinct steps of
  // the label; frames without a label are skipped.
  auto sample = [&] {
    if (percent && (shown.empty() || shown.back() != percent->text())) shown.push_back(percent->text());
  };
  player.AddSystem(engine::FramePhase::Tweens, "label after the updates", sample);
  player.AddSystem(engine::FramePhase::Render, "label after the loads", sample);
  ASSERT_TRUE(Settled("Target"));
  // The order is what matters: the old scene is gone before Loading becomes active, Target is
  // built and loaded while Loading stands, and Loading leaves after Target has become active.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"unloaded Empty", "active Loading", "loaded Loading", "awake Target",
                                                 "enabled Target", "loaded Target", "active Target at 100.00%",
                                                 "unloaded Loading"}));
  ASSERT_GE(shown.size(), 3u) << "the label should move through the load: " << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.front(), "0.00%");
  EXPECT_EQ(shown.back(), "100.00%");
  // Looks at the samples between the first and the last. With 0.00%, 40.00% and 100.00% it runs
  // once and checks 40 < 100 and 0 < 40. std::stof reads the leading number and stops at the
  // percent sign.
  for (std::size_t i = 1; i + 1 < shown.size(); ++i) {
    EXPECT_LT(std::stof(shown[i]), 100.0f) << shown[i];
    EXPECT_LT(std::stof(shown[i - 1]), std::stof(shown[i])) << "progress never goes back";
  }
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Target"}));
  EXPECT_TRUE(engine::Debug::Contains("SceneMgr.Instance.nextScene Target"));
  EXPECT_EQ(engine::Debug::CountOf("", engine::LogLevel::Error), 0u);
}

TEST_F(LoadingSceneTest, TargetLoadStartsAfterATenthOfASecond) {
  Start("Empty");
  SceneMgr::Instance()->LoadAddressableScene("Target", LoadSceneMode::Single);
  ASSERT_TRUE(player.StepUntil([] { return SceneManager::GetSceneByName("Loading").isLoaded(); }, 2));
  // The component sits on the Canvas that is built with Loading, so it can be fetched only after
  // the wait above.
  auto* loading = SceneManager::GetSceneByName("Loading").FindPath("Canvas")->GetComponent<LoadingScene>();
  ASSERT_TRUE(loading);
  // Brackets the wait from both sides: 0.08 s is short of 0.1 s, and 0.08 + 0.05 = 0.13 s is past
  // it, which leaves room for frame rounding.
  player.StepSeconds(0.08f);
  EXPECT_FALSE(loading->loading);
  player.StepSeconds(0.05f);
  EXPECT_TRUE(loading->loading);
}

struct FailedTargetCase {
  // Becomes the suffix of the test name, so it must be unique and consist of letters, digits or
  // underscores.
  const char* name;
  const char* scene;
  const char* reason;  // part of the catalogue's or the engine's message
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const FailedTargetCase& c, std::ostream* os) { *os << c.name; }

class LoadingSceneFailedTargetTest : public SceneSwitchingTest, public ::testing::WithParamInterface<FailedTargetCase> {};

TEST_P(LoadingSceneFailedTargetTest, LogsTheTargetAndGoesBackToEmpty) {
  // Starting in Target means that Empty can become active through the fallback alone.
  Start("Target");
  SceneMgr::Instance()->LoadAddressableScene(GetParam().scene, LoadSceneMode::Single);
  ASSERT_TRUE(Settled("Empty")) << "the app is left in " << SceneManager::GetActiveScene().name();
  const std::string line = std::string("LoadingScene: the scene '") + GetParam().scene + "' could not be loaded";
  const auto at = engine::Debug::FindFrom(0, line, engine::LogLevel::Error);
  ASSERT_NE(at, engine::Debug::npos);
  EXPECT_NE(engine::Debug::At(at).text.find(GetParam().reason), std::string::npos) << engine::Debug::At(at).text;
  EXPECT_NE(engine::Debug::At(at).text.find("going back to 'Empty'"), std::string::npos);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Empty"}));
  // The fallback is recorded as the next scene too, so nextScene does not keep the name of the
  // failed one.
  EXPECT_EQ(SceneMgr::Instance()->nextScene, "Empty");
}

// The cases fail at successive stages: the key is unknown, the key is known but its builder is
// not, and the builder runs but throws. In each of them the underlying reason must reach the log
// line.
INSTANTIATE_TEST_SUITE_P(LoadingScene, LoadingSceneFailedTargetTest,
                         ::testing::Values(FailedTargetCase{"NotInTheCatalogue", "Missing", "no scene with key 'Missing'"},
                                           FailedTargetCase{"BuilderNotRegistered", "Broken", "is not registered"},
                                           FailedTargetCase{"BuilderThrows", "Throws", "bad scene data"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Target and fallback both fail here. Empty must not fall back on itself, so each failure is
// logged once, "going back" appears once, and the app stays in Loading.
TEST_F(LoadingSceneTest, FailingEmptyIsReportedOnceAndNotRetried) {
  Start("Target");
  g_emptyFails = true;
  SceneMgr::Instance()->LoadAddressableScene("Missing", LoadSceneMode::Single);
  // Settled cannot be used because Loading is never unloaded; a fixed three seconds gives a
  // repeated attempt time to show up in the counts.
  player.StepSeconds(3);
  EXPECT_EQ(engine::Debug::CountOf("LoadingScene: the scene 'Missing' could not be loaded", engine::LogLevel::Error), 1u);
  EXPECT_EQ(engine::Debug::CountOf("LoadingScene: the scene 'Empty' could not be loaded", engine::LogLevel::Error), 1u);
  EXPECT_EQ(engine::Debug::CountOf("going back to 'Empty'", engine::LogLevel::Error), 1u);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Loading"}));
}

TEST_F(SceneMgrTest, ReloadingTheActiveSceneBuildsItAfresh) {
  Start("Target");
  // Held as a handle so that the test can see the old object die, while Find by name later returns
  // the new copy.
  engine::Handle<engine::GameObject> before = engine::GameObject::Find("TargetRoot");
  ASSERT_TRUE(before);
  SceneMgr::Instance()->LoadAddressableScene(SceneManager::GetActiveScene().name(), LoadSceneMode::Single);
  ASSERT_TRUE(Settled("Target"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"unloaded Target", "active Loading", "loaded Loading", "awake Target",
                                                 "enabled Target", "loaded Target", "active Target at 100.00%",
                                                 "unloaded Loading"}));
  EXPECT_FALSE(before) << "the old copy went with its scene";
  EXPECT_TRUE(engine::GameObject::Find("TargetRoot"));
  // One build comes from Start and one from the reload.
  EXPECT_EQ(g_targetBuilds, 2);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Target"}));
}

// Content scenes loaded at once (every scene but "Loading"), sampled after every frame of the change.
class SupersededChangeTest : public SceneSwitchingTest {
 protected:
  void WatchContentScenes() {
    player.AddSystem(engine::FramePhase::Render, "content scenes", [this] {
      int n = 0;
      // A comparison counts as 1 or 0, so {"Loading", "Target", "Empty"} gives 2, which would mean
      // that two content scenes overlapped.
      for (const auto& name : LoadedScenes()) n += name != "Loading";
      most = std::max(most, n);
    });
  }
  int Count(const std::string& line) { return static_cast<int>(std::count(Journal().begin(), Journal().end(), line)); }
  int most = 0;
};

TEST_F(SupersededChangeTest, ATargetArrivingAfterANewerChangeIsUnloadedAtOnce) {
  Start("Empty");
  WatchContentScenes();
  SceneMgr::Instance()->LoadAddressableScene("Target", LoadSceneMode::Single);
  ASSERT_TRUE(player.StepUntil([] { return SceneManager::GetSceneByName("Loading").isLoaded(); }, 2));
  auto* loading = SceneManager::GetSceneByName("Loading").FindPath("Canvas")->GetComponent<LoadingScene>();
  ASSERT_TRUE(player.StepUntil([&] { return loading->loading; }, 1));
  // The target's load has begun; the next change is asked for before it arrives.
  SceneMgr::Instance()->LoadAddressableScene("Empty", LoadSceneMode::Single);
  ASSERT_TRUE(Settled("Empty"));
  // Runs on after the change has settled, so that a late Target would have time to appear.
  player.StepSeconds(0.5f);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Empty"}));
  EXPECT_LE(most, 1) << ::testing::PrintToString(Journal());
  // Equal counts mean that no loaded Target was left behind. They would also be equal at zero, so
  // the log check below shows that Target really did arrive.
  EXPECT_EQ(Count("unloaded Target"), Count("loaded Target"));
  EXPECT_TRUE(engine::Debug::Contains("'Target' arrived for a superseded change; unloading it"));
}

TEST_F(SupersededChangeTest, AChangeSupersededBeforeItsLoadBeganLoadsNothing) {
  Start("Target");
  WatchContentScenes();
  SceneMgr::Instance()->LoadAddressableScene("Target", LoadSceneMode::Single);
  ASSERT_TRUE(player.StepUntil([] { return SceneManager::GetSceneByName("Loading").isLoaded(); }, 2));
  auto* loading = SceneManager::GetSceneByName("Loading").FindPath("Canvas")->GetComponent<LoadingScene>();
  // Late in its 0.1 s wait: the newer "Loading" is still on its way when the wait ends.
  player.StepSeconds(0.08f);
  // Guards the premise: had the load begun already, this would repeat the case of the test above.
  ASSERT_FALSE(loading->loading);
  // Start has already built Target once, so the count is taken here to compare later builds alone.
  const int built = g_targetBuilds;
  SceneMgr::Instance()->LoadAddressableScene("Empty", LoadSceneMode::Single);
  ASSERT_TRUE(Settled("Empty"));
  player.StepSeconds(0.5f);
  EXPECT_EQ(g_targetBuilds, built) << "the superseded target was never built";
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Empty"}));
  EXPECT_LE(most, 1);
}

TEST_F(SupersededChangeTest, ABurstOfRequestsRidesOnOneLoadingScene) {
  Start("Target");
  WatchContentScenes();
  // No frame is stepped between the calls, so the whole burst is pending at once and must be
  // served by one Loading and one Empty.
  for (int i = 0; i < 10000; ++i) SceneMgr::Instance()->LoadAddressableScene("Empty", LoadSceneMode::Single);
  ASSERT_TRUE(Settled("Empty"));
  player.StepSeconds(0.5f);
  EXPECT_EQ(Count("loaded Loading"), 1);
  EXPECT_EQ(Count("loaded Empty"), 1);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Empty"}));
  EXPECT_LE(most, 1);
}

TEST_F(SceneMgrTest, IsAPersistentObjectKeepingTheLoadingHandle) {
  Start("Empty");
  auto* mgr = SceneMgr::Instance();
  ASSERT_TRUE(mgr);
  EXPECT_EQ(mgr->gameObject()->name(), "SceneMgr");
  EXPECT_EQ(mgr->gameObject()->scene(), SceneManager::PersistentScene());
  auto load = mgr->LoadAddressableScene("Target", LoadSceneMode::Single);
  EXPECT_FALSE(mgr->handle.IsValid()) << "kept once the load has succeeded";
  ASSERT_TRUE(player.StepUntil([&] { return load.IsDone(); }, 2));
  EXPECT_TRUE(mgr->handle == load);
  ASSERT_TRUE(Settled("Target"));
  // The object lives in the persistent scene, so unloading Empty and Loading does not take it
  // along.
  EXPECT_EQ(SceneMgr::Instance(), mgr);
}

TEST_F(SceneMgrTest, EngineLoadingPathReachesTheTargetToo) {
  Start("Empty");
  SceneMgr::Instance()->LoadScene("Target", LoadSceneMode::Single);
  ASSERT_TRUE(Settled("Target"));
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Target"}));
}

TEST_F(SceneLoaderTest, WithoutLoadOnEnableWaitsForLoad) {
  Start("Empty");
  auto* go = engine::GameObject::Create("Loader");
  // On an inactive object the component is not enabled when added, so its fields can be set before
  // SetActive(true) triggers the enable step.
  go->SetActive(false);
  auto* loader = go->AddComponent<SceneLoader>();
  loader->sceneToLoad = "Target";
  loader->loadOnEnable = false;
  go->SetActive(true);
  player.StepSeconds(1);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Empty"}));
  // SceneMgr is created on first use, so its absence shows that no change was requested.
  EXPECT_FALSE(SceneMgr::HasInstance());

  loader->Load();
  ASSERT_TRUE(Settled("Target"));
}

TEST_F(SceneLoaderTest, LoadsOnEnableAdditivelyKeepingTheCurrentScene) {
  Start("Empty");
  auto* go = engine::GameObject::Create("Loader");
  go->SetActive(false);
  auto* loader = go->AddComponent<SceneLoader>();
  // loadOnEnable keeps its default here, and that default is what starts the load on activation.
  loader->sceneToLoad = "Target";
  loader->additive = true;
  go->SetActive(true);
  ASSERT_TRUE(Settled("Target"));
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Empty", "Target"}));
}

TEST_F(SceneLoaderTest, LoadDelayWaitsAndEmptyNameIsRefused) {
  Start("Empty");
  // Added to an active object, the component is enabled at once with no name set, so the load is
  // refused with a message and SceneMgr is not created.
  auto* loader = engine::GameObject::Create("Loader")->AddComponent<SceneLoader>();
  EXPECT_TRUE(engine::Debug::Contains("SceneLoader on 'Loader': no scene to load is set"));
  EXPECT_FALSE(SceneMgr::HasInstance());

  loader->sceneToLoad = "Target";
  loader->LoadDelay(0.5f);
  // 0.4 s of the 0.5 s delay have passed and nothing is requested yet; Settled then steps through
  // the rest.
  player.StepSeconds(0.4f);
  EXPECT_FALSE(SceneMgr::HasInstance());
  ASSERT_TRUE(Settled("Target"));
}

}  // namespace
