/*
 * Runs the ski exhibit as a chain of callbacks: the warm-up delay sets the skier off, the skier's
 * arrival calls back into the controller, and that advances the flow to the victory page.
 * Meanwhile coins touched by the tagged body push new totals into the controller, which owns the
 * score. Skier, coins and controller meet through the static Instance handles, which are filled in
 * Awake and must be set before they are used. The two cameras stand apart from the flow and only
 * follow a transform.
 */
#include "exhibits/ski_training/SkiTrainingMachineMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "engine/util/Format.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/utility/GameUtility.h"
#include "toolkit/controllers/GyroManager.h"
#include "toolkit/controllers/TiltSteps.h"

using namespace engine;
using Tavo::Game::ShowHide;

// --- SkiTrainingMachineMgr ---

void SkiTrainingMachineMgr::Awake() { Instance = Handle<SkiTrainingMachineMgr>(this); }

void SkiTrainingMachineMgr::Start() {
  PrepareAnim = Handle<Animator>(Find<Animator>("PrepareAnim"));
  PlayerRoute = Handle<Animator>(Find<Animator>("PlayerRoute"));
  // The first step shows just the intro, so the warm-up listener added below is in place before
  // step 1 opens its page.
  FlowPathFun();
  WireStandardButtons();
  // Callbacks hold a handle instead of the raw pointer, because a delay or page event may fire
  // after the controller is gone.
  Handle<SkiTrainingMachineMgr> self(this);
  if (ShowHide* warmUp = Page("page_2_HuoXue")) {
    warmUp->onShowBegin.AddListener(this, [self] {
      if (!self) return;
      if (Animator* prepare = self->PrepareAnim.get()) prepare->SetBool("Open", true);
    });
  }
  WireContinueButton("page_1_InteractExit", "page_1_Interact", false);
  AddButtonAudio();
}

void SkiTrainingMachineMgr::RunStep(int step) {
  switch (step) {
    case 0: ShowPage("page_1_Interact"); break;
    case 1: {
      ShowPage("page_2_HuoXue");
      Handle<SkiTrainingMachineMgr> self(this);
      // Timeline from the start of step 1: at 6 s the route opens and the skier leaves, at 7 s the
      // route closes. The inner delay only schedules, so the skier doesn't wait for it.
      GameUtility::SetDelay(this, kWarmUpSeconds, [self] {
        if (!self) return;
        if (Animator* route = self->PlayerRoute.get()) route->SetBool("Open", true);
        self->ShowPage("LuXianJingDu");
        GameUtility::SetDelay(self.get(), kRouteOpenSeconds, [self] {
          if (!self) return;
          if (Animator* route = self->PlayerRoute.get()) route->SetBool("Open", false);
        });
        if (Animator* prepare = self->PrepareAnim.get()) prepare->SetBool("Open", false);
        AR_21_Player* skier = AR_21_Player::Instance.get();
        if (!skier) {
          Debug::LogError("SkiTrainingMachineMgr: no skier to set off");
          return;
        }
        // Arrival is the step's exit: the skier keeps this callback and runs it from ExitMove,
        // which moves the flow on to step 2.
        skier->OpenMove([self] {
          if (self) self->FlowPathFun();
        });
      });
      break;
    }
    case 2: ShowLastPage("GameVictory", true); break;
    default: break;
  }
}

void SkiTrainingMachineMgr::SetLabel(const char* name, const std::string& text) {
  if (TextMeshLabel* label = TransformHelper::TavoVelmarFindChild(transform(), name)) label->setText(text);
  else Debug::LogError(fmt::format("SkiTrainingMachineMgr: no label '{}'", name));
}

// Takes the new total, not the gain. The gain is worked out against the old grade_, so its label
// must be written before grade_ is overwritten: going from 10 to 15 shows a gain of 5 and a total
// of 15.
void SkiTrainingMachineMgr::SetGrade(float v) {
  SetLabel("JiaFen", "+" + ToString(v - grade_) + "分");
  grade_ = v;
  SetLabel("Grade", ToString(grade_) + "分");
  SetLabel("JieShuMianBan_Text", "一共获得了" + ToString(grade_) + "分");
}

// --- AR_21_Player ---

void AR_21_Player::Awake() { Instance = Handle<AR_21_Player>(this); }

void AR_21_Player::Start() {
  // Looked up in Start because the controller publishes Instance in its own Awake, and the scene
  // creates the skier before the controller.
  SkiTrainingMachineMgr* mgr = SkiTrainingMachineMgr::Instance.get();
  gyroManager = Handle<GyroManager>(mgr ? mgr->GetComponent<GyroManager>() : nullptr);
  Handle<AR_21_Player> self(this);
  if (GyroManager* gyro = gyroManager.get()) {
    // The first callback shifts to Pos_2, the right lane, the second to Pos_1, the left; the
    // number passed in is ignored.
    tiltsteps::Listen(
        gyro, this,
        [self](int) {
          if (self) self->MoveTo(self->Pos_2.get(), kTiltSeconds, true, "tilt");
        },
        [self](int) {
          if (self) self->MoveTo(self->Pos_1.get(), kTiltSeconds, true, "tilt");
        });
  } else {
    Debug::LogError("AR_21_Player: no GyroManager on the exhibit controller");
  }
  nav = Handle<NavMeshAgent>(GetComponent<NavMeshAgent>());
  if (!nav) Debug::LogError("AR_21_Player: no navigation agent on the skier");
}

// Works in local positions: body and lane anchors share the skier as parent, so the sideways shift
// adds to the agent's forward travel instead of fighting it.
void AR_21_Player::MoveTo(Transform* lane, float seconds, bool linear, const char* how) {
  Transform* body = PlayerTarget.get();
  if (!body || !lane) return;
  // Stops a shift still under way, or two tweens would write the same position after a quick
  // change of lane.
  laneTween_.Kill();
  laneTween_ = tw::DOLocalMove(body, lane->localPosition(), seconds);
  if (linear) laneTween_.SetEase(tw::Ease::Linear);
  Debug::Log(fmt::format("AR_21_Player: to {} ({})", lane->name(), how));
}

void AR_21_Player::Update() {
  if (Input::GetKeyDown("left") || Input::GetKeyDown("a")) MoveTo(Pos_1.get(), kKeySeconds, false, "key");
  if (Input::GetKeyDown("right") || Input::GetKeyDown("d")) MoveTo(Pos_2.get(), kKeySeconds, false, "key");
  if (!DetermineTheEnd) return;
  Transform* goal = targetpos.get();
  Transform* body = PlayerTarget.get();
  if (!goal || !body) return;
  // Measured from the body, not the agent. With the body 1.5 to the side and 0.8 up, a distance of
  // 5 is reached about 4.7 units short of the goal, well past the last coin at 134.
  if (Distance(goal->position(), body->position()) < kArrivalDistance) {
    // Cleared before the callback so that one run reports one arrival, although the body stays
    // within range in later frames.
    DetermineTheEnd = false;
    if (Animator* anim = PlayerAnim.get()) anim->SetBool("Open", false);
    ExitMove();
  }
}

void AR_21_Player::OpenMove(std::function<void()> action) {
  ExitAction = std::move(action);
  if (Animator* anim = PlayerAnim.get()) anim->SetBool("Open", true);
  DetermineTheEnd = true;
  NavMeshAgent* agent = nav.get();
  Transform* goal = targetpos.get();
  if (!agent || !goal) {
    Debug::LogError("AR_21_Player: no agent or goal to ski to");
    return;
  }
  agent->SetDestination(goal->position());
  Debug::Log("AR_21_Player: skiing to the goal");
}

void AR_21_Player::ExitMove() {
  // Calling an empty std::function throws, so a skier without an action must be tested for.
  if (ExitAction) ExitAction();
  Debug::Log("ExitMove");
}

// --- GoldCoinMgr ---

void GoldCoinMgr::Start() { Prepare(false); }

void GoldCoinMgr::OnReset() { Prepare(true); }

// Treats each object with a mesh renderer as a coin. Existing components are reused, so repeated
// calls add no duplicates. Start can pass false because GoldCoinItem::OnEnable finds or adds the
// box itself.
void GoldCoinMgr::Prepare(bool withCollider) {
  for (MeshRenderer* r : GetComponentsInChildren<MeshRenderer>(false)) {
    GameObject* coin = r->gameObject();
    auto* item = coin->GetComponent<GoldCoinItem>();
    if (!item) item = coin->AddComponent<GoldCoinItem>();
    item->audioPlayer = audioPlayer;
    item->grade = grade;
    if (!withCollider) continue;
    auto* box = coin->GetComponent<BoxCollider>();
    if (!box) box = coin->AddComponent<BoxCollider>();
    box->isTrigger = true;
    item->boxCollider = Handle<BoxCollider>(box);
  }
}

// --- GoldCoinItem ---

void GoldCoinItem::Awake() {
  // The rest pose must be recorded before OnEnable applies it; otherwise the zero defaults would
  // move the coin to its parent's origin.
  localPosition_ = transform()->localPosition();
  localAngles_ = transform()->localEulerAngles();
}

void GoldCoinItem::OnEnable() {
  transform()->setLocalPosition(localPosition_);
  transform()->setLocalEulerAngles(localAngles_);
  auto* box = GetComponent<BoxCollider>();
  if (!box) box = gameObject()->AddComponent<BoxCollider>();
  box->isTrigger = true;
  boxCollider = Handle<BoxCollider>(box);
}

void GoldCoinItem::OnTriggerEnter(Collider* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (AudioPlayer* sound = audioPlayer.get()) sound->Play();
  // SetGrade expects a total, so the coin adds its value to the current score; fourteen coins
  // worth 5 end at 70.
  if (SkiTrainingMachineMgr* mgr = SkiTrainingMachineMgr::Instance.get()) mgr->SetGrade(mgr->Grade() + grade);
  else Debug::LogError("GoldCoinItem: no exhibit controller to score on");
  // Counted once: the trigger is off from the first touch, and the coin is gone after its flight.
  if (BoxCollider* box = boxCollider.get()) box->setEnabled(false);
  Debug::Log(fmt::format("GoldCoinItem '{}': picked up", gameObject()->name()));
  Transform* t = transform();
  tw::DOLocalMove(t, t->localPosition() + Vector3(0, 1, 0), kPickupSeconds);
  Handle<GameObject> coin(gameObject());
  // Rise and turn last equally long, so hiding the coin when the turn completes also lets the rise
  // finish.
  tw::DOLocalRotate(t, t->localEulerAngles() + Vector3(0, 180, 0), kPickupSeconds, tw::RotateMode::FastBeyond360)
      .OnComplete([coin] {
        if (coin) coin->SetActive(false);
      });
}

// --- CameraMove ---

namespace {

// Spherical interpolation of two vectors as directions, their lengths blended linearly.
Vector3 SlerpVectors(const Vector3& a, const Vector3& b, float t) {
  const float la = glm::length(a), lb = glm::length(b);
  // A vector of almost no length has no direction to normalise, so a straight blend is used.
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  const Vector3 da = a / la, db = b / lb;
  // Rounding can push the dot product slightly past 1, where acos gives NaN.
  const float angle = std::acos(std::clamp(glm::dot(da, db), -1.0f, 1.0f));
  const float len = la + (lb - la) * t;
  if (angle < 1e-5f) return da * len;
  const float s = std::sin(angle);
  // Weights the directions by angle: 90 degrees apart at t = 0.5, each counts sin 45 / sin 90,
  // about 0.71.
  const Vector3 dir = da * (std::sin((1 - t) * angle) / s) + db * (std::sin(t * angle) / s);
  return glm::normalize(dir) * len;
}

// Normalised linear blend of two rotations, the short way.
Quaternion LerpRotation(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // A quaternion and its negative are the same rotation; flipping the sign picks the shorter arc.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                   a.z + (b.z - a.z) * t));
}

}  // namespace

void CameraMove::Start() {
  Transform* player = m_Player.get();
  if (!player) {
    Debug::LogError("CameraMove: no player to follow");
    return;
  }
  distance_ = Distance(transform()->position(), player->position());
  offset_ = player->position() - transform()->position();
  started_ = true;
}

// Both ends lie distance_ from the player: out[0] keeps the view from the start, out[4] is
// straight above. The order matters, as LateUpdate takes the first that fits.
void CameraMove::Candidates(const Vector3& player, Vector3 (&out)[5]) const {
  out[0] = player - offset_;
  out[4] = player + Vector3(0, 1, 0) * distance_;
  const float shares[3] = {0.25f, 0.5f, 0.75f};
  for (int i = 0; i < 3; ++i) out[i + 1] = SlerpVectors(out[0], out[4], shares[i]);
}

void CameraMove::LateUpdate() {
  Transform* player = m_Player.get();
  if (!started_ || !player) return;
  const Vector3 p = player->position();
  Vector3 c[5];
  Candidates(p, c);
  Vector3 chosen = c[0];
  // A candidate fits if its ray towards the player meets a collider tagged Player first. If none
  // does, the normal view stays chosen.
  for (const Vector3& candidate : c) {
    RaycastHit hit;
    const Vector3 dir = p - candidate;
    if (glm::length(dir) < 1e-6f) continue;
    if (Physics::Raycast(candidate, glm::normalize(dir), hit) && hit.collider && hit.collider->CompareTag("Player")) {
      chosen = candidate;
      break;
    }
  }
  const float dt = Time::deltaTime();
  Transform* t = transform();
  // Covers a share of the remaining gap: at speed 3 and 1/60 s that is 5 percent per frame.
  // Clamping stops a long frame from overshooting.
  t->setPosition(t->position() + (chosen - t->position()) * Mathf::Clamp01(dt * moveSpeed));
  const Vector3 look = p - t->position();
  if (glm::length(look) > 1e-6f)
    t->setRotation(LerpRotation(t->rotation(), LookRotation(glm::normalize(look)), dt * turnSpeed));
}

// --- CameraFindPlayerScript ---

void CameraFindPlayerScript::Start() {
  GameObject* player = GameObject::FindWithTag("Player");
  followed = Handle<Transform>(player ? player->transform() : nullptr);
  if (!followed) Debug::LogError("CameraFindPlayerScript: nothing tagged Player to follow");
}

void CameraFindPlayerScript::LateUpdate() {
  Transform* f = followed.get();
  if (!f) return;
  Transform* t = transform();
  const Vector3 goal = f->position() + kHeight * Vector3(0, 1, 0) - kDistance * f->forward();
  t->setPosition(t->position() + (goal - t->position()) * Mathf::Clamp01(kSpeed * Time::deltaTime()));
  // Aimed after the move, so the view is taken from the new position; the turn is immediate, only
  // the position is eased.
  t->LookAt(f->position());
}
