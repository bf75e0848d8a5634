#pragma once
// What the device camera sees: one picture for the whole process (the player's `camera` command points the
// camera at an image file; tests set pictures directly). The camera texture and the AR tracker both read
// their frames from here. Thread-safe: the tracker's worker reads the current frame on its own thread.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/ar/ImageIO.h"

namespace engine::device {

class CameraFeed {
 public:
  // Points the camera at the picture in `path` (PNG or JPEG). A file that cannot be read, or a picture larger
  // than the device's largest camera size (checked before decoding), logs an error and leaves the feed as it
  // was; returns whether the picture changed.
  static bool SetPicture(const std::filesystem::path& path);
  // The same with a picture in memory; an invalid or too large image logs an error and changes nothing.
  static bool SetPicture(ar::Image image, std::string label = "<image>");
  // The largest picture a camera of the device delivers (WebCamTexture::devices(), either orientation).
  static bool FitsTheCamera(int width, int height, std::string* largest = nullptr);
  // The camera sees nothing (a dark frame that shows no target).
  static void Clear();

  // The current picture, shared and never modified; null when cleared.
  static std::shared_ptr<const ar::Image> Current();
  // Grows by one with every change, so readers can tell a new picture from the one they already have.
  static std::uint64_t Version();
  // The current picture together with its version, read at once.
  static std::shared_ptr<const ar::Image> Current(std::uint64_t* version);
  // The file name or label of the current picture; empty when cleared.
  static std::string Label();
};

}  // namespace engine::device
