// Plays the page's player visits inside the test process, as museum-player does with the options on
// their first line ("#! --dev --scene AR_5"): the built content folder, the simulated world, the scenario
// runner. The page is registered here too, in case the player's content registry does not name it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "pages/flower_clock/FlowerClockPage.h"
#include "player/ContentRegistry.h"
#include "player/Scenario.h"
#include "player/Wiring.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  bool dev = false;
  std::string scene;
  std::string startupKey;
};

Options ReadOptions(const std::string& firstLine) {
  Options o;
  if (firstLine.rfind("#!", 0) != 0) return o;
  std::istringstream words(firstLine.substr(2));
  for (std::string w; words >> w;) {
    if (w == "--dev") o.dev = true;
    else if (w == "--scene") words >> o.scene;
    else if (w == "--startup-key") words >> o.startupKey;
  }
  return o;
}

int PlayVisit(const std::string& file, std::string& output) {
  std::ifstream in(fs::path(MUSEUM_TEST_DATA) / "pages/flower_clock" / file);
  if (!in) {
    output = "no visit file " + file;
    return -1;
  }
  std::string first;
  std::getline(in, first);
  in.seekg(0);
  const Options opt = ReadOptions(first);
  const fs::path data = fs::temp_directory_path() / ("flower-visit-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "sdcard");
  if (!opt.startupKey.empty()) std::ofstream(data / "sdcard" / "quarn.txt") << opt.startupKey;
  std::ostringstream out;
  int code = 0;
  {
    engine::Player player;
    engine::Application::s.persistentDataPath = (data / "data").string();
    engine::Application::s.streamingAssetsPath = MUSEUM_BUILD_CONTENT;
    engine::Application::s.sharedStorageRoot = (data / "sdcard").string();
    engine::Application::s.developmentBuild = opt.dev;
    // Relative picture paths of the visit are read from the build folder, as ctest runs the player there.
    const fs::path cwd = fs::current_path();
    fs::current_path(fs::path(MUSEUM_BUILD_CONTENT).parent_path());
    museum::RegisterAllContent();
    if (!engine::SceneManager::IsRegistered(flower_clock::kSceneName)) RegisterFlowerClockPage();
    museum::StartSimulatedWorld();
    engine::SceneManager::LoadSceneAsync(opt.scene.empty() ? museum::FirstScene() : opt.scene);
    museum::ScenarioRunner runner(player, museum::MakeHooks(), 60, out);
    code = runner.RunStream(in);
    if (code != 0) {
      // The module's last lines tell why an expectation failed.
      const auto entries = engine::Debug::Entries();
      const std::size_t from = entries.size() > 60 ? entries.size() - 60 : 0;
      for (std::size_t i = from; i < entries.size(); ++i) out << "  log: " << entries[i].text << "\n";
    }
    museum::StopSimulatedWorld();
    fs::current_path(cwd);
  }
  fs::remove_all(data);
  output = out.str();
  return code;
}

TEST(FlowerClockVisit, PlaysFromTheRoadThroughTwelveFlowersToTheEndPanelAndAgain) {
  std::string out;
  EXPECT_EQ(PlayVisit("FlowerClock_full.visit", out), 0) << out;
}

}  // namespace

namespace {

TEST(FlowerClockVisit, ALostPictureUndoesTheFlowerInProgressDuringTheBloomTheWaitAndACard) {
  std::string out;
  EXPECT_EQ(PlayVisit("FlowerClock_lost.visit", out), 0) << out;
}

}  // namespace
