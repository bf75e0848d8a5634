/*
 * Holds one picture, with its label and a version number, that stands in for the camera image
 * across the process. Both SetPicture overloads check the picture's size against the device's
 * camera resolutions before Put stores it; a refused picture is logged and leaves the previous one
 * in place. Readers take a shared pointer under the same mutex, so a picture they hold outlives
 * its replacement.
 */
#include "engine/device/CameraFeed.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/device/WebCamTexture.h"

namespace engine::device {

namespace {

struct Feed {
  std::mutex mutex;
  std::shared_ptr<const ar::Image> picture;
  std::string label;
  std::uint64_t version = 0;
};

Feed& F() {
  static Feed f;
  return f;
}

// Every change goes through here, including Clear, so the version rises each time and readers can
// compare it to notice a new picture.
void Put(std::shared_ptr<const ar::Image> picture, std::string label) {
  auto& f = F();
  // Declared before the lock, so it is destroyed after the lock is released.
  std::shared_ptr<const ar::Image> old;  // freed outside the lock
  std::lock_guard lock(f.mutex);
  old = std::move(f.picture);
  f.picture = std::move(picture);
  f.label = std::move(label);
  ++f.version;
}

// Returns true when the picture is refused, having logged the reason.
bool RefuseLarge(int width, int height, const std::string& label) {
  std::string largest;
  if (CameraFeed::FitsTheCamera(width, height, &largest)) return false;
  Debug::LogError(fmt::format("Camera: cannot show picture '{}': {}x{} is larger than the device camera's largest "
                              "size {}",
                              label, width, height, largest));
  return true;
}

}  // namespace

bool CameraFeed::FitsTheCamera(int width, int height, std::string* largestText) {
  // A device that lists no size delivers the default device's largest.
  Resolution largest{1280, 720};
  bool any = false;
  for (const auto& d : WebCamTexture::devices())
    for (const auto& r : d.availableResolutions) {
      // The first listed size replaces the default even if it is smaller. The 64-bit product keeps
      // large sizes from overflowing.
      if (!any || std::int64_t(r.width) * r.height > std::int64_t(largest.width) * largest.height) largest = r;
      any = true;
    }
  bool fits = false;
  // Compares short side with short and long with long, so 1080x1920 fits 1920x1080. Each size is
  // tried, not just the largest by area: 1500x1200 fails against 1920x1080 but fits 1600x1200.
  auto check = [&](const Resolution& r) {
    const int lo = std::min(r.width, r.height), hi = std::max(r.width, r.height);
    if (std::min(width, height) <= lo && std::max(width, height) <= hi) fits = true;
  };
  if (!any) check(largest);
  for (const auto& d : WebCamTexture::devices())
    for (const auto& r : d.availableResolutions) check(r);
  if (largestText) *largestText = fmt::format("{}x{}", largest.width, largest.height);
  return fits;
}

bool CameraFeed::SetPicture(const std::filesystem::path& path) {
  std::string error;
  // Refuses an oversized file before decoding it. If the size cannot be peeked, loading goes ahead
  // and the check after it decides.
  if (auto size = ar::PeekImageSize(path); size && RefuseLarge(size->first, size->second, path.string()))
    return false;
  auto image = ar::LoadImageFile(path, &error);
  if (!image) {
    Debug::LogError(fmt::format("Camera: cannot show picture: {}", error));
    return false;
  }
  if (RefuseLarge(image->width, image->height, path.string())) return false;
  Put(std::make_shared<const ar::Image>(std::move(*image)), path.string());
  return true;
}

bool CameraFeed::SetPicture(ar::Image image, std::string label) {
  if (!image.IsValid()) {
    Debug::LogError(fmt::format("Camera: cannot show picture '{}': not a valid image ({}x{}, {} bytes)", label,
                                image.width, image.height, image.rgba.size()));
    return false;
  }
  if (RefuseLarge(image.width, image.height, label)) return false;
  Put(std::make_shared<const ar::Image>(std::move(image)), std::move(label));
  return true;
}

void CameraFeed::Clear() { Put(nullptr, {}); }

std::shared_ptr<const ar::Image> CameraFeed::Current() { return Current(nullptr); }

// Reads picture and version under one lock, so they belong together; a separate Version() call
// could fall on the other side of a Put. The picture is null before the first Put and after Clear.
std::shared_ptr<const ar::Image> CameraFeed::Current(std::uint64_t* version) {
  auto& f = F();
  std::lock_guard lock(f.mutex);
  if (version) *version = f.version;
  return f.picture;
}

std::uint64_t CameraFeed::Version() {
  auto& f = F();
  std::lock_guard lock(f.mutex);
  return f.version;
}

std::string CameraFeed::Label() {
  auto& f = F();
  std::lock_guard lock(f.mutex);
  return f.label;
}

}  // namespace engine::device
