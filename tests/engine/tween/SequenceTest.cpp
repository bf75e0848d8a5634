/*
 * Checks how a sequence lays tweens, intervals, callbacks and other sequences on one timeline and
 * plays them as a unit. The tests fill a sequence while no time passes, step the fixture's player
 * in frames of 1/60 s, then compare property values, frame numbers or the journal of callback
 * names. Filling must come before the first frame, because a started sequence refuses new items.
 * Frame counts add up within a test, so a check depends on the frames stepped before it.
 */
#include "TweenFixture.h"

using namespace engine;
using namespace tweentest;
namespace tw = engine::tw;

namespace {

using SequenceTest = TweenFixture;

// The lambdas hold this, so a Prop must stay at its address for as long as a tween can call them.
struct Prop {
  float v = 0;
  auto get() { return [this] { return v; }; }
  auto set() { return [this](float x) { v = x; }; }
};

// Linear ease makes the value proportional to the time run, so mid-way values are plain
// arithmetic.
tw::Tweener Lin(Prop& p, float end, float d) { return tw::To(p.get(), p.set(), end, d).SetEase(tw::Ease::Linear); }

TEST_F(SequenceTest, ChainedStepsFinishExactlyOnTheirFrames) {
  // 1/60 s frames and 0.25 s steps: every step ends on a multiple of 15 frames, with no drift.
  Prop p;
  Frames steps, done;
  auto s = tw::NewSequence();
  // A step reads its start from p when it begins, so the four run 0 to 1, 1 to 2, 2 to 3 and 3 to
  // 4.
  for (int i = 1; i <= 4; ++i) s.Append(Lin(p, float(i), 0.25f).OnComplete(Mark(steps)));
  s.OnComplete(Mark(done));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  // Ten frames past the end, so a callback that ran twice would show as an extra entry.
  Frame(70);
  EXPECT_EQ(steps, (Frames{15, 30, 45, 60}));
  EXPECT_EQ(done, Frames{60});
  EXPECT_EQ(p.v, 4.0f);

  // Leftover time also carries across the sequence's loops, and across steps that do not fit the frame.
  Prop q;
  Frames loopEnds, thirds;
  auto looped = tw::NewSequence();
  // One loop lasts 0.1 + 0.15 = 0.25 s, or 15 frames. The first item takes 6 of them and completes
  // again in each loop, at 6, 15 + 6 = 21 and 30 + 6 = 36.
  looped.Append(Lin(q, 1, 0.1f).OnComplete(Mark(thirds))).Append(Lin(q, 2, 0.15f)).SetLoops(3);
  looped.OnStepComplete(Mark(loopEnds));
  // Mark stores absolute frame numbers and 70 frames have already run, so the expectations are
  // made relative to this base.
  long long base = Time::frameCount();
  Frame(50);
  for (auto& f : loopEnds) f -= base;
  for (auto& f : thirds) f -= base;
  EXPECT_EQ(loopEnds, (Frames{15, 30, 45}));
  EXPECT_EQ(thirds, (Frames{6, 21, 36}));
}

TEST_F(SequenceTest, AppendJoinInsertPrependAndIntervalsPlaceItems) {
  Prop a, b, c, d;
  auto s = tw::NewSequence();
  s.Append(Lin(a, 1, 0.5f))         // 0 .. 0.5
      .Join(Lin(b, 1, 0.25f))       // 0 .. 0.25 (with the last tween)
      .AppendInterval(0.25f)        // 0.5 .. 0.75 nothing
      .Append(Lin(c, 1, 0.25f))     // 0.75 .. 1.0
      .Insert(0.25f, Lin(d, 1, 0.5f))  // 0.25 .. 0.75
      .PrependInterval(0.5f);       // everything 0.5 later
  // The last item ends at 1.0 and the prepended interval adds 0.5; the join and the insert end
  // earlier and add nothing.
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  Frame(30);  // 0.5
  EXPECT_NEAR(a.v, 0.0f, 1e-4f);
  EXPECT_NEAR(b.v, 0.0f, 1e-4f);
  // With the 0.5 shift, a runs 0.5 to 1.0 and is half done, b ran 0.5 to 0.75 and has ended, and d
  // is just about to start.
  Frame(15);  // 0.75
  EXPECT_NEAR(a.v, 0.5f, 1e-4f);
  EXPECT_EQ(b.v, 1.0f);
  EXPECT_NEAR(d.v, 0.0f, 1e-4f);
  Frame(30);  // 1.25
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_NEAR(d.v, 1.0f, 1e-4f);
  EXPECT_NEAR(c.v, 0.0f, 1e-4f);
  Frame(15);  // 1.5
  EXPECT_EQ(c.v, 1.0f);

  Prop e, f;
  auto pre = tw::NewSequence();
  // Prepend puts f at 0 and pushes e back by f's length, to 0.5 .. 0.75.
  pre.Append(Lin(e, 1, 0.25f)).Prepend(Lin(f, 1, 0.5f));
  EXPECT_FLOAT_EQ(pre.Duration(), 0.75f);
  Frame(30);
  EXPECT_EQ(f.v, 1.0f);
  EXPECT_NEAR(e.v, 0.0f, 1e-4f);
  Frame(15);
  EXPECT_EQ(e.v, 1.0f);
}

TEST_F(SequenceTest, ItemsStartWhenReachedAndChainFromThePreviousEnd) {
  auto* go = GameObject::Create("mover");
  auto* t = go->transform();
  auto s = tw::NewSequence();
  // If the second move took its start when it was created, it would run from the origin and x
  // would be 1, not 2, half-way through it.
  s.Append(tw::DOMove(t, {2, 0, 0}, 0.5f).SetEase(tw::Ease::Linear))
      .Append(tw::DOMove(t, {2, 4, 0}, 0.5f).SetEase(tw::Ease::Linear))
      .Insert(0.25f, tw::DOScale(t, 3.0f, 0.25f).SetDelay(0.25f).SetEase(tw::Ease::Linear));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Frame(30);
  EXPECT_TRUE(Near(t->position(), {2, 0, 0}));
  EXPECT_TRUE(Near(t->localScale(), Vector3(1)));  // its delay keeps it waiting until 0.5
  Frame(15);
  EXPECT_TRUE(Near(t->position(), {2, 2, 0}));  // the second move started from where the first ended
  EXPECT_TRUE(Near(t->localScale(), Vector3(3)));
}

TEST_F(SequenceTest, CallbackOrderWithinOneUpdateIsDeterministic) {
  Prop a, b;
  auto s = tw::NewSequence();
  s.AppendCallback(Note("cb0"))
      .Append(Lin(a, 1, 0.1f).OnStart(Note("a.start")).OnComplete(Note("a.complete")))
      .Join(Lin(b, 1, 0.1f).OnStart(Note("b.start")).OnComplete(Note("b.complete")))
      .InsertCallback(0.1f, Note("cb@0.1"))
      .AppendCallback(Note("cbEnd"))
      .PrependCallback(Note("first"));
  s.OnStart(Note("seq.start")).OnStepComplete(Note("seq.step")).OnComplete(Note("seq.complete")).OnKill(Note("seq.kill"));
  player.Step(1.0f);  // one big update crosses the whole timeline
  // Within one update an item plays to its end before the next begins, so a.complete precedes
  // b.start even though the two tweens overlap in time.
  EXPECT_EQ(journal, (Strings{"seq.start", "first", "cb0", "a.start", "a.complete", "b.start", "b.complete", "cb@0.1",
                              "cbEnd", "seq.step", "seq.complete", "seq.kill"}));

  // The same over many frames gives the same order.
  journal.clear();
  Prop c;
  auto slow = tw::NewSequence();
  slow.AppendCallback(Note("cb0")).Append(Lin(c, 1, 0.1f).OnStart(Note("c.start")).OnComplete(Note("c.complete")))
      .AppendCallback(Note("cbEnd")).OnComplete(Note("seq.complete"));
  Frame(10);
  EXPECT_EQ(journal, (Strings{"cb0", "c.start", "c.complete", "cbEnd", "seq.complete"}));
}

TEST_F(SequenceTest, CallbackOnlySequenceRunsInTheNextTweenUpdate) {
  auto s = tw::NewSequence();
  s.AppendCallback(Note("begin")).AppendCallback(Note("end")).OnComplete(Note("complete"));
  EXPECT_TRUE(journal.empty());
  // A length of zero still waits for an update; nothing runs inside the building calls.
  EXPECT_EQ(s.Duration(), 0.0f);
  Frame();
  EXPECT_EQ(journal, (Strings{"begin", "end", "complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillStopsTheRestAndKillCompletingSkipsInnerCallbacks) {
  struct Case {
    const char* name;
    int act;  // 0 Kill(), 1 Kill(true), 2 Complete(), 3 Complete(true)
    float value;
    Strings journal;
  };
  // Completing without callbacks still runs the sequence's own OnComplete, but skips those of the
  // items and the inserted callbacks. The first item's OnKill runs in all four cases, ahead of the
  // sequence's.
  const Case cases[] = {
      {"kill", 0, 0.5f, {"first.kill", "seq.kill"}},
      {"kill completing", 1, 2.0f, {"seq.complete", "first.kill", "seq.kill"}},
      {"complete", 2, 2.0f, {"seq.complete", "first.kill", "seq.kill"}},
      {"complete with callbacks", 3, 2.0f,
       {"first.complete", "mid", "second.complete", "last", "seq.complete", "first.kill", "seq.kill"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prop p;
    auto s = tw::NewSequence();
    s.Append(Lin(p, 1, 0.5f).OnComplete(Note("first.complete")).OnKill(Note("first.kill")))
        .AppendCallback(Note("mid"))
        .Append(Lin(p, 2, 0.5f).OnComplete(Note("second.complete")))
        .AppendCallback(Note("last"))
        .OnComplete(Note("seq.complete"))
        .OnKill(Note("seq.kill"));
    // A quarter second into the first 0.5 s item, so p is 0.5 and neither "mid" nor an item's
    // completion has been reached.
    Frame(15);
    journal.clear();
    switch (c.act) {
      case 0: s.Kill(); break;
      case 1: s.Kill(true); break;
      case 2: s.Complete(); break;
      case 3: s.Complete(true); break;
    }
    EXPECT_NEAR(p.v, c.value, 1e-4f);
    // Enough frames to finish the timeline, which shows that nothing goes on running after the
    // call.
    Frame(60);
    EXPECT_NEAR(p.v, c.value, 1e-4f);
    EXPECT_EQ(journal, c.journal);
    EXPECT_FALSE(s.IsActive());
    journal.clear();
  }
}

TEST_F(SequenceTest, RestartAndYoyoLoopsOfASequence) {
  Prop p;
  auto restart = tw::NewSequence();
  restart.Append(Lin(p, 1, 0.25f)).Append(Lin(p, 2, 0.25f)).SetLoops(2);
  Frame(30);
  // On the exact loop boundary the value is still the loop's end; the rewind shows once time
  // enters the second loop.
  EXPECT_EQ(p.v, 2.0f);
  Frame(6);  // 0.1 s into the second loop: rewound to the first item's start
  EXPECT_NEAR(p.v, 0.4f, 1e-4f);
  Frame(24);
  EXPECT_EQ(p.v, 2.0f);
  EXPECT_FALSE(restart.IsActive());

  Prop q;
  auto yoyo = tw::NewSequence();
  // Three loops of 0.5 s run forward, back and forward. A callback sitting on a turning point runs
  // once there, not once per direction: front at 0, back at 0.5, front at 1.0 and back at 1.5 s.
  yoyo.AppendCallback(Note("front")).Append(Lin(q, 1, 0.25f)).Append(Lin(q, 2, 0.25f)).AppendCallback(Note("back"));
  yoyo.SetLoops(3, tw::LoopType::Yoyo);
  Frame(30);
  EXPECT_EQ(q.v, 2.0f);
  Frame(24);  // 0.4 s back down: 0.1 s from the start
  EXPECT_NEAR(q.v, 0.4f, 1e-4f);
  Frame(6);
  EXPECT_EQ(q.v, 0.0f);
  Frame(30);
  EXPECT_EQ(q.v, 2.0f);
  // Inserted callbacks run each time the playhead crosses them, in either direction.
  EXPECT_EQ(journal, (Strings{"front", "back", "front", "back"}));
}

TEST_F(SequenceTest, NestedSequencesAndTheirDelays) {
  Prop a, b;
  Frames innerDone, outerDone;
  auto inner = tw::NewSequence();
  inner.Append(Lin(a, 1, 0.25f)).Append(Lin(a, 0, 0.25f)).SetLoops(2).OnComplete(Mark(innerDone));
  auto outer = tw::NewSequence();
  outer.Append(Lin(b, 1, 0.25f)).Append(inner).SetDelay(0.5f).OnComplete(Mark(outerDone));
  // The inner sequence counts with its loops, 2 x 0.5, plus 0.25 for the first step. The outer
  // delay of 0.5 is not part of the duration.
  EXPECT_FLOAT_EQ(outer.Duration(), 1.25f);
  Frame(45);  // delay 0.5 + first step
  EXPECT_EQ(b.v, 1.0f);
  EXPECT_NEAR(a.v, 0.0f, 1e-4f);
  Frame(15);
  EXPECT_NEAR(a.v, 1.0f, 1e-4f);
  Frame(60);
  EXPECT_EQ(innerDone, Frames{105});  // 0.5 delay + 0.25 + two loops of 0.5
  EXPECT_EQ(outerDone, Frames{105});
  EXPECT_EQ(a.v, 0.0f);
}

TEST_F(SequenceTest, ASequenceOwnsItsItems) {
  Prop p;
  auto t = Lin(p, 1, 0.25f);
  auto s = tw::NewSequence();
  s.Append(t).Pause();
  Frame(30);
  EXPECT_EQ(p.v, 0.0f);  // the item does not run on its own
  t.Kill();
  EXPECT_TRUE(Debug::Contains("inside a sequence"));
  EXPECT_TRUE(t.IsActive());
  // Had this taken effect, the item would need 45 frames and would still be active after the 15
  // below.
  t.SetLoops(3);  // timing is locked once nested
  s.Play();
  Frame(15);
  EXPECT_EQ(p.v, 1.0f);
  EXPECT_FALSE(t.IsActive());  // dies with its sequence

  // Nesting an endless tween makes it one loop; a started tween or sequence cannot be filled.
  Prop q;
  auto endless = Lin(q, 1, 0.25f).SetLoops(-1);
  auto s2 = tw::NewSequence().Append(endless);
  EXPECT_FLOAT_EQ(s2.Duration(), 0.25f);
  EXPECT_TRUE(Debug::Contains("become one loop"));
  // One frame starts s2, which is what makes the Append below too late.
  Frame();
  Prop r;
  s2.Append(Lin(r, 1, 1));
  EXPECT_TRUE(Debug::Contains("already started"));
  auto running = Lin(r, 1, 1);
  Frame();
  tw::NewSequence().Append(running);
  EXPECT_TRUE(running.IsPlaying());  // refused: it stays on its own
}

TEST_F(SequenceTest, ADestroyedTargetKillsTheWholeSequenceSilently) {
  auto* go = GameObject::Create("a");
  auto* other = GameObject::Create("b");
  auto s = tw::NewSequence();
  // The doomed target belongs to the second item, which begins at frame 15. The object goes at
  // frame 5, and the first target stopping short of 1 shows that the sequence dies without waiting
  // to reach that item.
  s.Append(tw::DOMoveX(other->transform(), 1, 0.25f))
      .Append(tw::DOMoveX(go->transform(), 1, 0.25f))
      .AppendCallback(Note("after"))
      .OnComplete(Note("complete"))
      .OnKill(Note("kill"));
  Frame(5);
  Object::DestroyImmediate(go);
  Frame(60);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(journal.empty());
  EXPECT_LT(other->transform()->position().x, 1.0f);

  // Callback-only sequences bind to an object with SetTarget.
  auto* owner = GameObject::Create("owner");
  auto bound = tw::NewSequence();
  bound.AppendInterval(0.5f).AppendCallback(Note("late")).SetTarget(owner);
  Frame(5);
  Object::Destroy(owner);
  Frame(60);
  EXPECT_TRUE(journal.empty());
}

TEST_F(SequenceTest, RestartReplaysFromTheBeginningWithItsDelay) {
  Prop p;
  auto s = tw::NewSequence();
  // Without SetAutoKill(false) the sequence would be gone on completion and could not be
  // restarted. The delay takes 6 frames and the tween 15, hence 21 both times.
  s.AppendCallback(Note("begin")).Append(Lin(p, 1, 0.25f)).AppendCallback(Note("end")).SetDelay(0.1f).SetAutoKill(false);
  EXPECT_EQ(FramesUntil([&] { return s.IsComplete(); }), 21);
  s.Restart();
  EXPECT_EQ(p.v, 0.0f);
  EXPECT_EQ(FramesUntil([&] { return s.IsComplete(); }), 21);
  EXPECT_EQ(journal, (Strings{"begin", "end", "begin", "end"}));
  // The position leaves out the delay: 0.125 of 0.25 s gives 0.5. The jump back from the end also
  // crosses "end" without running it.
  s.Goto(0.125f);
  EXPECT_NEAR(p.v, 0.5f, 1e-4f);
  EXPECT_EQ(journal.size(), 4u);  // Goto runs no callbacks
}

TEST_F(SequenceTest, SequenceEaseMapsItsTimeline) {
  Prop p;
  auto s = tw::NewSequence();
  // The ease bends the time of the whole timeline: 0.5 squared is 0.25 s, half of the first item.
  // Unbent, p would be 1 here.
  s.Append(Lin(p, 1, 0.5f)).Append(Lin(p, 2, 0.5f)).SetEase(tw::Ease::InQuad);
  Frame(30);  // half time: InQuad puts the playhead at 0.25
  EXPECT_NEAR(p.v, 0.5f, 1e-3f);
  Frame(30);
  EXPECT_EQ(p.v, 2.0f);
}

}  // namespace
