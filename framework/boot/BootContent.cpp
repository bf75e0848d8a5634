/*
 * Assembles the boot scene in code: the visible widgets are made first, then the components that
 * drive them, all on or under one canvas object. The boot component gets its references by
 * assignment here, so its progress goes straight into this slider and these labels.
 */
#include "framework/boot/BootContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/boot/AssetZipLoader.h"
#include "framework/scenes/ProgressScreen.h"
#include "framework/scenes/SceneLoader.h"

namespace {

// Both anchors sit at the parent's centre, so the size delta is the label's real size, 1200 by 60,
// and the position is an offset from that centre.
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

// The shared progress screen plus "Percent" and "Tip" labels, an AssetZipLoader and a SceneLoader for
// "Init" that does not load on enable.
void BuildBoot(engine::Scene) {
  auto screen = BuildProgressScreen(engine::Color{0.08f, 0.1f, 0.16f, 1}, engine::Color{0.3f, 0.7f, 1.0f, 1});
  auto* canvasObject = screen.canvas;
  auto* slider = screen.slider;

  auto* percent = Label("Percent", canvasObject->transform(), {0, -260}, 36);
  percent->setText("0.00%");
  auto* tip = Label("Tip", canvasObject->transform(), {0, -140}, 32);

  auto* loader = canvasObject->AddComponent<SceneLoader>();
  loader->sceneToLoad = "Init";
  // Left on, "Init" would start loading with this scene instead of at the end of the boot
  // sequence.
  loader->loadOnEnable = false;

  auto* boot = canvasObject->AddComponent<AssetZipLoader>();
  boot->slider = slider;
  boot->percent = percent;
  boot->tip = tip;
  boot->loader = loader;
}

}  // namespace

void RegisterBootContent() { engine::SceneManager::RegisterScene("Boot", BuildBoot); }
