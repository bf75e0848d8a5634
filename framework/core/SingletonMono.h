#pragma once
// Base of the managers that live for the whole process (GameMain, SceneMgr, UIRoot, SimpleAudioMgr, WebCam,
// SketchControllerMgr). Any code reaches the one instance of such a type through T::Instance(), which finds
// or creates it on first use. A second component of the type that wakes later is merged into the kept one
// and its object is destroyed on the next frame. Once the kept instance has been destroyed during play,
// Instance() yields nothing for the rest of the player's life.
//
//   class SceneMgr : public SingletonMono<SceneMgr> { void OnSingletonInit() override; ... };
//
// Each concrete type has one re-entrant lock around lookup, wake-up and destruction: the wake-up of a
// component created by Instance() asks for Instance() again on the same thread.
#include <atomic>
#include <mutex>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "framework/core/PlayerStatics.h"

class ISingleton {
 public:
  virtual ~ISingleton() = default;
  // Run once on the instance that Instance() found or created.
  virtual void OnSingletonInit() = 0;
  // Run on the kept instance when a second component of the same type wakes up.
  virtual void MergeDoubleLoaded(ISingleton* newInstance) = 0;
};

template <class T>
class SingletonMono : public engine::Behaviour, public ISingleton {
 public:
  // The kept instance, found or created on first use; nullptr once the kept instance has been destroyed.
  static T* Instance();
  // Whether a kept instance exists. Finds and creates nothing, takes no lock.
  static bool HasInstance() { return _instance.alive(); }

  // Wake-up step. An override calls this first.
  void Awake() override;
  void OnSingletonInit() override {}
  void MergeDoubleLoaded(ISingleton* newInstance) override {}
  // Destruction step. An override calls this.
  void OnDestroy() override;
  virtual void Init() { initialized = true; }

  // Destroys this component's whole object.
  void DestroySelf() { engine::Object::Destroy(gameObject()); }

  bool isDuplicateInstance = false;
  bool initialized = false;

 protected:
  SingletonMono() = default;

 private:
  static void BindToPlayer();

  static inline engine::Handle<T> _instance;
  static inline std::recursive_mutex _lock;
  static inline std::atomic<bool> applicationIsQuitting{false};
  static inline engine::Player* boundPlayer_ = nullptr;
  bool singletonInitRun_ = false;
};

// --- definitions ---

template <class T>
void SingletonMono<T>::BindToPlayer() {
  framework::detail::ResetWithPlayer(boundPlayer_, [] {
    std::lock_guard lock(_lock);
    _instance.reset();
    applicationIsQuitting = false;
  });
}

template <class T>
T* SingletonMono<T>::Instance() {
  if (!engine::Application::isPlaying()) applicationIsQuitting = false;
  if (applicationIsQuitting) return _instance.get();
  std::lock_guard lock(_lock);
  BindToPlayer();
  if (!_instance) {
    T* found = nullptr;
    for (T* candidate : engine::FindObjectsOfType<T>())
      if (!candidate->destroyed()) {
        found = candidate;
        break;
      }
    if (!found) {
      auto* go = engine::GameObject::Create(framework::detail::FullTypeName(typeid(T)));
      // Adding the component may wake it, and its wake-up step asks for Instance() on this thread: that nested
      // lookup finds the new component, keeps it and initialises it.
      found = go->template AddComponent<T>();
    }
    if (!_instance) _instance = found;
    T* kept = _instance.get();
    if (kept && !kept->singletonInitRun_) {
      kept->singletonInitRun_ = true;
      kept->OnSingletonInit();
    }
  }
  return _instance.get();
}

template <class T>
void SingletonMono<T>::Awake() {
  T* kept = Instance();
  std::lock_guard lock(_lock);
  if (!kept) {
    engine::Debug::LogError("Singleton.Awake : instance was null. Please report this error message.");
    return;
  }
  if (kept->GetInstanceID() != GetInstanceID()) {
    kept->MergeDoubleLoaded(this);
    isDuplicateInstance = true;
    // Destroyed on the next frame, so that the duplicate's own enable and first-frame steps still run. A
    // delayed call made during the per-frame steps would run in this very frame: it is moved on by one.
    const auto wakeFrame = engine::Time::frameCount();
    Invoke("DestroySelf", 0.0f, [this, wakeFrame] {
      if (engine::Time::frameCount() == wakeFrame) Invoke("DestroySelf", 0.0f, [this] { DestroySelf(); });
      else DestroySelf();
    });
    return;
  }
  engine::Object::DontDestroyOnLoad(kept->gameObject());
}

template <class T>
void SingletonMono<T>::OnDestroy() {
  std::lock_guard lock(_lock);
  if (engine::Application::isPlaying() && !isDuplicateInstance) {
    applicationIsQuitting = true;
    _instance.reset();
  }
}
