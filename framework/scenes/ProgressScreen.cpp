/*
 * Builds the progress layout from the outside in: canvas, full-screen background, then the bar
 * with its own background and fill. The slider component comes last, because it needs the finished
 * fill rect. The caller gets the canvas object and the slider, and moves the bar through the
 * slider's value.
 */
#include "framework/scenes/ProgressScreen.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace {
// Sets no anchored position, so an object that was moved before would keep its offset.
engine::RectTransform* Stretch(engine::GameObject* go) {
  auto* rt = go->rectTransform();
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({0, 0});
  return rt;
}
}  // namespace

ProgressScreen BuildProgressScreen(const engine::Color& background, const engine::Color& fillColor) {
  auto* canvasObject = engine::GameObject::CreateUI("Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  Stretch(engine::GameObject::CreateUI("Background", canvasObject->transform()))
      ->gameObject()
      ->AddComponent<engine::Image>()
      ->setColor(background);

  auto* sliderObject = engine::GameObject::CreateUI("Slider", canvasObject->transform());
  auto* sliderRect = sliderObject->rectTransform();
  // Both anchors sit at the centre, so the size delta is the bar's real size, 1200 x 40, placed
  // 200 units below the middle.
  sliderRect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  sliderRect->setSizeDelta({1200, 40});
  sliderRect->setAnchoredPosition({0, -200});
  Stretch(engine::GameObject::CreateUI("Background", sliderObject->transform()))
      ->gameObject()
      ->AddComponent<engine::Image>();
  auto* fillArea = engine::GameObject::CreateUI("Fill Area", sliderObject->transform());
  Stretch(fillArea);
  auto* fill = engine::GameObject::CreateUI("Fill", fillArea->transform());
  Stretch(fill);
  fill->AddComponent<engine::Image>()->setColor(fillColor);
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  slider->setInteractable(false);
  slider->setMinValue(0);
  slider->setMaxValue(1);
  slider->setFillRect(fill->rectTransform());
  // The bar starts empty without telling listeners.
  slider->SetValueWithoutNotify(0);
  return {canvasObject, slider};
}
