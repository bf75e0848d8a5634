#pragma once
// The player: owns the world (scenes, objects, routines, delayed calls, pending operations) and runs the frame.
//
// One Step(dt) runs, in this order:
//   1. fixed steps (0.02 s of scaled time each): FixedUpdate, FixedStep systems (physics, contacts),
//      routines waiting for the fixed step
//   2. Input systems (input state, then pointer events)
//   3. first-frame steps (Start) of behaviours enabled since the last frame
//   4. per-frame steps (Update)
//   5. routines and delayed calls
//   6. Tweens systems
//   7. late per-frame steps (LateUpdate)
//   8. scene load progress and activation (every pending operation ticks), SceneLoad systems
//   9. Render systems, routines waiting for the end of the frame, then end-of-frame destruction
// Behaviours enabled during a frame start in the next frame's step 3; Update never runs before Start.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

class Behaviour;
class GameObject;
struct RoutineState;

// A named delayed call of a behaviour.
struct InvokeEntry {
  Behaviour* owner;
  std::string name;
  double due;
  float rate;  // < 0: once
  std::function<void()> fn;
  bool cancelled = false;
  bool listed = false;  // in owner->invokes_ at ownerSlot
  std::uint32_t ownerSlot = 0;
};

// A scene's root objects in hierarchy order. A removed root leaves a hole (its slot is kept in the object, so
// removal is O(1)); holes are closed, in order, the next time the list is read or swept.
class RootList {
 public:
  void push_back(std::shared_ptr<GameObject> go);
  // Takes the object out; nullptr when it is not one of these roots.
  std::shared_ptr<GameObject> Remove(GameObject* go);
  void Insert(std::size_t index, std::shared_ptr<GameObject> go);
  // The live roots, holes closed.
  const std::vector<std::shared_ptr<GameObject>>& items() {
    if (holes_) Compact();
    return items_;
  }
  auto begin() { return items().begin(); }
  auto end() { return items().end(); }
  std::size_t size() { return items().size(); }
  bool empty() { return items().empty(); }
  // The last live root (nullptr when none), without closing holes.
  GameObject* back();
  void Compact();

 private:
  std::vector<std::shared_ptr<GameObject>> items_;
  std::size_t holes_ = 0;
};

enum class FramePhase { FixedStep, Input, Tweens, SceneLoad, Render, EndOfFrame };

class Player {
 public:
  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  static Player& Current();
  static Player* TryCurrent();

  // Advances one frame by dt seconds of unscaled time.
  void Step(float dt);
  void StepFrames(int n, float dt = 1.0f / 60.0f);
  // Steps whole frames until at least `seconds` of unscaled time have passed.
  void StepSeconds(float seconds, float dt = 1.0f / 60.0f);
  // Steps frames until pred() holds or `maxSeconds` of unscaled time have passed; returns pred().
  bool StepUntil(const std::function<bool()>& pred, float maxSeconds, float dt = 1.0f / 60.0f);

  // Systems of the later engine layers hook into the frame here. Lower `order` runs first within a phase.
  int AddSystem(FramePhase phase, std::string name, std::function<void()> fn, int order = 0);
  void RemoveSystem(int id);

  // The application's focus or pause state changed: every enabled behaviour gets OnApplicationFocus /
  // OnApplicationPause with the new state, at once, in enable order (an exception is logged and the next
  // one runs). A repeated state is sent again, as the platform does.
  void SendApplicationFocus(bool hasFocus);
  void SendApplicationPause(bool paused);

  // Runs fn once at the end of the player's life (layers reset their statics here).
  void OnShutdown(std::function<void()> fn) { shutdown_.push_back(std::move(fn)); }

  // --- world internals (used by GameObject, Behaviour, SceneManager) ---
  struct SceneData {
    int handle = 0;
    std::string name;
    bool loaded = false;     // activated and announced
    bool live = false;       // objects may wake
    bool unloading = false;
    bool persistent = false;
    RootList roots;
  };
  SceneData* FindScene(int handle);
  SceneData* SceneByName(std::string_view name);
  std::vector<SceneData*> LoadedScenes();  // in load order, persistent one excluded
  // Scenes whose objects are awake or waking (a scene being activated counts), persistent one excluded.
  std::vector<SceneData*> LiveScenes();
  SceneData& CreateSceneData(std::string name, bool live);
  int activeScene = 0;
  int buildingScene = 0;  // scene whose builder is running
  int persistentScene = 0;

  void AddRoot(int sceneHandle, std::shared_ptr<GameObject> go);
  std::shared_ptr<GameObject> TakeRoot(GameObject* go);  // removes from its scene's roots
  // Takes an object out of its parent's children or its scene's roots.
  std::shared_ptr<GameObject> Detach(GameObject* go);
  void ActivateSceneObjects(SceneData& s);
  void UnloadSceneNow(int handle);
  void SetActiveSceneHandle(int handle);

  void RefreshActive(GameObject* go);
  void MarkSubtreeActive(GameObject* go);
  void WakeSubtree(GameObject* go);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void EnableBehaviour(Behaviour* b);
  void DisableBehaviour(Behaviour* b);
  void QueueDestroy(Object* obj, float delay);
  void DestroyNow(Object* obj);
  void Bury(std::shared_ptr<Object> obj) { graveyard_.push_back(std::move(obj)); }
  void TrackOperation(AsyncOp op) { pendingOps_.push_back(std::move(op)); }
  // Asynchronous operations (scene loads and the like) not yet done.
  std::size_t pendingOperations() const;

  // Routines and delayed calls.
  std::shared_ptr<RoutineState> StartRoutine(Behaviour* owner, std::coroutine_handle<> h, std::string name);
  void StopRoutines(Behaviour* owner, const RoutineState* only, std::string_view name, bool all);
  void Resume(RoutineState& r);
  using InvokeEntry = engine::InvokeEntry;
  // Every routine started and not yet swept (finished or stopped ones carry their flags).
  const std::vector<std::shared_ptr<RoutineState>>& routines() const { return routines_; }
  std::vector<std::shared_ptr<InvokeEntry>> invokes;
  void AddInvoke(std::shared_ptr<InvokeEntry> e);

  // Activation is held back while templates are built, so that every object of the template wakes only once
  // its fields are set.
  int stagingDepth = 0;
  std::vector<GameObject*> staged;

  std::int64_t enabledCount() const;

 private:
  void RunFixedStep();
  void RunSystems(FramePhase phase);
  void RunStarts();
  template <int Pass>
  void RunPass();
  void RunRoutines(int kind);
  void RunInvokes();
  void TickOperations();
  void RunDestroys();
  void Sweep();
  // Stops a component's routines, delayed calls and pending start, and runs its OnDestroy.
  void Retire(Component* c);

  struct System {
    int id;
    FramePhase phase;
    std::string name;
    std::function<void()> fn;
    int order;
  };
  void InsertSystem(System sys);
  std::vector<System> systems_;
  std::vector<System> pendingSystems_;
  int runningSystems_ = 0;
  int nextSystem_ = 0;
  std::vector<std::unique_ptr<SceneData>> scenes_;
  std::vector<std::unique_ptr<SceneData>> deadScenes_;
  int nextScene_ = 0;
  // One list per pass (Update, LateUpdate, FixedUpdate) of the enabled behaviours whose type has that pass,
  // in the order they were enabled. A disabled one leaves nullptr, compacted in Sweep, so a pass walking the
  // list is never shifted under it; one enabled during a pass is appended past the pass's end.
  struct PassList {
    std::vector<Behaviour*> items;
    std::size_t tombstones = 0;
  };
  PassList passes_[3];
  std::vector<Behaviour*> enabled_;  // every enabled behaviour in enable order; nullptr = tombstone, compacted in Sweep
  std::size_t tombstones_ = 0;
  std::vector<Behaviour*> startQueue_;  // nullptr = retired before its start
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::size_t routinesEnded_ = 0;  // done or stopped since the last sweep
  std::vector<AsyncOp> pendingOps_;
  struct PendingDestroy {
    Handle<Object> obj;
    double due;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<std::shared_ptr<Object>> graveyard_;
  std::vector<std::function<void()>> shutdown_;
  double fixedAccumulator_ = 0;
};

// Builds a template's objects without waking them; the outermost scope releases them all at once.
class StagingScope {
 public:
  StagingScope();
  ~StagingScope();
  StagingScope(const StagingScope&) = delete;
  StagingScope& operator=(const StagingScope&) = delete;
};

// Object templates: builder functions registered by key that make a hierarchy under a parent and return its
// root. Instantiation stages the build, so every object wakes only after all of its fields are set.
using TemplateBuilder = std::function<GameObject*(Transform* parent)>;
class Templates {
 public:
  static void Register(const std::string& key, TemplateBuilder builder);
  static bool IsRegistered(const std::string& key);
  // The root is named after the template's root with "(Clone)" appended; nullptr (with an error line) for an
  // unknown key.
  static GameObject* Instantiate(const std::string& key, Transform* parent = nullptr);
};

// Copies an existing object: names, active flags, tags, layers, transforms, children, and every component
// that knows how to copy itself (Component::Clone); the copy's root is named "<name>(Clone)".
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  auto& p = Player::Current();
  // Scenes still waking count, so a manager placed in a scene is found by its own wake-up.
  auto scenes = p.LiveScenes();
  if (auto* ps = p.FindScene(p.persistentScene)) scenes.push_back(ps);
  for (auto* s : scenes)
    for (auto& root : s->roots)
      for (auto* t : root->template GetComponentsInChildren<T>(includeInactive))
        if (!static_cast<Object*>(t)->pendingDestroy()) out.push_back(t);
  return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive) {
  auto v = FindObjectsOfType<T>(includeInactive);
  return v.empty() ? nullptr : v.front();
}

}  // namespace engine
