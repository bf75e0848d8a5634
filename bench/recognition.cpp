// One recognition step of the image tracker: fingerprint a 640x480 camera frame and compare it with the
// target data of 40 exhibits, loaded from .etd files as the tracker loads them.
#include <benchmark/benchmark.h>
#include <stb/stb_image_resize.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ar/PictureGen.h"
#include "engine/ar/TargetData.h"

namespace {

namespace ar = engine::ar;
namespace fs = std::filesystem;

constexpr int kTargets = 40;
constexpr int kShownExhibit = 17;

// Returns the targets in id order with no gaps: the first failure ends the loop, so a short list
// means failure and the caller has only to compare its size with kTargets. Each target is written
// to disk and read back, so the comparison uses what the file holds. The process id in the folder
// name keeps simultaneous runs apart.
std::vector<ar::TargetData> LoadTargets() {
  const fs::path dir = fs::temp_directory_path() / ("bench-recognition-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<ar::TargetData> targets;
  for (int id = 0; id < kTargets; ++id) {
    const fs::path path = dir / ("exhibit" + std::to_string(id) + ".etd");
    auto made = ar::MakeTargetData(ar::MakeExhibitPicture(id, "Exhibit " + std::to_string(id)),
                                   "exhibit" + std::to_string(id));
    if (!made || !ar::WriteTargetData(*made, path)) break;
    auto loaded = ar::ReadTargetData(path);
    if (!loaded) break;
    targets.push_back(std::move(*loaded));
  }
  fs::remove_all(dir);
  return targets;
}

ar::Image CameraFrame() {
  const ar::Image picture = ar::MakeExhibitPicture(kShownExhibit, "Exhibit " + std::to_string(kShownExhibit));
  ar::Image frame{640, 480, std::vector<std::uint8_t>(640 * 480 * 4)};
  // The picture is stretched to fill 640x480 whatever its proportions. A stride of 0 means rows
  // packed without padding, and the last argument is the four bytes of each pixel, matching the
  // 1,228,800-byte buffer.
  stbir_resize_uint8(picture.rgba.data(), picture.width, picture.height, 0, frame.rgba.data(), 640, 480, 0,
                     4);
  return frame;
}

void BM_RecogniseFrameAmong40Targets(benchmark::State& state) {
  const std::vector<ar::TargetData> targets = LoadTargets();
  if (targets.size() != kTargets) {
    state.SkipWithError("could not make and load the target data files");
    return;
  }
  const ar::Image frame = CameraFrame();
  int found = -1;
  for (auto _ : state) {
    const ar::Fingerprint fp = ar::ComputeFingerprint(frame);
    found = -1;
    // Starting at the threshold makes it the lowest accepted score; if no target reaches it, found
    // stays -1. On equal scores the later target wins.
    float best = ar::kMatchThreshold;
    for (int i = 0; i < kTargets; ++i) {
      const float s = ar::Similarity(fp, targets[i].fingerprint);
      if (s >= best) {
        best = s;
        found = i;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  // An index can be compared with an exhibit id because LoadTargets leaves no gaps. Only the last
  // iteration's result is checked.
  if (found != kShownExhibit) state.SkipWithError("the frame was not recognised as its exhibit");
}
BENCHMARK(BM_RecogniseFrameAmong40Targets)->Unit(benchmark::kMillisecond);

}  // namespace
