/*
 * Steps a particle system through fixed frames and compares its particle count with the number
 * that rate, lifetime and cap predict. The fixture builds the system on an inactive object, each
 * test adjusts its settings, and activation then wakes it. Playing, emitting and stopped are
 * checked as separate states, since particles can outlive the emission that made them. The later
 * tests cover how commands spread to child systems and through UIParticle.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/fx/ParticleSystem.h"

using namespace engine;

namespace {

// Quarter-second frames: at 10 particles a second, frames emit 2, 3, 2, 3 ...; a 1 s lifetime keeps the
// births of the last four frames.
constexpr float kDt = 0.25f;

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    go = GameObject::Create("sparks");
    // Kept inactive so a test can still change settings such as playOnAwake or loop before
    // activation wakes the system.
    go->SetActive(false);
    ps = go->AddComponent<ParticleSystem>();
    ps->main.startLifetime = 1.0f;
    ps->emission.rateOverTime = 10.0f;
  }
  void Frames(int n) { player.StepFrames(n, kDt); }
  Player player;
  GameObject* go = nullptr;
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticleTest, CountGrowsWithTheRateAndLevelsOffWithTheLifetime) {
  go->SetActive(true);  // plays on awake
  EXPECT_TRUE(ps->isPlaying());
  // Activation alone emits nothing; births come with the frames that follow.
  EXPECT_EQ(ps->particleCount(), 0);
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 5);
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 10);
  Frames(8);
  // 10 a second with a 1 s life settles at 10 alive: from here on, deaths match births.
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticleTest, NonLoopingSystemStopsItselfWhenItsLastParticleDies) {
  ps->main.loop = false;
  ps->main.duration = 1.0f;
  go->SetActive(true);
  Frames(4);
  EXPECT_EQ(ps->particleCount(), 10);
  // The 1 s duration is used up after four frames, so emission is over while the system still
  // plays for its 10 living particles.
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  Frames(2);
  // At 1.5 s the 5 particles born in the first half second have died; the other 5 follow by 2 s.
  EXPECT_EQ(ps->particleCount(), 5);
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, EmitAndClearWorkWhetherPlayingOrNot) {
  ps->main.playOnAwake = false;
  ps->main.maxParticles = 12;
  ps->main.startColor = Color::red();
  go->SetActive(true);
  EXPECT_TRUE(ps->isStopped());
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_EQ(ps->particles()[0].color, Color::red());
  // Living particles keep a system from counting as stopped, even one that was never played.
  EXPECT_FALSE(ps->isStopped());
  // 5 alive plus 20 asked for would be 25; the cap of 12 lets in 7.
  ps->Emit(20);
  EXPECT_EQ(ps->particleCount(), 12);  // capped
  Frames(4);
  EXPECT_EQ(ps->particleCount(), 0);  // a stopped system still lets its particles live out
  ps->Emit(3);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Emit(-1);
  EXPECT_TRUE(Debug::Contains("ParticleSystem.Emit on 'sparks': -1 particles asked"));
}

TEST_F(ParticleTest, StopBehavioursPauseAndChildren) {
  auto* child = GameObject::Create("smoke", go->transform())->AddComponent<ParticleSystem>();
  child->main.playOnAwake = false;
  child->main.startLifetime = 1.0f;
  ps->main.playOnAwake = false;
  go->SetActive(true);
  ps->Play();
  EXPECT_TRUE(child->isPlaying());
  Frames(2);
  // With false the call stays on this system, so the child goes on playing.
  ps->Stop(false);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_FALSE(ps->isStopped());  // particles still alive
  EXPECT_TRUE(child->isPlaying());

  ps->Pause();
  // Two seconds is twice the lifetime, so any ageing during the pause would have emptied the
  // system.
  Frames(8);
  EXPECT_EQ(ps->particleCount(), 5);  // frozen
  EXPECT_TRUE(child->isPaused());
  ps->Play();  // resumes both
  Frames(4);
  EXPECT_EQ(ps->particleCount(), 0);
  // Play after a pause picks up the state from before it. The parent had already been told to
  // stop, so its 5 particles die out and nothing new is emitted, while the child carries on up to
  // 10.
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(child->particleCount(), 10);

  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(child->particleCount(), 0);
  EXPECT_TRUE(child->isStopped());
}

TEST_F(ParticleTest, DeactivationClearsAndActivationReplays) {
  go->SetActive(true);
  Frames(2);
  go->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  // Activation starts the system over from time zero instead of continuing at the 0.5 s it had
  // reached.
  EXPECT_EQ(ps->time(), 0.0f);
}

TEST_F(ParticleTest, UIParticleDrivesTheSystemsOfItsEffect) {
  auto* ui = GameObject::CreateUI("wave");
  auto* effect = ui->AddComponent<UIParticle>();
  effect->Emit(2);
  EXPECT_TRUE(Debug::Contains("UIParticle.Emit on 'wave': there is no particle system"));
  for (const char* n : {"ring", "dots"}) {
    auto* s = GameObject::Create(n, ui->transform())->AddComponent<ParticleSystem>();
    s->main.playOnAwake = false;
    s->main.startLifetime = 1.0f;
    // With no rate of their own, the systems hold just what Emit gives them.
    s->emission.rateOverTime = 0;
  }
  effect->Emit(3);
  // Emit passes the full number to each system, so 3 in each of two makes 6.
  EXPECT_EQ(effect->particleCount(), 6);
  effect->Clear();
  EXPECT_EQ(effect->particleCount(), 0);
  effect->Play();
  for (auto* s : effect->systems()) EXPECT_TRUE(s->isPlaying());
  effect->Stop();
  for (auto* s : effect->systems()) EXPECT_FALSE(s->isPlaying());
}

}  // namespace
