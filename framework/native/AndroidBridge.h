#pragma once
// Static call layer for Android classes, with a cache of class handles. A failing call (class or method
// missing, an exception on the Android side) becomes a warning with the failure's message, and the call
// returns nothing (the typed forms: the default result). Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/host/Java.h"

class AndroidBridge {
 public:
  using AndroidJavaClass = engine::host::AndroidJavaClass;
  using AndroidJavaObject = engine::host::AndroidJavaObject;

  // The player's current activity (static field "currentActivity" of the player's activity class), read
  // once and cached. A failure propagates (engine::host::JavaException).
  static AndroidJavaObject QuarnContext();

  // Cached class handle, or a new one, cached; nullptr with a warning when the class cannot be had.
  static std::shared_ptr<AndroidJavaClass> GetAndroidJavaClass(const std::string& className);

  // Calls a static method of the class: CallStatic(cls, "m", args...) for a void method,
  // CallStatic<R>(cls, "m", args...) for its result as R.
  template <class R = void, class... A>
  static R CallStatic(const std::string& className, const std::string& methodName, A&&... args);

  // Calls an instance method of the class handle, in the same two forms.
  template <class R = void, class... A>
  static R Call(const std::string& className, const std::string& methodName, A&&... args);

  // Posts to the activity's "runOnUiThread" a runnable that calls the static method on `ajc`.
  static void RunOnMainThread(const AndroidJavaClass& ajc, const std::string& methodName,
                              engine::host::JavaArgs args);

  // Forgets the cached classes and activity.
  static void ClearCache();

 private:
  static void Warn(const std::exception& e) { engine::Debug::LogWarning(e.what()); }
  template <class R, class F>
  static R Guard(const std::string& className, F&& call);

  static std::map<std::string, std::shared_ptr<AndroidJavaClass>> _classPool;
  static std::optional<AndroidJavaObject> _context;
};

template <class R, class F>
R AndroidBridge::Guard(const std::string& className, F&& call) {
  try {
    auto cls = GetAndroidJavaClass(className);
    if (!cls) {
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    return call(*cls);
  } catch (const std::exception& e) {
    Warn(e);
    if constexpr (!std::is_void_v<R>) return R{};
  }
}

template <class R, class... A>
R AndroidBridge::CallStatic(const std::string& className, const std::string& methodName, A&&... args) {
  return Guard<R>(className, [&](const AndroidJavaClass& c) {
    return c.template CallStatic<R>(methodName, std::forward<A>(args)...);
  });
}
template <class R, class... A>
R AndroidBridge::Call(const std::string& className, const std::string& methodName, A&&... args) {
  return Guard<R>(className, [&](const AndroidJavaClass& c) {
    return c.template Call<R>(methodName, std::forward<A>(args)...);
  });
}
