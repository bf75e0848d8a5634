// Unpacking a content archive of many small files: the shipped unpack path (the boot installer's) against
// Info-ZIP's `unzip`, on the same archive in the same run. Each iteration unpacks into a fresh folder;
// clearing it is not timed.

#include "engine/zip/ZipArchive.h"
#include "engine/Engine.h"
#include "framework/ziputil/ZipHelper.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::zip::ZipWriter;

constexpr int kFiles = 5000;
constexpr std::size_t kFileSize = 10 * 1024;
constexpr int kFolders = 50;

// The archive, made once per process and removed at exit.
struct Fixture {
  fs::path dir;
  fs::path archive;
  std::uint64_t bytes = 0;
  std::string error;

  Fixture() {
    dir = fs::temp_directory_path() / ("zip-unpack-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    archive = dir / "content.zip";

    std::mt19937_64 rng(20240501);
    static const char* words[] = {"flower", "clock", "petal", "hour", "exhibit", "target", "museum", "light"};
    ZipWriter w;
    if (!w.Create(archive)) {
      error = w.Error();
      return;
    }
    std::string data;
    for (int i = 0; i < kFiles; ++i) {
      data.clear();
      if (i % 2 == 0) { // text-like, compresses well
        while (data.size() < kFileSize) {
          data += words[rng() % 8];
          data += ' ';
        }
      } else { // noise, does not compress
        while (data.size() < kFileSize) {
          std::uint64_t v = rng();
          data.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
      }
      data.resize(kFileSize);
      const std::string folder = "RecognitionImage/set-" + std::to_string(i % kFolders) + "/";
      if (i < kFolders && !w.AddDirectory(folder)) error = w.Error();
      if (!w.AddFile(folder + "target-" + std::to_string(i) + ".etd", data)) error = w.Error();
      bytes += data.size();
    }
    if (!w.Close()) error = w.Error();
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Fixture& Archive() {
  static Fixture fixture;
  return fixture;
}

// The boot installer's path: ZipHelper::UnZipFiles, a task the player ticks once a frame (up to
// ZipHelper::kBytesPerFrame a tick), with a progress receiver as the installer has. Frames are stepped back to
// back, so the time is the unpacking's own.
struct CountingReceiver : IProgress<float> {
  int reports = 0;
  void Report(float) override { ++reports; }
};

bool UnpackShipped(const fs::path& archive, const fs::path& dest, std::string& error) {
  engine::Player player;
  CountingReceiver progress;
  auto task = ZipHelper::UnZipFiles(archive.string(), dest.string() + "/", "", &progress);
  while (!task->isDone()) player.Step(1.0f / 60.0f);
  if (!task->succeeded()) error = task->error();
  return task->succeeded();
}

std::size_t CountFiles(const fs::path& dir) {
  std::size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) ++n;
  return n;
}

template <typename Unpack>
void RunUnpack(benchmark::State& state, const char* tag, Unpack unpack) {
  Fixture& fx = Archive();
  if (!fx.error.empty()) {
    state.SkipWithError(fx.error.c_str());
    return;
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dest = fx.dir / (std::string(tag) + "-" + std::to_string(round++));
    fs::remove_all(dest);
    state.ResumeTiming();

    std::string error;
    if (!unpack(fx.archive, dest, error)) {
      state.SkipWithError(error.c_str());
      break;
    }

    state.PauseTiming();
    const std::size_t files = CountFiles(dest);
    fs::remove_all(dest);
    if (files != static_cast<std::size_t>(kFiles)) {
      state.SkipWithError(("unpacked " + std::to_string(files) + " files").c_str());
      break;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fx.bytes));
  state.counters["files"] = kFiles;
  state.counters["packed_MB"] = static_cast<double>(fs::file_size(fx.archive)) / 1e6;
  state.counters["unpacked_MB"] = static_cast<double>(fx.bytes) / 1e6;
}

void BM_UnpackShipped(benchmark::State& state) {
  RunUnpack(state, "shipped", UnpackShipped);
}

void BM_UnpackInfoZipCommand(benchmark::State& state) {
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) {
    state.SkipWithError("unzip is not installed");
    return;
  }
  RunUnpack(state, "unzip", [](const fs::path& archive, const fs::path& dest, std::string& error) {
    const std::string cmd = "unzip -q -o '" + archive.string() + "' -d '" + dest.string() + "'";
    if (std::system(cmd.c_str()) != 0) {
      error = "command failed: " + cmd;
      return false;
    }
    return true;
  });
}

BENCHMARK(BM_UnpackShipped)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UnpackInfoZipCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
