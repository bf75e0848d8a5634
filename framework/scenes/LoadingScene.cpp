#include "framework/scenes/LoadingScene.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/util/Format.h"
#include "framework/scenes/SceneMgr.h"

void LoadingScene::OnEnable() {
  loading = false;
  auto* mgr = SceneMgr::Instance();
  request = mgr ? mgr->request() : 0;
  StartCoroutine(LoadScene(mgr ? mgr->nextScene : std::string(), engine::LoadSceneMode::Additive), "LoadScene");
}

bool LoadingScene::Superseded() const {
  auto* mgr = SceneMgr::Instance();
  return !mgr || mgr->request() != request;
}

engine::Routine LoadingScene::LoadScene(std::string scene, engine::LoadSceneMode mode) {
  co_await engine::WaitForSeconds{0.1f};
  // The newer change brings its own loading scene; this target is not wanted any more.
  if (Superseded()) {
    engine::Debug::Log("LoadingScene: the change to '" + scene + "' was superseded before its load began");
    co_return;
  }
  _operationHandle = engine::Addressables::LoadSceneAsync(scene, mode, true, 100);
  engine::Handle<LoadingScene> self(this);
  _operationHandle.Completed([self, scene](auto op) {
    auto* loader = self.get();
    // Judged as things stood when the target arrived: its own scene-loaded handlers may ask for the next
    // change ("Init" does), which does not make it stale.
    int atArrival = -1;
    if (auto* mgr = SceneMgr::HasInstance() ? SceneMgr::Instance() : nullptr; mgr && op.Status() == engine::AsyncStatus::Succeeded)
      atArrival = mgr->TakeRequestAtArrival(op.Result().scene());
    const bool current = loader && (atArrival >= 0 ? atArrival == loader->request : !loader->Superseded());
    if (current) loader->OnLoaded(scene, op);
    else DropStale(scene, op);
  });
  loading = true;
  co_await engine::NextFrame{};
}

void LoadingScene::Update() {
  if (loading && !_operationHandle.IsDone()) ShowProgress(_operationHandle.PercentComplete());
}

void LoadingScene::ShowProgress(float fraction) {
  float value = fraction;
  if (auto* s = slider.get()) {
    s->setValue(fraction);
    value = s->value();
  }
  if (auto* label = percent.get()) label->setText(engine::Format("{0:N2}%", value * 100));
}

void LoadingScene::DropStale(const std::string& scene, engine::AsyncOperationHandle<engine::SceneInstance> op) {
  // A failed superseded load needs no fallback: the newer change is on its way.
  if (op.Status() != engine::AsyncStatus::Succeeded) return;
  engine::Debug::Log("LoadingScene: '" + scene + "' arrived for a superseded change; unloading it");
  const engine::Scene arrived = op.Result().scene();
  if (arrived.IsValid()) engine::SceneManager::UnloadSceneAsync(arrived);
}

void LoadingScene::OnLoaded(const std::string& scene, engine::AsyncOperationHandle<engine::SceneInstance> op) {
  if (op.Status() != engine::AsyncStatus::Succeeded) {
    if (scene == FallbackScene) {
      engine::Debug::LogError("LoadingScene: the scene '" + scene + "' could not be loaded: " + op.OperationException());
      return;
    }
    engine::Debug::LogError("LoadingScene: the scene '" + scene + "' could not be loaded: " + op.OperationException() +
                            "; going back to '" + FallbackScene + "'");
    if (auto* mgr = SceneMgr::Instance()) {
      mgr->failedScene = scene;
      mgr->LoadAddressableScene(FallbackScene, engine::LoadSceneMode::Single);
    }
    return;
  }
  ShowProgress(1.0f);
  if (auto* mgr = SceneMgr::Instance(); mgr && mgr->failedScene == scene) mgr->failedScene.clear();
  const engine::SceneInstance& instance = op.Result();
  instance.ActivateAsync();
  engine::Debug::Log("SceneMgr.Instance.nextScene " + scene);
  // The scene this load made; by name only when that is gone (the name alone would pick an older copy of the
  // same scene when one is still loaded).
  engine::Scene loaded = instance.scene();
  if (!loaded.IsValid()) loaded = engine::SceneManager::GetSceneByName(scene);
  if (loaded.IsValid()) engine::SceneManager::SetActiveScene(loaded);
  engine::SceneManager::UnloadSceneAsync(SceneMgr::LoadingScene);
}
