/*
 * Creates the manager object on demand and runs the one-time start-up that registers the app's
 * modules. Register calls Init first, so using any module triggers the whole sequence.
 */
#include "framework/native/NativeRuntimeManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "framework/core/PlayerStatics.h"
#include "framework/native/NativeRuntimeHelper.h"
#include "framework/platform/PlatformMsgCom.h"

bool NativeRuntimeManager::mIsInitialized = false;
engine::Handle<engine::GameObject> NativeRuntimeManager::_managerObj;
std::unordered_map<std::type_index, engine::Handle<engine::Component>> NativeRuntimeManager::_modules;

namespace {
engine::Player* g_boundPlayer = nullptr;
}

void NativeRuntimeManager::BindToPlayer() {
  framework::detail::ResetWithPlayer(g_boundPlayer, [] {
    mIsInitialized = false;
    _managerObj.reset();
    _modules.clear();
  });
}

engine::GameObject* NativeRuntimeManager::EnsureManagerObject() {
  // A destroyed manager object leaves the handle empty, so a new one is made. Outside play this
  // returns null, and Register then adds nothing.
  if (!_managerObj && engine::Application::isPlaying()) {
    auto* go = engine::GameObject::Create(NativeMessageHandlerName);
    engine::Object::DontDestroyOnLoad(go);
    _managerObj = go;
  }
  return _managerObj.get();
}

void NativeRuntimeManager::Init() {
  if (mIsInitialized) return;
  BindToPlayer();
  if (engine::Application::isPlaying()) {
    EnsureManagerObject();
    NativeRuntimeHelper::Init();
    engine::Debug::Log("NativeRuntimeManager runtime has been initialized.");
  }
  // Must be set before Configure: Register calls Init again, and without the flag the two would
  // recurse endlessly.
  mIsInitialized = true;
  Configure();
}

void NativeRuntimeManager::Configure() { Register<PlatformMsgCom>(); }
