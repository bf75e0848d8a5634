/*
 * Runs coroutines and named delayed calls on behaviours and checks when they resume, what stops
 * them and what happens when they fail. StartCoroutine runs a body up to its first suspension
 * before it returns, and later steps of the player carry it on, so the tests can check results
 * both before and after a frame. Routine bodies leave traces in a log or a tick counter, while the
 * returned handle tells whether the routine is still running. Expected frame numbers follow from
 * the step length given to the player and from a frame count that is 0 when a test begins.
 */
#include "CoreFixture.h"

using namespace engine;
using namespace coretest;

namespace {

using RoutineTest = CoreTest;

struct Runner : Behaviour {
  std::vector<std::string> log;
  Routine Steps() {
    log.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{0.5f};
    log.push_back("half@" + std::to_string(Time::frameCount()));
  }
  // Ticks once at the start and once per resumed frame. It never returns, so it ends only when
  // something stops it.
  Routine Forever() {
    while (true) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  Routine Outer() {
    log.push_back("outer.begin");
    // Outer stays suspended until Inner has finished, and goes on one frame after Inner's last
    // line.
    co_await Inner();
    log.push_back("outer.end@" + std::to_string(Time::frameCount()));
  }
  Routine Inner() {
    co_await WaitForSeconds{0.1f};
    log.push_back("inner.end@" + std::to_string(Time::frameCount()));
  }
  Routine Throws() {
    // Suspends first, so the exception is raised while a frame resumes the routine and not inside
    // StartCoroutine.
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
  }
  int ticks = 0;
};

TEST_F(RoutineTest, RunsToFirstSuspensionAtOnceThenResumesInLaterFrames) {
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  auto h = r->StartCoroutine(r->Steps(), "Steps");
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0"}));
  EXPECT_TRUE(h.running());
  player.StepFrames(1, 0.1f);
  EXPECT_EQ(r->log.back(), "next@1");
  player.StepFrames(4, 0.1f);
  EXPECT_EQ(r->log.size(), 2u);  // 0.4 s after the wait began
  // The wait began in frame 1. Five frames of 0.1 s make up the 0.5 s, so it ends in frame 6, and
  // the routine finishes in that same resume.
  player.StepFrames(1, 0.1f);
  EXPECT_EQ(r->log.back(), "half@6");
  EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, StopByHandleByNameAndAll) {
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  auto a = r->StartCoroutine(r->Forever(), "A");
  auto b = r->StartCoroutine(r->Forever(), "B");
  auto c = r->StartCoroutine(r->Forever());
  r->StopCoroutine(a);
  EXPECT_FALSE(a.running());
  r->StopCoroutine("B");
  EXPECT_FALSE(b.running());
  EXPECT_TRUE(c.running());
  // Each start has already ticked once. After the reset only the unnamed routine may count, so
  // three frames give exactly 3; a survivor among the stopped ones would give more.
  r->ticks = 0;
  Frame(3);
  EXPECT_EQ(r->ticks, 3);
  r->StopAllCoroutines();
  Frame(2);
  EXPECT_EQ(r->ticks, 3);
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
  auto* go = GameObject::Create("r");
  auto* r = go->AddComponent<Runner>();
  auto h = r->StartCoroutine(r->Forever());
  r->setEnabled(false);
  Frame();
  EXPECT_TRUE(h.running());
  go->SetActive(false);
  EXPECT_FALSE(h.running());
  // The object must be active before the second start. On an inactive one the start is refused,
  // and h2 would be not running without the destruction having stopped it.
  go->SetActive(true);
  auto h2 = r->StartCoroutine(r->Forever());
  Object::Destroy(go);
  Frame(2);
  EXPECT_FALSE(h2.running());
}

TEST_F(RoutineTest, StartingOnInactiveObjectLogsErrorAndRunsNothing) {
  auto* go = GameObject::Create("sleeper");
  auto* r = go->AddComponent<Runner>();
  go->SetActive(false);
  // Calling Steps() only creates the routine. Its body does not run until it is started, which is
  // why the log stays empty after the refusal.
  auto h = r->StartCoroutine(r->Steps(), "Steps");
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(r->log.empty());
  EXPECT_TRUE(Debug::Contains("Coroutine 'Steps' couldn't be started because the game object 'sleeper' is inactive!"));
}

TEST_F(RoutineTest, NestedRoutineIsAwaitedAndExceptionsAreContained) {
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  r->StartCoroutine(r->Outer());
  // At 60 frames per second 0.1 s is 6 frames, hence inner.end@6 and, one frame later,
  // outer.end@7.
  player.StepFrames(12, 1.0f / 60.0f);
  ASSERT_EQ(r->log.size(), 3u);
  EXPECT_EQ(r->log[1], "inner.end@6");
  EXPECT_EQ(r->log[2], "outer.end@7");
  auto h = r->StartCoroutine(r->Throws(), "Throws");
  Frame();
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(Debug::Contains("Exception in routine 'Throws': routine failed"));
}

TEST_F(RoutineTest, WaitUntilWhileAndRealtimeIgnoreTimeScaleRules) {
  struct W : Behaviour {
    bool flag = false;
    std::vector<std::string> log;
    Routine Until() {
      co_await WaitUntil{[this] { return flag; }};
      log.push_back("until");
    }
    Routine Real() {
      co_await WaitForSecondsRealtime{0.5f};
      log.push_back("real");
    }
    Routine Scaled() {
      co_await WaitForSeconds{0.5f};
      log.push_back("scaled");
    }
  };
  auto* w = GameObject::Create("w")->AddComponent<W>();
  w->StartCoroutine(w->Until());
  w->StartCoroutine(w->Real());
  w->StartCoroutine(w->Scaled());
  // Scaled time now stands still, so six frames give 0.6 s of real time and 0 s of scaled time:
  // only the realtime wait of 0.5 s can end.
  Time::setTimeScale(0);
  player.StepFrames(6, 0.1f);
  EXPECT_EQ(w->log, (std::vector<std::string>{"real"}));
  w->flag = true;
  Frame();
  EXPECT_EQ(w->log.back(), "until");
  // Two entries mean that the scaled wait is still pending.
  EXPECT_EQ(w->log.size(), 2u);
}

TEST_F(RoutineTest, AsyncOperationAndEndOfFrameAwaitables) {
  SceneManager::RegisterScene("Target", [](Scene) { GameObject::Create("thing"); });
  struct L : Behaviour {
    std::vector<std::string> log;
    Routine Load() {
      auto op = SceneManager::LoadSceneAsync("Target", LoadSceneMode::Additive);
      co_await op;
      // to_string turns the bool into "1", so the entry also shows that the operation was done
      // when the routine resumed.
      log.push_back("loaded " + std::to_string(op->isDone()));
      co_await WaitForEndOfFrame{};
      log.push_back("eof");
    }
  };
  auto* l = GameObject::Create("l")->AddComponent<L>();
  l->StartCoroutine(l->Load());
  player.StepUntil([&] { return l->log.size() == 2; }, 2.0f);
  EXPECT_EQ(l->log, (std::vector<std::string>{"loaded 1", "eof"}));
}

TEST_F(RoutineTest, NamedDelayedCallsRunCancelAndDieWithTheirComponent) {
  auto* go = GameObject::Create("d");
  auto* b = go->AddComponent<Runner>();
  int once = 0, repeat = 0, cancelled = 0;
  b->Invoke("Once", 0.3f, [&] { ++once; });
  b->InvokeRepeating("Tick", 0.0f, 0.25f, [&] { ++repeat; });
  b->Invoke("Never", 0.1f, [&] { ++cancelled; });
  EXPECT_TRUE(b->IsInvoking("Never"));
  b->CancelInvoke("Never");
  EXPECT_FALSE(b->IsInvoking("Never"));
  go->SetActive(false);  // delayed calls survive deactivation
  // Ends short of 1.0 s, when the fifth repeat would be due.
  player.StepSeconds(0.9f, 0.05f);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeat, 4);  // at 0, 0.25, 0.5, 0.75
  EXPECT_EQ(cancelled, 0);
  Object::Destroy(go);
  // Another second would bring more repeats if the call had outlived its component.
  player.StepSeconds(1.0f, 0.05f);
  EXPECT_EQ(repeat, 4);
}

}  // namespace
