#pragma once
// A test's own scratch folder below the system's temporary folder, unique to the process, made empty when
// constructed and removed with everything in it when destroyed.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Engine.h"

namespace testing_scratch {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix)
      : path_(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()))) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& leaf) const { return path_ / leaf; }

 private:
  std::filesystem::path path_;
};

// Points the application at the build's content folder, with its data and shared-storage folders in
// `scratch`, as the player does on a device.
inline void UseBuiltContent(const ScratchDir& scratch) {
  std::filesystem::create_directories(scratch / "sdcard");
  engine::Application::s.persistentDataPath = (scratch / "data").string();
  engine::Application::s.streamingAssetsPath = MUSEUM_BUILD_CONTENT;
  engine::Application::s.sharedStorageRoot = (scratch / "sdcard").string();
}

}  // namespace testing_scratch
