#include "framework/scenes/SceneMgr.h"

#include "framework/audio/SimpleAudioMgr.h"

namespace {
void StopAllAudio() {
  if (auto* audio = SimpleAudioMgr::Instance()) audio->StopAll();
}
}  // namespace

engine::AsyncOperationHandle<engine::SceneInstance> SceneMgr::LoadAddressableScene(const std::string& scene,
                                                                                   engine::LoadSceneMode mode) {
  nextScene = scene;
  StopAllAudio();
  auto load = engine::Addressables::LoadSceneAsync(LoadingScene, mode, true, 100);
  engine::Handle<SceneMgr> self(this);
  load.Completed([self](auto op) {
    if (auto* mgr = self.get(); mgr && op.Status() == engine::AsyncStatus::Succeeded) mgr->handle = op;
  });
  return load;
}

std::shared_ptr<engine::SceneLoadOperation> SceneMgr::LoadScene(const std::string& scene,
                                                                engine::LoadSceneMode mode) {
  nextScene = scene;
  StopAllAudio();
  return engine::SceneManager::LoadSceneAsync(LoadingScene, mode);
}
