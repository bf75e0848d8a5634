#pragma once
// Particle systems kept as counts with ages: emission adds particles at the emission rate while the system
// plays, each lives for the start lifetime of the moment it was born, and nothing is drawn.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct ParticleMainModule {
  float duration = 5.0f;  // seconds of one emission cycle
  bool loop = true;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::white();
  int maxParticles = 1000;
  bool playOnAwake = true;  // plays whenever the system becomes enabled
  float simulationSpeed = 1.0f;
  bool useUnscaledTime = false;
};

struct ParticleEmissionModule {
  bool enabled = true;
  float rateOverTime = 10.0f;  // particles per second
};

struct Particle {
  float age = 0;
  float lifetime = 5;
  float speed = 5;
  float size = 1;
  Color color = Color::white();
};

class ParticleSystem : public Behaviour {
 public:
  std::string TypeName() const override { return "ParticleSystem"; }

  ParticleMainModule main;
  ParticleEmissionModule emission;

  // Starts (from the beginning of its cycle) or resumes a paused system; with children, every system below too.
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  // Stops emitting; the particles alive live on unless told to clear.
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Emits n particles at once, playing or not (up to maxParticles).
  void Emit(int n);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && !paused_ && !cycleDone_; }
  // Neither playing nor paused, and no particle left.
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }  // seconds into the current cycle

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // One simulation step of dt seconds (already scaled by the caller; simulationSpeed is applied here).
  void Simulate(float dt);

 private:
  std::vector<ParticleSystem*> Systems(bool withChildren);
  void Spawn(int n);

  std::vector<Particle> particles_;
  float time_ = 0;
  double carry_ = 0;  // fraction of a particle owed by the emission rate
  bool playing_ = false;
  bool paused_ = false;
  bool cycleDone_ = false;  // a non-looping system ended its duration
};

// Shows particle systems inside the UI. It drives the systems on its object and below it.
class UIParticle : public Behaviour {
 public:
  std::string TypeName() const override { return "UIParticle"; }
  float scale = 1.0f;

  void Play();
  void Stop();
  void Clear();
  // Every system of the effect emits n particles now.
  void Emit(int n);
  int particleCount() const;
  std::vector<ParticleSystem*> systems() const;
};

}  // namespace engine
