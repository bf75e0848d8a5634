#pragma once
// Base of a native module: a component on the manager object "NativeRuntimeManager" that reaches the Android
// side through its platform implementation U (made once by GetPlatformImp()).
//   class PlatformMsgCom : public NativeModule<PlatformMsgCom, IPlatformMsgCom> { ... };
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "framework/native/NativeRuntimeManager.h"

// Marker of a module's platform interface.
class INativeImp {
 public:
  virtual ~INativeImp() = default;
};

template <class T, class U>
class NativeModule : public engine::Behaviour {
  static_assert(std::is_base_of_v<INativeImp, U>, "a module's platform interface extends INativeImp");

 public:
  // The registered module, registering it on first use.
  static T* Instance() {
    if (!_instance) _instance = NativeRuntimeManager::template Register<T>();
    return _instance.get();
  }
  // The platform implementation, made by GetPlatformImp() on first use.
  U* PlatformImp() {
    if (!imp) imp = GetPlatformImp();
    return imp.get();
  }
  static const std::string& MessageHandlerName() { return NativeRuntimeManager::NativeMessageHandlerName; }

 protected:
  NativeModule() = default;
  virtual std::shared_ptr<U> GetPlatformImp() = 0;

  static inline engine::Handle<T> _instance;
  std::shared_ptr<U> imp;
};
