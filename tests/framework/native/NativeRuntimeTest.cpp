/*
 * Exercises the main-thread queue, callbacks and routines of NativeRuntimeHelper, the module
 * registration of NativeRuntimeManager and the Java calls of AndroidBridge, inside an
 * engine::Player. Actions are queued by host threads or by the test itself and wait until the
 * player is stepped, so the tests compare the state before and after a Step. The fixture creates
 * the helper and runs one frame first; tests that need a world without it, or that watch how
 * objects are created, build their own Player. WaitIdle comes before a host thread's effects are
 * checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/host/HostThread.h"
#include "framework/native/AllocationCounter.h"
#include "framework/native/AndroidBridge.h"
#include "framework/native/NativeModule.h"
#include "framework/native/NativeRuntimeHelper.h"
#include "framework/native/NativeRuntimeManager.h"
#include "framework/platform/PlatformMsgCom.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class NativeRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NativeRuntimeHelper::Init();
    player.Step(kDt);  // the runtime component has had its first frame
  }
  // Built with the fixture, before SetUp runs, so Init already has a player.
  engine::Player player;
};

TEST_F(NativeRuntimeTest, NativeRuntimeTwoHostThreadsQueueingAtOnceAllRunOnTheNextDrain) {
  constexpr int kEach = 300;
  std::vector<std::pair<int, int>> ran;  // written by the actions, on the main thread only
  engine::host::HostThread a("host-a"), b("host-b");
  // Holds each thread until the other has arrived, so that both loops start together and their
  // RunOnMainThread calls compete for the queue.
  std::latch bothReady(2);
  for (int t = 0; t < 2; ++t)
    (t == 0 ? a : b).Post([&ran, &bothReady, t] {
      bothReady.arrive_and_wait();
      // t and i are captured by value because the action runs after the loop and the posted job
      // have ended; `ran` outlives both.
      for (int i = 0; i < kEach; ++i) NativeRuntimeHelper::RunOnMainThread([&ran, t, i] { ran.emplace_back(t, i); });
    });
  // Once both threads are idle, 600 actions must be waiting and none may have run. Without the
  // waits the pending count would depend on timing.
  a.WaitIdle();
  b.WaitIdle();
  EXPECT_TRUE(ran.empty()) << "an action ran off the main loop";
  EXPECT_EQ(NativeRuntimeHelper::PendingActions(), 2u * kEach);

  player.Step(kDt);
  ASSERT_EQ(ran.size(), 2u * kEach);
  // How the two threads interleave is left open; only the order within each thread is checked.
  // After the pair (0, 4), next[0] is 5, so (0, 6) would fail. Setting next from i, rather than
  // counting up, reports a gap once and not again for each later entry.
  int next[2] = {0, 0};
  for (auto [t, i] : ran) {
    EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
    next[t] = i + 1;
  }
  EXPECT_EQ(NativeRuntimeHelper::PendingActions(), 0u);
}

TEST_F(NativeRuntimeTest, NativeRuntimeAnActionQueuedByAnActionRunsOnTheFollowingFrame) {
  std::vector<std::string> ran;
  NativeRuntimeHelper::RunOnMainThread([&] {
    ran.push_back("first");
    // Queued while the drain is running. It has to wait for the next frame, otherwise an action
    // that queues itself again could keep one drain going without end.
    NativeRuntimeHelper::RunOnMainThread([&] { ran.push_back("second"); });
  });
  player.Step(kDt);
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  player.Step(kDt);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(NativeRuntimeTest, NativeRuntimeTheDrainOfAnEmptyQueueAllocatesNothing) {
  NativeRuntimeHelper* helper = NativeRuntimeHelper::Instance();
  ASSERT_NE(helper, nullptr);
  alloccount::Start();
  // Update is called directly, not through Step, so that allocations made elsewhere in a frame
  // stay out of the count.
  for (int i = 0; i < 100; ++i) helper->Update();
  const long emptyDrains = alloccount::Stop();
  alloccount::Start();
  // 100 characters do not fit the small-string buffer of the common standard libraries, so this
  // line reaches the heap.
  engine::Debug::Log(std::string(100, 'x'));  // the log keeps a copy: proves that the counter sees allocations
  const long withLog = alloccount::Stop();
  EXPECT_EQ(emptyDrains, 0);
  EXPECT_GT(withLog, 0);
}

// A failing action is logged; the actions after it in the same batch still run.
TEST_F(NativeRuntimeTest, NativeRuntimeAFailingActionDoesNotDropTheRestOfTheBatch) {
  std::vector<int> ran;
  NativeRuntimeHelper::RunOnMainThread([&] { ran.push_back(1); });
  // Placed between two good actions: the 3 in `ran` shows that the drain went on after the throw.
  NativeRuntimeHelper::RunOnMainThread([] { throw std::runtime_error("host message handler failed"); });
  NativeRuntimeHelper::RunOnMainThread([&] { ran.push_back(3); });
  player.Step(kDt);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_NE(engine::Debug::FindFrom(0, "host message handler failed", engine::LogLevel::Error), engine::Debug::npos);
}

TEST(NativeRuntimeWithoutHelper, NativeRuntimeQueueingWithoutARuntimeComponentIsDroppedWithAnError) {
  engine::Player player;
  bool ran = false;
  NativeRuntimeHelper::RunOnMainThread([&] { ran = true; });
  EXPECT_TRUE(engine::Debug::Contains("Using RunOnMainThread without initializing Helper."));
  EXPECT_EQ(NativeRuntimeHelper::PendingActions(), 0u);
  // A null action throws even with no helper present, while a valid one is only logged and
  // dropped.
  EXPECT_THROW(NativeRuntimeHelper::RunOnMainThread(nullptr), std::invalid_argument);

  // A disabled runtime component is no longer in use either.
  NativeRuntimeHelper::Init();
  player.Step(kDt);
  NativeRuntimeHelper::Instance()->gameObject()->SetActive(false);
  EXPECT_FALSE(NativeRuntimeHelper::IsInitialized());
  // Without clearing the log, the error from the first half of the test would satisfy the next
  // check.
  engine::Debug::Clear();
  NativeRuntimeHelper::RunOnMainThread([&] { ran = true; });
  EXPECT_TRUE(engine::Debug::Contains("Using RunOnMainThread without initializing Helper."));
  // Gives an action that had been kept by mistake two frames in which to show itself.
  player.StepFrames(2);
  EXPECT_FALSE(ran);
}

TEST_F(NativeRuntimeTest, NativeRuntimeToMainThreadWrapsACallForAnyThread) {
  std::vector<std::string> got;
  // Calling the wrapper queues the action together with its arguments, so ("a", 1) is turned into
  // "a1" only when the player steps.
  auto wrapper = NativeRuntimeHelper::ToMainThread<std::string, int>(
      std::function<void(std::string, int)>([&](std::string s, int n) { got.push_back(s + std::to_string(n)); }));
  engine::host::HostThread host("host");
  // The wrapper is captured by value, so the host thread works on its own copy.
  host.Post([wrapper] {
    wrapper("a", 1);
    wrapper("b", 2);
  });
  host.WaitIdle();
  EXPECT_TRUE(got.empty());
  player.Step(kDt);
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b2"}));

  auto nothing = NativeRuntimeHelper::ToMainThread<int>(std::function<void(int)>());
  nothing(5);  // an empty action makes a wrapper that queues nothing
  EXPECT_EQ(NativeRuntimeHelper::PendingActions(), 0u);
}

TEST(NativeRuntimeManagerTest, NativeRuntimeRegisterTwiceGivesTheSameModuleOnOneManagerObject) {
  engine::Player player;
  PlatformMsgCom* first = NativeRuntimeManager::Register<PlatformMsgCom>();
  PlatformMsgCom* second = NativeRuntimeManager::Register<PlatformMsgCom>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(PlatformMsgCom::Instance(), first);
  engine::GameObject* manager = NativeRuntimeManager::ManagerObject();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->name(), "NativeRuntimeManager");
  // The second Register hands back the existing component instead of adding another one, and the
  // initialization message below is logged once for both calls.
  EXPECT_EQ(manager->GetComponents<PlatformMsgCom>().size(), 1u);
  EXPECT_EQ(first->gameObject(), manager);
  EXPECT_EQ(engine::Debug::CountOf("NativeRuntimeManager runtime has been initialized."), 1u);

  // Both objects are kept across scene changes.
  ASSERT_TRUE(NativeRuntimeHelper::IsInitialized());
  EXPECT_EQ(manager->scene(), engine::SceneManager::PersistentScene());
  EXPECT_EQ(NativeRuntimeHelper::Instance()->gameObject()->name(), "NativeRuntimeHelper");
  EXPECT_EQ(NativeRuntimeHelper::Instance()->gameObject()->scene(), engine::SceneManager::PersistentScene());
}

TEST(NativeRuntimeManagerTest, NativeRuntimeADestroyedManagerObjectIsReplacedNotTouched) {
  engine::Player player;
  PlatformMsgCom* first = NativeRuntimeManager::Register<PlatformMsgCom>();
  // Takes effect within the call, so the next Register meets a manager that is already destroyed,
  // with no frame in between. `first` must not be used after this.
  engine::Object::DestroyImmediate(first->gameObject());
  PlatformMsgCom* again = NativeRuntimeManager::Register<PlatformMsgCom>();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->destroyed());
  EXPECT_EQ(again->gameObject(), NativeRuntimeManager::ManagerObject());
}

// Receives the callbacks as member functions and writes each event as a word, so that one list
// shows the order of focus and pause events. `out` is not owned and must outlive the probe.
struct FocusProbe {
  std::vector<std::string>* out;
  void OnFocus(bool f) { out->push_back(f ? "focus" : "blur"); }
  void OnPause(bool p) { out->push_back(p ? "pause" : "resume"); }
};

TEST_F(NativeRuntimeTest, NativeRuntimeFocusAndPauseCallbacksAreHeldOnceAndContainErrors) {
  std::vector<std::string> calls;
  FocusProbe probe{&calls};
  NativeRuntimeHelper::AddFocusCallback(&probe, &FocusProbe::OnFocus);
  // The same object and method again: the pair is held once, so "blur" appears once in the list
  // below.
  NativeRuntimeHelper::AddFocusCallback(&probe, &FocusProbe::OnFocus);
  // A callback without an object is identified by a name, which is also what removes it. This one
  // sits before "after", whose call shows that the throw did not end the round.
  NativeRuntimeHelper::AddFocusCallback({nullptr, "boom"}, [](bool) { throw std::runtime_error("focus failed"); });
  NativeRuntimeHelper::AddFocusCallback({nullptr, "after"}, [&](bool) { calls.push_back("after"); });
  NativeRuntimeHelper::AddPauseCallback(&probe, &FocusProbe::OnPause);

  NativeRuntimeHelper* helper = NativeRuntimeHelper::Instance();
  helper->OnApplicationFocus(false);
  helper->OnApplicationPause(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"blur", "after", "pause"}));
  EXPECT_TRUE(engine::Debug::Contains("Exception executing action in OnApplicationFocus:focus failed\n"));

  EXPECT_TRUE(NativeRuntimeHelper::RemoveFocusCallback(&probe, &FocusProbe::OnFocus));
  EXPECT_FALSE(NativeRuntimeHelper::RemoveFocusCallback(&probe, &FocusProbe::OnFocus));
  // The method is part of the key. OnFocus was not added for pause, so this removes nothing and
  // leaves OnPause for the next line.
  EXPECT_FALSE(NativeRuntimeHelper::RemovePauseCallback(&probe, &FocusProbe::OnFocus));
  EXPECT_TRUE(NativeRuntimeHelper::RemovePauseCallback(&probe, &FocusProbe::OnPause));
  calls.clear();
  // The probe is gone, while "boom" is still registered and throws again; only "after" leaves a
  // mark.
  helper->OnApplicationFocus(true);
  EXPECT_EQ(calls, std::vector<std::string>{"after"});
}

// Does not end by itself: it adds one per resume until the routine is ended from outside. `n` is a
// reference, so the counter must outlive the routine.
engine::Routine CountFrames(int& n) {
  for (;;) {
    ++n;
    co_await engine::NextFrame{};
  }
}

TEST_F(NativeRuntimeTest, NativeRuntimeRoutinesAndDestroyProxy) {
  int frames = 0;
  auto routine = NativeRuntimeHelper::RunCoroutine(CountFrames(frames));
  player.StepFrames(3);
  // At least 3, not exactly 3: a first pass made when the routine starts would add one, giving 4
  // after three frames.
  EXPECT_GE(frames, 3);
  NativeRuntimeHelper::EndCoroutine(routine);
  const int stopped = frames;
  player.StepFrames(2);
  EXPECT_EQ(frames, stopped);
  EXPECT_FALSE(NativeRuntimeHelper::RunCoroutine(engine::Routine{}));

  // Not while a callback is registered.
  engine::Handle<NativeRuntimeHelper> helper(NativeRuntimeHelper::Instance());
  NativeRuntimeHelper::AddPauseCallback({nullptr, "p"}, [](bool) {});
  // Has no effect while the callback "p" is held; the Step gives a deferred destruction time to
  // show.
  NativeRuntimeHelper::DestroyProxy();
  player.Step(kDt);
  EXPECT_TRUE(helper);
  NativeRuntimeHelper::RemovePauseCallback({nullptr, "p"});
  NativeRuntimeHelper::DestroyProxy();
  // The helper counts as out of use as soon as the call returns, whereas the handle is checked
  // only after one more frame.
  EXPECT_FALSE(NativeRuntimeHelper::IsInitialized());
  player.Step(kDt);
  EXPECT_FALSE(helper);
}

TEST(NativeRuntimeAndroidBridge, NativeRuntimeAndroidBridgeTurnsFailuresIntoWarningsAndDefaults) {
  using namespace engine::host;
  JavaRegistry::Clear();
  engine::Player player;
  JavaRegistry::SetStaticMethod("com.test.Calc", "Sum", [](const JavaArgs& a) -> JavaValue {
    return a.at(0).AsInt() + a.at(1).AsInt();
  });
  EXPECT_EQ(AndroidBridge::CallStatic<int>("com.test.Calc", "Sum", 2, 40), 42);
  EXPECT_EQ(AndroidBridge::GetAndroidJavaClass("com.test.Calc"), AndroidBridge::GetAndroidJavaClass("com.test.Calc"));
  EXPECT_EQ(engine::Debug::CountOf("", engine::LogLevel::Warning), 0u);

  EXPECT_EQ(AndroidBridge::CallStatic<int>("com.test.Calc", "Product", 2, 3), 0);
  EXPECT_NE(engine::Debug::FindFrom(0, "no static method 'Product'", engine::LogLevel::Warning), engine::Debug::npos);
  EXPECT_EQ(AndroidBridge::CallStatic<std::string>("com.test.Missing", "Name"), "");
  AndroidBridge::CallStatic("com.test.Missing", "Run");
  // Two calls went to the missing class, one with a result and one without, and each logs its own
  // warning.
  EXPECT_EQ(engine::Debug::CountOf("java.lang.ClassNotFoundException: com.test.Missing", engine::LogLevel::Warning), 2u);

  // The activity: a missing one propagates; a present one runs a static method through runOnUiThread.
  EXPECT_THROW(AndroidBridge::QuarnContext(), JavaException);
  auto activity = AndroidJavaObject::Create("android.app.Activity");
  // This activity runs the proxy at once on the calling thread, so the effect of RunOnMainThread
  // below is visible without a Step.
  activity.DefineMethod("runOnUiThread", [](const JavaArgs& a) -> JavaValue {
    a.at(0).AsProxy()->Invoke("run", {});
    return {};
  });
  JavaRegistry::SetStaticField(std::string(kPlayerActivityClass), "currentActivity", activity);
  EXPECT_EQ(AndroidBridge::QuarnContext(), activity);
  int ran = 0;
  JavaRegistry::SetStaticMethod("com.test.Calc", "Tick", [&](const JavaArgs& a) -> JavaValue {
    ran += a.at(0).AsInt();
    return {};
  });
  AndroidBridge::RunOnMainThread(AndroidJavaClass("com.test.Calc"), "Tick", {JavaValue(5)});
  EXPECT_EQ(ran, 5);
  // Also drops the "Tick" method, whose lambda refers to the local `ran`.
  JavaRegistry::Clear();
}

}  // namespace
