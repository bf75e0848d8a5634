#include "framework/boot/BootContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/boot/AssetZipLoader.h"
#include "framework/scenes/SceneLoader.h"

namespace {

engine::RectTransform* Stretch(engine::GameObject* go) {
  auto* rt = go->rectTransform();
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({0, 0});
  return rt;
}

engine::TextMeshLabel* Label(const char* name, engine::Transform* parent, engine::Vector2 position, float size) {
  auto* go = engine::GameObject::CreateUI(name, parent);
  auto* rt = go->rectTransform();
  rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->setSizeDelta({1200, 60});
  rt->setAnchoredPosition(position);
  auto* label = go->AddComponent<engine::TextMeshLabel>();
  label->setFontSize(size);
  label->setAlignment(engine::TextAnchor::MiddleCenter);
  return label;
}

//   Canvas                      overlay canvas, AssetZipLoader, SceneLoader ("Init", not on enable)
//     Background                full-screen image
//     Slider                    progress bar, 0 to 1, not interactable
//       Background
//       Fill Area / Fill        the fill follows the value
//     Percent                   "0.00%"
//     Tip                       what the boot is doing
void BuildBoot(engine::Scene) {
  auto* canvasObject = engine::GameObject::CreateUI("Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  Stretch(engine::GameObject::CreateUI("Background", canvasObject->transform()))
      ->gameObject()
      ->AddComponent<engine::Image>()
      ->setColor(engine::Color(0.08f, 0.1f, 0.16f, 1));

  auto* sliderObject = engine::GameObject::CreateUI("Slider", canvasObject->transform());
  auto* sliderRect = sliderObject->rectTransform();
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
  fill->AddComponent<engine::Image>()->setColor(engine::Color(0.3f, 0.7f, 1.0f, 1));
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  slider->setInteractable(false);
  slider->setMinValue(0);
  slider->setMaxValue(1);
  slider->setFillRect(fill->rectTransform());
  slider->SetValueWithoutNotify(0);

  auto* percent = Label("Percent", canvasObject->transform(), {0, -260}, 36);
  percent->setText("0.00%");
  auto* tip = Label("Tip", canvasObject->transform(), {0, -140}, 32);

  auto* loader = canvasObject->AddComponent<SceneLoader>();
  loader->sceneToLoad = "Init";
  loader->loadOnEnable = false;

  auto* boot = canvasObject->AddComponent<AssetZipLoader>();
  boot->slider = slider;
  boot->percent = percent;
  boot->tip = tip;
  boot->loader = loader;
}

}  // namespace

void RegisterBootContent() { engine::SceneManager::RegisterScene("Boot", BuildBoot); }
