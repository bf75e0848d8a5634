// Player frames with an AR rig of 40 loaded image targets: the cost of a frame when the camera picture
// changes (the tracker hands it to its worker and waits for the answer about the previous one, events
// included) and when it stays the same (nothing to do but checks).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ar/PictureGen.h"
#include "engine/ar/TargetData.h"
#include "engine/ar/Tracking.h"
#include "engine/device/CameraFeed.h"

namespace {

namespace ar = engine::ar;
namespace fs = std::filesystem;
using engine::GameObject;
using engine::device::CameraFeed;

constexpr int kTargets = 40;

struct Rig {
  engine::Player player;
  fs::path dir;
  std::vector<ar::ImageTargetController*> targets;
  int events = 0;

  Rig() {
    CameraFeed::Clear();  // the feed is process-wide: an earlier run leaves its picture
    dir = fs::temp_directory_path() / ("bench-ar-tracking-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto* rig = GameObject::Create("rig");
    rig->AddComponent<ar::ARController>();
    auto* session = GameObject::Create("session", rig->transform());
    session->AddComponent<ar::ARSession>();
    GameObject::Create("camera", session->transform())->AddComponent<ar::CameraDevice>();
    auto* tracker = GameObject::Create("tracker", session->transform())->AddComponent<ar::ImageTracker>();
    for (int id = 0; id < kTargets; ++id) {
      const std::string name = "exhibit" + std::to_string(id);
      const fs::path path = dir / (name + ".etd");
      auto data = ar::MakeTargetData(ar::MakeExhibitPicture(id, "Exhibit " + std::to_string(id)), name);
      if (!data || !ar::WriteTargetData(*data, path)) continue;
      auto* t = GameObject::Create(name)->AddComponent<ar::ImageTargetController>();
      t->sourceType = ar::TargetSourceType::TargetDataFile;
      t->targetDataFileSource.path = path.string();
      t->activeControl = ar::ActiveControlStrategy::None;
      t->setTracker(tracker);
      t->TargetFound.AddListener([this] { ++events; });
      t->TargetLost.AddListener([this] { ++events; });
      targets.push_back(t);
    }
    player.StepFrames(2);
  }
  ~Rig() { fs::remove_all(dir); }

  int loaded() const {
    int n = 0;
    for (auto* t : targets) n += t->loaded();
    return n;
  }
};

void BM_TrackingFrameNewPicture(benchmark::State& state) {
  Rig rig;
  if (rig.loaded() != kTargets) {
    state.SkipWithError("the targets did not load");
    return;
  }
  // Two exhibits in turn, at camera size: every frame brings a new picture and a lost and a found.
  const ar::Image pictures[] = {ar::MakeExhibitPicture(5, "Exhibit 5", 480),
                                ar::MakeExhibitPicture(17, "Exhibit 17", 480)};
  int i = 0;
  for (auto _ : state) {
    CameraFeed::SetPicture(pictures[i++ % 2]);
    rig.player.Step(1.0f / 60.0f);
  }
  if (rig.events < static_cast<int>(state.iterations()) - 2) state.SkipWithError("pictures were not recognised");
}
BENCHMARK(BM_TrackingFrameNewPicture)->Unit(benchmark::kMillisecond);

void BM_TrackingFrameSamePicture(benchmark::State& state) {
  Rig rig;
  CameraFeed::SetPicture(ar::MakeExhibitPicture(5, "Exhibit 5", 480));
  rig.player.StepFrames(3);
  for (auto _ : state) rig.player.Step(1.0f / 60.0f);
  if (rig.events != 1) state.SkipWithError("the picture was not found once");
}
BENCHMARK(BM_TrackingFrameSamePicture)->Unit(benchmark::kMicrosecond);

}  // namespace
