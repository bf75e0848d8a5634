#pragma once
// Scene switching. Every scene change goes through the intermediate scene "Loading": SceneMgr remembers the
// target, stops all audio and loads "Loading" through the asset catalogue; the LoadingScene component in
// that scene then loads the target next to it, makes it the active scene and unloads "Loading".
//
//   SceneMgr::Instance()->LoadAddressableScene("Empty", engine::LoadSceneMode::Single);
//
// A new request before the previous change has finished overwrites nextScene and supersedes that change:
// while its "Loading" is still on the way the request rides on it (no second "Loading"); a loading scene
// whose change was superseded does not begin its target load, and a target that arrives for a superseded
// change is unloaded at once (see LoadingScene).
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Addressables.h"
#include "engine/core/Scene.h"
#include "framework/core/SingletonMono.h"

class SceneMgr : public SingletonMono<SceneMgr> {
 public:
  std::string TypeName() const override { return "SceneMgr"; }
  void OnSingletonInit() override;

  // The name (and catalogue key) of the intermediate scene.
  static inline const std::string LoadingScene = "Loading";

  // The scene that the loading scene loads next.
  std::string nextScene;
  // The last successful load of "Loading".
  engine::AsyncOperationHandle<engine::SceneInstance> handle;
  // The target whose load failed last (the app went back to "Empty"); a recognised picture does not ask for
  // it again until that picture has been lost and found again. Empty when none is held.
  std::string failedScene;

  // Remembers `scene`, stops all audio and loads "Loading" through the catalogue (activated on load, priority
  // 100); returns the handle of that load.
  engine::AsyncOperationHandle<engine::SceneInstance> LoadAddressableScene(const std::string& scene,
                                                                           engine::LoadSceneMode mode);
  // The same through the engine's own scene loading instead of the catalogue.
  std::shared_ptr<engine::SceneLoadOperation> LoadScene(const std::string& scene, engine::LoadSceneMode mode);

  // Number of changes asked for so far; a loading scene serves the change that was last when it arrived.
  int request() const { return request_; }
  // request() as it was when `scene` arrived, before any scene-loaded handler ran (a handler may ask for the
  // next change: that does not make the arrival stale); forgotten once read. -1 when not known.
  int TakeRequestAtArrival(engine::Scene scene);
  // A scene that arrives while a change to another scene is under way: it starts nothing and is dropped.
  bool IsSuperseded(const std::string& scene) const;

 private:
  int request_ = 0;
  std::map<int, int> arrivals_;  // scene handle -> request() at its arrival
  // The "Loading" load on its way, and its mode: a request that comes meanwhile rides on it.
  engine::AsyncOperationHandle<engine::SceneInstance> pending_;
  engine::LoadSceneMode pendingMode_ = engine::LoadSceneMode::Single;
};
