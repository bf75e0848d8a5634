#pragma once
// The module as museum-player runs it, inside a test process: the built content folder, a data folder of
// its own (removed again), every content folder registered, the simulated world started and the boot
// scene loading; commands go through the player's scenario runner.
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "player/ContentRegistry.h"
#include "player/Scenario.h"
#include "player/Wiring.h"
#include "tests/Scratch.h"

namespace player_test {

class ModuleWorld {
 public:
  explicit ModuleWorld(bool development) : cwd_(std::filesystem::current_path()) {
    namespace fs = std::filesystem;
    testing_scratch::UseBuiltContent(scratch_);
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
  }
  ModuleWorld(const ModuleWorld&) = delete;
  ModuleWorld& operator=(const ModuleWorld&) = delete;

  // One command of the player's language; true when it did what it says.
  bool Run(const std::string& line) { return runner_->RunLine(line, ++line_) == museum::ScenarioRunner::Result::Ok; }
  // What the runner printed (failed expectations among it).
  std::string Output() const { return out_.str(); }

 private:
  testing_scratch::ScratchDir scratch_{"module-world"};
  engine::Player player_;
  std::filesystem::path cwd_;
  std::ostringstream out_;
  std::unique_ptr<museum::ScenarioRunner> runner_;
  int line_ = 0;
};

}  // namespace player_test
