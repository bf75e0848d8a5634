/*
 * Turns a scene name set on the component into a change request to SceneMgr.
 */
#include "framework/scenes/SceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/scenes/SceneMgr.h"

void SceneLoader::OnEnable() {
  if (loadOnEnable) Load();
}

void SceneLoader::Load() {
  if (sceneToLoad.empty()) {
    engine::Debug::LogError("SceneLoader on '" + gameObject()->name() + "': no scene to load is set");
    return;
  }
  if (auto* mgr = SceneMgr::Instance())
    mgr->LoadAddressableScene(sceneToLoad, additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
}

void SceneLoader::LoadDelay(float delay) {
  // The scene name and mode are read when the timer fires, so changes made during the delay still
  // count.
  Invoke("Load", delay, [this] { Load(); });
}
