#pragma once
// The runtime component on the persistent object "NativeRuntimeHelper": it carries calls from other threads
// (the host app's) into the main loop through one locked action queue, drained once per frame, and relays
// application focus and pause changes to registered callbacks.
//
// Threads: RunOnMainThread and the wrappers of ToMainThread may be called from any thread. The queue's lock
// is held only to append or to take the whole queue, never while actions run, so an action may queue further
// actions; those run on the next frame. Everything else is used on the main thread.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Signals.h"

// A focus or pause listener: the same key is held at most once.
struct AppStateCallback {
  engine::SignalKey key;
  std::function<void(bool)> fn;
};

class NativeRuntimeHelper : public engine::Behaviour {
 public:
  using Action = std::function<void()>;

  // The runtime component in use, made by Init() when there is none.
  static NativeRuntimeHelper* Instance();
  static void Init();
  static void InitIfNeeded() { Init(); }
  static bool IsInitialized();

  // Queues an action for the main loop. An empty action is an argument error (std::invalid_argument
  // "action"); without a runtime component the action is dropped with an error line.
  static void RunOnMainThread(Action action);

  // A wrapper that, each time it is called (from any thread), queues a call of `act` with the arguments of
  // that call. For an empty `act`, a shared wrapper that does nothing.
  template <class... A>
  static std::function<void(A...)> ToMainThread(std::function<void(A...)> act);

  // Start or stop a routine on the runtime component; nothing for an empty routine.
  static engine::RoutineHandle RunCoroutine(engine::Routine routine);
  static void EndCoroutine(const engine::RoutineHandle& routine);

  static void AddFocusCallback(void (*fn)(bool)) { AddFocusCallback(KeyOf(fn), fn); }
  template <class T>
  static void AddFocusCallback(T* obj, void (T::*m)(bool)) {
    AddFocusCallback(KeyOf(obj, m), Bind(obj, m));
  }
  static void AddFocusCallback(engine::SignalKey key, std::function<void(bool)> fn);
  static bool RemoveFocusCallback(void (*fn)(bool)) { return RemoveFocusCallback(KeyOf(fn)); }
  template <class T>
  static bool RemoveFocusCallback(T* obj, void (T::*m)(bool)) { return RemoveFocusCallback(KeyOf(obj, m)); }
  static bool RemoveFocusCallback(const engine::SignalKey& key);

  static void AddPauseCallback(void (*fn)(bool)) { AddPauseCallback(KeyOf(fn), fn); }
  template <class T>
  static void AddPauseCallback(T* obj, void (T::*m)(bool)) {
    AddPauseCallback(KeyOf(obj, m), Bind(obj, m));
  }
  static void AddPauseCallback(engine::SignalKey key, std::function<void(bool)> fn);
  static bool RemovePauseCallback(void (*fn)(bool)) { return RemovePauseCallback(KeyOf(fn)); }
  template <class T>
  static bool RemovePauseCallback(T* obj, void (T::*m)(bool)) { return RemovePauseCallback(KeyOf(obj, m)); }
  static bool RemovePauseCallback(const engine::SignalKey& key);

  // Key of the first pair, in enumeration order, whose value equals `val`; the default key when none.
  template <class Dict, class V>
  static auto GetKeyForValue(const Dict& dict, const V& val);

  // Destroys the runtime object when nothing uses it (no queued action, no focus or pause callback).
  static void DestroyProxy();

  // The app gained or lost focus, or was paused or resumed (the engine's application events): every callback
  // runs in list order with the new state.
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

  void Awake() override;
  void Update() override;  // the per-frame drain
  void OnDisable() override;
  std::string TypeName() const override { return "NativeRuntimeHelper"; }

  // Actions waiting for the main loop (tests and diagnostics).
  static std::size_t PendingActions();

 private:
  static engine::SignalKey KeyOf(void (*fn)(bool)) { return engine::Signal<bool>::KeyOf(fn); }
  template <class T>
  static engine::SignalKey KeyOf(T* obj, void (T::*m)(bool)) { return engine::Signal<bool>::KeyOf(obj, m); }
  // A scene object's method is called only while the object lives.
  template <class T>
  static std::function<void(bool)> Bind(T* obj, void (T::*m)(bool)) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      engine::Handle<T> handle(obj);
      return [handle, m](bool v) {
        if (T* o = handle.get()) (o->*m)(v);
      };
    } else {
      return [obj, m](bool v) { (obj->*m)(v); };
    }
  }
  static void RunCallbacks(std::vector<AppStateCallback>& list, bool state, const char* what);
  static void SetInstance(NativeRuntimeHelper* helper, bool dummy);
  static void BindToPlayer();

  static engine::Handle<NativeRuntimeHelper> mInstance;  // main thread only
  static std::mutex mQueueLock;                          // guards the queue and the two flags below
  static std::vector<Action> mToMainThreadQueue;
  static std::atomic<bool> mIsToMainThreadQueueEmpty;
  static bool mHasRuntime;  // mirrors mInstance for other threads
  static bool mIsDummy;
  static std::vector<AppStateCallback> mPauseCallbackQueue;
  static std::vector<AppStateCallback> mFocusCallbackQueue;

  std::vector<Action> localToMainThreadQueue;
};

// --- template definitions ---

template <class... A>
std::function<void(A...)> NativeRuntimeHelper::ToMainThread(std::function<void(A...)> act) {
  if (!act) {
    static const std::function<void(A...)> nothing = [](A...) {};
    return nothing;
  }
  return [act = std::move(act)](A... args) {
    RunOnMainThread([act, ... values = std::decay_t<A>(args)] { act(values...); });
  };
}

template <class Dict, class V>
auto NativeRuntimeHelper::GetKeyForValue(const Dict& dict, const V& val) {
  using Key = std::decay_t<decltype(dict.begin()->first)>;
  for (const auto& pair : dict)
    if (pair.second == val) return Key(pair.first);
  return Key{};
}
