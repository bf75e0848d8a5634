/*
 * Opens the device camera and shows its picture in a raw image, turned a quarter. The image has
 * the camera opened and then listens: the texture comes back by signal once capture has started,
 * or at once when one already exists. Disabling the image stops the capture but keeps the texture
 * object, and enabling it again opens the camera anew.
 */
#include "framework/camera/WebCam.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/device/Permission.h"
#include "engine/input/Screen.h"

using engine::device::Permission;
using engine::device::WebCamTexture;

// --- WebCam ---

void WebCam::OnSingletonInit() {
  _ask = &engine::Signals::Get<AskWebCamSignal>();
  _ask->AddListener(this, &WebCam::OnAskWebCam);
}

void WebCam::OpenCam() {
  // A routine still waiting for permission is dropped, so its late answer cannot open a second
  // texture.
  if (opening_) StopCoroutine(opening_);
  opening_ = StartCoroutine(OpenRoutine(), "OpenCam");
}

engine::Routine WebCam::OpenRoutine() {
  if (!Permission::HasUserAuthorizedPermission(Permission::Camera)) {
    // Whatever the visitor answers, the camera is tried: a refusal shows up as a camera that gives nothing.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared because the callbacks may outlive a routine that is stopped while it
    // waits.
    auto done = [answered](const std::string&) { *answered = true; };
    Permission::RequestUserPermission(Permission::Camera, {done, done, done});
    while (!*answered) co_await engine::NextFrame{};
  }
  const auto devices = WebCamTexture::devices();
  // Without a camera nothing is announced and cameraTexture stays as it was.
  if (devices.empty()) co_return;
  const auto& device = devices.front();
  int width = engine::Screen::width();
  int height = engine::Screen::height();
  // Width and height grow separately: a 1080 by 2400 screen and a camera offering 1920 by 1080
  // lead to a request for 1920 by 2400.
  for (const auto& r : device.availableResolutions) {
    width = std::max(width, r.width);
    height = std::max(height, r.height);
  }
  engine::Debug::Log("w " + std::to_string(width) + " h " + std::to_string(height));
  cameraTexture = std::make_shared<WebCamTexture>(device.name, width, height, 30);
  cameraTexture->filterMode = engine::device::FilterMode::Bilinear;
  cameraTexture->Play();
  engine::Signals::Get<WebCamSignal>().Dispatch(cameraTexture);
}

void WebCam::StopCam() {
  if (!cameraTexture) return;
  cameraTexture->Stop();
  engine::Debug::Log("关闭");
}

void WebCam::OnAskWebCam() { engine::Signals::Get<WebCamSignal>().Dispatch(cameraTexture); }

// --- OpenCamTexture ---

void OpenCamTexture::Awake() {
  if (auto* cam = WebCam::Instance()) cam->OpenCam();
  rectTransform = gameObject()->rectTransform();
  rawImage = GetComponent<engine::RawImage>();
  if (auto* rt = rectTransform.get()) {
    rt->setLocalEulerAngles({0, 0, -90});
    rt->setAnchors({0, 0}, {1, 1});
  }
  if (auto* image = rawImage.get()) image->setColor(imageColor);
  // Turned a quarter, the picture's sides swap: the scale makes up for the screen's aspect.
  const float aspect = engine::Screen::width() > 0
                           ? static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width())
                           : 1.0f;
  // A 1080 by 2400 screen gives an x scale of about 2.22.
  transform()->setLocalScale({aspect, 0.7f, -1.0f});
  _webCamSignal = &engine::Signals::Get<WebCamSignal>();
  _webCamSignal->AddListener(this, &OpenCamTexture::SetTexture);
}

void OpenCamTexture::OnEnable() {
  if (disabledOnce_) {
    // Disabling stopped the capture and dropped the listener: shown again, the image follows a live feed.
    if (_webCamSignal) _webCamSignal->AddListener(this, &OpenCamTexture::SetTexture);
    if (auto* cam = WebCam::Instance()) cam->OpenCam();
  }
  // On the first enable this may deliver a null texture, when the opening still waits for
  // permission; the announcement after Play() then replaces it.
  engine::Signals::Get<AskWebCamSignal>().Dispatch();
}

void OpenCamTexture::OnDisable() {
  disabledOnce_ = true;
  if (_webCamSignal) _webCamSignal->RemoveListener(this, &OpenCamTexture::SetTexture);
  if (auto* cam = WebCam::Instance()) cam->StopCam();
}

void OpenCamTexture::SetTexture(std::shared_ptr<engine::Texture> texture) {
  auto* image = rawImage.get();
  if (!image) return;
  image->setTexture(std::move(texture));
  image->setUvRect({0, 0, 1, 1});
}
