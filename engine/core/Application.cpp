/*
 * Maps device paths to local folders, testing the shared-storage prefix first because such a path
 * may count as absolute and would then come back unchanged.
 */
#include "engine/core/Application.h"

namespace engine {

Application::Settings Application::s;

std::filesystem::path Application::MapDevicePath(const std::string& path) {
  static const std::string sdcard = "/sdcard/";
  if (path.rfind(sdcard, 0) == 0) return std::filesystem::path(s.sharedStorageRoot) / path.substr(sdcard.size());
  std::filesystem::path p(path);
  if (p.is_relative()) return std::filesystem::path(s.persistentDataPath) / p;
  return p;
}

}  // namespace engine
