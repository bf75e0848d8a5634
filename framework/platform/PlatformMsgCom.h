#pragma once
// The module's message component for the host Android app: a table of callbacks by message name, a sender,
// and the receiver that the host calls. Each message is a name and one string parameter.
//
//   PlatformMsgCom::Init();                               // hands the host its receiver
//   PlatformMsgCom::RegisterMsg("OpenAr", [](const std::string& key) { ... });
//   PlatformMsgCom::InitFinish();                         // "OnInit" goes to the host
//   PlatformMsgCom::SendMsgToPlatform("Quit", "");
//
// The host may call the receiver from any thread: the receiver only queues the call on the main loop
// (NativeRuntimeHelper::RunOnMainThread), where the table is read and every callback runs, in arrival order.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Signals.h"
#include "engine/host/Java.h"
#include "framework/native/NativeModule.h"

// A handler registered for one message name; called with the message's parameter. Two callbacks are equal
// when they are the same function, the same method of the same object, or copies of the same lambda.
class MsgComCallback {
 public:
  using Fn = std::function<void(const std::string& param)>;

  MsgComCallback() = default;
  MsgComCallback(void (*fn)(const std::string&))
      : key_(engine::Signal<const std::string&>::KeyOf(fn)), fn_(fn) {}
  template <class F>
    requires(std::is_invocable_v<F&, const std::string&> && !std::is_same_v<std::decay_t<F>, MsgComCallback> &&
             !std::is_pointer_v<std::decay_t<F>>)
  MsgComCallback(F fn) : key_{nullptr, NewTag()}, fn_(std::move(fn)) {}
  // A scene object's method runs only while its object lives: a callback whose owner is gone is skipped.
  // To keep a callback running after its owner has gone, register a function that does not use the owner.
  template <class T>
  MsgComCallback(T* obj, void (T::*m)(const std::string&))
      : key_(engine::Signal<const std::string&>::KeyOf(obj, m)), fn_(Bind(obj, m)) {}

  bool operator==(const MsgComCallback& o) const { return key_ == o.key_; }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(const std::string& param) const {
    if (fn_) fn_(param);
  }

 private:
  static std::string NewTag();
  template <class T>
  static Fn Bind(T* obj, void (T::*m)(const std::string&)) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      engine::Handle<T> handle(obj);
      return [handle, m](const std::string& p) {
        if (T* o = handle.get()) (o->*m)(p);
      };
    } else {
      return [obj, m](const std::string& p) { (obj->*m)(p); };
    }
  }

  engine::SignalKey key_;
  Fn fn_;
};

// The receiver of every host message.
using PlatformQuarnComFunc = std::function<void(const std::string& msg, const std::string& param)>;

class IPlatformMsgCom : public INativeImp {
 public:
  virtual void OnInit() = 0;
  virtual void SetListener(PlatformQuarnComFunc platformQuarnComFunc) = 0;
  virtual void SendMsgToPlatform(const std::string& msg, const std::string& param) = 0;
};

class PlatformMsgCom : public NativeModule<PlatformMsgCom, IPlatformMsgCom> {
 public:
  // Creates the callback table, makes the receiver callback (PlatformCallQuarnMsgHandle) and hands it to
  // the platform implementation (which hands the host its receiver object).
  static void Init();
  static void SetListener(PlatformQuarnComFunc func);
  // Tells the host that the module is ready ("OnInit").
  static void InitFinish();
  // Appends the callback to the list of that name; the same callback registered twice runs twice.
  static void RegisterMsg(const std::string& msg, MsgComCallback callback);
  template <class T>
  static void RegisterMsg(const std::string& msg, T* obj, void (T::*m)(const std::string&)) {
    RegisterMsg(msg, MsgComCallback(obj, m));
  }
  // Removes the first equal callback from that name's list, if any.
  static void UnRegisterMsg(const std::string& msg, const MsgComCallback& callback);
  template <class T>
  static void UnRegisterMsg(const std::string& msg, T* obj, void (T::*m)(const std::string&)) {
    UnRegisterMsg(msg, MsgComCallback(obj, m));
  }
  static void SendMsgToPlatform(const std::string& msg, const std::string& param);
  // Runs on the main loop for every host message: logs it and calls that name's callbacks in order.
  static void PlatformCallQuarnMsgHandle(const std::string& msg, const std::string& param);

  // Callbacks registered for a name (tests and diagnostics).
  static std::size_t CallbackCount(const std::string& msg);

  std::string TypeName() const override { return "PlatformMsgCom"; }

 protected:
  // The cached implementation, else a new one for the platform (Android: PlatformMsgComAndroidImp).
  std::shared_ptr<IPlatformMsgCom> GetPlatformImp() override;

 private:
  static IPlatformMsgCom* Imp();
  static void BindToPlayer();

  static std::map<std::string, std::vector<MsgComCallback>> _msgComCallbacks;
  static std::shared_ptr<IPlatformMsgCom> _platformMsgCom;
};

class AndroidCallQuarnCom;

// Reaches the host through the static methods of its class "com.morvale.quarn.QuarnMsgCom".
class PlatformMsgComAndroidImp : public IPlatformMsgCom {
 public:
  static inline const std::string NATIVE_CLASS = "com.morvale.quarn.QuarnMsgCom";

  void OnInit() override;
  // Creates the receiver object once, stores `func` in it and hands it to the host (SetQuarnReceiver).
  void SetListener(PlatformQuarnComFunc func) override;
  void SendMsgToPlatform(const std::string& msg, const std::string& param) override;
  // Only stores `func` in the receiver object.
  void SetAndroidCallQuarnMsgCallback(PlatformQuarnComFunc func);

  static std::shared_ptr<AndroidCallQuarnCom> _callQuarnCom;
};

// Desktop stand-by implementation that only logs.
class PlatformMsgWindowsImp : public IPlatformMsgCom {
 public:
  void OnInit() override;
  void SetListener(PlatformQuarnComFunc func) override;
  void SendMsgToPlatform(const std::string& msg, const std::string& param) override;
};

// The module's receiver object, implementing the host interface "com.morvale.quarn.QuarnCallback". The host
// calls CallQuarnMsg(msg, param) on a thread of its own; the call is handed to the main loop.
class AndroidCallQuarnCom : public engine::host::AndroidJavaProxy {
 public:
  static inline const std::string JAVA_INTERFACE = "com.morvale.quarn.QuarnCallback";

  AndroidCallQuarnCom();
  // Queues the message for the main loop; nothing when no receiver callback is set.
  void CallQuarnMsg(const std::string& msg, const std::string& param);
  void SetPlatformQuarnComFunc(PlatformQuarnComFunc func);

 private:
  std::mutex mutex_;  // the callback is set on the main thread and read on host threads
  PlatformQuarnComFunc _platformQuarnComFunc;
};
