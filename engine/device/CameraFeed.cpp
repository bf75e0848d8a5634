#include "engine/device/CameraFeed.h"

#include <fmt/format.h>

#include <mutex>

#include "engine/core/Log.h"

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

void Put(std::shared_ptr<const ar::Image> picture, std::string label) {
  auto& f = F();
  std::shared_ptr<const ar::Image> old;  // freed outside the lock
  std::lock_guard lock(f.mutex);
  old = std::move(f.picture);
  f.picture = std::move(picture);
  f.label = std::move(label);
  ++f.version;
}

}  // namespace

bool CameraFeed::SetPicture(const std::filesystem::path& path) {
  std::string error;
  auto image = ar::LoadImageFile(path, &error);
  if (!image) {
    Debug::LogError(fmt::format("Camera: cannot show picture: {}", error));
    return false;
  }
  Put(std::make_shared<const ar::Image>(std::move(*image)), path.string());
  return true;
}

bool CameraFeed::SetPicture(ar::Image image, std::string label) {
  if (!image.IsValid()) {
    Debug::LogError(fmt::format("Camera: cannot show picture '{}': not a valid image ({}x{}, {} bytes)", label,
                                image.width, image.height, image.rgba.size()));
    return false;
  }
  Put(std::make_shared<const ar::Image>(std::move(image)), std::move(label));
  return true;
}

void CameraFeed::Clear() { Put(nullptr, {}); }

std::shared_ptr<const ar::Image> CameraFeed::Current() { return Current(nullptr); }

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
