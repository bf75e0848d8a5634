// The unpacker as the boot uses it: an archive file unpacked below a folder, over frames. Whatever the bytes,
// the task ends (succeeded or failed with a reason) and nothing is written outside the folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "framework/ziputil/ZipHelper.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("fuzz-unzip-" + std::to_string(::getpid()));
    fs::create_directories(r);
    static const fs::path removed = r;  // destroyed after the handler below has run
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(removed, ec);
    });
    return r;
  }();
  static engine::Player player;
  // Small limits: a bomb in the corpus is refused quickly instead of filling the disk.
  ZipHelper::SetLimits({8u << 20, 100, 1u << 20});
  const fs::path archive = root / "in.zip", folder = root / "out";
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto task = ZipHelper::UnZipFiles(archive.string(), folder.string() + "/");
  if (!player.StepUntil([&] { return task->isDone(); }, 600.0f)) std::abort();  // it must end
  if (task->status() == engine::AsyncStatus::Failed && task->error().size() <= std::string("ZipHelper.UnZipFiles: ").size())
    std::abort();  // a failure keeps its reason
  for (const auto& e : fs::directory_iterator(root))
    if (e.path() != archive && e.path() != folder) std::abort();  // nothing lands beside the folder
  std::error_code ec;
  fs::remove_all(folder, ec);
  engine::Debug::Clear();
  return 0;
}
