#include "framework/scenes/SceneSwitchingContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/scenes/LoadingScene.h"
#include "framework/scenes/SceneMgr.h"

namespace {

engine::RectTransform* Stretch(engine::GameObject* go) {
  auto* rt = go->rectTransform();
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({0, 0});
  return rt;
}

//   Canvas                      overlay canvas, LoadingScene
//     Background                full-screen image
//     Slider                    progress bar, 0 to 1, not interactable
//       Background
//       Fill Area / Fill        the fill follows the value
//     Percent                   "0.00%"
void BuildLoading(engine::Scene) {
  auto* canvasObject = engine::GameObject::CreateUI("Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  Stretch(engine::GameObject::CreateUI("Background", canvasObject->transform()))
      ->gameObject()
      ->AddComponent<engine::Image>()
      ->setColor(engine::Color(0, 0, 0, 1));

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
  fill->AddComponent<engine::Image>();
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  slider->setInteractable(false);
  slider->setFillRect(fill->rectTransform());
  slider->SetValueWithoutNotify(0);

  auto* percentObject = engine::GameObject::CreateUI("Percent", canvasObject->transform());
  auto* percentRect = percentObject->rectTransform();
  percentRect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  percentRect->setSizeDelta({300, 60});
  percentRect->setAnchoredPosition({0, -260});
  auto* percent = percentObject->AddComponent<engine::Text>();
  percent->setFontSize(36);
  percent->setAlignment(engine::TextAnchor::MiddleCenter);
  percent->setText("0.00%");

  auto* loading = canvasObject->AddComponent<LoadingScene>();
  loading->slider = slider;
  loading->percent = percent;
}

}  // namespace

void RegisterSceneSwitchingContent() { engine::SceneManager::RegisterScene(SceneMgr::LoadingScene, BuildLoading); }
