#include "player/Wiring.h"

#include <filesystem>

#include "engine/device/CameraFeed.h"

namespace museum {

Hooks MakeHooks() {
  Hooks h;
  h.camera = [](const std::string& picture, std::string& error) {
    if (picture.empty()) {
      engine::device::CameraFeed::Clear();
      return true;
    }
    if (!std::filesystem::is_regular_file(picture)) {
      error = "no picture file '" + picture + "'";
      return false;
    }
    if (!engine::device::CameraFeed::SetPicture(std::filesystem::path(picture))) {
      error = "cannot read picture '" + picture + "'";
      return false;
    }
    return true;
  };
  return h;
}

void StartSimulatedWorld() {}
void StopSimulatedWorld() {}
void SetBandwidth(double) {}

}  // namespace museum
