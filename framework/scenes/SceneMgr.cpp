/*
 * Changes scenes by way of "Loading": a request stores the target in nextScene, raises the request
 * number, stops the audio and loads "Loading", which then reads the target. The number recorded
 * when a scene arrives tells the loading scene whether that arrival still serves the newest
 * change.
 */
#include "framework/scenes/SceneMgr.h"

#include "framework/audio/SimpleAudioMgr.h"

namespace {
void StopAllAudio() {
  if (auto* audio = SimpleAudioMgr::Instance()) audio->StopAll();
}
}  // namespace

void SceneMgr::OnSingletonInit() {
  // Scene-bound listeners run before every code-added one, so this sees an arrival before its handlers do.
  engine::SceneManager::sceneLoaded.AddPersistentListener(
      [this](engine::Scene s, engine::LoadSceneMode) { arrivals_[s.handle()] = request_; }, this);
  engine::SceneManager::sceneUnloaded.AddPersistentListener([this](engine::Scene s) { arrivals_.erase(s.handle()); },
                                                            this);
}

// Gives the number once and forgets it; -1 means no arrival is on record. If scene A arrives under
// request 3 and its handler asks for request 4, A still yields 3.
int SceneMgr::TakeRequestAtArrival(engine::Scene scene) {
  auto it = arrivals_.find(scene.handle());
  if (it == arrivals_.end()) return -1;
  const int at = it->second;
  arrivals_.erase(it);
  return at;
}

engine::AsyncOperationHandle<engine::SceneInstance> SceneMgr::LoadAddressableScene(const std::string& scene,
                                                                                   engine::LoadSceneMode mode) {
  // Target and number must change before the early return below, since a shared pending load picks
  // up the latest ones.
  nextScene = scene;
  ++request_;
  StopAllAudio();
  // "Loading" reads the target when it arrives, so a burst of requests needs one load of it, not one each.
  if (pending_.IsValid() && !pending_.IsDone() && pendingMode_ == mode) return pending_;
  auto load = engine::Addressables::LoadSceneAsync(LoadingScene, mode, true, 100);
  pending_ = load;
  pendingMode_ = mode;
  engine::Handle<SceneMgr> self(this);
  load.Completed([self](auto op) {
    if (auto* mgr = self.get(); mgr && op.Status() == engine::AsyncStatus::Succeeded) mgr->handle = op;
  });
  return load;
}

bool SceneMgr::IsSuperseded(const std::string& scene) const {
  // Without "Loading" present nothing counts as superseded.
  return scene != LoadingScene && engine::SceneManager::GetSceneByName(LoadingScene).IsValid() && nextScene != scene;
}

std::shared_ptr<engine::SceneLoadOperation> SceneMgr::LoadScene(const std::string& scene,
                                                                engine::LoadSceneMode mode) {
  nextScene = scene;
  ++request_;
  StopAllAudio();
  return engine::SceneManager::LoadSceneAsync(LoadingScene, mode);
}
