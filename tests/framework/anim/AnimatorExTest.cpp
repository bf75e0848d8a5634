// Animation wrappers: the animator play with its timed end event, and the armature plays with their end events.
#include "framework/anim/AnimatorEx.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;
using Tavo::Game::AnimatorEx;
using Tavo::Game::QuarnArmatureComponentEx;

namespace {

// The step length also sets the tolerance of the timing checks: an event due between two frames is
// only seen on the following one, so it can be up to one step late.
constexpr float kDt = 1.0f / 60.0f;

class AnimatorExTest : public ::testing::Test {
 protected:
  // Idle is added first, and Bloom is reachable from any state once the bool of that name is true.
  // The third argument of AddState is the clip length that the expected end times build on.
  void SetUp() override {
    auto controller = AnimatorController::Create("FlowerClock");
    controller->AddState("Idle", "Idle", 1.0f);
    controller->AddState("Bloom", "Bloom", 2.0f);
    controller->AddBool("Bloom");
    // Wilt exists as a bool but has neither a state nor a clip, which makes it the name for
    // testing a play whose clip length cannot be found.
    controller->AddBool("Wilt");
    controller->layers[0].AddAnyStateTransition("Bloom").If("Bloom");
    go = GameObject::Create("Flower");
    animator = go->AddComponent<Animator>();
    animator->setRuntimeAnimatorController(controller);
    ex = go->AddComponent<AnimatorEx>();
    // Storing the time of each event lets a test check both how often the end came, by the size,
    // and when, by the values.
    ex->quarnEvent.AddListener([this] { ends.push_back(Time::time()); });
  }
  Player player;
  GameObject* go = nullptr;
  Animator* animator = nullptr;
  AnimatorEx* ex = nullptr;
  std::vector<float> ends;
};

TEST_F(AnimatorExTest, BloomEndsItsClipLengthPlusOnePointOneSecondsLater) {
  ex->Play("Bloom");
  EXPECT_TRUE(animator->GetBool("Bloom"));
  EXPECT_EQ(ex->animName, "Bloom");
  player.Step(kDt);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Bloom"));
  player.StepUntil([&] { return !ends.empty(); }, 5, kDt);
  ASSERT_EQ(ends.size(), 1u);
  // Play starts at time 0, so the end is due at 2.0 s of clip plus 1.1 s, which is 3.1 s.
  EXPECT_NEAR(ends[0], 3.1f, kDt + 1e-4f);

  // A name no clip has waits 1.1 s; two plays within the wait end twice.
  ends.clear();
  // The clock is already past 3.1 s here, so the wait has to be measured from a fresh start time.
  const float t0 = Time::time();
  ex->Play("Wilt");
  player.StepSeconds(0.5f, kDt);
  ex->Play("Wilt");
  player.StepSeconds(2, kDt);
  // The second play does not cancel the first wait: the ends fall about 1.1 s and 1.6 s after t0,
  // both inside the 2.5 s stepped.
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(ends[0] - t0, 1.1f, kDt + 1e-4f);
}

// PlayShut differs from Play in two ways: it sets the bool only for a few frames, and it does not
// store the name it was given.
TEST_F(AnimatorExTest, PlayShutPulsesTheBoolAndWaitsForTheClipOfAnimName) {
  ASSERT_TRUE(ex->animName.empty());
  ex->PlayShut("Bloom");
  EXPECT_TRUE(animator->GetBool("Bloom"));
  EXPECT_TRUE(ex->animName.empty()) << "PlayShut leaves animName as it is";
  // The pulse must last long enough for a transition to see it. It is still on after two frames
  // and off after four, so the exact frame is left open between them.
  player.StepFrames(2, kDt);
  EXPECT_TRUE(animator->GetBool("Bloom"));
  player.StepFrames(2, kDt);
  EXPECT_FALSE(animator->GetBool("Bloom"));
  player.StepUntil([&] { return !ends.empty(); }, 5, kDt);
  EXPECT_NEAR(ends.at(0), 1.1f, kDt + 1e-4f) << "the wait of an empty animName, not of Bloom's clip";
}

// Disabling leaves the bool set; it is the next enable that clears it. The component finds the
// bool through animName, which stays filled afterwards.
TEST_F(AnimatorExTest, ReenablingClearsTheLastPlayedBool) {
  ex->Play("Bloom");
  ex->setEnabled(false);
  EXPECT_TRUE(animator->GetBool("Bloom"));
  ex->setEnabled(true);
  EXPECT_FALSE(animator->GetBool("Bloom"));
  EXPECT_EQ(ex->animName, "Bloom");
}

TEST_F(AnimatorExTest, EndIsDroppedWithTheSceneAndWithoutAnAnimatorNothingHappens) {
  SceneManager::RegisterScene("Next", [](Scene) {});
  ex->Play("Bloom");
  auto op = SceneManager::LoadSceneAsync("Next");
  // Five seconds outlast both the load and the 3.1 s wait, so an end that survived the scene
  // change would show up in the list.
  player.StepSeconds(5, kDt);
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(ends.empty());

  // This object has no Animator. Play then leaves before storing the name, and PlayShut logs a
  // message instead of failing.
  auto* lone = GameObject::Create("Lone")->AddComponent<AnimatorEx>();
  lone->Play("Bloom");
  EXPECT_TRUE(lone->animName.empty());
  lone->PlayShut("Bloom");
  EXPECT_TRUE(Debug::Contains("PlayShut('Bloom') needs an animator"));
}

// --- armature ---

class ArmatureExTest : public ::testing::Test {
 protected:
  // An armature with "idle" (the default, 1 s) and "wave" (0.5 s), and the component beside it.
  QuarnArmatureComponentEx* Make(const std::function<void(QuarnArmatureComponentEx*)>& setup = {}) {
    // The component wakes when this scope closes, so the listeners and whatever setup changes,
    // such as PlayOnAwake, are in place before the first play starts.
    StagingScope staging;
    go = GameObject::Create("Robot");
    armature = go->AddComponent<Armature>();
    armature->AddAnimation("idle", 1.0f);
    armature->AddAnimation("wave", 0.5f);
    auto* ex = go->AddComponent<QuarnArmatureComponentEx>();
    ex->LoopPlayback_endEvnet.AddListener([this] { ++loops; });
    ex->Playback_endEvnet.AddListener([this] { ++plays; });
    if (setup) setup(ex);
    return ex;
  }
  Player player;
  GameObject* go = nullptr;
  Armature* armature = nullptr;
  int loops = 0, plays = 0;
};

TEST_F(ArmatureExTest, DefaultsPlayTheDefaultAnimationEndlesslyWithAnEventPerRepetition) {
  Make();
  EXPECT_EQ(armature->lastAnimationName(), "idle");
  EXPECT_TRUE(armature->isPlaying());
  player.StepSeconds(3.5f, kDt);
  // At 1 s per repetition, 3.5 s hold three full ones and half of a fourth. Endless play reports
  // through the loop event only.
  EXPECT_EQ(loops, 3);
  EXPECT_EQ(plays, 0);
}

TEST_F(ArmatureExTest, CountedPlaysEndOnceAndHandlersAreRegisteredOnce) {
  // Two repetitions of the 1 s default end at 2 s, within the 2.5 s stepped, and give one event
  // for the whole count, not one for each repetition.
  auto* ex = Make([](QuarnArmatureComponentEx* e) { e->PlayOnAwake_playTimes = 2; });
  player.StepSeconds(2.5f, kDt);
  EXPECT_EQ(plays, 1);

  ex->Playback("wave");
  // The second call replaces the first play before it can end, so one end is added. A handler
  // registered anew on each call would push the count past 2.
  ex->Playback("wave");
  player.StepSeconds(1, kDt);
  EXPECT_EQ(plays, 2);
  ex->Play();
  player.StepSeconds(1.2f, kDt);
  EXPECT_EQ(plays, 3);
  ex->Stop();
  EXPECT_FALSE(armature->isPlaying());
}

TEST_F(ArmatureExTest, EndsReportedWhileInactiveAreDropped) {
  auto* ex = Make([](QuarnArmatureComponentEx* e) { e->PlayOnAwake = false; });
  EXPECT_FALSE(armature->isPlaying());
  ex->Playback("wave");
  player.StepSeconds(0.2f, kDt);
  go->SetActive(false);
  // Wave has about 0.3 s left. Advancing the armature directly completes it without the inactive
  // object being updated, so only the component's own check can hold back the event.
  armature->Advance(1);  // the end arrives while the page keeps the object hidden
  EXPECT_TRUE(armature->isCompleted());
  EXPECT_EQ(plays, 0);
}

TEST_F(ArmatureExTest, DisablingWithIsOnDisableLeavesTheDefaultStoppedAtItsStart) {
  // With this flag, disabling does more than halt the current animation: the armature goes from
  // 0.3 s into the looping wave back to idle, at time 0 and not playing.
  auto* ex = Make([](QuarnArmatureComponentEx* e) { e->IsOnDisable = true; });
  ex->LoopPlayback("wave");
  player.StepSeconds(0.3f, kDt);
  ex->setEnabled(false);
  EXPECT_EQ(armature->lastAnimationName(), "idle");
  EXPECT_FALSE(armature->isPlaying());
  EXPECT_FLOAT_EQ(armature->currentTime(), 0.0f);
}

}  // namespace
