#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Events.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A value handle to a loaded (or once loaded) scene; all queries go through the scene manager, so a
// Scene kept after its unload reads as invalid rather than dangling.
class Scene {
 public:
  Scene() = default;
  explicit Scene(int handle) : handle_(handle) {}
  int handle() const { return handle_; }
  bool IsValid() const;
  bool isLoaded() const;
  const std::string& name() const;
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const;
  // Object by "a/b/c" path from one of this scene's roots, inactive objects included.
  GameObject* FindPath(std::string_view path) const;
  bool operator==(const Scene&) const = default;

 private:
  int handle_ = 0;
};

using SceneBuilder = std::function<void(Scene)>;

class SceneLoadOperation : public AsyncOperation {
 public:
  std::string sceneName;
  LoadSceneMode mode = LoadSceneMode::Single;
  Scene scene;
  void Tick() override;

 private:
  friend class SceneManager;
  int framesLoading_ = 0;
};

class SceneUnloadOperation : public AsyncOperation {
 public:
  Scene scene;
  void Tick() override;
};

class SceneManager {
 public:
  // Scenes come from builder functions registered by name.
  static void RegisterScene(const std::string& name, SceneBuilder builder);
  static bool IsRegistered(const std::string& name);
  static std::vector<std::string> RegisteredScenes();

  // Loads over a few frames; progress runs to 0.9 and the scene activates when allowSceneActivation is set.
  // An unregistered name fails the operation with a clear message.
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                            LoadSceneMode mode = LoadSceneMode::Single);
  // Asked now, carried out and announced in a later frame.
  static std::shared_ptr<SceneUnloadOperation> UnloadSceneAsync(Scene scene);
  static std::shared_ptr<SceneUnloadOperation> UnloadSceneAsync(const std::string& name);

  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByName(std::string_view name);
  static int sceneCount();  // loaded scenes, not counting the persistent one
  static Scene GetSceneAt(int index);
  static Scene PersistentScene();
  // Creates an empty loaded scene at once.
  static Scene CreateScene(const std::string& name);
  static void MoveGameObjectToScene(GameObject* go, Scene scene);

  static EventList<Scene, LoadSceneMode> sceneLoaded;
  static EventList<Scene> sceneUnloaded;
  static EventList<Scene, Scene> activeSceneChanged;
};

}  // namespace engine
