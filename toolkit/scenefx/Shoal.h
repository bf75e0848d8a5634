#pragma once
// A fish shoal. `App`, on the shoal's root (which carries a rigid body), spawns its fish one per frame
// around a bounds box and can drift the whole shoal toward a goal; each `Entity` steers by separation,
// alignment and cohesion among its neighbours and turns back once it leaves the box.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class Entity;

class App : public engine::Behaviour {
 public:
  std::string templatePrefab;  // object-template key of one fish; its root carries an Entity
  engine::Handle<engine::GameObject> shoalBounds;
  float separationWeight = 0.75f, alignmentWeight = 0.8f, cohesionWeight = 0.7f;
  int numberOfEntities = 200;
  int fishCount = 0;
  std::vector<engine::Handle<Entity>> theFlock;
  bool moveShoal = false;
  float speedCoefficient = 1, maxSpeed = 0.3f;
  engine::Handle<engine::GameObject> finalPositionObject;
  engine::Vector3 finalPosition{0, 0, 0}, direction{0, 0, 0};
  static inline engine::Handle<App> instance;

  void Start() override;
  void FixedUpdate() override;
  std::string TypeName() const override { return "App"; }

 private:
  engine::Routine Spawn();
  bool warnedBody_ = false;
};

class Entity : public engine::Behaviour {
 public:
  float mRadiusSquared = 5;
  int mID = 0;
  engine::Handle<engine::GameObject> shoalBounds;
  engine::Handle<App> app;
  engine::Vector3 velocity{0, 0, 0};
  float maxVelocity = 10;
  float speed = 1;
  bool turning = false;

  void SetID(int id) { mID = id; }
  int ID() const { return mID; }
  void SetShoalBounds(engine::GameObject* b) { shoalBounds.reset(b); }
  engine::GameObject* ShoalBounds() const { return shoalBounds.get(); }

  // Separation, alignment and cohesion over the flock's other fish within the neighbourhood.
  engine::Vector3 Steering() const;

  void Start() override;
  void Update() override;
  std::string TypeName() const override { return "Entity"; }

 private:
  void CheckBounds(float dt);
  void Face(const engine::Vector3& v);
};
