/*
 * Drives one Animator through a small controller and checks which state it is in and how far
 * along. Each test starts with a new hero in Idle, sets parameters or asks for a state, steps
 * quarter-second frames and reads the result through Info(). Later tests add timed events to the
 * Idle clip and check their order, also when a callback switches the state or destroys the object.
 * Normalised time is clip time over clip length, so one frame of the 2 s Idle adds 0.125.
 */
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/anim/Animator.h"

using namespace engine;
using animtest::AnimTest;

namespace {

// Idle (2 s, looping) and Run (1 s, once, entered while "running"); Jump (1 s) on a trigger, back to Idle
// at its end; any state to Level2 on level == 2; Walk (1 s, looping) leaves for Stop at exit time 0.5 once
// "stop" is set.
std::shared_ptr<AnimatorController> MakeController() {
  auto c = AnimatorController::Create("Hero");
  c->AddState("Idle", "idle", 2.0f, true);
  c->AddState("Run", "run", 1.0f, false);
  c->AddState("Jump", "jump", 1.0f, false).AddTransition("Idle").ExitTime(1.0f);
  c->AddState("Level2", "level2", 4.0f, true);
  // The transition names the state "Stop" and the parameter "stop" before either is added, so
  // names need not exist yet at this point.
  c->AddState("Walk", "walk", 1.0f, true).AddTransition("Stop").If("stop").ExitTime(0.5f);
  c->AddState("Stop", "stop", 1.0f, false);
  c->AddTrigger("jump");
  c->AddBool("stop");
  c->AddBool("running");
  c->AddInt("level");
  c->AddFloat("speedX");
  // states[0] is Idle, the first state added and the one the animator starts in. Adding another
  // state ahead of it would move these three transitions to the wrong state.
  c->layers[0].states[0].AddTransition("Jump").If("jump");
  c->layers[0].states[0].AddTransition("Run").If("running");
  c->layers[0].states[0].AddTransition("Walk").When(AnimatorConditionMode::Greater, "speedX", 0.5f);
  c->layers[0].AddAnyStateTransition("Level2").When(AnimatorConditionMode::Equals, "level", 2);
  return c;
}

class AnimatorTest : public AnimTest {
 protected:
  void SetUp() override {
    go = GameObject::Create("hero");
    anim = go->AddComponent<Animator>();
    anim->setRuntimeAnimatorController(MakeController());
  }
  // Returns a copy taken at the moment of the call, so it has to be called again after each step
  // to see the new state.
  AnimatorStateInfo Info() const { return anim->GetCurrentAnimatorStateInfo(0); }
  GameObject* go = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, NormalisedTimeGrowsOverFramesAndPlayDoesNotRestartTheCurrentState) {
  EXPECT_TRUE(Info().IsName("Idle"));  // the default state, before the first frame
  EXPECT_EQ(Info().normalizedTime, 0.0f);
  Frames(4);  // 1 s of a 2 s clip
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  anim->Play("Idle");
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  // Twelve frames in all make 3 s, and 3 / 2 = 1.5: for a looping state the whole part counts
  // finished loops and is not folded back to 0.
  Frames(8);  // looping: 3 s of 2 s
  EXPECT_FLOAT_EQ(Info().normalizedTime, 1.5f);
  anim->Play("Idle", 0, 0.0f);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.0f);

  anim->Play("Run");
  EXPECT_TRUE(Info().IsName("Run"));
  Frames(2);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  Frames(6);  // a clip played once holds at its end
  EXPECT_FLOAT_EQ(Info().normalizedTime, 1.0f);
  anim->Play("Base Layer.Idle", -1, 0.25f);  // full path, any layer
  EXPECT_TRUE(Info().IsName("Idle"));
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.25f);
}

TEST_F(AnimatorTest, StateInfoCarriesStableHashesLengthAndTheControllersClips) {
  auto i = Info();
  EXPECT_EQ(i.shortNameHash, Animator::StringToHash("Idle"));
  EXPECT_EQ(i.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
  EXPECT_NE(i.shortNameHash, i.fullPathHash);
  // The other hash checks compute both sides with the same function, so only a fixed number can
  // reveal that the function itself has changed.
  EXPECT_EQ(Animator::StringToHash("Idle"), static_cast<int>(0x45aa17b3u));  // FNV-1a, stable across runs
  EXPECT_TRUE(i.IsName("Base Layer.Idle"));
  EXPECT_FALSE(i.IsName("Run"));
  EXPECT_FLOAT_EQ(i.length, 2.0f);
  EXPECT_TRUE(i.loop);
  EXPECT_TRUE(anim->HasState(0, Animator::StringToHash("Jump")));

  auto clips = anim->runtimeAnimatorController()->animationClips();
  ASSERT_EQ(clips.size(), 6u);
  EXPECT_EQ(clips[0]->name, "idle");
  EXPECT_FLOAT_EQ(clips[0]->length, 2.0f);
  // A second state on an existing clip shares it: the list stays one entry per clip.
  anim->runtimeAnimatorController()->AddState("IdleAgain", "idle", 2.0f, true);
  EXPECT_EQ(anim->runtimeAnimatorController()->animationClips().size(), 6u);
}

// `frames` is how long to wait before looking: one frame is enough for a transition that should
// fire, and three give one that should not fire a fair chance to do so.
struct TransitionCase {
  const char* what;
  std::function<void(Animator&)> act;
  int frames;
  const char* expected;
};

TEST_F(AnimatorTest, ParametersDriveTransitions) {
  const std::vector<TransitionCase> cases = {
      {"bool true", [](Animator& a) { a.SetBool("running", true); }, 1, "Run"},
      {"bool set and cleared before the frame",
       [](Animator& a) {
         a.SetBool("running", true);
         // Conditions are tested during the frame and not when a parameter is set, so only the
         // last value written before the frame counts.
         a.SetBool("running", false);
       },
       1, "Idle"},
      {"trigger", [](Animator& a) { a.SetTrigger("jump"); }, 1, "Jump"},
      {"float above threshold", [](Animator& a) { a.SetFloat("speedX", 0.75f); }, 1, "Walk"},
      {"float not above threshold", [](Animator& a) { a.SetFloat("speedX", 0.5f); }, 3, "Idle"},
      {"int equals, from any state", [](Animator& a) { a.SetInteger("level", 2); }, 1, "Level2"},
      {"int not equal", [](Animator& a) { a.SetInteger("level", 3); }, 3, "Idle"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the parameters and returns to Idle. Otherwise "running" from the first case would
    // still be true and decide the later ones.
    anim->Rebind();
    Frames(1);
    c.act(*anim);
    Frames(c.frames);
    EXPECT_TRUE(Info().IsName(c.expected)) << "in " << Info().name;
  }
}

TEST_F(AnimatorTest, TriggerIsConsumedAndExitTimeReturnsToIdle) {
  Frames(1);
  anim->SetTrigger("jump");
  // GetBool can read a trigger too. It stays set until a transition uses it up in the next frame.
  EXPECT_TRUE(anim->GetBool("jump"));
  Frames(1);
  EXPECT_TRUE(Info().IsName("Jump"));
  EXPECT_FALSE(anim->GetBool("jump"));
  // The frame that enters Jump adds no time to it, so three frames reach 0.75 and the fourth
  // reaches the exit time of 1.
  Frames(3);
  EXPECT_TRUE(Info().IsName("Jump"));
  Frames(1);  // 1 s into the 1 s jump
  EXPECT_TRUE(Info().IsName("Idle"));
  EXPECT_EQ(Info().normalizedTime, 0.0f);

  anim->SetTrigger("jump");
  // A trigger set and reset between two frames leaves nothing for the transition to use.
  anim->ResetTrigger("jump");
  Frames(2);
  EXPECT_TRUE(Info().IsName("Idle"));
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnDestination) {
  Frames(1);
  anim->SetInteger("level", 2);
  Frames(1);
  ASSERT_TRUE(Info().IsName("Level2"));
  // "level" is still 2, so the any-state condition holds in each of these frames. Re-entering the
  // state would put the time back to 0 instead of reaching 1 / 4 = 0.25.
  Frames(4);  // 1 s of a 4 s clip: still the same run, not restarted every frame
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.25f);
}

TEST_F(AnimatorTest, LoopingExitTimeBelowOneWaitsForTheNextLoop) {
  Frames(1);
  anim->Play("Walk");
  Frames(3);  // 0.75 of the loop: the 0.5 point has gone by before the bool was set
  // Exit time on a loop is a point to be crossed, not a minimum: 0.75 is already past 0.5, yet the
  // condition alone does not end the walk.
  anim->SetBool("stop", true);
  Frames(2);  // 1.25
  EXPECT_TRUE(Info().IsName("Walk"));
  Frames(1);  // 1.5: exit time comes round again
  EXPECT_TRUE(Info().IsName("Stop"));
}

TEST_F(AnimatorTest, SpeedScalesAndNegativeSpeedRunsBackwards) {
  Frames(1);
  anim->Play("Run", 0, 0.0f);
  anim->setSpeed(2.0f);
  // One frame at double speed moves 0.25 * 2 = 0.5 s through the 1 s clip.
  Frames(1);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(Info().speedMultiplier, 2.0f);

  anim->setSpeed(-1.0f);
  anim->Play("Run", 0, 1.0f);  // from the end, backwards
  Frames(2);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  // Four more frames backwards would lead from 0.5 to -0.5; a clip played once is held at its
  // start instead.
  Frames(4);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.0f);

  anim->setSpeed(0.0f);
  anim->Play("Idle", 0, 0.5f);
  Frames(4);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, UnscaledModeIgnoresTimeScaleAndDisabledAnimatorHolds) {
  Frames(1);
  anim->Play("Idle", 0, 0.0f);
  Time::setTimeScale(0.0f);
  // Frames still run at time scale 0, but their scaled length is 0. In unscaled mode the same four
  // frames count as 1 s, half of the Idle clip.
  Frames(4);
  EXPECT_EQ(Info().normalizedTime, 0.0f);
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  Frames(4);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  Time::setTimeScale(1.0f);

  anim->setEnabled(false);
  Frames(4);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
  anim->setEnabled(true);  // the component only paused: state and time are kept
  EXPECT_TRUE(Info().IsName("Idle"));
  Frames(4);
  EXPECT_FLOAT_EQ(Info().normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, CrossFadeBlendsThenSwitches) {
  Frames(1);
  // The blend lasts 0.5 s, which is two frames. Until it is over the current state is still the
  // source, and the destination is reported as the next state.
  anim->CrossFadeInFixedTime("Run", 0.5f);
  EXPECT_TRUE(anim->IsInTransition(0));
  Frames(1);
  EXPECT_TRUE(Info().IsName("Idle"));
  EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("Run"));
  Frames(1);
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_TRUE(Info().IsName("Run"));
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);  // the destination ran during the blend
  EXPECT_FALSE(anim->GetNextAnimatorStateInfo(0).IsName("Run"));
}

TEST_F(AnimatorTest, BadNamesAndInactiveObjectsAreLoggedAndIgnored) {
  Frames(1);
  anim->Play("Fly");
  EXPECT_TRUE(Debug::Contains("state 'Fly' could not be found"));
  EXPECT_TRUE(Info().IsName("Idle"));
  anim->SetBool("flying", true);
  EXPECT_TRUE(Debug::Contains("parameter 'flying' does not exist"));
  // The declared type decides and nothing is converted: a 3 written to a bool is dropped, so
  // "running" stays false.
  anim->SetInteger("running", 3);
  EXPECT_TRUE(Debug::Contains("parameter 'running' is a bool, not a int"));
  EXPECT_FALSE(anim->GetBool("running"));

  auto* bare = GameObject::Create("bare")->AddComponent<Animator>();
  bare->Play("Idle");
  EXPECT_TRUE(Debug::Contains("has no controller"));
  // Without a controller the query still answers, with a state info whose name is empty.
  EXPECT_EQ(bare->GetCurrentAnimatorStateInfo(0).name, "");
}

TEST_F(AnimatorTest, DeactivatingTheObjectForgetsStateAndParameters) {
  Frames(1);
  anim->Play("Run");
  anim->SetBool("stop", true);
  go->SetActive(false);
  // Ignored, not remembered: if it were kept, the object would come back in Jump and not in Idle.
  anim->Play("Jump");
  EXPECT_TRUE(Debug::Contains("the object is inactive"));
  go->SetActive(true);
  EXPECT_TRUE(Info().IsName("Idle"));
  EXPECT_FALSE(anim->GetBool("stop"));

  // With this flag the state outlives deactivation, so the same off and on now returns to Run.
  anim->keepAnimatorStateOnDisable = true;
  anim->Play("Run");
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(Info().IsName("Run"));
}

// Receives clip events as a component on the animator's own object, the second route beside
// onAnimationEvent listeners. Each event is flattened to "function:string:int@state", so a whole
// sequence can be compared at once.
class EventSink : public Behaviour, public IAnimationEventReceiver {
 public:
  std::vector<std::string> got;
  void OnAnimationEvent(const AnimationEvent& e) override {
    got.push_back(e.functionName + ":" + e.stringParameter + ":" + std::to_string(e.intParameter) + "@" + e.stateName);
  }
};

TEST_F(AnimatorTest, ClipEventsFireOncePerCrossingToListenersAndReceivers) {
  auto clip = anim->runtimeAnimatorController()->FindClip("idle");  // 2 s, looping
  // Added out of time order on purpose: the expected lists below follow the events' times, not the
  // order of these calls.
  clip->AddEvent(1.5f, "Step", "right", 2);
  clip->AddEvent(0.0f, "Begin", "", 1);
  clip->AddEvent(0.5f, "Step", "left", 1);
  auto* sink = go->AddComponent<EventSink>();
  std::vector<std::string> heard;
  anim->onAnimationEvent.AddListener(
      [&](const AnimationEvent& e) { heard.push_back(e.functionName + "/" + e.clipName); });

  Frames(2);  // 0 .. 0.5 s: the start event and the one at 0.5
  EXPECT_EQ(sink->got, (std::vector<std::string>{"Begin::1@Idle", "Step:left:1@Idle"}));
  // A step includes its end but not its start: from 0.5 to 2.5 s the event at 0.5 is not repeated,
  // and those at 1.5, 2.0 and 2.5 fire.
  Frames(8);  // to 2.5 s: 1.5, then the loop's 0 and 0.5
  EXPECT_EQ(sink->got, (std::vector<std::string>{"Begin::1@Idle", "Step:left:1@Idle", "Step:right:2@Idle",
                                                  "Begin::1@Idle", "Step:left:1@Idle"}));
  EXPECT_EQ(heard.size(), 5u);
  EXPECT_EQ(heard[0], "Begin/idle");

  // One long step crosses every event of each loop it spans, in time order.
  sink->got.clear();
  // Moves the animator directly in a single step. The events fall at 3.5, 4.0 and 4.5 s, which are
  // 1.5, 0 and 0.5 within the loop.
  anim->Advance(2.0f);  // 2.5 .. 4.5 s
  EXPECT_EQ(sink->got, (std::vector<std::string>{"Step:right:2@Idle", "Begin::1@Idle", "Step:left:1@Idle"}));
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsAndAnEventThatSwitchesStateEndsTheRest) {
  auto clip = anim->runtimeAnimatorController()->FindClip("idle");
  clip->AddEvent(0.25f, "Switch");
  clip->AddEvent(0.5f, "After");
  Frames(1);
  EXPECT_TRUE(Debug::Contains("AnimationEvent 'Switch' of clip 'idle' on 'hero' has no receiver"));

  // Back to the start, because the frame above has already passed "Switch" at 0.25.
  anim->Play("Idle", 0, 0.0f);
  std::vector<std::string> heard;
  anim->onAnimationEvent.AddListener([&](const AnimationEvent& e) {
    heard.push_back(e.functionName);
    if (e.functionName == "Switch") anim->Play("Run");
  });
  // The step spans both events, but the first one leaves Idle, so "After" no longer belongs to the
  // state being played and is dropped.
  anim->Advance(1.5f);
  EXPECT_EQ(heard, std::vector<std::string>{"Switch"});
  EXPECT_TRUE(Info().IsName("Run"));
}

TEST_F(AnimatorTest, ReceiverThatDestroysTheObjectEndsDispatchSafely) {
  auto clip = anim->runtimeAnimatorController()->FindClip("idle");
  // Both times lie within the first quarter-second frame, so the second event is already due when
  // the first one fires.
  clip->AddEvent(0.1f, "Die");
  clip->AddEvent(0.2f, "Never");
  int calls = 0;
  anim->onAnimationEvent.AddListener([&](const AnimationEvent&) {
    ++calls;
    // Destroys the animator while it is still handing out events. The dispatch has to notice this
    // and stop, and the remaining frame must run without the object; `go` must not be used after
    // this.
    Object::DestroyImmediate(go);
  });
  Frames(2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
