// Every registered content scene as a visitor reaches it (boot, the host's "OpenAr KEY", the guide screen's
// button, the exhibit's picture), played past its intro, then timed frame by frame for ten seconds of game
// time: median and 99th percentile of a frame, unpainted (nobody reads the screen), painted (the screen
// read after every frame, as a capture would), and unpainted with a new camera picture every frame (the
// recognition worker busy; the longest time a frame waited for it is reported too).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ar/ImageIO.h"
#include "engine/ar/Tracking.h"
#include "engine/device/CameraFeed.h"
#include "engine/render/FrameBuffer.h"
#include "player/ContentRegistry.h"
#include "player/Scenario.h"
#include "player/Wiring.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;

struct Exhibit {
  int id;
  std::string key, folder, scene, opener;
};

// What "past its intro" takes in each scene; a scene not listed plays three seconds.
const std::map<std::string, std::string>& Intros() {
  static const std::map<std::string, std::string> intros = {
      {"AR_3", "wait 1\nclick Canvas/UI/Pop/Card/Close\nwait 1\n"},
      {"AR_5", "expect-active Canvas/gameDesc 2\nclick Canvas/gameDesc/gameDescExitBtn\nwait 1\n"},
      {"AR_10",
       "expect-active Canvas/AroundTheWindmill/page_1_Interact 1\n"
       "click Canvas/AroundTheWindmill/page_1_Interact/page_1_InteractExit\nwait 1\n"},
      {"Game_23", "expect-active Canvas/Game23/FirstShow 1\nwait 1.2\nclick Canvas/Game23/FirstShow/Btn_Car\nwait 1\n"},
  };
  return intros;
}

std::vector<Exhibit> ContentScenes() {
  std::ifstream in(fs::path(MUSEUM_BUILD_CONTENT) / "exhibits.json");
  std::vector<Exhibit> out;
  if (!in) return out;
  const auto table = nlohmann::json::parse(in, nullptr, false);
  if (table.is_discarded()) return out;
  for (const auto& row : table["exhibits"])
    if (engine::SceneManager::IsRegistered(row["scene"].get<std::string>()))
      out.push_back({row["id"].get<int>(), row["key"].get<std::string>(), row["folder"].get<std::string>(),
                     row["scene"].get<std::string>(), row["opener"].get<std::string>()});
  return out;
}

std::string Road(const Exhibit& e) {
  const std::string button = e.opener == "guide" ? "GameButton" : "ArButton";
  const std::string card = "\"UIRoot/Canvas/MainPad/StartScreen-" + std::to_string(e.id) + "(Clone)/Card/" + button + "\"";
  std::string s = "expect-scene Empty 30\nhost OpenAr " + e.key + "\nexpect-active " + card + " 5\nclick " + card + "\n";
  if (e.opener != "guide") s += "camera \"" + (fs::path(MUSEUM_BUILD_CONTENT) / "pictures" / (e.folder + ".png")).string() + "\"\n";
  s += "expect-scene " + e.scene + " 15\n";
  auto intro = Intros().find(e.scene);
  s += intro != Intros().end() ? intro->second : "wait 3\n";
  return s;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

enum class Variant { Unpainted, Painted, NewPictures };

void BM_Scene(benchmark::State& state, Exhibit exhibit, Variant variant) {
  const bool painted = variant == Variant::Painted;
  const fs::path data = fs::temp_directory_path() / ("bench-scenes-" + std::to_string(::getpid()));
  for (auto _ : state) {
    fs::remove_all(data);
    fs::create_directories(data / "sdcard");
    std::ostringstream log;
    std::vector<double> frames;
    double longestWait = 0;
    std::string error;
    {
      engine::Player player;
      engine::Application::s.persistentDataPath = (data / "data").string();
      engine::Application::s.streamingAssetsPath = MUSEUM_BUILD_CONTENT;
      engine::Application::s.sharedStorageRoot = (data / "sdcard").string();
      engine::Application::s.developmentBuild = true;
      museum::RegisterAllContent();
      museum::StartSimulatedWorld();
      engine::SceneManager::LoadSceneAsync(museum::FirstScene());
      museum::ScenarioRunner runner(player, museum::MakeHooks(), 60, log);
      std::istringstream road(Road(exhibit));
      if (runner.RunStream(road) != 0) {
        error = "could not reach " + exhibit.scene + ": " + log.str();
      } else {
        // Two versions of the camera's picture in turn, so that every frame brings a new one.
        std::string why;
        auto picture = engine::ar::LoadImageFile(fs::path(MUSEUM_BUILD_CONTENT) / "pictures" / (exhibit.folder + ".png"), &why);
        engine::ar::Image pictures[2];
        if (picture) {
          pictures[0] = *picture;
          pictures[1] = *picture;
          pictures[1].rgba[0] ^= 1;
        }
        engine::ar::ImageTracker::TakeLongestWait();
        for (int i = 0; i < kFrames; ++i) {
          if (picture && variant == Variant::NewPictures) engine::device::CameraFeed::SetPicture(pictures[i % 2], "bench");
          const auto from = std::chrono::steady_clock::now();
          player.Step(kDt);
          if (painted) benchmark::DoNotOptimize(engine::ScreenPainter::frame().GetPixel(0, 0));
          const auto to = std::chrono::steady_clock::now();
          frames.push_back(std::chrono::duration<double>(to - from).count());
          longestWait = std::max(longestWait, std::chrono::duration<double>(engine::ar::ImageTracker::TakeLongestWait()).count());
        }
        if (engine::SceneManager::GetActiveScene().name() != exhibit.scene)
          error = exhibit.scene + " left during the timed frames";
      }
      museum::StopSimulatedWorld();
    }
    fs::remove_all(data);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    double total = 0;
    for (double f : frames) total += f;
    state.SetIterationTime(total / static_cast<double>(frames.size()));
    state.counters["median_us"] = Percentile(frames, 0.5) * 1e6;
    state.counters["p99_us"] = Percentile(frames, 0.99) * 1e6;
    state.counters["max_recognition_wait_us"] = longestWait * 1e6;
  }
}

}  // namespace

// Scenes are known once the content is registered; each run's player registers it again.
int main(int argc, char** argv) {
  {
    engine::Player probe;
    museum::RegisterAllContent();
    for (const Exhibit& e : ContentScenes())
      for (auto [variant, name] : {std::pair{Variant::Unpainted, "unpainted"}, std::pair{Variant::Painted, "painted"},
                                   std::pair{Variant::NewPictures, "new_pictures"}})
        benchmark::RegisterBenchmark(("BM_Scene/" + e.scene + "/" + name).c_str(),
                                     [e, variant = variant](benchmark::State& s) { BM_Scene(s, e, variant); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
