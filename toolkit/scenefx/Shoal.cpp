/*
 * Runs a school of fish as one spawner and many self-steering members. App::Start launches the
 * Spawn coroutine, which clones the template under App's transform, gives each clone its number
 * and box, and lists it in `theFlock`. An Entity finds its App through its parents and reads that
 * list and the weights in Steering while it swims freely. CheckBounds takes over the movement
 * while `turning` is set, and App::FixedUpdate drifts the root body separately.
 */
#include "toolkit/scenefx/Shoal.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

using engine::Vector3;

namespace {
// Unit vector, or zero for a vector too short to have a direction.
Vector3 Normalized(const Vector3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vector3(0);
}
}  // namespace

// --- App ---

void App::Start() {
  instance.reset(this);
  fishCount = 0;
  if (templatePrefab.empty() || !engine::Templates::IsRegistered(templatePrefab))
    engine::Debug::LogError("App on '" + gameObject()->path() + "': no fish template \"" + templatePrefab +
                            "\"; the shoal stays empty");
  else if (!shoalBounds)
    engine::Debug::LogError("App on '" + gameObject()->path() + "': no bounds box; the shoal stays empty");
  else
    StartCoroutine(Spawn(), "Spawn");
  finalPosition = finalPositionObject ? finalPositionObject->transform()->position() : transform()->position();
  direction = Normalized(finalPosition - transform()->position());
  if (auto* first = transform()->GetChild(0))
    if (auto* r = first->gameObject()->GetComponent<engine::MeshRenderer>()) r->setEnabled(false);
}

engine::Routine App::Spawn() {
  while (fishCount < numberOfEntities) {
    auto* bounds = shoalBounds.get();
    if (!bounds) co_return;
    const Vector3 c = bounds->transform()->position();
    const Vector3 at(c.x + engine::Random::Range(-20.0f, 20.0f), c.y + engine::Random::Range(-5.0f, 5.0f),
                     c.z + engine::Random::Range(-20.0f, 20.0f));
    engine::GameObject* fish = engine::Templates::Instantiate(templatePrefab, transform());
    if (!fish) co_return;
    // The clone keeps the template's name.
    constexpr std::string_view kClone = "(Clone)";
    if (std::string n = fish->name(); n.ends_with(kClone)) fish->setName(n.substr(0, n.size() - kClone.size()));
    fish->transform()->setPosition(at);
    // Every clone comes from this template, so one without an Entity ends the spawning; the clone
    // is removed and not left unsteered.
    auto* e = fish->GetComponent<Entity>();
    if (!e) {
      engine::Debug::LogError("App on '" + gameObject()->path() + "': fish template \"" + templatePrefab +
                              "\" has no Entity; the shoal stops spawning");
      engine::Object::Destroy(fish);
      co_return;
    }
    // fishCount gives each fish a distinct number, which Steering needs to leave a fish out of its
    // own neighbours.
    e->SetID(fishCount);
    e->SetShoalBounds(bounds);
    theFlock.emplace_back(e);
    ++fishCount;
    co_await engine::NextFrame{};
  }
}

void App::FixedUpdate() {
  if (!moveShoal) return;
  auto* body = GetComponent<engine::Rigidbody>();
  if (!body) {
    if (!warnedBody_) engine::Debug::LogWarning("App on '" + gameObject()->path() + "': no rigid body to drift");
    warnedBody_ = true;
    return;
  }
  // With the default coefficient and cap, 2 units away gives speed 0.3 and 0.1 units away gives
  // 0.1, so the root slows near the goal.
  const float d = engine::Distance(finalPosition, transform()->position());
  body->velocity = direction * engine::Mathf::Clamp(d * speedCoefficient, 0.0f, maxSpeed);
}

// --- Entity ---

void Entity::Start() {
  app.reset(GetComponentInParent<App>());
  velocity = engine::ClampMagnitude(transform()->forward(), maxVelocity);
  turning = false;
}

Vector3 Entity::Steering() const {
  const App* a = app.get();
  if (!a) return Vector3(0);
  const Vector3 own = transform()->position();
  Vector3 offsets(0), forwards(0), positions(0);
  int count = 0;
  for (const auto& h : a->theFlock) {
    const Entity* other = h.get();
    if (!other || other->mID == mID) continue;
    const Vector3 p = other->transform()->position();
    const Vector3 d = p - own;
    const float d2 = glm::dot(d, d);
    // mRadiusSquared is compared with the squared distance: the default 5 reaches about 2.24
    // units. A fish at exactly the same point gives no direction and is not counted.
    if (d2 > 0 && d2 < mRadiusSquared) {
      offsets += d;
      forwards += other->transform()->forward();
      positions += p;
      ++count;
    }
  }
  if (count == 0) return Vector3(0);
  const Vector3 separation = -(offsets / float(count));
  const Vector3 alignment = forwards / float(count);
  // The mean neighbour position less the fish's own equals the mean offset, so cohesion and
  // separation point opposite ways; the default 0.7 against 0.75 leaves a push of 0.05 apart.
  const Vector3 cohesion = positions / float(count) - own;
  return Normalized(separation) * a->separationWeight + Normalized(cohesion) * a->cohesionWeight +
         Normalized(alignment) * a->alignmentWeight;
}

void Entity::Face(const Vector3& v) {
  if (glm::length(v) > 1e-5f) transform()->setRotation(engine::LookRotation(v));
}

void Entity::Update() {
  const float dt = engine::Time::deltaTime();
  if (!turning) {
    velocity = engine::ClampMagnitude(velocity + Steering(), maxVelocity);
    transform()->setPosition(transform()->position() + velocity * dt * speed);
    Face(velocity);
  }
  CheckBounds(dt);
}

void Entity::CheckBounds(float dt) {
  auto* box = shoalBounds.get();
  if (!box) return;
  const Vector3 c = box->transform()->position();
  // The box's local scale is its full extent: a scale of 40 reaches 20 either side, and touching a
  // face counts as outside. Coming back inside does not clear `turning`; only looking toward the
  // centre does.
  const Vector3 half = box->transform()->localScale() * 0.5f;
  const Vector3 p = transform()->position();
  for (int i = 0; i < 3; ++i)
    if (p[i] >= c[i] + half[i] || p[i] <= c[i] - half[i]) turning = true;
  const Vector3 toCentre = Normalized(c - p);
  // At the centre every way is toward it.
  const bool looking = toCentre == Vector3(0) || (1 - glm::dot(transform()->forward(), toCentre)) * 90 <= 10;
  // The threshold means a dot product of at least 8/9, about 27 degrees off the centre. A fish
  // still outside but already heading in swims on freely.
  if (looking) {
    turning = false;
    return;
  }
  if (!turning) return;
  const engine::Quaternion to = engine::LookRotation(toCentre);
  // At speed 1 and a 0.02 s frame this turns at most 1.2 degrees.
  transform()->setRotation(engine::RotateTowards(transform()->rotation(), to, 60 * speed * dt));
  velocity = engine::ClampMagnitude(transform()->forward(), maxVelocity);
  transform()->setPosition(transform()->position() + velocity * dt * speed);
  Face(velocity);
}
