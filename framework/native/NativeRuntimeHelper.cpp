/*
 * Keeps one runtime component that drains a shared action queue each frame and passes focus and
 * pause changes to registered listeners. All its state is static, so actions and callbacks outlive
 * any single component. SetInstance is where a component is installed or removed, keeping the
 * main-thread handle and the locked flags that other threads read in step. During play the
 * component lives on a persistent object; otherwise a detached one stands in and queued work is
 * discarded.
 */
#include "framework/native/NativeRuntimeHelper.h"

#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/core/PlayerStatics.h"

engine::Handle<NativeRuntimeHelper> NativeRuntimeHelper::mInstance;
std::mutex NativeRuntimeHelper::mQueueLock;
std::vector<NativeRuntimeHelper::Action> NativeRuntimeHelper::mToMainThreadQueue;
std::atomic<bool> NativeRuntimeHelper::mIsToMainThreadQueueEmpty{true};
bool NativeRuntimeHelper::mHasRuntime = false;
bool NativeRuntimeHelper::mIsDummy = false;
std::vector<AppStateCallback> NativeRuntimeHelper::mPauseCallbackQueue;
std::vector<AppStateCallback> NativeRuntimeHelper::mFocusCallbackQueue;

namespace {
engine::Player* g_boundPlayer = nullptr;
// Outside play the runtime component is a detached one that queues and runs nothing.
std::shared_ptr<NativeRuntimeHelper> g_detached;
}  // namespace

void NativeRuntimeHelper::BindToPlayer() {
  framework::detail::ResetWithPlayer(g_boundPlayer, [] {
    mInstance.reset();
    g_detached.reset();
    {
      // The lock covers the queue and its flags, which other threads touch; the callback lists
      // below are used on the main thread only and need none.
      std::lock_guard lock(mQueueLock);
      mHasRuntime = false;
      mIsDummy = false;
      mToMainThreadQueue.clear();
      mIsToMainThreadQueueEmpty.store(true);
    }
    mPauseCallbackQueue.clear();
    mFocusCallbackQueue.clear();
  });
}

void NativeRuntimeHelper::SetInstance(NativeRuntimeHelper* helper, bool dummy) {
  // The handle is set outside the lock because other threads never read it; RunOnMainThread goes
  // by mHasRuntime instead.
  mInstance = helper;
  std::lock_guard lock(mQueueLock);
  mHasRuntime = helper != nullptr;
  mIsDummy = dummy;
}

NativeRuntimeHelper* NativeRuntimeHelper::Instance() {
  if (!mInstance) Init();
  return mInstance.get();
}

void NativeRuntimeHelper::Init() {
  if (mInstance) return;
  BindToPlayer();
  if (engine::Application::isPlaying()) {
    auto* go = engine::GameObject::Create("NativeRuntimeHelper");
    auto* helper = go->AddComponent<NativeRuntimeHelper>();
    SetInstance(helper, false);
    engine::Object::DontDestroyOnLoad(go);
  } else {
    // g_detached owns this component, since no game object does; mInstance is only a handle to it.
    g_detached = std::make_shared<NativeRuntimeHelper>();
    SetInstance(g_detached.get(), true);
  }
}

bool NativeRuntimeHelper::IsInitialized() { return mInstance.alive(); }

void NativeRuntimeHelper::RunOnMainThread(Action action) {
  if (!action) throw std::invalid_argument("action");
  {
    std::lock_guard lock(mQueueLock);
    // The detached component drops actions silently, whereas having no component at all reaches
    // the error line below. That line is logged after the lock is released.
    if (mIsDummy) return;
    if (mHasRuntime) {
      mToMainThreadQueue.push_back(std::move(action));
      mIsToMainThreadQueueEmpty.store(false);
      return;
    }
  }
  engine::Debug::LogError("Using RunOnMainThread without initializing Helper.");
}

std::size_t NativeRuntimeHelper::PendingActions() {
  std::lock_guard lock(mQueueLock);
  return mToMainThreadQueue.size();
}

void NativeRuntimeHelper::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }

void NativeRuntimeHelper::Update() {
  // Nothing waiting: no lock, no allocation.
  if (mIsDummy || mIsToMainThreadQueueEmpty.load()) return;
  localToMainThreadQueue.clear();
  {
    std::lock_guard lock(mQueueLock);
    // Swapping takes the whole batch in constant time and gives the shared queue the emptied local
    // buffer, so capacity is reused. The empty flag must be set under the same lock; set later, it
    // could hide an action queued in between.
    localToMainThreadQueue.swap(mToMainThreadQueue);
    mIsToMainThreadQueueEmpty.store(true);
  }
  // A failing action is logged and the rest of the batch still runs: each action may be a host message that
  // must not be lost because an earlier one failed.
  for (auto& action : localToMainThreadQueue)
    engine::Guarded([] { return std::string("NativeRuntimeHelper main-thread action"); }, action);
  // Releases what the actions captured now instead of holding it until the next batch.
  localToMainThreadQueue.clear();
}

void NativeRuntimeHelper::OnDisable() {
  // A component that is no longer the one in use must not clear its successor. Actions already
  // queued stay in the static queue for the next component to drain.
  if (mInstance.get() == this) SetInstance(nullptr, mIsDummy);
}

engine::RoutineHandle NativeRuntimeHelper::RunCoroutine(engine::Routine routine) {
  if (!routine) return {};
  // Instance() must come before the mIsDummy test, because it may create the component and set
  // that flag.
  NativeRuntimeHelper* helper = Instance();
  if (!helper || mIsDummy) return {};
  return helper->StartCoroutine(std::move(routine));
}

void NativeRuntimeHelper::EndCoroutine(const engine::RoutineHandle& routine) {
  if (!routine) return;
  // Reads mInstance directly, so stopping a routine never creates a component.
  if (NativeRuntimeHelper* helper = mInstance.get(); helper && !mIsDummy) helper->StopCoroutine(routine);
}

namespace {
// A key already present keeps its first function and its place in the list; the new function is
// ignored.
void AddUnique(std::vector<AppStateCallback>& list, engine::SignalKey key, std::function<void(bool)> fn) {
  for (auto& c : list)
    if (c.key == key) return;
  list.push_back({std::move(key), std::move(fn)});
}
// AddUnique keeps keys unique, so removing the first match is enough; the result tells whether the
// key was there.
bool RemoveKey(std::vector<AppStateCallback>& list, const engine::SignalKey& key) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->key == key) {
      list.erase(it);
      return true;
    }
  return false;
}
}  // namespace

void NativeRuntimeHelper::AddFocusCallback(engine::SignalKey key, std::function<void(bool)> fn) {
  if (fn) AddUnique(mFocusCallbackQueue, std::move(key), std::move(fn));
}
bool NativeRuntimeHelper::RemoveFocusCallback(const engine::SignalKey& key) {
  return RemoveKey(mFocusCallbackQueue, key);
}
void NativeRuntimeHelper::AddPauseCallback(engine::SignalKey key, std::function<void(bool)> fn) {
  if (fn) AddUnique(mPauseCallbackQueue, std::move(key), std::move(fn));
}
bool NativeRuntimeHelper::RemovePauseCallback(const engine::SignalKey& key) {
  return RemoveKey(mPauseCallbackQueue, key);
}

void NativeRuntimeHelper::RunCallbacks(std::vector<AppStateCallback>& list, bool state, const char* what) {
  // A callback may add or remove callbacks: run the list as it was.
  const auto snapshot = list;
  for (const auto& c : snapshot) {
    // Each callback has its own handler, so one that throws does not keep the later ones from
    // hearing the change.
    try {
      c.fn(state);
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("Exception executing action in ") + what + ":" + e.what() + "\n" +
                              framework::detail::FullTypeName(typeid(e)));
    } catch (...) {
      engine::Debug::LogError(std::string("Exception executing action in ") + what + ":unknown exception");
    }
  }
}

// Only the runtime component in use relays, so a stray second one cannot call every listener twice.
void NativeRuntimeHelper::OnApplicationFocus(bool hasFocus) {
  if (mInstance.get() == this) RunCallbacks(mFocusCallbackQueue, hasFocus, "OnApplicationFocus");
}

void NativeRuntimeHelper::OnApplicationPause(bool paused) {
  if (mInstance.get() == this) RunCallbacks(mPauseCallbackQueue, paused, "OnApplicationPause");
}

void NativeRuntimeHelper::DestroyProxy() {
  if (!mInstance) return;
  // PendingActions() locks and unlocks by itself; holding mQueueLock around it would deadlock, as
  // the mutex is not recursive.
  if (PendingActions() > 0 || !mFocusCallbackQueue.empty() || !mPauseCallbackQueue.empty()) return;
  // The detached component has no object created for it; releasing g_detached below is what frees
  // it.
  if (!mIsDummy) engine::Object::Destroy(mInstance->gameObject());
  SetInstance(nullptr, false);
  g_detached.reset();
}
