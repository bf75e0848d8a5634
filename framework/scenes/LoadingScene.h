#pragma once
// The component of the scene "Loading": when enabled it waits 0.1 s, loads SceneMgr's next scene next to
// "Loading" with a progress bar and a percent label ("42.50%"), makes it the active scene once it has loaded
// (its objects have woken and its scene-loaded event has fired by then) and unloads "Loading".
//
// A target that fails to load is reported as an error naming it, and the app goes back to the scene
// "Empty" (unless "Empty" itself failed: then "Loading" stays, with the error in the log).
//
// A loading scene serves one change: the one last asked for when it arrived. When a newer change is asked
// for before its target load begins, it begins none; a target that arrives after a newer change was asked
// for, or after its loading scene has gone, is unloaded at once, so no superseded scene stays behind.
#include <string>

#include "engine/assets/Addressables.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class LoadingScene : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "LoadingScene"; }

  engine::Handle<engine::Slider> slider;  // 0 to 1
  engine::Handle<engine::Text> percent;

  engine::AsyncOperationHandle<engine::SceneInstance> _operationHandle;
  bool loading = false;  // the target load has started
  int request = 0;       // the change it serves (SceneMgr::request())

  // Where a failed change goes.
  static inline const std::string FallbackScene = "Empty";

  void OnEnable() override;
  void Update() override;

 private:
  engine::Routine LoadScene(std::string scene, engine::LoadSceneMode mode);
  void OnLoaded(const std::string& scene, engine::AsyncOperationHandle<engine::SceneInstance> op);
  // Whether a newer change was asked for since this one.
  bool Superseded() const;
  static void DropStale(const std::string& scene, engine::AsyncOperationHandle<engine::SceneInstance> op);
  void ShowProgress(float fraction);
};
