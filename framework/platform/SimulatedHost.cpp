/*
 * Plays the host app in the same process. Install registers the two static Java methods that the
 * module calls, and these record messages and keep the receiver. Deliver goes the other way,
 * posting a call on that receiver to the host thread. Both directions share one mutex-guarded
 * HostState, and print functions and receiver calls run outside its lock.
 */
#include "framework/platform/SimulatedHost.h"

#include <iostream>
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/host/HostThread.h"
#include "engine/host/Java.h"
#include "framework/platform/PlatformMsgCom.h"

namespace {

using engine::host::JavaArgs;
using engine::host::JavaValue;

struct HostState {
  std::mutex mutex;  // the module calls on the main thread, deliveries run on the host thread
  SimulatedHost::Print print;
  std::shared_ptr<engine::host::AndroidJavaProxy> receiver;
  std::vector<std::string> sent;
  // Non-null exactly while the host counts as installed.
  std::unique_ptr<engine::host::HostThread> thread;
};

HostState& State() {
  static HostState s;
  return s;
}

const std::string& HostClass() { return PlatformMsgComAndroidImp::NATIVE_CLASS; }

}  // namespace

void SimulatedHost::Install(Print print) {
  auto& s = State();
  {
    std::lock_guard lock(s.mutex);
    s.print = print ? std::move(print) : Print([](const std::string& line) { std::cout << line << "\n" << std::flush; });
    // A second Install keeps the running thread, the receiver and the recorded messages.
    if (!s.thread) s.thread = std::make_unique<engine::host::HostThread>("host");
  }
  engine::host::JavaRegistry::SetStaticMethod(HostClass(), "SendToAndroidMsg", [](const JavaArgs& a) -> JavaValue {
    // Missing arguments read as empty text. "OpenAr" with "3" is recorded as "OpenAr 3", "Quit"
    // with "" as "Quit".
    const std::string msg = a.size() > 0 ? a[0].AsString() : "";
    const std::string param = a.size() > 1 ? a[1].AsString() : "";
    const std::string line = param.empty() ? msg : msg + " " + param;
    Print print;
    {
      auto& st = State();
      std::lock_guard lock(st.mutex);
      st.sent.push_back(line);
      print = st.print;
    }
    // Printing happens after the lock is released, so a print function may call Sent() or
    // HasReceiver(), which take the same mutex.
    if (print) print("host <- " + line);
    return {};
  });
  engine::host::JavaRegistry::SetStaticMethod(HostClass(), "SetQuarnReceiver", [](const JavaArgs& a) -> JavaValue {
    auto receiver = a.empty() ? nullptr : a[0].AsProxy();
    auto& st = State();
    std::lock_guard lock(st.mutex);
    st.receiver = std::move(receiver);
    return {};
  });
}

void SimulatedHost::Uninstall() {
  auto& s = State();
  std::unique_ptr<engine::host::HostThread> thread;
  {
    std::lock_guard lock(s.mutex);
    // Moving the thread out makes Installed() false at once. The receiver and messages are cleared
    // only after the stop, since queued deliveries still read the receiver.
    thread = std::move(s.thread);
  }
  if (thread) thread->Stop();  // outside the lock: queued deliveries take it
  thread.reset();
  engine::host::JavaRegistry::RemoveClass(HostClass());
  std::lock_guard lock(s.mutex);
  s.receiver.reset();
  s.sent.clear();
  s.print = nullptr;
}

bool SimulatedHost::Installed() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.thread != nullptr;
}

bool SimulatedHost::HasReceiver() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.receiver != nullptr;
}

std::vector<std::string> SimulatedHost::Sent() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.sent;
}

// True means the call was posted, not that it succeeded: an exception from the receiver is only
// logged. The raw thread pointer stays valid after the lock because Deliver and Uninstall run on
// one thread.
bool SimulatedHost::Deliver(const std::string& msg, const std::string& param, std::string& error, bool wait) {
  auto& s = State();
  engine::host::HostThread* thread = nullptr;
  {
    std::lock_guard lock(s.mutex);
    if (!s.thread) {
      error = "the simulated host is not installed";
      return false;
    }
    if (!s.receiver) {
      error = "the module has not handed the host its receiver yet";
      return false;
    }
    thread = s.thread.get();
  }
  // The texts are captured by value, as Deliver may return before the task runs. The receiver is
  // read again at that moment, so a replacement made meanwhile gets the message, and the shared
  // pointer keeps it alive during the call.
  thread->Post([msg, param] {
    std::shared_ptr<engine::host::AndroidJavaProxy> receiver;
    {
      auto& st = State();
      std::lock_guard lock(st.mutex);
      receiver = st.receiver;
    }
    if (!receiver) return;
    try {
      receiver->Call("CallQuarnMsg", msg, param);
    } catch (const std::exception& e) {
      engine::Debug::LogWarning(std::string("simulated host: CallQuarnMsg failed: ") + e.what());
    }
  });
  if (wait) thread->WaitIdle();
  return true;
}
