#pragma once
// Plays a content folder's player visit inside the test process, as museum-player does with the options of
// its first line ("#! --dev --scene NAME --startup-key KEY"): the built content folder, the simulated world,
// the scenario runner; on a failure the module's last log lines are added to the output.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "player/ContentRegistry.h"
#include "player/Scenario.h"
#include "player/Wiring.h"

namespace content_test {

inline int PlayVisit(const std::string& relPath, std::string& output) {
  namespace fs = std::filesystem;
  std::ifstream in(fs::path(MUSEUM_TEST_DATA) / relPath);
  if (!in) {
    output = "no visit file " + relPath;
    return -1;
  }
  std::string first;
  std::getline(in, first);
  in.seekg(0);
  bool dev = false;
  std::string start, startupKey;
  if (first.rfind("#!", 0) == 0) {
    std::istringstream words(first.substr(2));
    for (std::string w; words >> w;) {
      if (w == "--dev") dev = true;
      else if (w == "--scene") words >> start;
      else if (w == "--startup-key") words >> startupKey;
    }
  }
  const fs::path data = fs::temp_directory_path() / ("content-visit-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "sdcard");
  if (!startupKey.empty()) std::ofstream(data / "sdcard" / "quarn.txt") << startupKey;
  std::ostringstream out;
  int code = 0;
  {
    engine::Player player;
    engine::Application::s.persistentDataPath = (data / "data").string();
    engine::Application::s.streamingAssetsPath = MUSEUM_BUILD_CONTENT;
    engine::Application::s.sharedStorageRoot = (data / "sdcard").string();
    engine::Application::s.developmentBuild = dev;
    // Relative picture paths of the visit are read from the build folder, as ctest runs the player there.
    const fs::path cwd = fs::current_path();
    fs::current_path(fs::path(MUSEUM_BUILD_CONTENT).parent_path());
    museum::RegisterAllContent();
    museum::StartSimulatedWorld();
    engine::SceneManager::LoadSceneAsync(start.empty() ? museum::FirstScene() : start);
    museum::ScenarioRunner runner(player, museum::MakeHooks(), 60, out);
    code = runner.RunStream(in);
    if (code != 0) {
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

}  // namespace content_test
