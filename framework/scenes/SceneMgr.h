#pragma once
// Scene switching. Every scene change goes through the intermediate scene "Loading": SceneMgr remembers the
// target, stops all audio and loads "Loading" through the asset catalogue; the LoadingScene component in
// that scene then loads the target next to it, makes it the active scene and unloads "Loading".
//
//   SceneMgr::Instance()->LoadAddressableScene("Empty", engine::LoadSceneMode::Single);
//
// One change at a time: a new request before the previous change has finished overwrites nextScene.
#include <memory>
#include <string>

#include "engine/assets/Addressables.h"
#include "engine/core/Scene.h"
#include "framework/core/SingletonMono.h"

class SceneMgr : public SingletonMono<SceneMgr> {
 public:
  std::string TypeName() const override { return "SceneMgr"; }

  // The name (and catalogue key) of the intermediate scene.
  static inline const std::string LoadingScene = "Loading";

  // The scene that the loading scene loads next.
  std::string nextScene;
  // The last successful load of "Loading".
  engine::AsyncOperationHandle<engine::SceneInstance> handle;

  // Remembers `scene`, stops all audio and loads "Loading" through the catalogue (activated on load, priority
  // 100); returns the handle of that load.
  engine::AsyncOperationHandle<engine::SceneInstance> LoadAddressableScene(const std::string& scene,
                                                                           engine::LoadSceneMode mode);
  // The same through the engine's own scene loading instead of the catalogue.
  std::shared_ptr<engine::SceneLoadOperation> LoadScene(const std::string& scene, engine::LoadSceneMode mode);
};
