/*
 * Carries named messages with one string parameter between the module and the host app. Outgoing
 * ones pass through Imp() to the platform implementation: a static Java call on Android, log lines
 * elsewhere. Incoming ones reach the AndroidCallQuarnCom proxy, are posted to the main loop and
 * end in PlatformCallQuarnMsgHandle, which looks the name up in the callback table. The table and
 * the cached implementation are static and shared, and BindToPlayer ties them to the current
 * player. Init has to run before the host has a receiver to call.
 */
#include "framework/platform/PlatformMsgCom.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "framework/core/PlayerStatics.h"
#include "framework/native/AndroidBridge.h"
#include "framework/native/NativeRuntimeHelper.h"

// The counter is raised before use, so two conversions of one lambda give "callback#1" and
// "callback#2" and do not compare equal. To unregister a lambda, keep the MsgComCallback that was
// registered and pass a copy of it.
std::string MsgComCallback::NewTag() {
  static std::atomic<unsigned long long> next{0};
  return "callback#" + std::to_string(++next);
}

// --- PlatformMsgCom ---

std::map<std::string, std::vector<MsgComCallback>> PlatformMsgCom::_msgComCallbacks;
std::shared_ptr<IPlatformMsgCom> PlatformMsgCom::_platformMsgCom;

namespace {
engine::Player* g_boundPlayer = nullptr;
}

// The cleanup drops the table, the implementation and the module instance together, so none of
// them is left pointing at state of the others. The Android receiver object is a separate static
// and stays; the next SetListener refills it.
void PlatformMsgCom::BindToPlayer() {
  framework::detail::ResetWithPlayer(g_boundPlayer, [] {
    _msgComCallbacks.clear();
    _platformMsgCom.reset();
    _instance.reset();
  });
}

IPlatformMsgCom* PlatformMsgCom::Imp() {
  // Binding precedes Instance() because the cleanup resets the instance, and a pointer fetched
  // earlier could dangle.
  BindToPlayer();
  PlatformMsgCom* module = Instance();
  if (!module) {
    engine::Debug::LogError("PlatformMsgCom: the message component could not be registered");
    return nullptr;
  }
  return module->PlatformImp();
}

// The platform is tested only while nothing is cached, and any name other than "Android" gets the
// logging implementation.
std::shared_ptr<IPlatformMsgCom> PlatformMsgCom::GetPlatformImp() {
  if (!_platformMsgCom) {
    if (engine::Application::platform() == "Android") _platformMsgCom = std::make_shared<PlatformMsgComAndroidImp>();
    else _platformMsgCom = std::make_shared<PlatformMsgWindowsImp>();
  }
  return _platformMsgCom;
}

void PlatformMsgCom::Init() {
  BindToPlayer();
  // The listener captures nothing and reads the table when a message arrives, so callbacks
  // registered after Init are found too.
  SetListener([](const std::string& msg, const std::string& param) { PlatformCallQuarnMsgHandle(msg, param); });
}

void PlatformMsgCom::SetListener(PlatformQuarnComFunc func) {
  if (IPlatformMsgCom* imp = Imp()) imp->SetListener(std::move(func));
}

void PlatformMsgCom::InitFinish() {
  if (IPlatformMsgCom* imp = Imp()) imp->OnInit();
}

void PlatformMsgCom::RegisterMsg(const std::string& msg, MsgComCallback callback) {
  // A cleanup that ran after the push would throw the new callback away, so binding comes first.
  BindToPlayer();
  if (!callback) {
    engine::Debug::LogWarning("PlatformMsgCom.RegisterMsg: an empty callback for '" + msg + "' is ignored");
    return;
  }
  _msgComCallbacks[msg].push_back(std::move(callback));
}

// With A, B, A registered, removing A leaves B, A. The return directly after the erase matters, as
// the erase invalidates the loop's iterator. An emptied list stays in the map and counts as 0.
void PlatformMsgCom::UnRegisterMsg(const std::string& msg, const MsgComCallback& callback) {
  auto it = _msgComCallbacks.find(msg);
  if (it == _msgComCallbacks.end()) return;
  auto& list = it->second;
  for (auto c = list.begin(); c != list.end(); ++c)
    if (*c == callback) {
      list.erase(c);
      return;
    }
}

std::size_t PlatformMsgCom::CallbackCount(const std::string& msg) {
  auto it = _msgComCallbacks.find(msg);
  return it == _msgComCallbacks.end() ? 0 : it->second.size();
}

void PlatformMsgCom::SendMsgToPlatform(const std::string& msg, const std::string& param) {
  engine::Debug::Log("Quarn SendToAndroidMsg " + msg + " param " + param);
  if (IPlatformMsgCom* imp = Imp()) imp->SendMsgToPlatform(msg, param);
}

void PlatformMsgCom::PlatformCallQuarnMsgHandle(const std::string& msg, const std::string& param) {
  engine::Debug::Log("Quarn Got Msg " + msg + " param " + param);
  auto it = _msgComCallbacks.find(msg);
  if (it == _msgComCallbacks.end()) return;
  // The list as it was when the message arrived: a callback may register or remove callbacks. One failing
  // callback is logged and the next still gets the message.
  const auto callbacks = it->second;
  // A callback removed by an earlier one in this loop still gets this message; one added meanwhile
  // waits for the next.
  for (const auto& callback : callbacks)
    engine::Guarded([&msg] { return "PlatformMsgCom callback for '" + msg + "'"; }, [&] { callback(param); });
}

// --- PlatformMsgComAndroidImp ---

std::shared_ptr<AndroidCallQuarnCom> PlatformMsgComAndroidImp::_callQuarnCom;

void PlatformMsgComAndroidImp::OnInit() { SendMsgToPlatform("OnInit", ""); }

void PlatformMsgComAndroidImp::SendMsgToPlatform(const std::string& msg, const std::string& param) {
  engine::Debug::Log("quarn SendToAndroidMsg " + msg + " NATIVE_CLASS " + NATIVE_CLASS);
  AndroidBridge::CallStatic(NATIVE_CLASS, "SendToAndroidMsg", msg, param);
}

void PlatformMsgComAndroidImp::SetListener(PlatformQuarnComFunc func) {
  if (!_callQuarnCom) _callQuarnCom = std::make_shared<AndroidCallQuarnCom>();
  // The callback is stored before the host gets the object, because CallQuarnMsg drops messages
  // while none is set. A repeated call hands over the same receiver.
  _callQuarnCom->SetPlatformQuarnComFunc(std::move(func));
  AndroidBridge::CallStatic(NATIVE_CLASS, "SetQuarnReceiver", _callQuarnCom);
}

void PlatformMsgComAndroidImp::SetAndroidCallQuarnMsgCallback(PlatformQuarnComFunc func) {
  if (!_callQuarnCom) _callQuarnCom = std::make_shared<AndroidCallQuarnCom>();
  _callQuarnCom->SetPlatformQuarnComFunc(std::move(func));
}

// --- PlatformMsgWindowsImp ---

void PlatformMsgWindowsImp::OnInit() { engine::Debug::Log("OnInit"); }
void PlatformMsgWindowsImp::SetListener(PlatformQuarnComFunc) { engine::Debug::Log("SetListener"); }
void PlatformMsgWindowsImp::SendMsgToPlatform(const std::string& msg, const std::string& param) {
  engine::Debug::Log("SendMsgToPlatform" + msg + param);
}

// --- AndroidCallQuarnCom ---

AndroidCallQuarnCom::AndroidCallQuarnCom() : AndroidJavaProxy(JAVA_INTERFACE) {
  DefineMethod("CallQuarnMsg", [this](const engine::host::JavaArgs& args) -> engine::host::JavaValue {
    // The count is checked before args[0] and args[1] are read.
    if (args.size() != 2)
      throw engine::host::JavaException("java.lang.IllegalArgumentException: CallQuarnMsg takes (String msg, "
                                        "String param), got " + std::to_string(args.size()) + " arguments");
    CallQuarnMsg(args[0].AsString(), args[1].AsString());
    return {};
  });
}

void AndroidCallQuarnCom::SetPlatformQuarnComFunc(PlatformQuarnComFunc func) {
  std::lock_guard lock(mutex_);
  _platformQuarnComFunc = std::move(func);
}

void AndroidCallQuarnCom::CallQuarnMsg(const std::string& msg, const std::string& param) {
  // The callback is copied so that the lock is released before the call is queued. A message
  // already queued keeps the callback it was queued with, even if another one is set before it
  // runs.
  PlatformQuarnComFunc func;
  {
    std::lock_guard lock(mutex_);
    func = _platformQuarnComFunc;
  }
  if (!func) return;
  NativeRuntimeHelper::RunOnMainThread([func = std::move(func), msg, param] { func(msg, param); });
}
