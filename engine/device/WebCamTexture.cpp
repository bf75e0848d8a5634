/*
 * Plays the shared camera picture into textures, each at its own frame rate. Every texture lists
 * itself in a registry on construction, and one frame system ticks them all. Play picks a size and
 * arms the first frame, Tick takes the picture when one is due, and GetPixels32 scales it on
 * demand. A texture holds on to the picture it took, so a change of the feed shows only at its
 * next due tick.
 */
#include "engine/device/WebCamTexture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/device/CameraFeed.h"

namespace engine::device {

namespace {

constexpr int kDefaultWidth = 640, kDefaultHeight = 480, kDefaultFps = 30;

struct Registry {
  std::vector<WebCamDevice> devices{
      WebCamDevice{"Camera 0", false, {Resolution{640, 480, 30}, Resolution{1280, 720, 30}}}};
  std::vector<WebCamTexture*> textures;  // every live texture; the system ticks the playing ones
  Player* registeredWith = nullptr;
};

Registry& R() {
  static Registry r;
  return r;
}

void TickAll() {
  const double now = Time::unscaledTime();
  const auto frame = Time::frameCount();
  for (auto* t : R().textures) t->Tick(now, frame);  // Tick runs no outside code
}

void EnsureSystem() {
  auto& r = R();
  auto* p = Player::TryCurrent();
  if (!p || r.registeredWith == p) return;
  r.registeredWith = p;
  p->AddSystem(FramePhase::Input, "camera textures", TickAll, -90);
  // Cleared so that a later player gets the system too, even one at the same address.
  p->OnShutdown([] { R().registeredWith = nullptr; });
}

}  // namespace

WebCamTexture::WebCamTexture(std::string device, int w, int h, int fps)
    : deviceName(std::move(device)),
      requestedWidth(w > 0 ? w : kDefaultWidth),
      requestedHeight(h > 0 ? h : kDefaultHeight),
      requestedFPS(static_cast<float>(fps > 0 ? fps : kDefaultFps)) {
  width = requestedWidth;
  height = requestedHeight;
  name = "WebCamTexture " + deviceName;
  R().textures.push_back(this);
}

// Takes the raw pointer out of the list, or TickAll would call a destroyed texture.
WebCamTexture::~WebCamTexture() { std::erase(R().textures, this); }

std::vector<WebCamDevice> WebCamTexture::devices() { return R().devices; }

void WebCamTexture::SetDevices(std::vector<WebCamDevice> devices) { R().devices = std::move(devices); }

void WebCamTexture::Play() {
  if (state_ == State::Playing) return;
  // Resuming keeps the size, the last frame and the schedule; the device is looked up only when
  // playing from stopped.
  if (state_ == State::Paused) {
    state_ = State::Playing;
    EnsureSystem();
    return;
  }
  const auto& devs = R().devices;
  auto dev = deviceName.empty() ? devs.begin()
                                : std::find_if(devs.begin(), devs.end(),
                                               [&](const WebCamDevice& d) { return d.name == deviceName; });
  if (dev == devs.end()) {
    if (deviceName.empty()) Debug::LogError("WebCamTexture: cannot play: the device has no camera");
    else Debug::LogError(fmt::format("WebCamTexture: cannot play: no camera named '{}'", deviceName));
    return;
  }
  width = requestedWidth;
  height = requestedHeight;
  if (!dev->availableResolutions.empty()) {
    // Nearest by width difference plus height difference: for a request of 1000x600, 640x480
    // scores 480 and 1280x720 scores 400 and wins. A tie goes to the one listed first.
    auto best = std::min_element(dev->availableResolutions.begin(), dev->availableResolutions.end(),
                                 [&](const Resolution& a, const Resolution& b) {
                                   auto d = [&](const Resolution& r) {
                                     return std::abs(r.width - requestedWidth) + std::abs(r.height - requestedHeight);
                                   };
                                   return d(a) < d(b);
                                 });
    width = best->width;
    height = best->height;
  }
  state_ = State::Playing;
  awaitingFirst_ = true;
  // Tick skips this frame, so the first picture comes in a later one.
  playedInFrame_ = Time::frameCount();
  EnsureSystem();
}

void WebCamTexture::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void WebCamTexture::Stop() { state_ = State::Stopped; }

bool WebCamTexture::didUpdateThisFrame() const {
  // The frame number goes stale by itself when the next frame begins, so no flag has to be reset.
  return state_ == State::Playing && updatedInFrame_ == Time::frameCount();
}

void WebCamTexture::Tick(double now, std::int64_t frame) {
  if (state_ != State::Playing || frame <= playedInFrame_) return;
  constexpr double kSlack = 1e-6;  // float time: a frame due "now" must not slip to the next one
  if (!awaitingFirst_ && now + kSlack < nextFrameAt_) return;
  const double period = 1.0 / std::max(1.0f, requestedFPS);
  // Counting from the due time, not from now, keeps the average rate. At 30 fps with ticks every
  // 0.02 s from 0, pictures are due at 0.033, 0.067 and 0.1 and taken at 0.04, 0.08 and 0.1.
  nextFrameAt_ = (awaitingFirst_ ? now : nextFrameAt_) + period;
  if (nextFrameAt_ + kSlack < now) nextFrameAt_ = now + period;  // fell behind: no burst of catch-up frames
  awaitingFirst_ = false;
  frame_ = CameraFeed::Current();
  hasFrame_ = true;
  ++updates_;
  updatedInFrame_ = frame;
}

std::vector<Color32> WebCamTexture::GetPixels32() const {
  if (!hasFrame_ || width <= 0 || height <= 0) return {};
  std::vector<Color32> out(static_cast<std::size_t>(width) * height, Color32{0, 0, 0, 255});
  if (!frame_ || !frame_->IsValid()) return out;
  const auto& img = *frame_;
  // Going from 4 source rows to 2, y = 0 reads (1 + 0.5) * 4 / 2 = row 3 and y = 1 reads row 1.
  // Width and height scale separately, so the picture is stretched to fit.
  for (int y = 0; y < height; ++y) {
    // Nearest neighbour, sampled at pixel centres; texture row 0 is the bottom of the picture.
    const int sy = std::min(img.height - 1, static_cast<int>((height - 1 - y + 0.5) * img.height / height));
    for (int x = 0; x < width; ++x) {
      const int sx = std::min(img.width - 1, static_cast<int>((x + 0.5) * img.width / width));
      const auto* p = &img.rgba[(static_cast<std::size_t>(sy) * img.width + sx) * 4];
      out[static_cast<std::size_t>(y) * width + x] = Color32{p[0], p[1], p[2], p[3]};
    }
  }
  return out;
}

}  // namespace engine::device
