#pragma once
// Blinks a UI element (alpha of its image, raw image and canvas group) or pulses its scale, one step every
// 0.02 s, for a total time or for ever. The elapsed count is never reset: once a limited total has passed,
// each later start runs a single step.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

class FlashingModule : public engine::Behaviour {
 public:
  enum class FlashingModuleType { Fade = 0, Scale = 1 };

  FlashingModuleType flashingModuleType = FlashingModuleType::Fade;
  bool PlayOnAwake = true;
  float FlashingAllTime = -1;  // seconds in total; negative: for ever
  float _FlashingAllTime = 0;  // elapsed count, 0.02 per step
  float FlashingTime = 0.2f;   // alpha step x 10
  float fade = 0;              // current alpha
  float MinFade = 0, MaxFade = 1;
  float ChangeScaleSpeed = 0.2f;  // scale step x 10
  engine::Vector3 MinScale{0.8f, 0.8f, 0.8f}, MaxScale{1.2f, 1.2f, 1.2f};
  bool isAddFade = false, isAddScale = false;

  void Open();
  void OpenFlashing();
  void OpenChangeScale();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  std::string TypeName() const override { return "FlashingModule"; }

 private:
  bool Continues() const { return FlashingAllTime < 0 || FlashingAllTime > _FlashingAllTime; }
  engine::Routine FadeRoutine();
  engine::Routine ScaleRoutine();

  engine::Handle<engine::Image> image_;
  engine::Handle<engine::RawImage> rawImage_;
  engine::Handle<engine::CanvasGroup> canvasGroup_;
  engine::Handle<engine::RectTransform> rect_;
};
