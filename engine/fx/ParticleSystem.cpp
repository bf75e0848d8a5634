/*
 * Simulates particles as records that age and expire, without moving them. Play, Pause and Stop
 * set the flags and the cycle clock that Simulate reads, and Update runs Simulate with the chosen
 * delta time. Ageing goes on whenever the system is not paused; emission by rate also needs it to
 * be playing with its cycle not yet over. UIParticle passes its calls on to each system it finds.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

std::vector<ParticleSystem*> ParticleSystem::Systems(bool withChildren) {
  if (!withChildren || !gameObject()) return {this};
  auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
  if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
  return all;
}

void ParticleSystem::Play(bool withChildren) {
  for (auto* s : Systems(withChildren)) {
    // A system paused after Stop, with particles still alive, only lets them age again here;
    // emission does not start.
    if (s->paused_) {
      s->paused_ = false;
      continue;
    }
    if (s->playing_) continue;
    s->playing_ = true;
    s->cycleDone_ = false;
    s->time_ = 0;
    s->carry_ = 0;
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (auto* s : Systems(withChildren))
    if (s->playing_ || !s->particles_.empty()) s->paused_ = true;
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (auto* s : Systems(withChildren)) {
    s->playing_ = false;
    s->paused_ = false;
    s->cycleDone_ = false;
    s->time_ = 0;
    s->carry_ = 0;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s->particles_.clear();
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (auto* s : Systems(withChildren)) s->particles_.clear();
}

void ParticleSystem::Emit(int n) {
  if (n < 0) {
    Debug::LogWarning(fmt::format("ParticleSystem.Emit on '{}': {} particles asked", name(), n));
    return;
  }
  Spawn(n);
}

void ParticleSystem::Spawn(int n) {
  // Particles beyond the limit are dropped, not owed for later.
  const int room = std::max(0, main.maxParticles - particleCount());
  n = std::min(n, room);
  for (int i = 0; i < n; ++i)
    particles_.push_back({0.0f, std::max(0.0f, main.startLifetime), main.startSpeed, main.startSize, main.startColor});
}

void ParticleSystem::OnEnable() {
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Update() {
  Simulate(main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
  if (paused_) return;
  dt *= std::max(0.0f, main.simulationSpeed);
  if (dt <= 0) return;
  // Ageing comes before emission, so particles born in this step start at age 0. It also runs
  // after Stop, so the remaining ones die out.
  for (auto& p : particles_) p.age += dt;
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;

  float emitFor = dt;
  if (!cycleDone_) {
    time_ += dt;
    const float dur = std::max(0.0f, main.duration);
    if (time_ >= dur) {
      // A zero duration ends the cycle even when looping, since fmod by 0 gives no usable time.
      if (main.loop && dur > 0) {
        time_ = std::fmod(time_, dur);
      } else {
        // With duration 5 and time_ going from 4.99 to 5.02 in a step of 0.03, 0.01 s still emits.
        emitFor = std::max(0.0f, dt - (time_ - dur));  // only the part of the step inside the cycle emits
        time_ = dur;
        cycleDone_ = true;
      }
    }
    if (emission.enabled && emission.rateOverTime > 0) {
      carry_ += static_cast<double>(emission.rateOverTime) * emitFor;
      // At 10 per second and steps of 0.016 s, carry_ grows by 0.16 a step; the seventh reaches
      // 1.12, spawns one and keeps 0.12.
      const int n = static_cast<int>(std::floor(carry_));
      carry_ -= n;
      Spawn(n);
    }
  }
  // A finished non-looping system stops by itself once its last particle is gone.
  if (cycleDone_ && particles_.empty()) {
    playing_ = false;
    cycleDone_ = false;
  }
}

// --- UIParticle ---

std::vector<ParticleSystem*> UIParticle::systems() const {
  return gameObject() ? gameObject()->GetComponentsInChildren<ParticleSystem>(true) : std::vector<ParticleSystem*>{};
}

void UIParticle::Play() {
  // The list already holds the systems below, so each is told to act alone.
  for (auto* s : systems()) s->Play(false);
}

void UIParticle::Stop() {
  for (auto* s : systems()) s->Stop(false);
}

void UIParticle::Clear() {
  for (auto* s : systems()) s->Clear(false);
}

void UIParticle::Emit(int n) {
  auto all = systems();
  if (all.empty()) {
    Debug::LogWarning(fmt::format("UIParticle.Emit on '{}': there is no particle system to emit from", name()));
    return;
  }
  // Each system gets the full n: three systems asked for 5 add 15, or fewer where a limit is
  // reached.
  for (auto* s : all) s->Emit(n);
}

int UIParticle::particleCount() const {
  int n = 0;
  for (auto* s : systems()) n += s->particleCount();
  return n;
}

}  // namespace engine
