#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/host/HostThread.h"
#include "engine/host/Java.h"

namespace engine::host {
namespace {

// The expected error texts below spell these names out in full, so a change here has to be made
// there as well.
const std::string kMsgCom = "com.morvale.quarn.QuarnMsgCom";
const std::string kCallback = "com.morvale.quarn.QuarnCallback";

// The registry is static and outlives a test. It is cleared before each test for a known start,
// and afterwards because handlers capture locals of the test body by reference.
class JavaTest : public ::testing::Test {
 protected:
  void SetUp() override { JavaRegistry::Clear(); }
  void TearDown() override { JavaRegistry::Clear(); }
};

// --- Static calls and their failures -------------------------------------------------------------

TEST_F(JavaTest, JavaStaticCallPassesArgumentsAndTypedResults) {
  std::vector<std::string> sent;
  JavaRegistry::SetStaticMethod(kMsgCom, "SendToAndroidMsg", [&](const JavaArgs& a) -> JavaValue {
    sent.push_back(a.at(0).AsString() + "|" + a.at(1).AsString());
    return {};
  });
  // The int sum converts to a JavaValue on return, and CallStatic<int> converts it back for the
  // caller.
  JavaRegistry::SetStaticMethod(kMsgCom, "Sum", [](const JavaArgs& a) -> JavaValue {
    return a.at(0).AsInt() + a.at(1).AsInt();
  });
  JavaRegistry::SetStaticMethod(kMsgCom, "Describe", [](const JavaArgs& a) -> JavaValue {
    std::string s;
    // ToString puts strings in quotes and writes null as a word, so the string \"null\" and a null
    // argument would look different in the result.
    for (auto& v : a) s += v.ToString() + ";";
    return s;
  });
  JavaRegistry::SetStaticField(kMsgCom, "VERSION", 3);

  AndroidJavaClass cls(kMsgCom);
  cls.CallStatic("SendToAndroidMsg", "OnInit", "");
  // std::string and string_view arguments arrive as Java strings, just as literals do.
  cls.CallStatic("SendToAndroidMsg", std::string("Quit"), std::string_view("x"));
  EXPECT_EQ(sent, (std::vector<std::string>{"OnInit|", "Quit|x"}));
  EXPECT_EQ(cls.CallStatic<int>("Sum", 2, 40), 42);
  EXPECT_EQ(cls.CallStatic<std::string>("Describe", true, 1.5f, nullptr, "s"), "true;1.5;null;\"s\";");
  EXPECT_EQ(cls.GetStatic<int>("VERSION"), 3);
  EXPECT_FLOAT_EQ(cls.GetStatic<float>("VERSION"), 3.0f);  // int widens
  cls.SetStatic("VERSION", 4);
  // A new handle sees the 4, so the value lives in the registry and not in the handle that set it.
  EXPECT_EQ(AndroidJavaClass(kMsgCom).GetStatic<int>("VERSION"), 4);
}

TEST_F(JavaTest, JavaFailuresThrowWithTheHostsMessage) {
  JavaRegistry::SetStaticMethod(kMsgCom, "Name", [](const JavaArgs&) -> JavaValue { return "n"; });
  // A C++ exception from a handler must not reach the caller as it is: it becomes a
  // RuntimeException that names the class and method.
  JavaRegistry::SetStaticMethod(kMsgCom, "Boom", [](const JavaArgs&) -> JavaValue {
    throw std::runtime_error("host side failed");
  });
  JavaRegistry::SetStaticMethod(kMsgCom, "NeedsArg", [](const JavaArgs& a) -> JavaValue {
    return a.at(0).AsString();
  });
  // Each message is looked for as a part of what(), so the full text may carry more around it.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"missing class", [] { AndroidJavaClass("com.morvale.quarn.Nope"); },
       "java.lang.ClassNotFoundException: com.morvale.quarn.Nope"},
      {"missing static method", [] { AndroidJavaClass(kMsgCom).CallStatic("SetQuarnReceiver", nullptr); },
       "java.lang.NoSuchMethodError: no static method 'SetQuarnReceiver' in class com.morvale.quarn.QuarnMsgCom"},
      {"missing static field", [] { AndroidJavaClass(kMsgCom).GetStatic<int>("currentActivity"); },
       "java.lang.NoSuchFieldError: no static field 'currentActivity'"},
      {"result of another type", [] { AndroidJavaClass(kMsgCom).CallStatic<int>("Name"); },
       "java.lang.ClassCastException: java.lang.String cannot be cast to int"},
      {"host method throws", [] { AndroidJavaClass(kMsgCom).CallStatic("Boom"); },
       "java.lang.RuntimeException: host side failed (in com.morvale.quarn.QuarnMsgCom.Boom)"},
      {"argument of another type", [] { AndroidJavaClass(kMsgCom).CallStatic("NeedsArg", 5); },
       "java.lang.ClassCastException: int cannot be cast to java.lang.String"},
      {"class handle method", [] { AndroidJavaClass(kMsgCom).Call("toString"); },
       "java.lang.NoSuchMethodError: no method 'toString' in class com.morvale.quarn.QuarnMsgCom"},
      {"method on a null object", [] { AndroidJavaObject().Call("run"); },
       "java.lang.NullPointerException"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // Reached when the call returned normally. ADD_FAILURE records this and lets the remaining
      // cases run.
      ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A class handle made before the host removes a member sees the removal.
  AndroidJavaClass cls(kMsgCom);
  // Members are looked up at each call, so the existing handle loses the method at once; removing
  // the whole class below has the same effect on it.
  JavaRegistry::RemoveStaticMethod(kMsgCom, "Name");
  EXPECT_THROW(cls.CallStatic<std::string>("Name"), JavaException);
  JavaRegistry::RemoveClass(kMsgCom);
  EXPECT_THROW(cls.CallStatic("Boom"), JavaException);
}

// --- Objects: the activity and its runOnUiThread ----------------------------------------------------

TEST_F(JavaTest, JavaActivityObjectRunsARunnableOnItsUiThread) {
  // Declared before the activity because the handler defined below posts to it by reference.
  HostThread ui("ui");
  auto activity = AndroidJavaObject::Create("android.app.Activity");
  activity.DefineMethod("runOnUiThread", [&ui](const JavaArgs& a) -> JavaValue {
    // The lambda copies this shared pointer into the task. The caller passes a temporary, which
    // may be gone by the time the UI thread gets to run it.
    auto runnable = a.at(0).AsProxy();
    ui.Post([runnable] { runnable->Call("run"); });
    return {};
  });
  activity.SetField("name", "exhibits");
  JavaRegistry::SetStaticField(std::string(kPlayerActivityClass), "currentActivity", activity);

  auto got = AndroidJavaClass(std::string(kPlayerActivityClass)).GetStatic<AndroidJavaObject>("currentActivity");
  ASSERT_FALSE(got.IsNull());
  // The object read back from the static field is the same one, not a copy, so the name set
  // through the first handle shows through this one.
  EXPECT_EQ(got, activity);
  EXPECT_EQ(got.className(), "android.app.Activity");
  EXPECT_EQ(got.Get<std::string>("name"), "exhibits");
  EXPECT_THROW(got.Get<int>("missing"), JavaException);

  std::atomic<bool> ran{false};
  std::thread::id ranOn;
  got.Call("runOnUiThread", std::make_shared<AndroidJavaRunnable>([&] {
             ranOn = std::this_thread::get_id();
             ran = true;
           }));
  // Must come before the checks: ranOn is a plain variable written on the UI thread, and waiting
  // for the task is what makes it right to read it here.
  ui.WaitIdle();
  EXPECT_TRUE(ran);
  EXPECT_EQ(ranOn, ui.threadId());
}

// --- Proxies called back from a host thread ------------------------------------------------------

// The module's side: a receiver implementing the host's callback interface.
class Receiver : public AndroidJavaProxy {
 public:
  // The interface name goes to the base class, where the host can check it through javaInterface.
  // The handler is bound to this object and records both the message and the thread that delivered
  // it.
  Receiver() : AndroidJavaProxy(kCallback) {
    DefineMethod("CallQuarnMsg", [this](const JavaArgs& a) -> JavaValue {
      // Calls come in on the host's thread while the object belongs to the test thread, so both
      // lists are filled under the lock.
      std::lock_guard lock(mutex);
      calls.push_back(a.at(0).AsString() + "=" + a.at(1).AsString());
      threads.push_back(std::this_thread::get_id());
      return {};
    });
  }
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
};

TEST_F(JavaTest, JavaProxyHandedToTheHostIsCalledFromTheHostThread) {
  // The host keeps the receiver and calls it from a thread of its own.
  HostThread host("quarn");
  // The tasks posted below hold this variable by reference, so the queue has to be drained before
  // it goes out of scope; WaitIdle sees to that.
  std::shared_ptr<AndroidJavaProxy> kept;
  JavaRegistry::SetStaticMethod(kMsgCom, "SetQuarnReceiver", [&](const JavaArgs& a) -> JavaValue {
    kept = a.at(0).AsProxy();
    // The null test comes first because javaInterface needs an object. The throw reaches the C++
    // caller as a JavaException.
    if (!kept || kept->javaInterface() != kCallback) throw std::runtime_error("not a QuarnCallback");
    return {};
  });
  auto receiver = std::make_shared<Receiver>();
  AndroidJavaClass(kMsgCom).CallStatic("SetQuarnReceiver", receiver);
  // The host got the very same object, so what it calls shows up in receiver.
  ASSERT_EQ(kept.get(), receiver.get());

  for (const char* key : {"1", "2", "3"})
    host.Post([&kept, key] { kept->Call("CallQuarnMsg", "OpenAr", key); });
  host.Post([&kept] { kept->Call("NoSuchMethod"); });  // the host's own error, logged by the host thread
  host.WaitIdle();

  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OpenAr=1", "OpenAr=2", "OpenAr=3"}));
  // Checks both sides: the calls ran on the host's thread, and that is not the thread running the
  // test.
  for (auto id : receiver->threads) {
    EXPECT_EQ(id, host.threadId());
    EXPECT_NE(id, std::this_thread::get_id());
  }
  EXPECT_TRUE(Debug::Contains("no method 'NoSuchMethod' in proxy for com.morvale.quarn.QuarnCallback"));

  // A wrong argument is the host's problem too: it reaches the host as a JavaException.
  EXPECT_THROW(AndroidJavaClass(kMsgCom).CallStatic("SetQuarnReceiver", "not a proxy"), JavaException);
}

// Overriding Invoke takes over the dispatch by name, so methods that were never defined get an
// answer instead of an error. Calling \"anything\" with two arguments gives \"anything:2\".
TEST_F(JavaTest, JavaProxyOverridingInvokeReceivesEveryMethodName) {
  struct Echo : AndroidJavaProxy {
    Echo() : AndroidJavaProxy("com.morvale.quarn.Echo") {}
    JavaValue Invoke(const std::string& m, const JavaArgs& a) override {
      return m + ":" + std::to_string(a.size());
    }
  };
  auto echo = std::make_shared<Echo>();
  EXPECT_EQ(echo->Call("anything", 1, 2).AsString(), "anything:2");
  EXPECT_EQ(JavaValue(echo).ToString(), "proxy com.morvale.quarn.Echo");
  // An empty shared pointer turns into a Java null and not into a proxy around nothing.
  EXPECT_TRUE(JavaValue(std::shared_ptr<Echo>()).IsNull());
}

TEST_F(JavaTest, JavaRegistryIsSafeAcrossThreads) {
  // Host threads redefine and call while the main thread calls: every call sees a whole method.
  constexpr int kThreads = 4, kRounds = 2000;
  std::atomic<int> calls{0};
  // The counter is atomic because this handler is called from all the threads at once.
  JavaRegistry::SetStaticMethod(kMsgCom, "Count", [&](const JavaArgs&) -> JavaValue { return ++calls; });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &calls] {
      // Each thread redefines a class of its own, so it can know the exact result to expect, while
      // all of them still share one registry. In thread 2, round 7 must return 200007; rounds stay
      // below 100000, so threads cannot produce each other's numbers.
      const std::string cls = "com.morvale.quarn.T" + std::to_string(t);
      for (int i = 0; i < kRounds; ++i) {
        JavaRegistry::SetStaticMethod(cls, "Id", [t, i](const JavaArgs&) -> JavaValue { return t * 100000 + i; });
        EXPECT_EQ(AndroidJavaClass(cls).CallStatic<int>("Id"), t * 100000 + i);
        AndroidJavaClass(kMsgCom).CallStatic("Count");
        // Taking the class away now and then also tests removal under load. The next round's
        // SetStaticMethod brings it back before it is called.
        if (i % 100 == 0) JavaRegistry::RemoveClass(cls);
      }
    });
  for (int i = 0; i < kRounds; ++i) AndroidJavaClass(kMsgCom).CallStatic("Count");
  for (auto& t : threads) t.join();
  // Read after the joins: four threads and the main thread make 2000 calls each, 10000 in all.
  EXPECT_EQ(calls.load(), (kThreads + 1) * kRounds);
}

// --- Host thread ------------------------------------------------------------------------------------

TEST(HostThread, RunsTasksInOrderAndSurvivesAFailingOne) {
  // Needs no lock: the worker alone appends to it, and the test reads it after the thread object
  // is gone.
  std::vector<int> order;
  {
    HostThread t("worker");
    for (int i = 0; i < 5; ++i) {
      // Queued between tasks 1 and 2, so the complete list below shows that the exception cost no
      // later task.
      if (i == 2) t.Post([] { throw std::runtime_error("task failed"); });
      t.Post([&order, i] { order.push_back(i); });
    }
    t.WaitIdle();
    EXPECT_EQ(t.pending(), 0u);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(Debug::Contains("Exception in host thread 'worker': task failed"));
}

TEST(HostThread, StopRunsWhatIsQueuedJoinsAndDropsLaterTasks) {
  // The count covers the whole process, so this also fails if an earlier test left a host thread
  // running.
  EXPECT_EQ(HostThread::LiveCount(), 0);
  std::atomic<int> ran{0};
  HostThread t("host");
  EXPECT_EQ(HostThread::LiveCount(), 1);
  t.Post([&] {
    // Holds the worker long enough for the ten tasks below to pile up, so Stop very likely meets a
    // queue that is not empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++ran;
  });
  for (int i = 0; i < 10; ++i) t.Post([&] { ++ran; });
  t.Stop();
  // One slow task plus ten quick ones.
  EXPECT_EQ(ran.load(), 11);  // nothing queued before Stop is lost
  EXPECT_EQ(HostThread::LiveCount(), 0);
  EXPECT_FALSE(t.running());
  t.Post([&] { ++ran; });
  EXPECT_TRUE(Debug::Contains("host thread 'host' is stopped: task dropped"));
  EXPECT_EQ(ran.load(), 11);
  t.Stop();  // twice is harmless
}

TEST(HostThread, StopAndWaitFromItsOwnTaskDoNotDeadlock) {
  std::atomic<int> after{0};
  std::atomic<bool> bothQueued{false};
  {
    HostThread t("self");
    t.Post([&t, &bothQueued] {
      // Stop drops later posts, so the second task must be queued before this one stops the thread.
      while (!bothQueued) std::this_thread::yield();
      // Logs a message and returns at once; waiting here would never end, because this task itself
      // keeps the thread busy.
      t.WaitIdle();  // would wait for itself
      t.Stop();      // cannot join itself: ends after the queue
    });
    t.Post([&] { ++after; });
    bothQueued = true;
    t.WaitIdle();
  }
  // The second task was queued before Stop and therefore still ran. The count below is read
  // outside the scope, once the destructor has finished with the thread.
  EXPECT_EQ(after.load(), 1);
  EXPECT_EQ(HostThread::LiveCount(), 0);
  EXPECT_TRUE(Debug::Contains("WaitIdle called from its own thread"));
}

}  // namespace
}  // namespace engine::host
