/*
 * Runs a shooting exhibit as numbered steps: opening pages, a choice of mode, the mode itself and
 * a closing page. The flow controller shows the pages; for a mode it also puts one listener on the
 * target manager, which brings the flow on once the first three target markers show. Shots compare
 * the scope's position with each target, while joystick events shift the gun sideways or tilt it
 * together with its scope. The listener has to be in place before the deciding shot, because
 * success is announced once per round.
 */
#include "exhibits/eye_structure/EyeStructureMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/utility/GameUtility.h"
#include "toolkit/input/JoystickController.h"

using Tavo::Game::ShowHide;

namespace {

// Clamp to a range given as two ends in either order (scene data may list them reversed).
float ClampRange(float v, engine::Vector2 range) {
  // std::clamp needs its lower bound first; with (10, -10) passed straight in, the behaviour would
  // be undefined. Sorted here, that range is -10 to 10.
  return std::clamp(v, std::min(range.x, range.y), std::max(range.x, range.y));
}

}  // namespace

// --- EyeStructureMgr ---

void EyeStructureMgr::Start() {
  FlowPathFun(-1);
  baZiMgr = GetComponentInChildren<BaZiMgr>(true);
  if (!baZiMgr) engine::Debug::LogError("EyeStructureMgr: no BaZiMgr below the controller");
  WireStandardButtons();
  AddButtonAudio();
  WireContinueButton("page_1_InteractExit", "page_1_Interact", false);
  WireContinueButton("page_2_InteractExit", "page_2_JingZhuangTi", false);
  engine::Handle<EyeStructureMgr> self(this);
  const std::pair<const char*, int> modes[] = {{"ZhengChang_But", 3}, {"JinShi_But", 5}, {"YuanShi_But", 7}};
  for (auto [button, step] : modes) {
    OnClick(button, [self, step] {
      if (!self) return;
      ShowHide* select = self->Page("page_3_Select");
      // The selection fades out with its buttons on screen: a second press must not start the mode twice.
      if (!select || !select->currentState) return;
      select->Hide();
      self->FlowPathFun(step);
    });
  }
}

void EyeStructureMgr::StartMode(const char* view, const char* explanation, const char* lockToOpen) {
  ShowPage("page_4_DaQiang");
  if (view) ShowPage(view);
  ShowPage(explanation);
  BaZiMgr* targets = baZiMgr.get();
  if (!targets) {
    engine::Debug::LogError("EyeStructureMgr: no targets to shoot at; the mode cannot be completed");
    return;
  }
  // Listeners of an earlier mode must go: if they stayed, success in the second mode would call
  // FlowPathFun(-1) twice and hide the first mode's lock again.
  targets->SucceedEvent.RemoveAllListeners();
  engine::Handle<EyeStructureMgr> self(this);
  const std::string lock = lockToOpen ? lockToOpen : "";
  targets->SucceedEvent.AddListener([self, lock] {
    GameUtility::SetDelay(self, 1.0f, [self, lock] {
      if (!self) return;
      if (!lock.empty()) {
        if (auto* l = self->Page(lock)) l->Hide();
      }
      if (auto* p = self->Page("page_4_DaQiang")) p->Hide();
      self->FlowPathFun(-1);
    });
  });
}

// The number after a mode (3, 5, 7) is the selection (4, 6) or the closing page (8), which is why
// three steps share page_3_Select. Numbers outside 0 to 8 do nothing.
void EyeStructureMgr::RunStep(int step) {
  switch (step) {
    case 0: ShowPage("page_1_Interact"); break;
    case 1: ShowPage("page_2_JingZhuangTi"); break;
    case 2:
    case 4:
    case 6: ShowPage("page_3_Select"); break;
    case 3: StartMode(nullptr, "ZhengChang_JieShao", "JinShiJieSuo"); break;
    case 5: StartMode("JineShiPlane", "JineShi_JieShao", "YuanShiJieSuo"); break;
    case 7: StartMode("YuanShiPlane", "YuanShi_JieShao", nullptr); break;
    case 8: ShowLastPage("GameVictory", true); break;
    default: break;
  }
}

// --- BaZiMgr ---

void BaZiMgr::OnEnable() {
  // Starts a new round. If isSucceed stayed true, ShootFun would skip JudgeSucceed and
  // SucceedEvent would not fire again.
  for (auto& b : BaZis) b.BaZi_Bool = false;
  isSucceed = false;
}

// Compares world positions, with mark.vector as half sizes: for (50, 40) an offset of (49, -39)
// hits and (50, 0) misses.
bool BaZiMgr::JudgeHitFun(BaZiData& mark, engine::Transform* anchor) {
  engine::Transform* target = mark.BaZi.get();
  if (!target || !anchor) return false;
  const engine::Vector3 d = anchor->position() - target->position();
  // Strictly inside the box; the depth is ignored.
  if (!(std::fabs(d.x) < mark.vector.x && std::fabs(d.y) < mark.vector.y)) return false;
  mark.BaZi_Bool = true;
  if (ShowHide* marker = mark.showHide.get()) marker->Show();
  return true;
}

void BaZiMgr::ShootFun() {
  engine::Transform* scope = MiaoZhuanJin.get();
  if (!scope) {
    engine::Debug::LogError("BaZiMgr: no scope to aim with; the shot is ignored");
    return;
  }
  bool hit = false;
  // The call stands before || so that it runs for each target; the other way round, the first hit
  // would end the judging and an overlapping target would stay unmarked.
  for (auto& b : BaZis) hit = JudgeHitFun(b, scope) || hit;
  if (hit) {
    engine::Debug::Log("中靶");
    InTargetEvent.Invoke();
  } else {
    engine::Debug::Log("脱靶");
    MissTargetEvent.Invoke();
  }
  if (!isSucceed) JudgeSucceed();
}

void BaZiMgr::JudgeSucceed() {
  if (BaZis.size() < 3) {
    // Success needs targets 0, 1 and 2; with fewer the mode can never be completed.
    if (!warnedFew_) {
      warnedFew_ = true;
      engine::Debug::LogErrorF("BaZiMgr on '{}': {} targets, at least three are needed; no success is possible",
                               gameObject()->path(), BaZis.size());
    }
    return;
  }
  // Success reads the markers, not BaZi_Bool, so a target among the first three that has no marker
  // holds it back; further targets can be hit but are not required.
  for (int i = 0; i < 3; ++i) {
    ShowHide* marker = BaZis[i].showHide.get();
    if (!marker || !marker->currentState) return;
  }
  isSucceed = true;
  SucceedEvent.Invoke();
  engine::Debug::Log("打靶子成功");
}

// --- JiQiangMgr ---

void JiQiangMgr::Start() {
  JoystickController* stick = joystickController.get();
  if (!stick) {
    engine::Debug::LogError("JiQiangMgr: no joystick to steer the gun with");
    return;
  }
  engine::Handle<JiQiangMgr> self(this);
  stick->LeftMoveEvent.AddListener([self](engine::Vector3 r, engine::Vector3 k, float s) {
    if (self) self->MoveLeft(r, k, s);
  });
  stick->RightMoveEvent.AddListener([self](engine::Vector3 r, engine::Vector3 k, float s) {
    if (self) self->MoveRight(r, k, s);
  });
  stick->UpMoveEvent.AddListener([self](engine::Vector3 r, engine::Vector3 k, float s) {
    if (self) self->MoveUp(r, k, s);
  });
  stick->DownMoveEvent.AddListener([self](engine::Vector3 r, engine::Vector3 k, float s) {
    if (self) self->MoveDown(r, k, s);
  });
}

void JiQiangMgr::MoveX(float dx) {
  engine::Transform* t = transform();
  engine::Vector3 p = t->localPosition();
  p.x = ClampRange(p.x + dx, JiQiang_X_Range);
  t->setLocalPosition(p);
}

// Turns the gun and shifts the scope in proportion, so that the gun's whole range matches the
// scope's. With angles -10 to 10 and scope heights -100 to 100 the factor is -200 / -20 = 10, and
// a turn of 0.8 lowers the scope by 8.
void JiQiangMgr::Tilt(float dAngle) {
  const float g0 = JiQiang_Y_Range.x, g1 = JiQiang_Y_Range.y;
  if (g0 == g1) {
    // The scope's travel per degree is (r0 - r1) / (g0 - g1): without a range there is none to take.
    if (!warnedRange_) {
      warnedRange_ = true;
      engine::Debug::LogErrorF("JiQiangMgr on '{}': the gun's angle range {}..{} is empty; the gun does not tilt",
                               gameObject()->path(), g0, g1);
    }
    return;
  }
  const float r0 = MiaoZhuanJin_Y_Range.x, r1 = MiaoZhuanJin_Y_Range.y;
  if (engine::RectTransform* gun = JiQiang.get()) {
    engine::Vector3 e = gun->localEulerAngles();
    e.x = ClampRange(e.x + dAngle, JiQiang_Y_Range);
    gun->setLocalEulerAngles(e);
  }
  if (engine::RectTransform* scope = MiaoZhuanJin.get()) {
    engine::Vector3 p = scope->localPosition();
    p.y = ClampRange(p.y - dAngle * (r0 - r1) / (g0 - g1), MiaoZhuanJin_Y_Range);
    scope->setLocalPosition(p);
  }
}

// Only the third argument counts: at s = 0.5 a left move is -1.3. Up passes a negative angle
// because Tilt subtracts it, which raises the scope when both ranges run the same way.
void JiQiangMgr::MoveLeft(engine::Vector3, engine::Vector3, float s) { MoveX(-2.6f * s); }
void JiQiangMgr::MoveRight(engine::Vector3, engine::Vector3, float s) { MoveX(2.6f * s); }
void JiQiangMgr::MoveUp(engine::Vector3, engine::Vector3, float s) { Tilt(-0.8f * s); }
void JiQiangMgr::MoveDown(engine::Vector3, engine::Vector3, float s) { Tilt(0.8f * s); }
