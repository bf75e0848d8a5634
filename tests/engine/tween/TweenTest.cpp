/*
 * Checks single tweens from creation to death: timing, easing, delays, loops, callback order,
 * control calls, ids and targets, and how failures are contained. A tween made here does nothing
 * until the player steps, so a test creates it, sets it up through the chained setters and then
 * counts frames of 1/60 s. Values are read from a property the tween writes through its setter,
 * while callbacks leave frame numbers or names behind. A finished tween is killed unless
 * SetAutoKill(false) keeps it, and handles stay usable afterwards to ask whether it is still
 * active.
 */
#include <stdexcept>

#include "TweenFixture.h"

using namespace engine;
using namespace tweentest;
namespace tw = engine::tw;

namespace {

using TweenTest = TweenFixture;

// A float property the tests tween through To(getter, setter).
struct Prop {
  float v = 0;
  // Counting the writes tells a tween that wrote the same value again from one that did not write
  // at all.
  int writes = 0;
  auto get() { return [this] { return v; }; }
  auto set() { return [this](float x) { v = x; ++writes; }; }
};

TEST_F(TweenTest, FloatTweenAdvancesEachFrameAndEndsExactlyOnItsLastFrame) {
  Prop p;
  Frames done;
  auto t = tw::To(p.get(), p.set(), 10.0f, 0.25f).SetEase(tw::Ease::Linear).OnComplete(Mark(done));
  EXPECT_EQ(p.writes, 0);  // nothing moves within the call
  Frame();
  // 0.25 s is 15 frames, so one linear frame moves the value by 10 / 15.
  EXPECT_NEAR(p.v, 10.0f / 15, 1e-4f);
  Frame(13);
  EXPECT_NEAR(p.v, 10.0f * 14 / 15, 1e-3f);
  EXPECT_TRUE(t.IsActive());
  Frame();
  EXPECT_EQ(p.v, 10.0f);
  EXPECT_EQ(done, Frames{15});
  EXPECT_FALSE(t.IsActive());  // auto-killed
  // Running on shows that completion is reported once and that the finished tween leaves the
  // active count.
  Frame(5);
  EXPECT_EQ(done.size(), 1u);
  EXPECT_EQ(tw::ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChangedGlobally) {
  Prop a, b;
  tw::To(a.get(), a.set(), 1.0f, 0.5f);
  // The first tween already exists here and keeps its ease; the new default applies to tweens
  // created afterwards.
  tw::SetDefaultEase(tw::Ease::Linear);
  tw::To(b.get(), b.set(), 1.0f, 0.5f);
  EXPECT_EQ(tw::DefaultEase(), tw::Ease::Linear);
  Frame(15);
  // OutQuad at t = 0.5 gives 1 - 0.5 x 0.5 = 0.75, where linear gives 0.5.
  EXPECT_NEAR(a.v, 0.75f, 1e-4f);  // OutQuad at half time
  EXPECT_NEAR(b.v, 0.5f, 1e-4f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  Prop p;
  Frames started;
  tw::To(p.get(), p.set(), 10.0f, 0.25f).SetDelay(0.5f).SetEase(tw::Ease::Linear).OnStart(Mark(started));
  Frame(10);
  p.v = 4;  // changed during the delay: the tween must start from here
  // Frame 29 of the 30 that make up the delay: no start and not one write yet.
  Frame(19);
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(p.writes, 0);
  Frame();
  EXPECT_EQ(started, Frames{30});
  // The delay ends exactly on this frame and leaves no time over, so the first write repeats the
  // start value of 4. The 15 frames of movement count from here.
  EXPECT_NEAR(p.v, 4.0f, 1e-3f);
  Frame(7);
  EXPECT_NEAR(p.v, 4.0f + 6.0f * 7 / 15, 1e-3f);
  Frame(8);
  EXPECT_EQ(p.v, 10.0f);
}

TEST_F(TweenTest, LoopTypesGiveTheirMidAndEndValues) {
  struct Case {
    tw::LoopType type;
    int loops;
    float atFrame15;  // 0.25 s: loop 1, 0.05 s into it
    float end;
    Frames steps;
  };
  // One loop is 12 frames, so frame 15 is a quarter into the second loop. Restart gives 2.5, Yoyo
  // comes back down from 10 to 7.5, and Incremental adds to the first loop's end, 10 + 2.5. An
  // even number of Yoyo loops ends at the start value, an odd number at the target.
  const Case cases[] = {
      {tw::LoopType::Restart, 3, 2.5f, 10.0f, {12, 24, 36}},
      {tw::LoopType::Yoyo, 3, 7.5f, 10.0f, {12, 24, 36}},
      {tw::LoopType::Yoyo, 2, 7.5f, 0.0f, {12, 24}},
      {tw::LoopType::Incremental, 3, 12.5f, 30.0f, {12, 24, 36}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " loops " << c.loops);
    Prop p;
    Frames steps, done;
    // The frame counter runs on from case to case, so step frames are compared relative to this
    // one.
    long long base = Time::frameCount();
    tw::To(p.get(), p.set(), 10.0f, 0.2f)
        .SetEase(tw::Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnStepComplete(Mark(steps))
        .OnComplete(Mark(done));
    Frame(15);
    EXPECT_NEAR(p.v, c.atFrame15, 1e-3f);
    Frame(30);
    EXPECT_EQ(p.v, c.end);
    for (auto& s : steps) s -= base;
    EXPECT_EQ(steps, c.steps);
    ASSERT_EQ(done.size(), 1u);
    // Completion falls in the same frame as the last step.
    EXPECT_EQ(done[0] - base, c.steps.back());
  }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  Prop p;
  int steps = 0;
  auto t = tw::To(p.get(), p.set(), 1.0f, 0.1f).SetLoops(-1, tw::LoopType::Yoyo).OnStepComplete([&] { ++steps; });
  Frame(600);
  EXPECT_TRUE(t.IsPlaying());
  // A loop of 0.1 s is 6 frames, and 600 / 6 = 100.
  EXPECT_EQ(steps, 100);
  EXPECT_EQ(t.CompletedLoops(), 100);
  // Duration counts the loops unless it is passed false, which asks for a single one.
  EXPECT_TRUE(std::isinf(t.Duration()));
  EXPECT_FLOAT_EQ(t.Duration(false), 0.1f);
  t.Complete();  // refused: it would never end
  EXPECT_TRUE(Debug::Contains("loops endlessly"));
  EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, CallbacksRunInTheDocumentedOrder) {
  Prop p;
  // Puts the frame number in front of the name, so the journal shows both when and in which order
  // callbacks ran.
  auto note = [this](const char* what) {
    return [this, what] { journal.push_back(std::to_string(Time::frameCount()) + ":" + what); };
  };
  // The callbacks are registered in roughly the reverse of the order they run in, so the journal
  // cannot match by following registration order. A loop is 3 frames: steps fall on frames 3 and
  // 6, while start and play come once, not once per loop.
  tw::To(p.get(), p.set(), 1.0f, 0.05f)
      .SetLoops(2)
      .OnKill(note("kill"))
      .OnComplete(note("complete"))
      .OnStepComplete(note("step"))
      .OnUpdate(note("update"))
      .OnPlay(note("play"))
      .OnStart(note("start"));
  Frame(8);
  EXPECT_EQ(journal, (Strings{"1:start", "1:play", "1:update", "2:update", "3:update", "3:step", "4:update",
                              "5:update", "6:update", "6:step", "6:complete", "6:kill"}));
}

TEST_F(TweenTest, KillAndCompleteRunOnlyTheirCallbacks) {
  enum class Act { Kill, KillCompleting, Complete, CompleteWithCallbacks };
  struct Case {
    Act act;
    float value;
    Strings journal;
  };
  // Kill leaves the value half-way. Completing jumps to the end value but runs neither update nor
  // step unless callbacks are asked for.
  const Case cases[] = {
      {Act::Kill, 5.0f, {"kill"}},
      {Act::KillCompleting, 10.0f, {"complete", "kill"}},
      {Act::Complete, 10.0f, {"complete", "kill"}},
      {Act::CompleteWithCallbacks, 10.0f, {"update", "step", "complete", "kill"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.act));
    journal.clear();
    Prop p;
    auto t = tw::To(p.get(), p.set(), 10.0f, 0.5f).SetEase(tw::Ease::Linear);
    Frame(15);
    // Attached only now, so the updates of the first 15 frames do not fill the journal.
    t.OnUpdate(Note("update")).OnStepComplete(Note("step")).OnComplete(Note("complete")).OnKill(Note("kill"));
    switch (c.act) {
      case Act::Kill: t.Kill(); break;
      case Act::KillCompleting: t.Kill(true); break;
      case Act::Complete: t.Complete(); break;
      case Act::CompleteWithCallbacks: t.Complete(true); break;
    }
    EXPECT_NEAR(p.v, c.value, 1e-3f);
    EXPECT_FALSE(t.IsActive());
    // The tween had 15 frames to go, so 40 would expose one that was still running.
    Frame(40);
    EXPECT_NEAR(p.v, c.value, 1e-3f);
    EXPECT_EQ(journal, c.journal);
  }
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutAnyCallback) {
  auto* go = GameObject::Create("target");
  Prop p;
  // Naming go as the target ties the tween's life to it, even though the getter and setter touch
  // only p.
  auto t = tw::To(go, p.get(), p.set(), 1.0f, 1.0f)
               .OnComplete(Note("complete"))
               .OnKill(Note("kill"))
               .OnStepComplete(Note("step"));
  auto move = tw::DOMove(go->transform(), {5, 0, 0}, 1.0f).OnKill(Note("kill"));
  Frame(2);
  Object::Destroy(go);  // takes effect at the end of the frame
  Frame();
  const int writes = p.writes;
  // Two frames before the Destroy call and one more in the frame it was called for, since the
  // object lives until that frame ends.
  EXPECT_EQ(writes, 3);
  Frame(100);
  EXPECT_EQ(p.writes, writes);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(move.IsActive());

  // Destroyed at once, before the tween's first move: it never starts.
  auto* other = GameObject::Create("other");
  Prop q;
  auto u = tw::To(other, q.get(), q.set(), 1.0f, 1.0f).OnStart(Note("start"));
  tw::DOScale(other->transform(), 2.0f, 1.0f);
  // No frame has run since the tweens were made, so they lose their target before their first
  // move.
  Object::DestroyImmediate(other);
  u.Complete();  // control calls on a tween whose target is gone touch nothing either
  u.Restart();
  u.Kill(true);
  Frame(3);
  EXPECT_EQ(q.writes, 0);
  EXPECT_FALSE(u.IsActive());
  EXPECT_TRUE(journal.empty());
}

TEST_F(TweenTest, InactiveTargetsTweenAsActiveOnes) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent->transform());
  auto* self = GameObject::Create("self");
  // Covers both ways of being inactive: the child through its parent, the other object through its
  // own flag.
  parent->SetActive(false);
  self->SetActive(false);
  tw::DOMoveX(child->transform(), 5, 0.25f);
  tw::DOScale(self->transform(), 3.0f, 0.25f);
  Frame(15);
  EXPECT_FLOAT_EQ(child->transform()->position().x, 5.0f);
  EXPECT_EQ(self->transform()->localScale(), Vector3(3));
}

TEST_F(TweenTest, IndependentUpdateIgnoresTheTimeScale) {
  Time::setTimeScale(0.5f);
  Prop a, b;
  Frames doneA, doneB;
  tw::To(a.get(), a.set(), 1.0f, 1.0f).OnComplete(Mark(doneA));
  auto ind = tw::To(b.get(), b.set(), 1.0f, 1.0f).SetUpdate(true).OnComplete(Mark(doneB));
  // At half speed one second takes 120 frames, while the independent tween needs 60; 130 covers
  // both.
  Frame(130);
  EXPECT_EQ(doneB, Frames{60});
  EXPECT_EQ(doneA, Frames{120});

  // With time stopped the scaled tween stays at 0, and the independent one still covers half its
  // second in 30 frames.
  Time::setTimeScale(0);
  Prop c, d;
  tw::To(c.get(), c.set(), 1.0f, 1.0f).SetEase(tw::Ease::Linear);
  tw::To(d.get(), d.set(), 1.0f, 1.0f).SetEase(tw::Ease::Linear).SetUpdate(true);
  Frame(30);
  EXPECT_EQ(c.v, 0.0f);
  EXPECT_NEAR(d.v, 0.5f, 1e-4f);
}

TEST_F(TweenTest, PauseHoldsTheValueAndPlayResumesWithOnPlay) {
  Prop p;
  int plays = 0;
  Frames done;
  auto t = tw::To(p.get(), p.set(), 1.0f, 1.0f).SetEase(tw::Ease::Linear).OnPlay([&] { ++plays; }).OnComplete(Mark(done));
  Frame(15);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  Frame(30);
  EXPECT_NEAR(p.v, 0.25f, 1e-4f);
  t.TogglePause();
  EXPECT_TRUE(t.IsPlaying());
  // A frame is stepped before counting, so the count covers the first play and this resume.
  Frame();
  EXPECT_EQ(plays, 2);
  t.TogglePause();
  Frame(10);
  t.Play();
  Frame(100);
  // The tween needs 60 running frames: 15 before the first pause, 1 between the pauses and 44
  // after the last. With 40 paused frames in between it ends on frame 100.
  EXPECT_EQ(done, Frames{15 + 30 + 10 + 45});
  EXPECT_EQ(plays, 3);
}

TEST_F(TweenTest, KeptTweenCanRestartRewindAndGoto) {
  Prop p;
  auto t = tw::To(p.get(), p.set(), 10.0f, 0.25f)
               .SetEase(tw::Ease::Linear)
               .SetAutoKill(false)
               .SetDelay(0.1f)
               .OnStart(Note("start"))
               .OnComplete(Note("complete"));
  EXPECT_EQ(FramesUntil([&] { return t.IsComplete(); }), 21);  // 6 frames of delay, then 15
  // A kept tween that has completed is active but not playing, and it holds its end value.
  Frame(10);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(p.v, 10.0f);

  t.Restart();
  EXPECT_EQ(p.v, 0.0f);  // back at the start at once
  // Restart waits out the delay again, which is why the count is 21 and not 15, and it runs
  // OnStart a second time.
  EXPECT_EQ(FramesUntil([&] { return t.IsComplete(); }), 21);
  EXPECT_EQ(journal, (Strings{"start", "complete", "start", "complete"}));

  t.Rewind();
  EXPECT_EQ(p.v, 0.0f);
  // Rewind goes to the start and stays there; unlike Restart it does not play.
  Frame(10);
  EXPECT_EQ(p.v, 0.0f);
  // 0.125 of 0.25 s gives 5, so the position leaves out the 0.1 s delay. Without the second
  // argument the tween waits there, as the next five frames show.
  t.Goto(0.125f);
  EXPECT_NEAR(p.v, 5.0f, 1e-4f);
  EXPECT_NEAR(t.Elapsed(), 0.125f, 1e-6f);
  Frame(5);
  EXPECT_NEAR(p.v, 5.0f, 1e-4f);
  // The second argument makes the tween play on from the new position.
  t.Goto(0.125f, true);
  Frame();
  EXPECT_GT(p.v, 5.0f);
  t.Goto(1.0f);  // past the end: completes
  EXPECT_EQ(p.v, 10.0f);
  EXPECT_EQ(journal.back(), "complete");
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillByTargetAndById) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto moveA = tw::DOMoveX(a->transform(), 1, 1);
  auto scaleA = tw::DOScale(a->transform(), 2.0f, 1);
  auto moveB = tw::DOMoveX(b->transform(), 1, 1).SetId("fly");
  Prop p;
  auto numbered = tw::To(p.get(), p.set(), 1.0f, 1.0f).SetId(7);
  auto filed = tw::DelayedCall(1, Note("late")).SetTarget(a);
  Frame();
  // The object and its transform are separate targets, so killing by one does not reach tweens
  // filed under the other.
  EXPECT_EQ(tw::Kill(a), 1);  // shortcuts are filed under the transform; SetTarget filed this one here
  EXPECT_EQ(tw::Kill(a->transform()), 2);
  EXPECT_FALSE(moveA.IsActive());
  EXPECT_FALSE(scaleA.IsActive());
  EXPECT_FALSE(filed.IsActive());
  EXPECT_TRUE(moveB.IsActive());
  EXPECT_EQ(tw::Kill("7"), 0);  // the text "7" is not the number 7
  EXPECT_EQ(tw::Kill(7), 1);
  EXPECT_EQ(tw::Kill("fly", true), 1);
  EXPECT_FLOAT_EQ(b->transform()->position().x, 1.0f);  // completed first
  // The calls above have already killed the five tweens made so far, so there is nothing left to
  // count.
  EXPECT_EQ(tw::KillAll(a->transform()), 0);
  tw::DOMoveY(a->transform(), 1, 1);
  tw::DOMoveY(b->transform(), 1, 1);
  EXPECT_EQ(tw::KillAll(), 2);
  // Longer than the delayed call's second, to show that the killed call does not run late.
  Frame(100);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(tw::ActiveCount(), 0);
}

TEST_F(TweenTest, FromRelativeAndSpeedBased) {
  {
    Prop p;
    p.v = 3;
    // From() swaps the ends: the tween starts at the given 10 and runs to the 3 that p held.
    tw::To(p.get(), p.set(), 10.0f, 0.25f).SetEase(tw::Ease::Linear).From();
    EXPECT_EQ(p.v, 10.0f);  // set at once
    Frame(15);
    EXPECT_EQ(p.v, 3.0f);
  }
  {
    Prop p;
    p.v = 3;
    // The explicit 7 replaces the 10 as the start, and false puts off writing it. The first frame
    // covers 1/15 of the way from 7 to 3.
    tw::To(p.get(), p.set(), 10.0f, 0.25f).SetEase(tw::Ease::Linear).From(7, false);
    EXPECT_EQ(p.v, 3.0f);  // not set until the first move
    Frame();
    EXPECT_NEAR(p.v, 7.0f - 4.0f / 15, 1e-4f);
    Frame(14);
    EXPECT_EQ(p.v, 3.0f);
  }
  {
    Prop p;
    p.v = 3;
    tw::To(p.get(), p.set(), 2.0f, 0.25f).From(true);  // from 3 + 2
    EXPECT_EQ(p.v, 5.0f);
    Frame(15);
    EXPECT_EQ(p.v, 3.0f);
  }
  {
    Prop p;
    p.v = 3;
    // The 2 is an offset, not a target: 4 + 2 = 6. Adding it to the value at creation would give
    // 5.
    tw::To(p.get(), p.set(), 2.0f, 0.25f).SetRelative();
    p.v = 4;  // relative to the value at start-up
    Frame(15);
    EXPECT_EQ(p.v, 6.0f);
  }
  {
    auto* go = GameObject::Create("mover");
    go->transform()->setPosition({0, 0, 0});
    // The 5 is a speed. The distance is the square root of 36 + 64 = 10, so the move takes 2 s, or
    // 120 frames.
    auto t = tw::DOMove(go->transform(), {6, 8, 0}, 5.0f).SetSpeedBased().SetEase(tw::Ease::Linear);
    Frames done;
    t.OnComplete(Mark(done));
    long long base = Time::frameCount();
    Frame();
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);  // 10 units at 5 per second
    Frame(130);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0] - base, 120);
  }
  Prop wrong;
  // The tween is over a float, so a vector as its start value is reported in the log.
  tw::To(wrong.get(), wrong.set(), 1.0f, 1.0f).From(Vector3(1, 2, 3));
  EXPECT_TRUE(Debug::Contains("does not match"));
}

TEST_F(TweenTest, EveryValueTypeInterpolates) {
  int i = 0;
  Vector2 v2(0);
  Vector4 v4(0);
  Color c = Color::black();
  Quaternion q(1, 0, 0, 0);
  const auto L = tw::Ease::Linear;
  tw::To([&] { return i; }, [&](int x) { i = x; }, 10, 1.0f).SetEase(L);
  tw::To([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2(2, 4), 1.0f).SetEase(L);
  tw::To([&] { return v4; }, [&](Vector4 x) { v4 = x; }, Vector4(4, 0, -4, 8), 1.0f).SetEase(L);
  tw::To([&] { return c; }, [&](Color x) { c = x; }, Color::white().withAlpha(0), 1.0f).SetEase(L);
  tw::To([&] { return q; }, [&](Quaternion x) { q = x; }, AngleAxis(90, {0, 1, 0}), 1.0f).SetEase(L);
  Frame(18);  // 0.3 s
  // An exact 3 is expected from 0.3 x 10; simply cutting off the fraction would give 2 if the
  // summed time fell a hair short.
  EXPECT_EQ(i, 3);
  Frame(12);  // 0.5 s
  EXPECT_NEAR(v2.x, 1.0f, 1e-4f);
  EXPECT_NEAR(v2.y, 2.0f, 1e-4f);
  EXPECT_NEAR(v4.w, 4.0f, 1e-4f);
  // Red rises from 0 to 1 while alpha falls from 1 to 0, so both pass 0.5 together and show that
  // alpha is blended like the colour channels.
  EXPECT_NEAR(c.r, 0.5f, 1e-4f);
  EXPECT_NEAR(c.a, 0.5f, 1e-4f);
  EXPECT_NEAR(QuaternionAngle(Quaternion(1, 0, 0, 0), q), 45.0f, 1e-2f);
  Frame(30);
  EXPECT_EQ(i, 10);
  EXPECT_EQ(v4, Vector4(4, 0, -4, 8));
  EXPECT_TRUE(c == Color::white().withAlpha(0));
  EXPECT_TRUE(SameRotation(q, AngleAxis(90, {0, 1, 0})));
}

// A component with a tweenable property, as other folders' shortcuts are written.
class Fader : public Behaviour {
 public:
  // The counter lives in the test and not in the component, so it can still be read after the
  // component is destroyed. It must outlive the component.
  explicit Fader(int* writes) : writes_(writes) {}
  float alpha() const { return alpha_; }
  void setAlpha(float a) {
    alpha_ = a;
    ++*writes_;
  }
  std::string TypeName() const override { return "Fader"; }

 private:
  float alpha_ = 1;
  int* writes_;
};

TEST_F(TweenTest, MemberShortcutTweensAComponentAndDiesWithIt) {
  int writes = 0;
  auto* go = GameObject::Create("panel");
  auto* fader = go->AddComponent<Fader>(&writes);
  // Getter and setter are template arguments, and the component itself is the target, so the tween
  // ends when the component does.
  auto fade = tw::ToMember<&Fader::alpha, &Fader::setAlpha>(fader, 0.0f, 0.25f).SetEase(tw::Ease::Linear);
  Frame(15);
  EXPECT_EQ(fader->alpha(), 0.0f);
  // One write per frame for 0.25 s, and none from the creating call.
  EXPECT_EQ(writes, 15);
  EXPECT_FALSE(fade.IsActive());

  auto again = tw::ToMember<&Fader::alpha, &Fader::setAlpha>(fader, 1.0f, 1.0f).OnKill(Note("kill"));
  Frame(2);
  Object::Destroy(fader);  // the component only: the object stays
  Frame();
  // Read after the destroying frame, which may still write; the check is that the count stands
  // still from then on.
  const int before = writes;
  Frame(5);
  EXPECT_EQ(writes, before);
  EXPECT_FALSE(again.IsActive());
  EXPECT_TRUE(journal.empty());
}

TEST_F(TweenTest, VirtualTweenAndDelayedCalls) {
  std::vector<float> got;
  // 0.05 s is 3 frames, giving 10/3, 20/3 and 10. SetUpdate(true) keeps it at 3 frames in spite of
  // the halved time scale set next.
  tw::Virtual(0, 10, 0.05f, [&](float x) { got.push_back(x); }).SetEase(tw::Ease::Linear).SetUpdate(true);
  Time::setTimeScale(0.5f);
  Frames scaled, unscaled, zero;
  // A delayed call ignores the time scale by default and comes after 30 frames. Passing false
  // makes it follow the scale, so 0.5 s takes 60 frames.
  tw::DelayedCall(0.5f, Mark(unscaled));
  tw::DelayedCall(0.5f, Mark(scaled), false);
  tw::DelayedCall(0, Mark(zero));
  EXPECT_TRUE(zero.empty());  // never within the call
  Frame(70);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[0], 10.0f / 3, 1e-4f);
  EXPECT_EQ(got[2], 10.0f);
  EXPECT_EQ(zero, Frames{1});
  EXPECT_EQ(unscaled, Frames{30});
  EXPECT_EQ(scaled, Frames{60});
}

TEST_F(TweenTest, ExceptionsAreContained) {
  Prop p;
  Frames done;
  // An exception in a callback is logged and the tween goes on: 0.1 s is 6 updates, hence 6 errors
  // and a normal completion.
  auto t = tw::To(p.get(), p.set(), 1.0f, 0.1f).OnUpdate([] { throw std::runtime_error("boom"); }).OnComplete(Mark(done));
  Frame(10);
  EXPECT_TRUE(Debug::Contains("boom"));
  EXPECT_EQ(Debug::CountOf("boom", LogLevel::Error), 6u);  // every update, and the tween went on
  EXPECT_EQ(done, Frames{6});
  EXPECT_EQ(p.v, 1.0f);

  int writes = 0;
  // An exception in the setter is treated differently: the tween dies at its first write, with the
  // error logged and without OnKill.
  auto broken = tw::To([] { return 0.0f; }, [&](float) { ++writes; throw std::runtime_error("bad setter"); }, 1.0f, 1.0f)
                    .OnKill(Note("kill"));
  Frame(5);
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(broken.IsActive());
  EXPECT_TRUE(Debug::Contains("bad setter"));
  EXPECT_TRUE(journal.empty());
}

TEST_F(TweenTest, WhereANewTweenMakesItsFirstMove) {
  // Made in a tween callback: first moves next frame. Made in Update: moves in the same frame.
  Prop a, b, c;
  Frames doneA, doneB, doneC;
  // a ends on frame 15. b is created in that callback, moves first on frame 16 and so ends on
  // frame 30.
  tw::To(a.get(), a.set(), 1.0f, 0.25f).OnComplete([&] {
    doneA.push_back(Time::frameCount());
    tw::To(b.get(), b.set(), 1.0f, 0.25f).OnComplete(Mark(doneB));
  });
  struct Maker : Behaviour {
    std::function<void()> make;
    void Update() override {
      // exchange empties make before the call, so the tween is created in the first Update and not
      // again in later ones.
      if (make) std::exchange(make, nullptr)();
    }
  };
  auto* maker = GameObject::Create("maker")->AddComponent<Maker>();
  maker->make = [&] { tw::To(c.get(), c.set(), 1.0f, 0.25f).OnComplete(Mark(doneC)); };
  Frame(40);
  EXPECT_EQ(doneA, Frames{15});
  EXPECT_EQ(doneB, Frames{30});
  // Created during frame 1 and moved in that same frame, it ends on frame 15; a first move one
  // frame later would give 16.
  EXPECT_EQ(doneC, Frames{15});

  Prop z;
  // Even with no duration the value is not written within the call; the next frame writes the end
  // value and completes.
  tw::To(z.get(), z.set(), 4.0f, 0.0f).OnComplete(Note("zero"));
  EXPECT_EQ(z.v, 0.0f);
  Frame();
  EXPECT_EQ(z.v, 4.0f);
  EXPECT_EQ(journal, Strings{"zero"});
}

TEST_F(TweenTest, CallbacksMayKillOrReplaceTheirOwnTween) {
  Prop p;
  // Declared before the tween so that the callback can refer to it. It is captured by reference,
  // because it is still empty when the lambda is made.
  tw::Tween self;
  self = tw::To(p.get(), p.set(), 1.0f, 1.0f).SetEase(tw::Ease::Linear).OnUpdate([&] {
    // About 7 of the 60 frames bring the value past 0.1. Killing from inside the update runs
    // OnKill but not OnComplete, and p stays where it was.
    if (p.v > 0.1f) self.Kill();
  }).OnKill(Note("kill")).OnComplete(Note("complete"));
  Frame(30);
  EXPECT_FALSE(self.IsActive());
  EXPECT_EQ(journal, Strings{"kill"});
  EXPECT_LT(p.v, 0.15f);

  journal.clear();
  Prop q;
  tw::Tween again;
  int rounds = 0;
  again = tw::To(q.get(), q.set(), 1.0f, 0.1f).SetAutoKill(false).OnComplete([&] {
    // Restarting from inside OnComplete must work on a tween that has just finished. The third
    // completion does not restart, so the rounds stop after about 18 frames.
    if (++rounds < 3) again.Restart();
  });
  Frame(60);
  EXPECT_EQ(rounds, 3);
  self = {};
  again = {};
}

// Uses plain TEST, because the fixture would bring a player with it.
TEST(TweenNoPlayerTest, WithoutAPlayerTweensAreRefusedWithAnError) {
  float v = 0;
  // The chained setters must accept the inert handle that comes back when creation is refused.
  auto t = tw::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(tw::Ease::Linear).SetLoops(2);
  EXPECT_FALSE(t.IsActive());
  t.Kill(true);
  EXPECT_TRUE(Debug::Contains("no engine::Player"));
  // Sequences are refused in the same way, and appending to the inert handle does no harm.
  auto s = tw::NewSequence().Append(t).AppendInterval(1);
  EXPECT_FALSE(s.IsActive());
}

}  // namespace
