/*
 * Checks both ways of telling others that something happened, and the log. An EventList is an
 * object with code listeners and persistent ones; a Signal is looked up by its type and shared by
 * everyone who asks for it. In both, a listener added while a call is under way waits for the next
 * one, and one removed before its turn does not run.
 */
#include "CoreFixture.h"

using namespace engine;
using namespace coretest;

namespace {

using EventsTest = CoreTest;

TEST_F(EventsTest, RemoveAllKeepsSceneBoundListenersAndTheyRunFirst) {
  EventList<int> list;
  std::vector<std::string> calls;
  list.AddListener([&](int v) { calls.push_back("code" + std::to_string(v)); });
  list.AddPersistentListener([&](int v) { calls.push_back("scene" + std::to_string(v)); });
  list.Invoke(1);
  // The persistent listener was added last, yet runs first.
  EXPECT_EQ(calls, (std::vector<std::string>{"scene1", "code1"}));
  list.RemoveAllListeners();
  calls.clear();
  list.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"scene2"}));
  EXPECT_EQ(list.GetPersistentEventCount(), 1);
}

TEST_F(EventsTest, ListenerBoundToDestroyedTargetIsSkipped) {
  EventList<> list;
  int hits = 0;
  auto* go = GameObject::Create("target");
  // Passing go ties the listener to that object's life; once it is destroyed, Invoke passes the
  // listener over and the count stays at 1.
  list.AddPersistentListener([&] { ++hits; }, go);
  list.Invoke();
  Object::DestroyImmediate(go);
  list.Invoke();
  EXPECT_EQ(hits, 1);
}

TEST_F(EventsTest, AddAndRemoveDuringInvoke) {
  EventList<> list;
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference and reads the id assigned
  // further down.
  ListenerId second = 0;
  list.AddListener([&] {
    calls.push_back("first");
    list.RemoveListener(second);
    list.AddListener([&] { calls.push_back("added"); });
  });
  second = list.AddListener([&] { calls.push_back("second"); });
  list.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  list.Invoke();
  // Each run of the first listener adds one more, so a third Invoke would log "added" twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

// The type itself is the key, so an empty struct is enough to make a separate signal.
struct ScanSignal : Signal<bool> {};
struct OtherSignal : Signal<int, std::string> {};

struct Listener {
  std::vector<std::string>* out;
  std::string name;
  void OnScan(bool v) { out->push_back(name + (v ? ":on" : ":off")); }
};

TEST_F(EventsTest, SignalIsSharedPerClassAndHoldsAHandlerOnce) {
  std::vector<std::string> out;
  Listener a{&out, "a"};
  EXPECT_TRUE(Signals::Get<ScanSignal>().AddListener(&a, &Listener::OnScan));
  // The same object and method together count as a duplicate, and the second add is refused with
  // false.
  EXPECT_FALSE(Signals::Get<ScanSignal>().AddListener(&a, &Listener::OnScan));
  Signals::Get<ScanSignal>().Dispatch(true);
  EXPECT_EQ(out, (std::vector<std::string>{"a:on"}));
  EXPECT_EQ(Signals::Get<OtherSignal>().listenerCount(), 0u);
  EXPECT_TRUE(Signals::Get<ScanSignal>().RemoveListener(&a, &Listener::OnScan));
  Signals::Get<ScanSignal>().Dispatch(false);
  EXPECT_EQ(out.size(), 1u);
}

TEST_F(EventsTest, SignalOrderLowerFirstEqualNewestFirst) {
  std::vector<std::string> out;
  Listener a{&out, "a"}, b{&out, "b"}, c{&out, "c"}, d{&out, "d"};
  auto& s = Signals::Get<ScanSignal>();
  s.AddListener(&a, &Listener::OnScan, 0);
  s.AddListener(&b, &Listener::OnScan, 0);
  s.AddListener(&c, &Listener::OnScan, -1);
  s.AddListener(&d, &Listener::OnScan, 5);
  s.Dispatch(true);
  // The priorities are -1, 0, 0 and 5; between the two zeros b, added later, goes before a.
  EXPECT_EQ(out, (std::vector<std::string>{"c:on", "b:on", "a:on", "d:on"}));
}

TEST_F(EventsTest, SignalAddDuringDispatchRunsNextTimeRemoveBeforeTurnIsSkipped) {
  std::vector<std::string> out;
  Listener late{&out, "late"}, victim{&out, "victim"};
  auto& s = Signals::Get<ScanSignal>();
  s.AddListener(&victim, &Listener::OnScan, 1);
  // A lambda has no object and method to be known by, so the caller supplies a key.
  s.AddListener(SignalKey{&out, "adder"}, [&](bool) {
    out.push_back("adder");
    s.AddListener(&late, &Listener::OnScan, 2);
    s.RemoveListener(&victim, &Listener::OnScan);
  });
  s.Dispatch(true);
  EXPECT_EQ(out, (std::vector<std::string>{"adder"}));
  out.clear();
  s.Dispatch(false);
  EXPECT_EQ(out, (std::vector<std::string>{"adder", "late:off"}));
}

TEST_F(EventsTest, LogKeepsLevelsInOrderAndFindsFromAnIndex) {
  Debug::Log("one");
  Debug::LogWarning("two");
  Debug::LogError("three one");
  auto e = Debug::Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1].level, LogLevel::Warning);
  // The search matches part of a text, so "three one" is also a hit, at index 2. A start index
  // past the last entry gives npos.
  EXPECT_EQ(Debug::FindFrom(0, "one"), 0u);
  EXPECT_EQ(Debug::FindFrom(1, "one"), 2u);
  EXPECT_EQ(Debug::FindFrom(0, "one", LogLevel::Error), 2u);
  EXPECT_EQ(Debug::FindFrom(3, "one"), Debug::npos);
  std::vector<std::string> seen;
  Debug::SetSink([&](const LogEntry& le) { seen.push_back(std::string(Debug::LevelTag(le.level)) + " " + le.text); });
  Debug::LogWarning("sunk");
  // The sink refers to the local vector, so it must be taken off before the test returns.
  Debug::SetSink(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"warn sunk"}));
}

}  // namespace
