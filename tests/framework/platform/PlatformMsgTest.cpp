/*
 * Checks how PlatformMsgCom talks to its host, with the Android side played by SimulatedHost and
 * the Java registry. Outgoing messages pass from SendMsgToPlatform to a static host method and
 * show up in `printed`. Incoming ones enter through a receiver object, wait in the main-thread
 * queue and reach the callbacks registered under their name at the next Step. A host has to be in
 * place before PlatformMsgCom::Init, which already hands it the receiver. Many checks read the
 * log, because both layers write a line for a message.
 */
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/host/HostThread.h"
#include "engine/host/Java.h"
#include "framework/native/NativeRuntimeHelper.h"
#include "framework/platform/PlatformMsgCom.h"
#include "framework/platform/SimulatedHost.h"

namespace {

using engine::host::JavaArgs;
using engine::host::JavaRegistry;
using engine::host::JavaValue;

constexpr float kDt = 1.0f / 60.0f;
// The class name that the module looks up; the failure cases define their own methods under it.
const std::string kHostClass = "com.morvale.quarn.QuarnMsgCom";

class PlatformMsgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JavaRegistry::Clear();
    SimulatedHost::Install([this](const std::string& line) { printed.push_back(line); });
  }
  void TearDown() override {
    // The installed output function captures the fixture, so the host is removed while `printed`
    // still exists.
    SimulatedHost::Uninstall();
    JavaRegistry::Clear();
  }
  // The boot sequence up to the receiver, with the runtime component past its first frame.
  void Boot() {
    PlatformMsgCom::Init();
    player.Step(kDt);
  }
  void Deliver(const std::string& msg, const std::string& param) {
    std::string error;
    // A failed ASSERT returns from Deliver only; the calling test goes on.
    ASSERT_TRUE(SimulatedHost::Deliver(msg, param, error)) << error;
  }
  // Position of the first log entry with the text, or npos. Two positions are compared to check
  // which line came first.
  static std::size_t LineAt(const std::string& text) { return engine::Debug::FindFrom(0, text); }

  engine::Player player;
  std::vector<std::string> printed;  // the host's output, written on the main thread
};

TEST_F(PlatformMsgTest, PlatformMsgBootHandsTheHostItsReceiverAndSendsOnInit) {
  // Boot is not used here, so that the state before Init can be seen.
  EXPECT_FALSE(SimulatedHost::HasReceiver());
  PlatformMsgCom::Init();
  EXPECT_TRUE(SimulatedHost::HasReceiver());
  EXPECT_TRUE(engine::Debug::Contains("NativeRuntimeManager runtime has been initialized."));
  PlatformMsgCom::RegisterMsg("OpenAr", [](const std::string&) {});
  PlatformMsgCom::InitFinish();
  // Neither Init nor RegisterMsg sends anything; the first message leaves with InitFinish.
  EXPECT_EQ(printed, std::vector<std::string>{"host <- OnInit"});
  // OnInit goes through the platform implementation's own sender only.
  EXPECT_TRUE(engine::Debug::Contains("quarn SendToAndroidMsg OnInit NATIVE_CLASS com.morvale.quarn.QuarnMsgCom"));
  // The two layers differ only in the case of the first letter: "Quarn" begins the module's line
  // and "quarn" that of the Android implementation.
  EXPECT_FALSE(engine::Debug::Contains("Quarn SendToAndroidMsg OnInit"));

  PlatformMsgCom::SendMsgToPlatform("Quit", "");
  EXPECT_EQ(printed, (std::vector<std::string>{"host <- OnInit", "host <- Quit"}));
  const auto module = LineAt("Quarn SendToAndroidMsg Quit param ");
  const auto android = LineAt("quarn SendToAndroidMsg Quit NATIVE_CLASS com.morvale.quarn.QuarnMsgCom");
  ASSERT_NE(module, engine::Debug::npos);
  ASSERT_NE(android, engine::Debug::npos);
  // The module logs first and then calls the implementation, so its line must stand earlier.
  EXPECT_LT(module, android);
  EXPECT_EQ(engine::Debug::CountOf("", engine::LogLevel::Warning), 0u);
}

// Both callbacks of a name run, in registration order, for each message in arrival order, on the main loop
// and within one frame.
TEST_F(PlatformMsgTest, PlatformMsgHostMessagesRunTheirCallbacksOnTheMainLoopInOrder) {
  Boot();
  // The test thread drives Step, so its id is that of the main loop.
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> calls;
  bool offMainThread = false;
  PlatformMsgCom::RegisterMsg("OpenAr", [&](const std::string& key) {
    // Once set, the flag stays set; a later call on the right thread cannot hide an earlier one on
    // the wrong thread.
    offMainThread |= std::this_thread::get_id() != mainThread;
    calls.push_back("updater " + key);
  });
  PlatformMsgCom::RegisterMsg("OpenAr", [&](const std::string& key) { calls.push_back("flow " + key); });

  Deliver("OpenAr", "3-FlowerClock");
  Deliver("OpenAr", "7-Doppler");
  // Deliver only queues, so no callback may run before the Step.
  EXPECT_TRUE(calls.empty());
  player.Step(kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"updater 3-FlowerClock", "flow 3-FlowerClock", "updater 7-Doppler",
                                              "flow 7-Doppler"}));
  EXPECT_FALSE(offMainThread);
  EXPECT_LT(LineAt("Quarn Got Msg OpenAr param 3-FlowerClock"), LineAt("Quarn Got Msg OpenAr param 7-Doppler"));
}

TEST_F(PlatformMsgTest, PlatformMsgTwoHostThreadsCallingTheReceiverAtOnceKeepEachThreadsOrder) {
  Boot();
  std::vector<std::string> got;
  PlatformMsgCom::RegisterMsg("A", [&](const std::string& p) { got.push_back("A" + p); });
  PlatformMsgCom::RegisterMsg("B", [&](const std::string& p) { got.push_back("B" + p); });
  // The object that host code calls, taken directly so that both threads go through its
  // "CallQuarnMsg" method. Each job captures its own copy.
  auto receiver = PlatformMsgComAndroidImp::_callQuarnCom;
  ASSERT_TRUE(receiver);

  constexpr int kEach = 100;
  engine::host::HostThread one("host-1"), two("host-2");
  std::latch bothReady(2);
  for (auto [thread, name] : {std::pair{&one, "A"}, std::pair{&two, "B"}})
    thread->Post([receiver, &bothReady, name = std::string(name)] {
      // Neither thread starts calling until both are here, which makes the two streams overlap.
      bothReady.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) receiver->Call("CallQuarnMsg", name, std::to_string(i));
    });
  one.WaitIdle();
  two.WaitIdle();
  EXPECT_TRUE(got.empty());
  player.Step(kDt);
  ASSERT_EQ(got.size(), 2u * kEach);
  int next[2] = {0, 0};
  for (const auto& g : got) {
    // An entry is the message name followed by its number: "B17" belongs to thread 1, must meet
    // next[1] == 17 and moves it to 18. The mix of A and B entries is left open.
    const int t = g[0] == 'A' ? 0 : 1;
    EXPECT_EQ(std::stoi(g.substr(1)), next[t]) << g;
    next[t] = std::stoi(g.substr(1)) + 1;
  }

  // A call of the wrong shape fails on the host side with a clear message and queues nothing.
  EXPECT_THROW(receiver->Call("CallQuarnMsg", "A"), engine::host::JavaException);
  EXPECT_EQ(NativeRuntimeHelper::PendingActions(), 0u);
}

TEST_F(PlatformMsgTest, PlatformMsgANameThatNothingRegisteredOnlyLogs) {
  Boot();
  // Fails the test if dispatch ignores the name. FAIL returns from the function it stands in, so
  // the lambda must return void.
  PlatformMsgCom::RegisterMsg("OpenAr", [](const std::string&) { FAIL() << "wrong callback"; });
  Deliver("Nope", "x");
  player.Step(kDt);
  EXPECT_TRUE(engine::Debug::Contains("Quarn Got Msg Nope param x"));
  EXPECT_EQ(engine::Debug::CountOf("", engine::LogLevel::Warning), 0u);
}

// A host side that lacks what the module calls: a warning with the host's message, and the module goes on.
TEST(PlatformMsgHostFailures, PlatformMsgHostFailuresAreWarningsAndTheModuleGoesOn) {
  // One defective host: a label for the trace, the function that fills the registry, and the
  // warning that must be logged.
  struct Case {
    const char* what;
    std::function<void()> defineHost;
    const char* warning;
  };
  // Each case gets one step further: no class, a class that exists because some method was
  // registered for it but lacks the send method, and a send method that throws.
  const Case cases[] = {
      {"no host class", [] {}, "java.lang.ClassNotFoundException: com.morvale.quarn.QuarnMsgCom"},
      {"no SendToAndroidMsg",
       [] { JavaRegistry::SetStaticMethod(kHostClass, "SetQuarnReceiver", [](const JavaArgs&) { return JavaValue(); }); },
       "java.lang.NoSuchMethodError: no static method 'SendToAndroidMsg' in class com.morvale.quarn.QuarnMsgCom"},
      {"host method throws",
       [] {
         JavaRegistry::SetStaticMethod(kHostClass, "SetQuarnReceiver", [](const JavaArgs&) { return JavaValue(); });
         JavaRegistry::SetStaticMethod(kHostClass, "SendToAndroidMsg",
                                       [](const JavaArgs&) -> JavaValue { throw std::runtime_error("host is busy"); });
       },
       "java.lang.RuntimeException: host is busy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty registry with its own Player, so methods left by the previous
    // case cannot answer for this one.
    JavaRegistry::Clear();
    engine::Player player;
    // Runs before Init, since Init already calls SetQuarnReceiver on the host.
    c.defineHost();
    PlatformMsgCom::Init();
    PlatformMsgCom::InitFinish();
    PlatformMsgCom::SendMsgToPlatform("Quit", "");
    EXPECT_NE(engine::Debug::FindFrom(0, c.warning, engine::LogLevel::Warning), engine::Debug::npos);
    EXPECT_TRUE(engine::Debug::Contains("Quarn SendToAndroidMsg Quit param "));
    EXPECT_EQ(engine::Debug::CountOf("", engine::LogLevel::Error), 0u);
  }
  JavaRegistry::Clear();
}

// A component whose method serves as a callback. `out` starts as null and must be set before the
// first message arrives.
struct Owner : engine::Behaviour {
  std::vector<std::string>* out = nullptr;
  void OnOpenAr(const std::string& key) { out->push_back("owner " + key); }
};

TEST_F(PlatformMsgTest, PlatformMsgTheCallbackTableSurvivesWhatCallbacksDo) {
  Boot();
  std::vector<std::string> calls;
  // Kept in a variable because UnRegisterMsg below needs the same callback to find its entry.
  MsgComCallback twice = [&](const std::string& p) { calls.push_back("twice " + p); };
  PlatformMsgCom::RegisterMsg("OpenAr", twice);
  PlatformMsgCom::RegisterMsg("OpenAr", twice);
  PlatformMsgCom::RegisterMsg("OpenAr", [&](const std::string& p) {
    calls.push_back("adder " + p);
    // Changes the list of the very name being dispatched. Limited to "1", so that the second
    // dispatch adds nothing more.
    if (p == "1") PlatformMsgCom::RegisterMsg("OpenAr", [&](const std::string& q) { calls.push_back("added " + q); });
  });
  // Stands before the owner's callback, so "owner 1" shows that a throw does not stop the rest.
  PlatformMsgCom::RegisterMsg("OpenAr", [](const std::string&) { throw std::runtime_error("handler broke"); });
  auto* owner = engine::GameObject::Create("owner")->AddComponent<Owner>();
  owner->out = &calls;
  PlatformMsgCom::RegisterMsg("OpenAr", owner, &Owner::OnOpenAr);

  // Dispatches at once on this thread, with no queue and no Step.
  PlatformMsgCom::PlatformCallQuarnMsgHandle("OpenAr", "1");
  // There is no "added 1": a callback registered during a dispatch first takes part in the next
  // message.
  EXPECT_EQ(calls, (std::vector<std::string>{"twice 1", "twice 1", "adder 1", "owner 1"}));
  EXPECT_TRUE(engine::Debug::Contains("handler broke"));

  // The owner is gone: its callback is skipped, not called on a destroyed object. One "twice" is removed.
  engine::Object::DestroyImmediate(owner->gameObject());
  PlatformMsgCom::UnRegisterMsg("OpenAr", twice);
  calls.clear();
  PlatformMsgCom::PlatformCallQuarnMsgHandle("OpenAr", "2");
  EXPECT_EQ(calls, (std::vector<std::string>{"twice 2", "adder 2", "added 2"}));
  // Five were registered and one was added during the first dispatch, which makes 6; removing one
  // "twice" leaves 5. The entry of the destroyed owner is skipped but still counted.
  EXPECT_EQ(PlatformMsgCom::CallbackCount("OpenAr"), 5u);
}

TEST(PlatformMsgDesktop, PlatformMsgTheDesktopImplementationOnlyLogs) {
  JavaRegistry::Clear();
  engine::Player player;
  // The platform is global state: it is changed before Init, so that the desktop side is in use
  // from the first call, and put back for later tests.
  const std::string platform = engine::Application::s.platform;
  engine::Application::s.platform = "Windows";
  PlatformMsgCom::Init();
  PlatformMsgCom::InitFinish();
  PlatformMsgCom::SendMsgToPlatform("Quit", "x");
  engine::Application::s.platform = platform;
  EXPECT_TRUE(engine::Debug::Contains("SetListener"));
  EXPECT_TRUE(engine::Debug::Contains("OnInit"));
  // The log line joins its parts without separators: the method name, "Quit" and "x".
  EXPECT_TRUE(engine::Debug::Contains("SendMsgToPlatformQuitx"));
  // Only the Android implementation's lines carry this word, so its absence shows that the
  // implementation was not used.
  EXPECT_FALSE(engine::Debug::Contains("NATIVE_CLASS"));
  EXPECT_EQ(engine::Debug::CountOf("", engine::LogLevel::Warning), 0u);
}

}  // namespace
