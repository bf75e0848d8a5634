/*
 * Runs one visit script in a world built for that call and returns the runner's exit code, or -1
 * when the script cannot be opened. The script's first line supplies the options, a temporary
 * folder named after the process holds the data, and what the runner prints comes back through
 * `output`. The player lives in an inner block, so it is gone before its folder is removed.
 */
#pragma once
// Plays an exhibit's player visit inside the test process, as museum-player does with the options of its
// first line ("#! --dev --scene NAME"). The exhibit is registered here when the content registry lacks it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "player/ContentRegistry.h"
#include "player/Scenario.h"
#include "player/Wiring.h"

namespace exhibit_test {

inline int PlayVisit(const std::string& relPath, const std::string& scene, const std::function<void()>& reg,
                     std::string& output) {
  namespace fs = std::filesystem;
  std::ifstream in(fs::path(MUSEUM_TEST_DATA) / relPath);
  if (!in) {
    output = "no visit file " + relPath;
    return -1;
  }
  std::string first;
  std::getline(in, first);
  // Rewound so that the runner gets the whole file, first line included. seekg also clears the
  // end-of-file mark that getline sets on a single line without a newline.
  in.seekg(0);
  bool dev = false;
  std::string start;
  if (first.rfind("#!", 0) == 0) {
    std::istringstream words(first.substr(2));
    for (std::string w; words >> w;) {
      if (w == "--dev") dev = true;
      else if (w == "--scene") words >> start;
    }
  }
  const fs::path data = fs::temp_directory_path() / ("exhibit-visit-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "sdcard");
  std::ostringstream out;
  int code = 0;
  {
    engine::Player player;
    engine::Application::s.persistentDataPath = (data / "data").string();
    engine::Application::s.streamingAssetsPath = MUSEUM_BUILD_CONTENT;
    engine::Application::s.sharedStorageRoot = (data / "sdcard").string();
    engine::Application::s.developmentBuild = dev;
    // The working folder belongs to the whole process, so it is saved here and put back after the
    // run.
    const fs::path cwd = fs::current_path();
    fs::current_path(fs::path(MUSEUM_BUILD_CONTENT).parent_path());
    museum::RegisterAllContent();
    // Must come before the load below, as the start scene may be the very one that `reg` adds.
    if (!engine::SceneManager::IsRegistered(scene)) reg();
    museum::StartSimulatedWorld();
    engine::SceneManager::LoadSceneAsync(start.empty() ? museum::FirstScene() : start);
    museum::ScenarioRunner runner(player, museum::MakeHooks(), 60, out);
    code = runner.RunStream(in);
    museum::StopSimulatedWorld();
    fs::current_path(cwd);
  }
  fs::remove_all(data);
  output = out.str();
  return code;
}

}  // namespace exhibit_test
