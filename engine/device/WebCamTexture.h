#pragma once
// The device camera as a texture. Its frames show the CameraFeed picture: while playing, a new frame arrives
// every 1/fps seconds of unscaled time (the first one in the frame after Play), and didUpdateThisFrame() is
// true in the frames where one arrived. Main thread only.
//
// The camera list is a setting of the simulated device (SetDevices); by default the device has one
// rear camera, "Camera 0", offering 640x480 and 1280x720.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ar/ImageIO.h"
#include "engine/core/Assets.h"

namespace engine::device {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 30;
  bool operator==(const Resolution&) const = default;
};

struct WebCamDevice {
  std::string name;
  bool isFrontFacing = false;
  std::vector<Resolution> availableResolutions;
};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};

enum class FilterMode { Point, Bilinear, Trilinear };

class WebCamTexture : public Texture {
 public:
  // An empty device name means the first camera; a requested size or rate of 0 means the default
  // (640x480 at 30 fps).
  WebCamTexture(std::string deviceName = {}, int requestedWidth = 0, int requestedHeight = 0,
                int requestedFPS = 0);
  ~WebCamTexture() override;

  static std::vector<WebCamDevice> devices();
  static void SetDevices(std::vector<WebCamDevice> devices);

  std::string deviceName;
  int requestedWidth;
  int requestedHeight;
  float requestedFPS;
  FilterMode filterMode = FilterMode::Bilinear;

  // Play opens the camera: width and height become the camera's offered resolution nearest to the request
  // (the request itself when it offers none). No camera of that name: an error line and nothing plays.
  void Play();
  // Keeps the last frame; Play resumes.
  void Pause();
  // Closes the camera; the last frame stays readable.
  void Stop();
  bool isPlaying() const { return state_ == State::Playing; }
  bool didUpdateThisFrame() const;
  // Frames received since construction.
  int updateCount() const { return updates_; }

  // The picture of the last frame (as the camera saw it, before scaling to the texture size); null before
  // the first frame and when the camera saw nothing.
  std::shared_ptr<const ar::Image> currentFrame() const { return frame_; }
  // The last frame at the texture's size, rows bottom to top as textures store them; empty before the
  // first frame, black where the camera saw nothing.
  std::vector<Color32> GetPixels32() const;

  // Called by the frame system.
  void Tick(double now, std::int64_t frame);

 private:
  enum class State { Stopped, Playing, Paused };
  State state_ = State::Stopped;
  double nextFrameAt_ = 0;
  bool awaitingFirst_ = false;
  std::int64_t updatedInFrame_ = -1;
  std::int64_t playedInFrame_ = -1;
  int updates_ = 0;
  bool hasFrame_ = false;
  std::shared_ptr<const ar::Image> frame_;
};

}  // namespace engine::device
