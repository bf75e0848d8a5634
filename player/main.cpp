// museum-player: runs the module headless with a simulated host app, camera and visitor.
#include <CLI/CLI.hpp>
#include <unistd.h>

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
  // A variable that is set but empty counts as unset, so the next choice is tried. With only
  // HOME=/home/a the result is /home/a/.local/share/museum-player.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "museum-player";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "museum-player";
  return fs::current_path() / "museum-player-data";
}

// A start-up option that cannot be carried out ends the run before anything starts.
int StartupFailure(const std::string& why) {
  std::cerr << "museum-player: " << why << "\n";
  return 2;
}

// True when `inner` is `outer` or lies below it (both made absolute and normal).
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  auto a = fs::weakly_canonical(fs::absolute(inner)), b = fs::weakly_canonical(fs::absolute(outer));
  // The comparison goes by path component, not by character: /home/ab is not within /home/a. When
  // the whole of `outer` has been matched, `inner` is that folder or something below it.
  auto [bi, ai] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
  return bi == b.end();
}

// --fresh empties a folder the user named; a slip (--data ~, --data .) must not remove what the user keeps.
std::string WhyNotEmptied(const fs::path& dir, const fs::path& content) {
  // Resolved first, so "." or a symbolic link is judged by the folder it leads to. An empty result
  // means that no objection was found.
  const fs::path abs = fs::weakly_canonical(fs::absolute(dir));
  if (abs == abs.root_path()) return "it is the file system's root";
  // The folder to be emptied is the outer one in these tests: a folder below home may be emptied,
  // but home itself or a parent of it may not.
  if (const char* h = std::getenv("HOME"); h && *h && IsWithin(h, abs)) return "it holds the home folder";
  if (IsWithin(fs::current_path(), abs)) return "it holds the current folder";
  if (IsWithin(content, abs)) return "it holds the content folder";
  return {};
}

constexpr const char* kFooter = R"(
Commands come from the --script file or, without it, from standard input: one command a line, as
"wait 2", "host OpenAr flowerclock", "camera content/pictures/3-FlowerClock.png", "click Canvas/UI/Pop/Card/Close",
"expect-text PATH TEXT", "tree", "screenshot shot.png". At a terminal the player is a console (type help for
the command table); from a file or a pipe it plays a visit that stops at its first failure. A warning or
error line that no command expects (expect-log, allow-log) fails the visit. Exit status: 0 passed, 1 a
command or expectation failed, 2 a start-up option could not be carried out.)";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runs the museum AR module on its content with a simulated host app, camera and visitor."};
  app.set_version_flag("--version", std::string("museum-player ") + MUSEUM_VERSION);
  app.footer(kFooter);
  bool dev = false, fresh = false;
  std::string content = MUSEUM_CONTENT_DIR;
  std::string data, storage, script, scene, startupKey;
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
  app.add_option("--script", script, "Scenario file (a visit); without it commands are read from standard input");
  app.add_option("--scene", scene, "Scene to start in instead of the boot scene");
  app.add_flag("--fresh", fresh, "Empty the data and storage folders before starting");
  auto* keyOpt = app.add_option("--startup-key", startupKey,
                                "As the host app would: write this exhibit key to the start-up key file "
                                "(/sdcard/quarn.txt) before starting");
  // The macro returns from main by itself on a parse error, --help or --version, with the
  // library's exit code, so nothing below has touched the disk by then.
  CLI11_PARSE(app, argc, argv);

  fs::path dataDir = data.empty() ? DefaultDataDir() : fs::path(data);
  // The default lies inside the data folder. With --fresh, the first removal then takes it along,
  // and the second finds nothing, which remove_all does not count as an error.
  fs::path storageDir = storage.empty() ? dataDir / "sdcard" : fs::path(storage);
  std::error_code ec;
  if (!fs::is_directory(content, ec)) return StartupFailure("content folder '" + content + "' does not exist");

  // Opened before --fresh removes anything, so a misspelt scenario path costs no data. The stream
  // stays open until the runner reads it.
  std::ifstream scriptFile;
  if (!script.empty()) {
    // A folder opens as a stream that reads nothing: a visit of no commands must not pass.
    if (fs::is_directory(script, ec)) return StartupFailure("scenario '" + script + "' is a folder, not a file");
    scriptFile.open(script);
    if (!scriptFile) return StartupFailure("cannot read scenario '" + script + "'");
  }

  if (fresh) {
    for (const fs::path& dir : {dataDir, storageDir}) {
      if (std::string why = WhyNotEmptied(dir, content); !why.empty())
        return StartupFailure("--fresh would remove '" + dir.string() + "': " + why);
      fs::remove_all(dir, ec);
      if (ec) return StartupFailure("cannot empty '" + dir.string() + "': " + ec.message());
    }
  }
  for (const fs::path& dir : {dataDir, storageDir}) {
    fs::create_directories(dir, ec);
    // A folder that already exists is not an error, which is how data kept from an earlier run is
    // taken up again. The second test turns away a path that is not a folder.
    if (ec || !fs::is_directory(dir)) {
      return StartupFailure("cannot make the folder '" + dir.string() + "'" + (ec ? ": " + ec.message() : ""));
    }
  }
  // Counts uses of the option instead of testing the text, so an empty key that was given
  // explicitly still writes an empty file. Without the option, a key file kept from an earlier run
  // stays as it is. This has to follow the --fresh removal, which would delete the file, and the
  // creation of its folder.
  if (keyOpt->count() > 0) {
    std::ofstream key(storageDir / "quarn.txt", std::ios::binary | std::ios::trunc);
    key << startupKey;
    if (!key) return StartupFailure("cannot write the start-up key file in '" + storageDir.string() + "'");
  }

  int code = 0;
  {
    // The block ends the player's life before main returns. The runner is declared later and takes
    // the player, so it is destroyed first.
    engine::Player player;
    engine::Application::s.persistentDataPath = fs::absolute(dataDir).string();
    engine::Application::s.streamingAssetsPath = fs::absolute(content).string();
    engine::Application::s.sharedStorageRoot = fs::absolute(storageDir).string();
    engine::Application::s.developmentBuild = dev;
    engine::Application::s.targetFrameRate = fps;
    engine::Random::InitState(seed);
    engine::Debug::SetSink([](const engine::LogEntry& e) {
      // Flushed line by line because the runner writes to the same stream, and the log should
      // appear in step with its output even through a pipe.
      std::cout << "[" << engine::Debug::LevelTag(e.level) << "] " << e.text << "\n" << std::flush;
    });
    // The option is in MB/s with 1024 * 1024 bytes to the MB: the default 50 becomes 52,428,800
    // bytes per second.
    museum::SetBandwidth(bandwidth * 1024 * 1024);
    // Registration comes before the scene check, since both the check and the list of names in its
    // message read what has been registered.
    museum::RegisterAllContent();

    std::string first = scene.empty() ? museum::FirstScene() : scene;
    if (!engine::SceneManager::IsRegistered(first)) {
      std::string names;
      for (auto& n : engine::SceneManager::RegisteredScenes()) names += " " + n;
      // This early return skips the clean-up at the end of the block, so it detaches the sink
      // itself. The simulated world has not been started yet and needs no stop.
      engine::Debug::SetSink(nullptr);
      return StartupFailure("no scene named '" + first + "'; the scenes are:" + names);
    }
    museum::StartSimulatedWorld();
    engine::SceneManager::LoadSceneAsync(first);

    museum::ScenarioRunner runner(player, museum::MakeHooks(), fps, std::cout);
    if (!script.empty()) code = runner.RunStream(scriptFile);
    else if (::isatty(STDIN_FILENO)) code = runner.RunConsole(std::cin);
    else code = runner.RunStream(std::cin);
    museum::StopSimulatedWorld();
    engine::Debug::SetSink(nullptr);
  }
  return code;
}
