/*
 * Builds the "Loading" scene in code and registers that builder under SceneMgr::LoadingScene, the
 * same key SceneMgr loads the scene by.
 */
#include "framework/scenes/SceneSwitchingContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/scenes/LoadingScene.h"
#include "framework/scenes/ProgressScreen.h"
#include "framework/scenes/SceneMgr.h"

namespace {

// The shared progress screen plus a "Percent" text; LoadingScene drives both.
void BuildLoading(engine::Scene) {
  auto screen = BuildProgressScreen(engine::Color{0, 0, 0, 1}, engine::Color::white());
  auto* canvasObject = screen.canvas;
  auto* slider = screen.slider;

  auto* percentObject = engine::GameObject::CreateUI("Percent", canvasObject->transform());
  auto* percentRect = percentObject->rectTransform();
  // Both anchors sit on the canvas's centre, so the size delta is the label's full size and the
  // position an offset from that centre: 260 units below it.
  percentRect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  percentRect->setSizeDelta({300, 60});
  percentRect->setAnchoredPosition({0, -260});
  auto* percent = percentObject->AddComponent<engine::Text>();
  percent->setFontSize(36);
  percent->setAlignment(engine::TextAnchor::MiddleCenter);
  percent->setText("0.00%");

  // The slider and label are assigned only after AddComponent returns, so code that runs inside
  // that call cannot use them yet.
  auto* loading = canvasObject->AddComponent<LoadingScene>();
  loading->slider = slider;
  loading->percent = percent;
}

}  // namespace

void RegisterSceneSwitchingContent() { engine::SceneManager::RegisterScene(SceneMgr::LoadingScene, BuildLoading); }
