#pragma once
// The module as museum-player runs it, inside a test process: the built content folder, a data folder of
// its own (removed again), every content folder registered, the simulated world started and the boot
// scene loading; commands go through the player's scenario runner.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "player/ContentRegistry.h"
#include "player/Scenario.h"
#include "player/Wiring.h"

namespace player_test {

class ModuleWorld {
 public:
  explicit ModuleWorld(bool development)
      : data_(std::filesystem::temp_directory_path() / ("module-world-" + std::to_string(::getpid()))),
        cwd_(std::filesystem::current_path()) {
    namespace fs = std::filesystem;
    fs::remove_all(data_);
    fs::create_directories(data_ / "sdcard");
    engine::Application::s.persistentDataPath = (data_ / "data").string();
    engine::Application::s.streamingAssetsPath = MUSEUM_BUILD_CONTENT;
    engine::Application::s.sharedStorageRoot = (data_ / "sdcard").string();
    engine::Application::s.developmentBuild = development;
    // Relative picture paths are read from the build folder, as ctest runs the player there.
    fs::current_path(fs::path(MUSEUM_BUILD_CONTENT).parent_path());
    museum::RegisterAllContent();
    museum::StartSimulatedWorld();
    engine::SceneManager::LoadSceneAsync(museum::FirstScene());
    runner_ = std::make_unique<museum::ScenarioRunner>(player_, museum::MakeHooks(), 60, out_);
  }
  ~ModuleWorld() {
    runner_.reset();
    museum::StopSimulatedWorld();
    std::filesystem::current_path(cwd_);
    std::error_code ignored;
    std::filesystem::remove_all(data_, ignored);
  }
  ModuleWorld(const ModuleWorld&) = delete;
  ModuleWorld& operator=(const ModuleWorld&) = delete;

  // One command of the player's language; true when it did what it says.
  bool Run(const std::string& line) { return runner_->RunLine(line, ++line_) == museum::ScenarioRunner::Result::Ok; }
  // What the runner printed (failed expectations among it).
  std::string Output() const { return out_.str(); }

 private:
  engine::Player player_;
  std::filesystem::path data_;
  std::filesystem::path cwd_;
  std::ostringstream out_;
  std::unique_ptr<museum::ScenarioRunner> runner_;
  int line_ = 0;
};

}  // namespace player_test
