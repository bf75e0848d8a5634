#include "framework/utility/ProgramExtensions.h"

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "framework/core/PlayerStatics.h"

namespace {
engine::Player* g_boundPlayer = nullptr;
}

void ProgramExtensions::Create() {
  framework::detail::ResetWithPlayer(g_boundPlayer, [] {
    target.reset();
    instance.reset();
  });
  auto live = [](const auto& h) { return h && !h->pendingDestroy(); };
  if (live(target) && live(instance)) return;
  if (!live(target)) {
    auto* go = engine::GameObject::Create("[ProgramExtensions]");
    // The host belongs to the active scene even when a scene is being built right now.
    engine::Scene active = engine::SceneManager::GetActiveScene();
    if (active.IsValid() && go->scene() != active) engine::SceneManager::MoveGameObjectToScene(go, active);
    target = go;
  }
  auto* host = target->AddComponent<ProgramExtensions>();
  // Awake has made it the instance already, unless activation is held back right now.
  if (!live(instance)) instance = host;
}

void ProgramExtensions::Awake() {
  if (!instance || instance->pendingDestroy()) instance = this;
}

engine::RoutineHandle ProgramExtensions::WaitForCompletion(float delay, std::function<void()> action) {
  cor = StartCoroutine(ExecutAction(delay, std::move(action)));
  return cor;
}

engine::Routine ProgramExtensions::ExecutAction(float delay, std::function<void()> action) {
  co_await engine::WaitForSeconds{delay};
  if (action) engine::Guarded([] { return "delayed call"; }, action);
}

void ProgramExtensions::Stop() { StopAllCoroutines(); }
