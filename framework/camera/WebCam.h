#pragma once
// The live device camera outside AR tracking. WebCam owns the camera texture; OpenCamTexture shows it in a
// raw image. They meet only through AskWebCamSignal and WebCamSignal. The flow controller stops the feed when
// the scanning scene arrives, so that the AR session has the camera.
#include <memory>
#include <string>

#include "engine/device/WebCamTexture.h"
#include "engine/ui/Graphic.h"
#include "framework/core/AppSignals.h"
#include "framework/core/SingletonMono.h"

class WebCam : public SingletonMono<WebCam> {
 public:
  std::string TypeName() const override { return "WebCam"; }

  std::shared_ptr<engine::device::WebCamTexture> cameraTexture;
  bool isOpen = false;  // nothing sets or reads it

  // (Re)starts the opening routine: permission, first camera, largest size, play, announce.
  void OpenCam();
  // Stops the capture ("关闭"); nothing before the camera was ever opened.
  void StopCam();
  // Announces the current texture (none when the camera was never opened).
  void OnAskWebCam();

  void OnSingletonInit() override;

 private:
  engine::Routine OpenRoutine();
  engine::RoutineHandle opening_;
  AskWebCamSignal* _ask = nullptr;
};

class OpenCamTexture : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "OpenCamTexture"; }

  engine::Color imageColor = engine::Color::white();

  engine::Handle<engine::RectTransform> rectTransform;
  engine::Handle<engine::RawImage> rawImage;

  void SetTexture(std::shared_ptr<engine::Texture> texture);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  WebCamSignal* _webCamSignal = nullptr;
  bool disabledOnce_ = false;
};
