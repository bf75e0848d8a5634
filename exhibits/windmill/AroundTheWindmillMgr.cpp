/*
 * Drives the windmill exhibit as a chain of steps: button handlers call FlowPathFun, and RunStep
 * puts up the screens of the step that follows. Alongside, a wind meter is updated each frame
 * until IsOutOfOrder stops it; it moves the gauges and sounds and, once IsRepair is set, switches
 * watering on or off. SmallMapMgr counts the watering time, reveals its pieces and asks the
 * controller for the last step. The model and the controller are reached through static handles
 * set in Awake, which are tested before use.
 */
#include "exhibits/windmill/AroundTheWindmillMgr.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using Tavo::Game::ShowHide;

// --- AroundTheWindmillMgr ---

void AroundTheWindmillMgr::Awake() {
  instance = engine::Handle<AroundTheWindmillMgr>(this);
  smallMapMgr = GetComponentInChildren<SmallMapMgr>(true);
  if (!smallMapMgr) engine::Debug::LogError("AroundTheWindmillMgr: no SmallMapMgr below the controller");
}

void AroundTheWindmillMgr::Start() {
  windAudio = Find<AudioPlayer>("windAudio");
  flowAudio = Find<AudioPlayer>("flowAudio");
  FlowPathFun();
  ChiFengStart();
  WireStandardButtons();
  WireContinueButton("page_1_InteractExit", "page_1_Interact", true);
  for (int i = 1; i <= 4; ++i)
    WireContinueButton(fmt::format("TiShi_{}_Exit", i), fmt::format("TiShi_{}", i), true);

  engine::Handle<AroundTheWindmillMgr> self(this);
  engine::Handle<engine::Button> windBut(Btn("WindPowerBut"));
  OnClick("WindPowerBut", [self, windBut] {
    if (!self || !windBut) return;
    // Step 9 shows this button again, and a press there must not advance the exhibit, so this
    // handler works once.
    windBut->onClick.RemoveAllListeners();
    if (auto* p = self->Page("WindPowerBut")) p->HideContinue();
    self->FlowPathFun();
  });
  OnClick("ChiLun_1", [self] {
    if (!self) return;
    // Only ChiLun_1 gets a click handler here, but all three gears are locked together, so a
    // second press cannot advance another step.
    for (const char* gear : {"ChiLun_1", "ChiLun_2", "ChiLun_3"})
      if (auto* b = self->Btn(gear)) b->setInteractable(false);
    if (auto* p = self->Page("ChiLunJianCha")) p->Hide();
    self->FlowPathFun();
  });
  OnClick("FixTheWindmillBut", [self] {
    if (!self) return;
    auto* but = self->Page("FixTheWindmillBut");
    // The button stays on screen while it hides: a second press must not repair twice.
    if (!but || !but->currentState) return;
    if (FengCheMgr* model = FengCheMgr::Instance.get()) {
      if (auto* t = model->transform()->Find("new gear")) t->gameObject()->SetActive(true);
      if (auto* t = model->transform()->Find("Broken gear")) t->gameObject()->SetActive(false);
    } else {
      engine::Debug::LogError("AroundTheWindmillMgr: no windmill model to repair");
    }
    if (auto* p = self->Page("ChiLunSuiHuai")) p->Hide();
    but->Hide();
    self->ShowPage("FixTheWindmillPlane");
    engine::Handle<ShowHide> plane(self->Page("FixTheWindmillPlane"));
    self->OnClick("FixTheWindmillPlane_Exit", [self, plane] {
      if (!self || !plane || !plane->currentState) return;
      self->FlowPathFun();
      plane->Hide();
    });
  });
  OnClick("SucceedPlane_Exit", [self] {
    if (!self) return;
    auto* p = self->Page("SucceedPlane");
    if (p && !p->currentState) return;  // one step per showing of the card
    if (p) p->Hide();
    self->FlowPathFun();
  });
  OnClick("FailurePlane_Exit", [self] {
    if (self) self->LeaveFailure();
  });
}

// Each case shows its screens and then waits for a button, except that step 10 is asked for by
// SmallMapMgr. Breaking the windmill changes no step: the visitor tries again within the current
// one.
void AroundTheWindmillMgr::RunStep(int step) {
  switch (step) {
    case 0:
      if (auto* p = Page("page_1_Interact")) p->ShowImmediately();
      break;
    case 1:
      ShowPageContinue("page_2");
      ShowPage("TiShi");
      ShowPage("TiShi_1");
      break;
    case 2: ShowPageContinue("WindPowerBut"); break;
    case 3: ShowPage("TiShi_2"); break;
    case 4:
      ShowPage("FixTheWindmill");
      ShowPage("ChiLunJianCha");
      for (const char* gear : {"ChiLun_1", "ChiLun_2", "ChiLun_3"}) ShowPageContinue(gear);
      break;
    case 5: ShowPage("TiShi_3"); break;
    case 6:
      ChiFengStart();
      ShowPageContinue("ChiLunSuiHuai");
      ShowPageContinue("FixTheWindmillBut");
      break;
    case 7:
      ShowPage("TiShi_4");
      // From here on the meter can water the land and break the windmill; before, it moves just
      // the gauges, the wind sound and the model.
      IsRepair = true;
      break;
    case 8: ShowPage("SucceedPlane"); break;
    case 9:
      ShowPageContinue("SmallMapMgr");
      ShowPageContinue("WindPowerBut");
      ShowPageContinue("WindPowerPlane");
      break;
    case 10:
      // Stops the meter, so the windmill can no longer break behind the victory page.
      IsOutOfOrder = true;
      ShowLastPage("GameVictory", true);
      break;
    default: break;
  }
}

void AroundTheWindmillMgr::SetIsChuiFeng(bool ischufeng) {
  if (isChuiFeng != ischufeng) engine::Debug::Log(fmt::format("AroundTheWindmillMgr: SetIsChuiFeng({})", ischufeng));
  isChuiFeng = ischufeng;
}

// Empties the meter and gauges, mutes the sounds and lets the meter run again. IsRepair,
// isChuiFeng and the map's progress are left as they are.
void AroundTheWindmillMgr::ChiFengStart() {
  if (TuDiBianHua) TuDiBianHua->HideImmediately();
  SetActiveByName("ShuiQi", false);
  FengLiQuan_Image = TransformHelper::TavoImageFindChild(transform(), "FengLiQuan");
  FengLiTiao_Rect = Find<engine::RectTransform>("FengLiTiao");
  IsOutOfOrder = false;
  ChuiFengTime = 0;
  if (FengLiQuan_Image) FengLiQuan_Image->setFillAmount(0);
  if (FengLiTiao_Rect) FengLiTiao_Rect->setSizeDelta({FengLiTiao_Rect->sizeDelta().x, 30});
  if (windAudio) windAudio->SetVolume(0);
  if (flowAudio) flowAudio->SetVolume(0);
}

void AroundTheWindmillMgr::LeaveFailure() {
  if (auto* p = Page("FailurePlane")) p->HideContinue();
  // Cleared before the restart, or the meter would rise again at once if the flag was still set.
  SetIsChuiFeng(false);
  ChiFengStart();
}

void AroundTheWindmillMgr::Update() {
  if (!IsOutOfOrder) ChuiFengUpdate();
}

void AroundTheWindmillMgr::SetWaterAlpha(float a) {
  for (auto& ps : particleSystems)
    if (ps) ps->main.startColor.a = a;
}

void AroundTheWindmillMgr::Windmill(const char* state, float speed) {
  if (FengCheMgr* model = FengCheMgr::Instance.get()) model->SetAnimator(state, speed);
}

void AroundTheWindmillMgr::ChuiFengUpdate() {
  const float dt = engine::Time::deltaTime();
  // Rises by 0.1 and falls by 0.05 per second. From empty, blowing reaches the band after 1.5 s
  // and its top after 6.5 s; falling from top to bottom of the band takes 10 s.
  ChuiFengTime = engine::Mathf::Clamp01(ChuiFengTime + dt * (isChuiFeng ? 0.1f : -0.05f));
  const float m = ChuiFengTime;
  if (windAudio) windAudio->SetVolume(m / kLow);
  if (FengLiQuan_Image) FengLiQuan_Image->setFillAmount(m);
  if (FengLiTiao_Rect) FengLiTiao_Rect->setSizeDelta({FengLiTiao_Rect->sizeDelta().x, m * 652 + 30});
  // An unrepaired windmill stops here: no water, no map progress and no failure, however high the
  // meter goes.
  if (!IsRepair) {
    Windmill("Take 002", m - kLow);
    return;
  }
  SmallMapMgr* map = smallMapMgr.get();
  // At m = 0.4 the flow volume is 0.25, the water alpha 0.5 and the animator speed 0.75, since
  // SetAnimator triples the 0.25 it is given.
  if (m > kLow && m < kHigh) {
    if (TuDiBianHua) TuDiBianHua->ShowContinue();
    if (flowAudio) flowAudio->SetVolume((m - kLow) / 0.5f * 0.5f);
    if (map) map->isWatering = true;
    SetWaterAlpha((m - kLow) * 2);
    Windmill("Take 001", m - kLow);
  } else if (m > kHigh) {
    if (flowAudio) flowAudio->SetVolume(0);
    // Failure loses all map progress, whereas dropping below the band just pauses it.
    if (map) {
      map->isWatering = false;
      map->Initialize();
    }
    SetWaterAlpha(0);
    Windmill("Take 001", 0);
    SetActiveByName("ShuiQi", true);
    // Ends the per-frame updates, so the failure page is asked for once per break.
    IsOutOfOrder = true;
    engine::Debug::Log("AroundTheWindmillMgr: too much wind, the windmill broke: FailurePlane");
    ShowPage("FailurePlane");
  } else if (m < kLow) {
    if (flowAudio) flowAudio->SetVolume(0);
    if (map) map->isWatering = false;
    SetWaterAlpha(0);
    Windmill("Take 001", 0);
  }
}

// --- FengCheMgr ---

void FengCheMgr::Awake() { Instance = engine::Handle<FengCheMgr>(this); }

void FengCheMgr::Start() {
  if (auto* a = GetComponent<engine::Animator>()) a->setSpeed(0);
  else engine::Debug::LogError("FengCheMgr: the windmill has no animator");
}

void FengCheMgr::SetAnimator(const std::string& Name, float speed) {
  auto* a = GetComponent<engine::Animator>();
  if (!a) return;
  a->setSpeed(speed * 3);
  a->Play(Name);
}

// --- SmallMapMgr ---

void SmallMapMgr::Initialize() {
  WateringTime = 0;
  Index = 0;
  finished_ = false;
  for (auto& m : Maps)
    if (m) m->HideContinue();
}

// Index is both the next piece and the number already shown, and at most one piece appears per
// call. With three pieces they appear just after 2, 4 and 6 s; after 8 s Index equals the size and
// the next step is requested.
void SmallMapMgr::UpdateJiShi() {
  WateringTime += engine::Time::deltaTime();
  if (WateringTime <= 2.0f * (Index + 1)) return;
  if (Index < static_cast<int>(Maps.size())) {
    if (auto* piece = Maps[Index].get()) piece->Show();
    ++Index;
  } else if (!finished_) {
    // Watering can go on after the last piece; the flag keeps later frames from requesting the
    // step again.
    finished_ = true;
    if (AroundTheWindmillMgr* mgr = AroundTheWindmillMgr::instance.get()) mgr->FlowPathFun();
    else engine::Debug::LogError("SmallMapMgr: no windmill controller to finish with");
  }
}

void SmallMapMgr::Update() {
  if (isWatering) UpdateJiShi();
}

// --- CoordinateMatchingMgr ---

void CoordinateMatchingMgr::Start() {
  if (!target || !canvas) {
    engine::Debug::LogError("CoordinateMatchingMgr: target or canvas is not set");
    return;
  }
  // Computed once, so later movement of the target or the camera is not followed.
  transform()->setPosition(TransformHelper::WorldPointToUIPoint(target.get(), canvas.get(), engine::Camera::main()));
}
