/*
 * Runs the plane game with four cooperating components: the plane, the spawner, the falling items
 * and the bullets. The spawner drops items, the joystick moves the plane, and the plane fires
 * while the button is held. Contacts are sorted by tag: plane and bullets look for "enemy", items
 * look for "Player", and each side handles its own part of the hit. Items and spawner reach the
 * plane through its Instance. When the lives run out, GameOver stops firing, scoring and spawning,
 * and the plane sends the exhibit to step 9.
 */
#include "exhibits/lantern_jet/PlaneShooter.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/util/Format.h"
#include "exhibits/lantern_jet/LanternAndJetMgr.h"
#include "framework/utility/TransformHelper.h"
#include "toolkit/input/JoystickController.h"

using namespace engine;

namespace {

// A counter label's number; a text that is not a whole number counts as 0.
int CounterValue(const std::string& text) {
  int n = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, n);
  // from_chars would read "3a" as 3, so the whole text must have been used. An empty text or a
  // number too large for int fails through ec.
  return ec == std::errc() && p == end ? n : 0;
}

bool Over() {
  // Without a plane the game counts as not over.
  AR_33_PlanePlayerMgr* plane = AR_33_PlanePlayerMgr::Instance.get();
  return plane && plane->GameOver();
}

}  // namespace

// --- the player's plane ---

void AR_33_PlanePlayerMgr::Awake() {
  Instance = Handle<AR_33_PlanePlayerMgr>(this);
  collider = GetComponent<PolygonCollider2D>();
  if (!collider) Debug::LogError("AR_33_PlanePlayerMgr: the plane has no polygon collider");
}

void AR_33_PlanePlayerMgr::OnEnable() {
  if (auto* c = collider.get()) c->setEnabled(true);
  setBloodVolume(5);
}

// The joystick and the counter labels lie outside the plane's own branch, so searches for them
// start at the root.
Transform* AR_33_PlanePlayerMgr::TopMost() {
  Transform* t = transform();
  while (t->parent()) t = t->parent();
  return t;
}

void AR_33_PlanePlayerMgr::Start() {
  joystickController = TopMost()->GetComponentInChildren<JoystickController>(true);
  if (JoystickController* stick = joystickController.get()) {
    stick->LeftMoveEvent.AddListener(this, [this](Vector3 r, Vector3 k, float s) { LeftMoveEvnet(r, k, s); });
    stick->RightMoveEvent.AddListener(this, [this](Vector3 r, Vector3 k, float s) { RightMoveEvent(r, k, s); });
    stick->UpMoveEvent.AddListener(this, [this](Vector3 r, Vector3 k, float s) { UpMoveEvent(r, k, s); });
    stick->DownMoveEvent.AddListener(this, [this](Vector3 r, Vector3 k, float s) { DownMoveEvent(r, k, s); });
  } else {
    Debug::LogError("AR_33_PlanePlayerMgr: no joystick to steer the plane with");
  }
  // Read once at the start; Move takes half of each side as its limit.
  AspectRatio = Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  beInjuredAnimator = GetComponent<Animator>();
}

// Writes the game's label and the victory page's label together, so the final score is in place
// before that page opens.
void AR_33_PlanePlayerMgr::setGrade(float v) {
  _grade = v;
  const std::string text = ToString(v);
  if (auto* l = Grade_velmar.get()) l->setText(text);
  if (auto* l = GameVictory_Grade.get()) l->setText(text);
}

void AR_33_PlanePlayerMgr::setBloodVolume(float v) {
  _bloodVolume = v;
  if (auto* l = bloodVolume_velmar.get()) l->setText(ToString(v));
}

void AR_33_PlanePlayerMgr::Move(Vector2 delta) {
  if (gameOver_) return;
  Vector3 p = transform()->localPosition();
  // Keeps the plane's centre on the screen: at a width of 1920 the limit is 960, so a step of 5
  // from 958 ends at 960.
  p.x = std::clamp(p.x + delta.x, -AspectRatio.x / 2, AspectRatio.x / 2);
  p.y = std::clamp(p.y + delta.y, -AspectRatio.y / 2, AspectRatio.y / 2);
  transform()->setLocalPosition(p);
}

void AR_33_PlanePlayerMgr::LeftMoveEvnet(Vector3, Vector3, float s) { Move({-5 * s, 0}); }
void AR_33_PlanePlayerMgr::RightMoveEvent(Vector3, Vector3, float s) { Move({5 * s, 0}); }
void AR_33_PlanePlayerMgr::UpMoveEvent(Vector3, Vector3, float s) { Move({0, 5 * s}); }
void AR_33_PlanePlayerMgr::DownMoveEvent(Vector3, Vector3, float s) { Move({0, -5 * s}); }

void AR_33_PlanePlayerMgr::Clock() {
  m_Timer += Time::deltaTime();
  // m_Minute counts all minutes, not those within the hour. At 3725.4 seconds the hour is 1,
  // m_Minute 62 and the second 5, and the label takes 62 % 60 to show 01:02:05.
  const int whole = static_cast<int>(m_Timer);
  m_Hour = whole / 3600;
  m_Minute = whole / 60;
  m_Second = whole % 60;
  // 1440 minutes are a full day, after which the clock starts again from zero.
  if (m_Minute >= 1440) {
    m_Timer = 0;
    m_Hour = m_Minute = m_Second = 0;
  }
  if (auto* l = m_ClockText.get()) l->setText(Format("{0:D2}:{1:D2}:{2:D2}", m_Hour, m_Minute % 60, m_Second));
}

void AR_33_PlanePlayerMgr::Update() {
  if (isOpenTime) Clock();
  ContinueToShoot();
}

void AR_33_PlanePlayerMgr::SetContinueToShoot(bool isContinueToShoot) { IsContinueToShoot = isContinueToShoot; }

void AR_33_PlanePlayerMgr::ContinueToShoot() {
  if (!IsContinueToShoot || gameOver_) {
    // Letting go discards the time gathered so far, so a new press waits a full interval before
    // its first shot.
    ShootTime = 0;
    return;
  }
  ShootTime += Time::deltaTime();
  if (ShootTime > ShootInterval) {
    ShootingFun();
    ShootTime = 0;
  }
}

void AR_33_PlanePlayerMgr::ShootingFun() {
  if (auto* a = SheJiAudio.get()) a->Play();
  // The last muzzle to fire: 0 normally, 5 with the shotgun. With no muzzles the limit is -1 and
  // the loop does not run; the cast keeps that subtraction signed.
  const int last = std::min(BallisticTrajectory, static_cast<int>(FireBullets.size()) - 1);
  for (int i = 0; i <= last; ++i)
    if (Transform* muzzle = FireBullets[i].get()) OpenShoot(muzzle);
}

void AR_33_PlanePlayerMgr::OpenShoot(Transform* FireBullet) {
  GameObject* b = Templates::Instantiate(Bullet, FireBullet);
  if (!b) return;  // the template registry logged it
  // The bullet is created under the muzzle and zeroed there to take over its place and angle. This
  // has to happen before it is moved to the plane's parent.
  b->transform()->setLocalPosition({0, 0, 0});
  b->transform()->setLocalEulerAngles({0, 0, 0});
  // Free of the plane, so the bullet flies on whatever the plane does.
  b->transform()->SetParent(transform()->parent(), true);
}

void AR_33_PlanePlayerMgr::OnTriggerEnter2D(Collider2D* other) {
  if (gameOver_ || !other || !other->gameObject()->CompareTag("enemy")) return;
  auto* item = other->GetComponent<AR_33_Enemyitem>();
  if (!item) {
    Debug::LogWarning(fmt::format("AR_33_PlanePlayerMgr: '{}' is tagged enemy but is no enemy item; ignored",
                                  other->gameObject()->name()));
    return;
  }
  Debug::Log("进入");
  // An enemy plane remains for a second while it explodes; with its collider off it cannot cost
  // another life.
  other->setEnabled(false);
  if (item->mEnemyType != EnemyType::EnemyPlane) return;  // power-ups are handled by the item
  // While invincible the plane keeps its lives, but the enemy is used up all the same.
  if (!isInvincible) {
    setBloodVolume(bloodVolume() - 1);
    // Otherwise the earlier routine would end the new hurt animation too soon.
    StopCoroutine(beInjured_);
    beInjured_ = StartCoroutine(beInjuredFun(), "beInjuredFun");
  }
  if (bloodVolume() <= 0) {
    // Once: a second contact in the same physics step must not open the victory page again.
    gameOver_ = true;
    IsContinueToShoot = false;
    if (auto* c = collider.get()) c->setEnabled(false);
    if (LanternAndJetMgr* mgr = LanternAndJetMgr::Instance.get()) mgr->FlowPathFun(9);
    else Debug::LogError("AR_33_PlanePlayerMgr: no exhibit controller to end the game with");
  }
}

Routine AR_33_PlanePlayerMgr::beInjuredFun() {
  if (auto* a = beInjuredAnimator.get()) a->SetBool("Open", true);
  co_await WaitForSeconds{0.4f};
  if (auto* a = beInjuredAnimator.get()) a->SetBool("Open", false);
}

void AR_33_PlanePlayerMgr::SpecialStatus(EnemyType enemyType) {
  // Items report each hit here, enemy planes included, so those are turned away.
  if (enemyType != EnemyType::Shotgun && enemyType != EnemyType::Invincible) return;
  SpecialStatusEvnet.Invoke();
  const bool shotgun = enemyType == EnemyType::Shotgun;
  RoutineHandle& running = shotgun ? shotgun_ : invincible_;
  // A second pick-up restarts the full time. With the shotgun taken at 0 and again at 3 seconds,
  // the effect lasts until 8; left running, the first routine would end it at 5.
  StopCoroutine(running);
  const char* counter = shotgun ? "Shotgun_Text" : "Invincible_Text";
  if (TextMeshLabel* label = TransformHelper::TavoVelmarFindChild(TopMost(), counter))
    label->setText(std::to_string(CounterValue(label->text()) + 1));
  else Debug::LogError(fmt::format("AR_33_PlanePlayerMgr: no counter label '{}'", counter));
  running = shotgun ? StartCoroutine(_Shotgun(), "_Shotgun") : StartCoroutine(_Invincible(), "_Invincible");
}

Routine AR_33_PlanePlayerMgr::_Shotgun() {
  // 5 is the index of the last muzzle, so each shot sends out six bullets.
  BallisticTrajectory = 5;
  co_await WaitForSeconds{5};
  BallisticTrajectory = 0;
}

Routine AR_33_PlanePlayerMgr::_Invincible() {
  isInvincible = true;
  Handle<Image> image(TransformHelper::TavoImageFindChild(transform(), "Invincible_Image"));
  auto fade = [&image](float alpha) {
    if (Image* i = image.get()) {
      // A restarted routine can meet a fade that is still running; two fades must not drive the
      // same alpha.
      tw::Kill(i);
      tw::DOFade(i, alpha, 0.5f);
    }
  };
  if (Image* i = image.get()) i->gameObject()->SetActive(true);
  fade(1);
  // The waits add up to 5 seconds of protection: 3.5 steady, then the image fades out, in and out
  // again for half a second each.
  co_await WaitForSeconds{3.5f};
  fade(0);
  co_await WaitForSeconds{0.5f};
  fade(1);
  co_await WaitForSeconds{0.5f};
  fade(0);
  co_await WaitForSeconds{0.5f};
  if (Image* i = image.get()) i->gameObject()->SetActive(false);
  isInvincible = false;
}

// --- the spawner ---

void AR_33_EnemyMgr::OnEnable() { StartCoroutine(SpawnLoop(), "SpawnLoop"); }

// OnEnable starts a fresh loop, so the old one has to end here or two would spawn side by side.
void AR_33_EnemyMgr::OnDisable() { StopAllCoroutines(); }

void AR_33_EnemyMgr::GenerateEnemy() { StartCoroutine(SpawnLoop(), "SpawnLoop"); }

Routine AR_33_EnemyMgr::SpawnLoop() {
  while (true) {
    // The wait comes first and is drawn anew each round, so nothing falls at the very start.
    co_await WaitForSeconds{Random::Range(RandomTime.x, RandomTime.y)};
    if (Over()) co_return;  // the victory page is open: nothing more falls
    if (Enemyitem.empty()) {
      Debug::LogError("AR_33_EnemyMgr: no enemy templates to spawn");
      co_return;
    }
    const std::string& key = Enemyitem[Random::Range(0, static_cast<int>(Enemyitem.size()))];
    if (GameObject* go = Templates::Instantiate(key, transform())) go->transform()->setLocalPosition({0, 0, 0});
  }
}

// --- a falling enemy or power-up ---

void AR_33_Enemyitem::Start() {
  body = GetComponentInChildren<Rigidbody2D>(true);
  if (Rigidbody2D* b = body.get()) b->AddForce(-Vector2(transform()->up()) * Speed, ForceMode2D::Impulse);
  else Debug::LogError(fmt::format("AR_33_Enemyitem '{}': no 2D body to fall with", gameObject()->name()));
}

void AR_33_Enemyitem::OnDestroy() { StopAllCoroutines(); }

void AR_33_Enemyitem::OnTriggerEnter2D(Collider2D* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  // The strip is not tagged "Player", so the next test ends the method after this.
  if (go->CompareTag("Finish")) Object::Destroy(gameObject());
  if (!go->CompareTag("Player")) return;
  AR_33_PlanePlayerMgr* plane = AR_33_PlanePlayerMgr::Instance.get();
  if (!plane) {
    Debug::LogError("AR_33_Enemyitem: no player plane to score for");
    return;
  }
  if (plane->GameOver()) return;  // the victory page is open: no more points or power-ups
  // A bullet earns points, the plane's own touch does not. The power-up below is granted for both.
  if (go->name() != "AR_33_PlanePlayerMgr") plane->setGrade(plane->Grade() + Grade);
  plane->SpecialStatus(mEnemyType);
  if (mEnemyType == EnemyType::EnemyPlane) {
    if (GameObject* boom = BaoZha.get()) boom->SetActive(true);
    // Delayed by a second so that the explosion can be seen, and scheduled once even if something
    // else hits meanwhile.
    if (!exploding_) Object::Destroy(gameObject(), 1.0f);
    exploding_ = true;
  } else {
    Object::Destroy(gameObject());
  }
}

// --- a bullet ---

void AR_33_Bullet::Start() {
  transform()->setLocalScale({0, 0, 0});
  tw::DOScale(transform(), 1.0f, 0.5f);
  // The bullet flies along its own up direction, which it took from its muzzle.
  if (Rigidbody2D* b = body.get()) b->AddForce(Vector2(transform()->up()) * 1500.0f, ForceMode2D::Impulse);
  else Debug::LogError("AR_33_Bullet: no 2D body to fly with");
  life_ = StartCoroutine(Life(), "Life");
}

Routine AR_33_Bullet::Life() {
  co_await WaitForSeconds{2};
  Object::Destroy(gameObject());
}

void AR_33_Bullet::OnDestroy() { StopAllCoroutines(); }

void AR_33_Bullet::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->gameObject()->CompareTag("enemy")) return;
  // Without the tag, the plane and other bullets ignore an item that has already been shot.
  other->gameObject()->setTag("Untagged");
  Object::Destroy(gameObject());
}
