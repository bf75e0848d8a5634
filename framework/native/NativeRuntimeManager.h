#pragma once
// Registry of the native modules: one persistent object "NativeRuntimeManager" carrying one component per
// module, filed by the module's type. The first use of a module (NativeModule<T,U>::Instance()) creates the
// manager object and the runtime component (NativeRuntimeHelper). Main thread only.
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class NativeRuntimeManager {
 public:
  static inline const std::string NativeMessageHandlerName = "NativeRuntimeManager";

  // Creates the manager object and the runtime component once, then registers the app's modules.
  static void Init();
  static bool IsInitialized() { return mIsInitialized; }

  // The module filed under T (nullptr when the filed component is not a T); else the T already on the
  // manager object, or a new one added to it, filed under T.
  template <class T>
  static T* Register();

  // The manager object, if any.
  static engine::GameObject* ManagerObject() { return _managerObj.get(); }

 private:
  static void Configure();
  static engine::GameObject* EnsureManagerObject();
  static void BindToPlayer();

  static bool mIsInitialized;
  static engine::Handle<engine::GameObject> _managerObj;
  static std::unordered_map<std::type_index, engine::Handle<engine::Component>> _modules;
};

template <class T>
T* NativeRuntimeManager::Register() {
  Init();
  if (auto it = _modules.find(std::type_index(typeid(T))); it != _modules.end() && it->second)
    return dynamic_cast<T*>(it->second.get());
  // A destroyed manager object is never reused: the module then gets a new one.
  engine::GameObject* obj = EnsureManagerObject();
  if (!obj) return nullptr;
  T* module = obj->GetComponent<T>();
  if (!module) module = obj->AddComponent<T>();
  _modules[std::type_index(typeid(T))] = engine::Handle<engine::Component>(module);
  return module;
}
