#pragma once
// Whole-file writes on the device's folders, as the platform's file API offers them: a relative name lands
// in the persistent-data folder ("/sdcard/..." on shared storage, see Application::MapDevicePath).
#include <cstdint>
#include <span>
#include <string>

namespace engine {

class File {
 public:
  // Writes `bytes` as the file `path`, replacing an earlier one. The bytes go to a file beside it that is
  // renamed over the old one once complete, so a failed write (no folder, no room, no permission) leaves the
  // earlier file as it was and no partial file behind. A failure is logged as an error naming the file and
  // the reason, and returns false.
  static bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes);
};

}  // namespace engine
