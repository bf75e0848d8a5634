// Unpacking a content archive of many small files: our reader against Info-ZIP's `unzip`, on the same
// archive in the same run. Each iteration unpacks into a fresh folder; clearing it is not timed.

#include "engine/zip/ZipArchive.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::zip::EntryInfo;
using engine::zip::ZipReader;
using engine::zip::ZipWriter;

constexpr int kFiles = 5000;
constexpr std::size_t kFileSize = 10 * 1024;
constexpr int kFolders = 50;
constexpr std::size_t kChunk = 65536;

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

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// What an installer does with our reader: check each name, create folders, copy each entry in chunks.
bool UnpackWithReader(const fs::path& archive, const fs::path& dest, std::string& error) {
  ZipReader reader;
  if (!reader.Open(archive)) {
    error = reader.Error();
    return false;
  }
  std::vector<std::uint8_t> buf(kChunk);
  std::string relative;
  fs::path madeFolder;
  while (reader.NextEntry()) {
    const EntryInfo& entry = reader.Entry();
    if (entry.isSymlink || !engine::zip::IsSafeEntryName(entry.name, relative)) continue;
    const fs::path target = dest / relative;
    if (entry.isDirectory) {
      fs::create_directories(target);
      continue;
    }
    fs::path folder = target.parent_path();
    if (folder != madeFolder) { // entries come grouped by folder: skip the stat calls for the same one
      fs::create_directories(folder);
      madeFolder = std::move(folder);
    }
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = "cannot create " + target.string();
      return false;
    }
    for (;;) {
      std::int64_t n = reader.Read(buf.data(), buf.size());
      if (n < 0) {
        ::close(fd);
        error = reader.Error();
        return false;
      }
      if (n == 0) break;
      if (!WriteAll(fd, buf.data(), static_cast<std::size_t>(n))) {
        ::close(fd);
        error = "cannot write " + target.string();
        return false;
      }
    }
    ::close(fd);
  }
  error = reader.Error();
  return error.empty();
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
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(fx.archive)) / 1e6;
}

void BM_UnpackOurReader(benchmark::State& state) {
  RunUnpack(state, "ours", UnpackWithReader);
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

BENCHMARK(BM_UnpackOurReader)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UnpackInfoZipCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
