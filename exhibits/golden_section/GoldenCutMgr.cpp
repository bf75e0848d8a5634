/*
 * Runs the golden section exhibit as far as its slider page, and moves the slider piece and parts
 * of the figures in answer to button presses. The controller advances through FlowPathFun, and
 * RunStep decides what the reached step shows. The slider ignores presses while a slide is under
 * way. The portrait and statue components share one pattern: Reset has to store the starting
 * positions before OnEnable puts them back, after which each press nudges a local position or
 * scale between limits.
 */
#include "exhibits/golden_section/GoldenCutMgr.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "framework/utility/TransformHelper.h"

namespace Mathf = engine::Mathf;

// --- GoldenCutMgr ---

void GoldenCutMgr::OnEnable() { exhibit::TitlePad(true); }

// The first FlowPathFun runs step 0, so the intro needs no press. The slider page's continue
// button runs step 3 from here, while its page changes come from a second listener added by the
// scene builder.
void GoldenCutMgr::Start() {
  FlowPathFun();
  WireStandardButtons();
  engine::Handle<GoldenCutMgr> self(this);
  OnClick("page_3_MengNaLiSha_JiXu_But", [self] {
    if (self) self->FlowPathFun();
  });
}

void GoldenCutMgr::RunStep(int step) {
  switch (step) {
    case 0:
      ShowPage("page_1_Interact");
      WireContinueButton("page_1_InteractExit", "page_1_Interact", false);
      break;
    case 1:
      ShowPage("page_2_Select");
      ShowPage("JieShao");
      WireContinueButton("JieShaoExit", "JieShao", false);
      break;
    case 2: ShowPage("FangZi"); break;
    case 3: exhibit::TitlePad(false); break;
    default: break;
  }
}

// --- GoldenSectionDisplay ---

void GoldenSectionDisplay::LeftMove() { Move(DisplacementDistance); }
void GoldenSectionDisplay::RightMove() { Move(-DisplacementDistance); }

void GoldenSectionDisplay::Move(float by) {
  if (isMove) return;
  engine::RectTransform* t = Traget.get();
  if (!t) {
    engine::Debug::LogError("GoldenSectionDisplay: no slid object");
    return;
  }
  const float x = Mathf::Clamp(t->localPosition().x + by, vector2.x, vector2.y);
  // Held until the tween ends; a press in mid-slide would otherwise measure from a half-way
  // position and the stops would drift.
  isMove = true;
  engine::Handle<GoldenSectionDisplay> self(this);
  engine::Vector3 to = t->localPosition();
  to.x = x;
  engine::tw::DOLocalMove(t, to, kSlideTime).OnComplete([self] {
    if (self) self->isMove = false;
  });
  engine::Debug::Log(fmt::format("GoldenSectionDisplay: distance {}", std::fabs(x - vector2.y)));
  engine::Transform* root = transform()->root();
  // Judged by the target x, as the tween has only just begun. LeftMove adds to x, so LeftBut goes
  // when less than 100 remains to the upper limit.
  if (auto* l = TransformHelper::TavoFindChild(root, "LeftBut")) l->gameObject()->SetActive(std::fabs(x - vector2.y) >= 100);
  if (auto* r = TransformHelper::TavoFindChild(root, "RightBut")) r->gameObject()->SetActive(std::fabs(x - vector2.x) >= 100);
}

// --- MengNaLiShaMgr ---

void MengNaLiShaMgr::OnEnable() {
  isActive = true;
  StartReset();
}

void MengNaLiShaMgr::Reset() {
  auto* head = TransformHelper::TavoFindChild(transform(), "joint5");
  auto* chest = TransformHelper::TavoFindChild(transform(), "joint1");
  if (!head || !chest) {
    engine::Debug::LogError("MengNaLiShaMgr: joint5 or joint1 is missing");
    return;
  }
  NaoDai = head;
  XiongBu = chest;
  OldNaoDaiPos = head->localPosition();
  OldXiongBuPos = chest->localPosition();
}

// The flags behind ChuFaGuo_Event are left alone, so reopening the portrait does not fire it
// again.
void MengNaLiShaMgr::StartReset() {
  if (auto* h = NaoDai.get()) {
    h->setLocalPosition(OldNaoDaiPos);
    h->setLocalScale({1, 1, 1});
  }
  if (auto* c = XiongBu.get()) c->setLocalPosition(OldXiongBuPos);
}

// isChuFaGuo is set before the event is invoked, so a listener that moves or scales the head
// cannot fire it a second time.
void MengNaLiShaMgr::Check() {
  if (isChuFaGuo || !isMove || !isSuoFang) return;
  isChuFaGuo = true;
  ChuFaGuo_Event.Invoke();
}

void MengNaLiShaMgr::Depth(float head) {
  if (!isActive) return;
  isMove = true;
  Check();
  if (auto* h = NaoDai.get()) {
    auto p = h->localPosition();
    p.z = Mathf::Clamp(p.z + head, MengNaLiSha_Z_Clamp.x, MengNaLiSha_Z_Clamp.y);
    h->setLocalPosition(p);
  }
  if (auto* c = XiongBu.get()) {
    auto p = c->localPosition();
    p.z = Mathf::Clamp(p.z + head / 2, MengNaLiSha_Z_Clamp.x / 2, MengNaLiSha_Z_Clamp.y / 2);
    c->setLocalPosition(p);
  }
}

void MengNaLiShaMgr::Scale(float by) {
  if (!isActive) return;
  isSuoFang = true;
  Check();
  if (auto* h = NaoDai.get()) {
    const float s = Mathf::Clamp(h->localScale().x + by, MengNaLiSha_Scale_Clamp.x, MengNaLiSha_Scale_Clamp.y);
    h->setLocalScale({s, s, s});
  }
}

void MengNaLiShaMgr::NaoDai_LeftMove() { Depth(0.0005f); }
void MengNaLiShaMgr::NaoDai_RightMove() { Depth(-0.0005f); }
void MengNaLiShaMgr::FangDa() { Scale(0.01f); }
void MengNaLiShaMgr::SuoXiao() { Scale(-0.01f); }

// --- WeiNaSiMgr ---

void WeiNaSiMgr::OnEnable() {
  isActive = true;
  StartReset();
}

void WeiNaSiMgr::Reset() {
  auto* t = TransformHelper::TavoFindChild(transform(), "ShanBanShen");
  if (!t) {
    engine::Debug::LogError("WeiNaSiMgr: ShanBanShen is missing");
    return;
  }
  ShanBanShen = t;
  OldPos = t->localPosition();
}

void WeiNaSiMgr::StartReset() {
  if (auto* t = ShanBanShen.get()) t->setLocalPosition(OldPos);
}

// The limits are absolute local heights, not offsets from OldPos. Starting at 0 with limits 0 and
// 0.02, shortening does nothing at first and about forty lengthening presses reach the top.
void WeiNaSiMgr::Height(float by) {
  if (!isActive) return;
  if (auto* t = ShanBanShen.get()) {
    auto p = t->localPosition();
    p.y = Mathf::Clamp(p.y + by, WeiNaSi_Y_Min, WeiNaSi_Y_Max);
    t->setLocalPosition(p);
  }
}

void WeiNaSiMgr::LaChang() { Height(0.0005f); }
void WeiNaSiMgr::SuoDuan() { Height(-0.0005f); }
