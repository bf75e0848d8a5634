// Plays the lesson's player visit inside the test process, as museum-player does with
// "--dev --scene AR_5": the built content folder, the simulated world, the scenario runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "lessons/iron_making/IronMakingLesson.h"
#include "player/ContentRegistry.h"
#include "player/Scenario.h"
#include "player/Wiring.h"

namespace fs = std::filesystem;

namespace {

TEST(IronLessonVisit, PlaysTheWholeLessonToItsEndPadAndRetries) {
  const fs::path visit = fs::path(MUSEUM_TEST_DATA) / "lessons/iron_making/IronLesson_full.visit";
  std::ifstream in(visit);
  ASSERT_TRUE(in) << visit;
  const fs::path data = fs::temp_directory_path() / ("iron-visit-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "sdcard");
  int code = 0;
  std::ostringstream out;
  {
    engine::Player player;
    engine::Application::s.persistentDataPath = data.string();
    engine::Application::s.streamingAssetsPath = MUSEUM_BUILD_CONTENT;
    engine::Application::s.sharedStorageRoot = (data / "sdcard").string();
    engine::Application::s.developmentBuild = true;
    museum::RegisterAllContent();
    if (!engine::SceneManager::IsRegistered(iron_making::kSceneName)) RegisterIronMakingLesson();
    museum::StartSimulatedWorld();
    engine::SceneManager::LoadSceneAsync(iron_making::kSceneName);
    museum::ScenarioRunner runner(player, museum::MakeHooks(), 60, out);
    code = runner.RunStream(in);
    museum::StopSimulatedWorld();
  }
  fs::remove_all(data);
  EXPECT_EQ(code, 0) << out.str();
}

}  // namespace
