/*
 * Caches Android class handles and the current activity, and posts static calls to the activity's
 * UI thread. Both caches are tied to the running player: each lookup calls BindToPlayer first, so
 * entries from an earlier run are dropped before they can be returned.
 */
#include "framework/native/AndroidBridge.h"

#include "framework/core/PlayerStatics.h"

std::map<std::string, std::shared_ptr<AndroidBridge::AndroidJavaClass>> AndroidBridge::_classPool;
std::optional<AndroidBridge::AndroidJavaObject> AndroidBridge::_context;

namespace {
engine::Player* g_boundPlayer = nullptr;
// The host's classes and activity belong to the run: a new player looks them up again.
void BindToPlayer() { framework::detail::ResetWithPlayer(g_boundPlayer, [] { AndroidBridge::ClearCache(); }); }
}  // namespace

AndroidBridge::AndroidJavaObject AndroidBridge::QuarnContext() {
  BindToPlayer();
  // Stored only after the lookup succeeds; if it throws, the cache stays empty and the next call
  // tries again.
  if (!_context) {
    AndroidJavaClass activityClass{std::string(engine::host::kPlayerActivityClass)};
    _context = activityClass.GetStatic<AndroidJavaObject>("currentActivity");
  }
  return *_context;
}

std::shared_ptr<AndroidBridge::AndroidJavaClass> AndroidBridge::GetAndroidJavaClass(const std::string& className) {
  BindToPlayer();
  if (auto it = _classPool.find(className); it != _classPool.end()) return it->second;
  try {
    auto cls = std::make_shared<AndroidJavaClass>(className);
    // Only successful lookups are pooled, so a class that failed is looked up again next time.
    _classPool.emplace(className, cls);
    return cls;
  } catch (const std::exception& e) {
    Warn(e);
    return nullptr;
  }
}

void AndroidBridge::RunOnMainThread(const AndroidJavaClass& ajc, const std::string& methodName,
                                    engine::host::JavaArgs args) {
  try {
    auto runnable = std::make_shared<engine::host::AndroidJavaRunnable>(
        [ajc, methodName, args = std::move(args)] {
          // The runnable may run after the outer try block has been left, so it needs its own
          // handler. The outer one covers fetching the activity and posting. Class handle and
          // arguments are captured by value for the same reason.
          try {
            ajc.CallStaticWith(methodName, args);
          } catch (const std::exception& e) {
            Warn(e);
          }
        });
    QuarnContext().Call("runOnUiThread", runnable);
  } catch (const std::exception& e) {
    Warn(e);
  }
}

void AndroidBridge::ClearCache() {
  _classPool.clear();
  _context.reset();
}
