// museum-player: runs the module headless with a simulated host app, camera and visitor.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/Engine.h"
#include "player/ContentRegistry.h"
#include "player/Scenario.h"
#include "player/Wiring.h"

namespace fs = std::filesystem;

namespace {

fs::path DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "museum-player";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "museum-player";
  return fs::current_path() / "museum-player-data";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runs the museum AR module on its content with a simulated host app, camera and visitor."};
  bool dev = false, fresh = false;
  std::string content = MUSEUM_CONTENT_DIR;
  std::string data, storage, script, scene, startupKey;
  bool hasStartupKey = false;
  std::uint64_t seed = 1;
  int fps = 60;
  double bandwidth = 50.0;
  app.add_flag("--dev", dev, "Run as a development build");
  app.add_option("--content", content, "Content folder (the catalogue's remote side)")->capture_default_str();
  app.add_option("--data", data, "Persistent-data folder, kept between runs (default: under the user's data folder)");
  app.add_option("--storage", storage, "Folder standing in for the device's /sdcard/ (default: <data>/sdcard)");
  app.add_option("--seed", seed, "Seed of the random source")->capture_default_str();
  app.add_option("--fps", fps, "Frames per second of game time")->capture_default_str()->check(CLI::Range(1, 1000));
  app.add_option("--bandwidth", bandwidth, "Download speed from the content folder in MB/s")
      ->capture_default_str()->check(CLI::PositiveNumber);
  app.add_option("--script", script, "Scenario file; without it commands are read from standard input");
  app.add_option("--scene", scene, "Scene to start in instead of the boot scene");
  app.add_flag("--fresh", fresh, "Empty the data and storage folders before starting");
  auto* keyOpt = app.add_option("--startup-key", startupKey,
                                "As the host app would: write this exhibit key to the start-up key file "
                                "(/sdcard/quarn.txt) before starting");
  CLI11_PARSE(app, argc, argv);

  fs::path dataDir = data.empty() ? DefaultDataDir() : fs::path(data);
  fs::path storageDir = storage.empty() ? dataDir / "sdcard" : fs::path(storage);
  std::error_code ec;
  if (fresh) {
    fs::remove_all(dataDir, ec);
    fs::remove_all(storageDir, ec);
  }
  fs::create_directories(dataDir, ec);
  fs::create_directories(storageDir, ec);
  hasStartupKey = keyOpt->count() > 0;
  if (hasStartupKey) {
    std::ofstream key(storageDir / "quarn.txt", std::ios::binary | std::ios::trunc);
    key << startupKey;
    if (!key) {
      std::cerr << "museum-player: cannot write the start-up key file in '" << storageDir.string() << "'\n";
      return 2;
    }
  }
  if (!fs::is_directory(content)) {
    std::cerr << "museum-player: content folder '" << content << "' does not exist\n";
    return 2;
  }

  std::ifstream scriptFile;
  if (!script.empty()) {
    scriptFile.open(script);
    if (!scriptFile) {
      std::cerr << "museum-player: cannot read scenario '" << script << "'\n";
      return 2;
    }
  }

  int code = 0;
  {
    engine::Player player;
    engine::Application::s.persistentDataPath = fs::absolute(dataDir).string();
    engine::Application::s.streamingAssetsPath = fs::absolute(content).string();
    engine::Application::s.sharedStorageRoot = fs::absolute(storageDir).string();
    engine::Application::s.developmentBuild = dev;
    engine::Application::s.targetFrameRate = fps;
    engine::Random::InitState(seed);
    engine::Debug::SetSink([](const engine::LogEntry& e) {
      std::cout << "[" << engine::Debug::LevelTag(e.level) << "] " << e.text << "\n" << std::flush;
    });
    museum::SetBandwidth(bandwidth * 1024 * 1024);
    museum::RegisterAllContent();
    museum::StartSimulatedWorld();

    std::string first = scene.empty() ? museum::FirstScene() : scene;
    if (engine::SceneManager::IsRegistered(first)) engine::SceneManager::LoadSceneAsync(first);
    else engine::Debug::LogError("museum-player: no scene named '" + first + "' is registered");

    museum::ScenarioRunner runner(player, museum::MakeHooks(), fps, std::cout);
    code = runner.RunStream(script.empty() ? std::cin : static_cast<std::istream&>(scriptFile));
    museum::StopSimulatedWorld();
    engine::Debug::SetSink(nullptr);
  }
  return code;
}
