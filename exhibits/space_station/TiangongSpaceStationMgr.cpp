/*
 * Runs a timed flight in which a craft sinks steadily and visitor-launched packs lift it. The UI
 * manager owns the pages, the countdown and the pack supply; the craft owns its height, tilt and
 * contacts, and the two reach each other through their static handles. Step 2 starts both sides, a
 * pack's arrival calls UpLoading_Fun, and contact with the debris comes back as Fail_Fun, which
 * stops both ahead of another try at step 2. _flying gates hits and isOpen gates movement, so both
 * have to change whenever a flight starts or fails.
 */
#include "exhibits/space_station/TiangongSpaceStationMgr.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/util/Format.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/utility/GameUtility.h"
#include "framework/utility/TransformHelper.h"

using namespace engine;
using Tavo::Game::ShowHide;

// --- TiangongSpaceStationMgr ---

void TiangongSpaceStationMgr::Awake() {
  instance = Handle<TiangongSpaceStationMgr>(this);
  canvas = GetComponentInParent<Canvas>(true);
  isLaunchBoosterPack = true;
}

void TiangongSpaceStationMgr::Start() {
  FlowPathFun(-1);
  WireStandardButtons();
  Handle<TiangongSpaceStationMgr> self(this);
  // Each of these continues only while its page is up: a second press while it hides runs no second step.
  for (auto [button, page] : {std::pair{"page_1_InteractExit", "page_1_Interact"},
                              std::pair{"page_2_OpenGame", "page_2_OpenGame"},
                              std::pair{"page_Theory_But", "page_Theory"}}) {
    Handle<ShowHide> p(Page(page));
    OnClick(button, [self, p] {
      if (!self || (p && !p->currentState)) return;
      self->FlowPathFun(-1);
    });
  }
  Handle<ShowHide> fail(Page("GameFail"));
  OnClick("GameFail_But", [self, fail] {
    if (!self || (fail && !fail->currentState)) return;
    if (fail) fail->HideContinue();
    self->FlowPathFun(2);
  });
  if (Transform* icon = BoosterPack.get()) {
    const Vector3 p = icon->localPosition();
    OldBoosterPack = {p.x, p.y};
  } else {
    Debug::LogError("TiangongSpaceStationMgr: no booster pack icon");
  }
}

void TiangongSpaceStationMgr::RunStep(int step) {
  auto hide = [this](const char* name) {
    if (auto* p = Page(name)) p->HideContinue();
  };
  switch (step) {
    case 0: ShowPageContinue("page_1_Interact"); break;
    case 1:
      hide("page_1_Interact");
      ShowPageContinue("page_2_OpenGame");
      break;
    case 2:
      // A press with no packs left, or one whose pack is still flying, leaves launching locked, so
      // each attempt has to unlock it.
      isLaunchBoosterPack = true;
      hide("page_2_OpenGame");
      Debug::Log("飞行面板");
      TotalTime = 30;
      if (CountDown) CountDown->setText(Format("{0:D2}:{1:D2}", 0, TotalTime));
      StartCountDown();
      if (TianGongHaoMgr* craft = TianGongHaoMgr::Instance.get()) craft->OpenTianGongHao();
      else Debug::LogError("TiangongSpaceStationMgr: no craft to fly");
      _flying = true;
      hide("page_1_Interact");
      ShowPageContinue("page_2_Game");
      break;
    case 3:
      hide("page_2_Game");
      ShowPageContinue("page_Theory");
      break;
    case 4:
      hide("page_Theory");
      ShowPageContinue("GameVictory");
      break;
    default: break;
  }
}

void TiangongSpaceStationMgr::StartCountDown() {
  StopAllCoroutines();
  Handle<TiangongSpaceStationMgr> self(this);
  StartCoroutine(CountDownFun([self] {
    if (TiangongSpaceStationMgr* s = self.get()) {
      // The attempt is over: from now on the craft's contacts are no longer hits.
      s->_flying = false;
      s->FlowPathFun(-1);
    }
  }));
}

Routine TiangongSpaceStationMgr::CountDownFun(std::function<void()> action) {
  // Each call shows one value and hands over to a new coroutine after a second. From 30 the values
  // 30 down to 0 are shown, so 31 waits pass before -1 runs the action.
  if (TotalTime < 0) {
    if (action) action();
    co_return;
  }
  if (CountDown) CountDown->setText(Format("{0:D2}:{1:D2}", 0, TotalTime));
  co_await WaitForSeconds{1};
  --TotalTime;
  StartCoroutine(CountDownFun(std::move(action)));
}

void TiangongSpaceStationMgr::ShowPacks(int used) {
  // An index past the end switches all images off, which LaunchBoosterPack makes up for by showing
  // the last one again.
  for (int k = 0; k < static_cast<int>(BoosterPacks.size()); ++k)
    if (Transform* t = BoosterPacks[k].get()) t->gameObject()->SetActive(k == used);
}

void TiangongSpaceStationMgr::LaunchBoosterPack() {
  if (!isLaunchBoosterPack) return;
  isLaunchBoosterPack = false;
  ++BoosterPack_Value;
  ShowPacks(BoosterPack_Value);
  const int packs = static_cast<int>(BoosterPacks.size());
  // With six images the fifth launch brings the count to 5, covers the button and still sends its
  // pack; a sixth call reaches 6 and stops below.
  if (BoosterPack_Value == packs - 1) SetActiveByName("BoosterPacksBut_Imgae", true);
  if (BoosterPack_Value >= packs) {
    if (packs > 0)
      if (Transform* last = BoosterPacks[packs - 1].get()) last->gameObject()->SetActive(true);
    return;  // no launch until the attempt is started again
  }
  Transform* icon = BoosterPack.get();
  TianGongHaoMgr* craft = TianGongHaoMgr::Instance.get();
  if (!icon || !craft || !craft->Satellite) {
    Debug::LogError("TiangongSpaceStationMgr: no pack icon or no craft to boost");
    isLaunchBoosterPack = true;
    return;
  }
  // The target is taken once, at launch; the icon does not follow the craft as it sinks during the
  // one-second flight.
  const Vector3 to = TransformHelper::WorldPointToUIPoint(craft->Satellite.get(), canvas.get(), Camera::main());
  icon->gameObject()->SetActive(true);
  icon->setLocalPosition({OldBoosterPack.x, OldBoosterPack.y, icon->localPosition().z});
  // After a failure and a quick retry the earlier icon tween may still be running, and its
  // completion would hide the icon and boost ahead of the new pack.
  _packTween.Kill();
  Handle<TiangongSpaceStationMgr> self(this);
  _packTween = tw::DOMove(icon, to, 1).OnComplete([self] {
    TiangongSpaceStationMgr* s = self.get();
    if (!s) return;
    Handle<AudioPlayer> audio(s->Find<AudioPlayer>("JiaSuAudio"));
    if (audio) {
      audio->Play();
      GameUtility::SetDelay(s, 0.5f, [audio] {
        if (audio) audio->Stop();
      });
    }
    s->isLaunchBoosterPack = true;
    if (Transform* i = s->BoosterPack.get()) {
      i->gameObject()->SetActive(false);
      i->setLocalPosition({s->OldBoosterPack.x, s->OldBoosterPack.y, i->localPosition().z});
    }
    if (TianGongHaoMgr* c = TianGongHaoMgr::Instance.get()) c->UpLoading_Fun();
  });
}

void TiangongSpaceStationMgr::Fail_Fun() {
  if (!_flying) {
    Debug::Log("TiangongSpaceStationMgr: a hit outside a flight does not count");
    return;
  }
  _flying = false;
  // A countdown left running would advance the flow to the theory page in the middle of the
  // failure.
  StopAllCoroutines();
  BoosterPack_Value = 0;
  ShowPacks(0);
  if (TianGongHaoMgr* craft = TianGongHaoMgr::Instance.get()) {
    craft->isOpen = false;
    craft->Shut();
    if (craft->TianGongHao_Anim) craft->TianGongHao_Anim->SetBool("Open", false);
  }
  ShowPageContinue("GameFail");
}

// --- TianGongHaoMgr ---

void TianGongHaoMgr::Awake() { Instance = Handle<TianGongHaoMgr>(this); }

void TianGongHaoMgr::Start() {
  Transform* s = Satellite.get();
  if (!s) {
    Debug::LogError("TianGongHaoMgr: no Satellite to fly");
    return;
  }
  SatelliteY = oldSatelliteY = s->localPosition().y;
  // DeltaAngle turns an angle such as 350 into -10, which fits the -20 to 20 range that
  // FixedUpdate clamps to.
  SatelliteEuler = oldSatelliteEuler = Mathf::DeltaAngle(0, s->localEulerAngles().z);
}

void TianGongHaoMgr::OpenTianGongHao() {
  if (TianGongHao_Anim) TianGongHao_Anim->SetBool("Open", true);
  isOpen = true;
  // The flight's own clock: it runs from this opening, whenever the visitor starts flying.
  StopCoroutine("FlightTimer");
  StartCoroutine(FlightTimer(), "FlightTimer");
}

Routine TianGongHaoMgr::FlightTimer() {
  co_await WaitForSeconds{kFlightSeconds};
  // After this the craft holds its place: FixedUpdate and UpLoading_Fun both return early.
  isOpen = false;
}

void TianGongHaoMgr::Update() {
  // Development input: the Space key boosts as a pack does.
  if (isOpen && Input::GetKeyDown("space")) UpLoading_Fun();
}

void TianGongHaoMgr::FixedUpdate() {
  if (!isOpen) return;
  Transform* s = Satellite.get();
  // During a boost the tweens own the transform; sinking at the same time would overwrite them on
  // each step.
  if (s && !isUpLoadingSpeed) {
    SatelliteY -= DownloadingSpeed;
    // Tilt grows by 0.1 a step, so the swing from -20 after a boost to the limit of 20 takes 400
    // steps.
    SatelliteEuler = std::clamp(SatelliteEuler + 0.1f, -20.0f, 20.0f);
    Vector3 p = s->localPosition();
    p.y = SatelliteY;
    s->setLocalPosition(p);
    Vector3 e = s->localEulerAngles();
    e.z = SatelliteEuler;
    s->setLocalEulerAngles(e);
  }
  UpLoadingSpeed = 0;
}

void TianGongHaoMgr::UpLoading_Fun() {
  if (!isOpen) return;
  Transform* s = Satellite.get();
  if (!s) return;
  UpLoadingSpeed = kBoost;
  SatelliteEuler = -20;
  isUpLoadingSpeed = true;
  // The stored height jumps at once while the tween catches up, so a boost during a boost adds to
  // the full target and sinking later resumes from the height the tween reached.
  SatelliteY += kBoost;
  Vector3 p = s->localPosition();
  p.y = SatelliteY;
  // The old tweens go first, or the earlier completion would put out the flame and let sinking
  // resume in the middle of this boost.
  tw::Kill(s);
  tw::DOLocalMove(s, p, 0.5f);
  Vector3 e = s->localEulerAngles();
  e.z = -20;
  SetFlame(true);
  Handle<TianGongHaoMgr> self(this);
  tw::DOLocalRotate(s, e, 0.5f).OnComplete([self] {
    if (TianGongHaoMgr* c = self.get()) {
      c->SetFlame(false);
      c->isUpLoadingSpeed = false;
    }
  });
}

void TianGongHaoMgr::Shut() {
  // A boost still under way would carry the craft on from its restored place.
  if (Transform* s = Satellite.get()) {
    tw::Kill(s);
    SatelliteY = oldSatelliteY;
    SatelliteEuler = oldSatelliteEuler;
    Vector3 p = s->localPosition();
    p.y = oldSatelliteY;
    s->setLocalPosition(p);
    Vector3 e = s->localEulerAngles();
    e.z = oldSatelliteEuler;
    s->setLocalEulerAngles(e);
  }
  // The killed tween no longer runs its completion, so the flag and flame it would have cleared
  // are cleared here.
  isUpLoadingSpeed = false;
  SetFlame(false);
  StopAllCoroutines();
}

void TianGongHaoMgr::SetFlame(bool on) {
  if (Transform* f = TransformHelper::TavoFindChild(transform(), "TianGongHao_Penhuo")) f->gameObject()->SetActive(on);
}

void TianGongHaoMgr::SetCaution(bool on) {
  TiangongSpaceStationMgr* mgr = TiangongSpaceStationMgr::instance.get();
  if (mgr) mgr->SetActiveByName("Caution", on);
}

void TianGongHaoMgr::OnTriggerEnter(Collider* other) {
  if (!other) return;
  // In this scene only the debris carries the tag; contact with another collider, such as the
  // station, raises the caution.
  if (other->gameObject()->CompareTag("enemy")) {
    if (TiangongSpaceStationMgr* mgr = TiangongSpaceStationMgr::instance.get()) mgr->Fail_Fun();
  } else {
    SetCaution(true);
  }
}

void TianGongHaoMgr::OnTriggerExit(Collider* other) {
  if (!other) return;
  Debug::Log(other->gameObject()->name());
  SetCaution(false);
}
