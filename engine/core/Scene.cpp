/*
 * Builds, activates, finds and unloads scenes kept by the current player. A Scene holds a handle,
 * and its state queries look the record up again, so a copy that outlives its scene gives false,
 * an empty name or no roots. Loading and unloading return operations that the player ticks in its
 * frame; the work happens in Tick, not in the request. A load runs the registered builder into a
 * scene that is not yet live, then wakes its objects, marks it loaded and announces it.
 */
#include "engine/core/Scene.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

EventList<Scene, LoadSceneMode> SceneManager::sceneLoaded;
EventList<Scene> SceneManager::sceneUnloaded;
EventList<Scene, Scene> SceneManager::activeSceneChanged;

namespace {
// Created on first use, so scenes can be registered during static initialisation whatever the
// order of the source files.
std::map<std::string, SceneBuilder>& Builders() {
  static std::map<std::string, SceneBuilder> b;
  return b;
}
const std::string& EmptyName() {
  static const std::string n;
  return n;
}
}  // namespace

// False without a player and from the moment an unload is requested. A scene still being built or
// woken is already valid, though isLoaded() is false for it.
bool Scene::IsValid() const {
  auto* p = Player::TryCurrent();
  auto* s = p ? p->FindScene(handle_) : nullptr;
  return s && !s->unloading;
}
bool Scene::isLoaded() const {
  auto* p = Player::TryCurrent();
  auto* s = p ? p->FindScene(handle_) : nullptr;
  return s && s->loaded && !s->unloading;
}
// Still gives the name while the scene is unloading. An unknown handle gets a shared static empty
// string, so the returned reference never points at a temporary.
const std::string& Scene::name() const {
  auto* p = Player::TryCurrent();
  auto* s = p ? p->FindScene(handle_) : nullptr;
  return s ? s->name : EmptyName();
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  auto* p = Player::TryCurrent();
  if (auto* s = p ? p->FindScene(handle_) : nullptr)
    for (auto& r : s->roots)
      if (!r->pendingDestroy()) out.push_back(r.get());
  return out;
}
int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

// For "/A/B/C" the leading slash is dropped, "A" is matched against the roots and "B/C" is
// searched below it. Roots may share a name: if the rest isn't found under one, the next is tried.
GameObject* Scene::FindPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto* r : GetRootGameObjects()) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    if (auto* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) { Builders()[name] = std::move(builder); }
bool SceneManager::IsRegistered(const std::string& name) { return Builders().count(name) > 0; }
std::vector<std::string> SceneManager::RegisteredScenes() {
  std::vector<std::string> out;
  for (auto& [k, v] : Builders()) out.push_back(k);
  return out;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = name;
  op->mode = mode;
  // The operation comes back already failed and is never tracked, so it needs no tick to finish.
  if (!IsRegistered(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
    op->Fail("scene '" + name + "' is not registered");
    return op;
  }
  Player::Current().TrackOperation(op);
  return op;
}

void SceneLoadOperation::Tick() {
  if (isDone()) return;
  ++framesLoading_;
  // A scene takes a few frames to load, then waits for activation at 0.9 as the content expects.
  SetProgress(std::min(0.9f, 0.3f * static_cast<float>(framesLoading_)));
  // Ticks 1, 2 and 3 report 0.3, 0.6 and 0.9, and the third may build. While activation is
  // disallowed, later ticks return here with progress held at 0.9.
  if (framesLoading_ < 3 || !allowSceneActivation) return;

  auto& p = Player::Current();
  auto& builders = Builders();
  auto it = builders.find(sceneName);
  if (it == builders.end()) {
    Fail("scene '" + sceneName + "' is not registered");
    return;
  }
  auto& data = p.CreateSceneData(sceneName, false);
  int handle = data.handle;
  // Saved and put back after the try block, so the outer value returns even when the builder
  // throws.
  int previousBuilding = p.buildingScene;
  p.buildingScene = handle;
  std::string error;
  try {
    it->second(Scene(handle));
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown exception";
  }
  p.buildingScene = previousBuilding;
  if (!error.empty()) {
    Debug::LogError("Scene '" + sceneName + "' failed to build: " + error);
    p.UnloadSceneNow(handle);
    Fail("scene '" + sceneName + "' failed to build: " + error);
    return;
  }
  // Old scenes go only after the new one has been built, so a failed build leaves them in place.
  if (mode == LoadSceneMode::Single) {
    for (auto* s : p.LoadedScenes())
      if (s->handle != handle) p.UnloadSceneNow(s->handle);
  }
  auto* s = p.FindScene(handle);
  // Objects may wake only in a live scene, so this precedes activation. The loaded flag follows
  // it, so wake-up code still sees isLoaded() as false.
  s->live = true;
  p.ActivateSceneObjects(*s);
  s->loaded = true;
  // An additive load becomes active only when the current active handle no longer finds a scene.
  if (mode == LoadSceneMode::Single || !p.FindScene(p.activeScene)) p.SetActiveSceneHandle(handle);
  Time::s.levelLoadTime = Time::s.time;
  scene = Scene(handle);
  // Listeners run before Succeed(), so the scene is loaded but the operation is not yet done.
  SceneManager::sceneLoaded.Invoke(scene, mode);
  Succeed();
}

std::shared_ptr<SceneUnloadOperation> SceneManager::UnloadSceneAsync(Scene scene) {
  auto op = std::make_shared<SceneUnloadOperation>();
  op->scene = scene;
  auto& p = Player::Current();
  auto* s = p.FindScene(scene.handle());
  if (!s || !s->loaded || s->unloading || s->persistent) {
    op->Fail("scene is not loaded");
    return op;
  }
  // Set at once, so a second request fails, while the objects stay until the operation's Tick
  // removes them.
  s->unloading = true;
  p.TrackOperation(op);
  return op;
}

std::shared_ptr<SceneUnloadOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  Scene s = GetSceneByName(name);
  if (!s.IsValid()) {
    auto op = std::make_shared<SceneUnloadOperation>();
    op->Fail("scene '" + name + "' is not loaded");
    return op;
  }
  return UnloadSceneAsync(s);
}

void SceneUnloadOperation::Tick() {
  if (isDone()) return;
  // Ticked first in the frame it was asked in when asked before the scene phase; carry it out a frame later.
  SetProgress(progress() + 0.5f);
  if (progress() < 1.0f) return;
  Player::Current().UnloadSceneNow(scene.handle());
  Succeed();
}

Scene SceneManager::GetActiveScene() { return Scene(Player::Current().activeScene); }

bool SceneManager::SetActiveScene(Scene scene) {
  auto& p = Player::Current();
  auto* s = p.FindScene(scene.handle());
  if (!s || !s->loaded || s->unloading || s->persistent) return false;
  p.SetActiveSceneHandle(scene.handle());
  return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
  for (auto* s : Player::Current().LoadedScenes())
    if (s->name == name && !s->unloading) return Scene(s->handle);
  return Scene();
}

int SceneManager::sceneCount() { return static_cast<int>(Player::Current().LoadedScenes().size()); }

Scene SceneManager::GetSceneAt(int index) {
  auto v = Player::Current().LoadedScenes();
  if (index < 0 || index >= static_cast<int>(v.size())) return Scene();
  return Scene(v[index]->handle);
}

Scene SceneManager::PersistentScene() { return Scene(Player::Current().persistentScene); }

// Needs no builder: the scene is live and loaded at once, without becoming active or raising
// sceneLoaded.
Scene SceneManager::CreateScene(const std::string& name) {
  auto& p = Player::Current();
  auto& s = p.CreateSceneData(name, true);
  s.loaded = true;
  return Scene(s.handle);
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
  auto& p = Player::Current();
  if (!go || go->parent() || !p.FindScene(scene.handle())) return;
  // Holds ownership while the object is in neither scene's root list.
  auto self = p.TakeRoot(go);
  if (!self) return;
  // Every descendant stores its own scene handle, so the whole subtree is updated before the root
  // is added to the new scene.
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->sceneHandle_ = scene.handle();
    for (auto& c : g->children()) stack.push_back(c.get());
  }
  p.AddRoot(scene.handle(), std::move(self));
  p.RefreshActive(go);
}

}  // namespace engine
