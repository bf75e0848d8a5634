/*
 * Leads the visitor through the exhibit as numbered steps. Start wires the buttons to FlowPathFun,
 * which leads to RunStep, and RunStep shows or resets the pages and model parts of that step.
 * Passing -1 goes on to the next step; passing a number jumps there. Index names the step that
 * runs next, so a button shown by step 2 is wired for 3. The jigsaw opened by step 1 keeps its own
 * counter, SplicingLantern_Index, and moves the flow on after its last piece.
 */
#include "exhibits/lantern_jet/LanternAndJetMgr.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "exhibits/lantern_jet/PlaneShooter.h"
#include "framework/utility/GameUtility.h"

using engine::Debug;
using Tavo::Game::ShowHide;

void LanternAndJetMgr::Awake() { Instance = engine::Handle<LanternAndJetMgr>(this); }

// A missing model and a missing child end the same way, with a log entry and null, so callers test
// the result.
engine::GameObject* LanternAndJetMgr::Part(std::string_view name) {
  engine::Transform* model = SpllcingLantern_Target.get();
  engine::Transform* t = model ? TransformHelper::TavoFindChild(model, name) : nullptr;
  if (!t) {
    Debug::LogError(fmt::format("LanternAndJetMgr: no model part '{}'", name));
    return nullptr;
  }
  return t->gameObject();
}

void LanternAndJetMgr::SetPartActive(std::string_view name, bool on) {
  if (auto* go = Part(name)) go->SetActive(on);
}

void LanternAndJetMgr::SetAnimator(std::string_view name, bool on, bool inChildren) {
  engine::GameObject* go = Part(name);
  if (!go) return;
  // WoLun carries its animator on a child, WoLun_Model, so that part needs inChildren.
  auto* a = inChildren ? go->GetComponentInChildren<engine::Animator>(true) : go->GetComponent<engine::Animator>();
  if (a) a->setEnabled(on);
  else Debug::LogError(fmt::format("LanternAndJetMgr: no animator on '{}'", name));
}

bool LanternAndJetMgr::OnClickAt(std::string_view button, int step, std::function<void()> fn) {
  engine::Handle<LanternAndJetMgr> self(this);
  // Index is compared when the button is pressed, not when it is wired. The wrapper has tested
  // self by then, which is why the callbacks passed in from Start use it without a test of their
  // own.
  return OnClick(button, [self, step, fn = std::move(fn)] {
    if (self && self->Index == step) fn();
  });
}

void LanternAndJetMgr::Start() {
  FlowPathFun(-1);
  WireStandardButtons();

  engine::Handle<LanternAndJetMgr> self(this);
  // The select page's two choices act while it is shown: the first page it opens hides it (one group).
  auto fromSelect = [self](int step) {
    // Index cannot guard these two: after step 6 reopens the select page it stands at 7, yet the
    // lantern choice must still go back to 1. The page's own state is tested instead.
    return [self, step] {
      if (!self) return;
      ShowHide* select = self->Page("page_Select");
      if (select && !select->currentState) return;
      self->FlowPathFun(step);
    };
  };
  OnClick("ZouMaoDeng_But", fromSelect(1));
  OnClick("PenQiJi_But", fromSelect(7));

  OnClickAt("TrottingHorseLamp_Theory_But", 3, [self] {
    self->SetPartActive("Canvas_1", false);
    self->ShowPage("TrottingHorseLamp_Theory");
  });
  OnClickAt("TrottingHorseLamp_Theory_Continue_But", 3, [self] {
    ShowHide* theory = self->Page("TrottingHorseLamp_Theory");
    // Index is 3 both before and while this card is open, so the card's state decides whether the
    // press counts.
    if (theory && !theory->currentState) return;
    if (theory) theory->Hide();
    self->FlowPathFun(-1);
  });
  OnClickAt("ZouMaDeng_But", 4, [self] {
    self->SetPartActive("SplicingLantern_ Guang", true);
    self->SetAnimator("SplicingLantern_Mayingzi_Anim", true);
    self->ShowPageContinue("RanQiWoLun_But");
  });
  OnClickAt("RanQiWoLun_But", 4, [self] {
    // The handler of RanQiLunJi_But switches that button off, so a second round through the
    // lantern needs it switched on here.
    if (auto* b = self->Btn("RanQiLunJi_But")) b->setInteractable(true);
    self->ShowPageContinue("RanQiLunJi_But");
    self->ShowPageContinue("PrincipleOfDisplay_2_JieShao");
    self->SetAnimator("WoLun", true, true);
    self->SetPartActive("wolun_Jiantou", true);
  });
  OnClickAt("RanQiLunJi_But", 4, [self] {
    self->SetPartActive("FaDongJi_QiLiu", true);
    if (auto* b = self->Btn("RanQiLunJi_But")) b->setInteractable(false);
    // Pressed again after "RanQiWoLun_But" re-armed it, a second delayed call must not run step 5 too.
    GameUtility::SetDelay(self.get(), 2.0f, [self] {
      if (self && self->Index == 4) self->FlowPathFun(-1);
    });
  });
  OnClickAt("Engine_Theory_Continue_But", 5, [self] { self->FlowPathFun(-1); });
  OnClickAt("TrottingHorseLamp_Finish", 6, [self] { self->FlowPathFun(-1); });
  OnClickAt("page_1_InteractExit", 8, [self] { self->FlowPathFun(-1); });
}

void LanternAndJetMgr::RunStep(int step) {
  switch (step) {
    case 0: ShowPage("page_Select"); break;
    case 1:
      // Undoes what an earlier round left behind: the jigsaw switched markers off and started the
      // horse's animator, and RanQiLunJi_But showed FaDongJi_QiLiu.
      for (const char* tip : {"TiShi_1", "TiShi_2", "TiShi_3"}) SetActiveByName(tip, true);
      SetPartActive("FaDongJi_QiLiu", false);
      SetAnimator("SplicingLantern_MaAnim", false);
      SetPartActive("Canvas_1", true);
      OpenSplicingLantern();
      ShowPage("page_TrottingHorseLamp");
      ShowPage("TrottingHorseLamp_Jigsaw");
      break;
    case 2:
      // The turbine may still be turning from an earlier round, where RanQiWoLun_But started it.
      SetAnimator("WoLun", false, true);
      SetPartActive("wolun_Jiantou", false);
      ShowPage("TrottingHorseLamp_Theory_But");
      break;
    case 3:
      ShowPage("TrottingHorseLamp_PrincipleOfDisplay");
      ShowPage("ZouMaDeng_But");
      SetPartActive("SplicingLantern_ Guang", false);
      SetAnimator("SplicingLantern_Mayingzi_Anim", false);
      break;
    case 4: ShowPage("Engine_Theory"); break;
    case 5:
      if (auto* p = Page("Engine_Theory")) p->Hide();
      // "SplicingLantern_ Guang" and SplicingLantern_Mayingzi_Anim are children of the shade and
      // vanish with it.
      SetPartActive("SplicingLantern_ Lampshade", false);
      ShowPage("TrottingHorseLamp_Plane");
      break;
    case 6:
      if (auto* p = Page("page_TrottingHorseLamp")) p->Hide();
      ShowPage("page_Select");
      break;
    case 7: ShowPage("page_Plane_Interact"); break;
    case 8:
      if (auto* p = Page("page_Plane_Interact")) p->Hide();
      ShowPage("PlaneGame");
      break;
    case 9: {
      // The plane jumps to this step when its last life is lost. The time is copied as text, so
      // later ticks of the clock do not reach the victory page. The score needs no copy, because
      // setGrade writes both of its labels.
      AR_33_PlanePlayerMgr* plane = AR_33_PlanePlayerMgr::Instance.get();
      if (plane && plane->m_ClockText && plane->GameVictory_Time)
        plane->GameVictory_Time->setText(plane->m_ClockText->text());
      else Debug::LogError("LanternAndJetMgr: no plane clock to copy onto the victory page");
      // This exhibit leaves the title pad shown on its victory page.
      ShowLastPage("GameVictory", false);
      break;
    }
    default: break;
  }
}

void LanternAndJetMgr::OpenSplicingLantern() {
  ShowPage("Zhou_Target");
  ShowPage("TiShi_1_Text");
}

// The index names the piece just placed. With 1, the candle: its target goes, the match's target
// appears, the candle shows in the model and the index becomes 2.
void LanternAndJetMgr::SplicingLantern() {
  auto hide = [this](const char* name) {
    if (auto* p = Page(name)) p->Hide();
  };
  switch (SplicingLantern_Index) {
    case 0:
      hide("Zhou_Target");
      ShowPage("LaZhu_Target");
      SetPartActive("SplicingLantern_Ma", true);
      ++SplicingLantern_Index;
      break;
    case 1:
      hide("TiShi_1_Text");
      ShowPage("TiShi_2_Text");
      SetActiveByName("TiShi_1", false);
      hide("LaZhu_Target");
      ShowPage("HuoChai_Target");
      SetPartActive("SplicingLantern_LaZhu", true);
      ++SplicingLantern_Index;
      break;
    case 2:
      hide("TiShi_2_Text");
      ShowPage("TiShi_3_Text");
      SetActiveByName("TiShi_2", false);
      hide("HuoChai_Target");
      ShowPage("WaiZhao_Target");
      SetAnimator("SplicingLantern_MaAnim", true);
      SetPartActive("SplicingLantern_LaZhu_Fire", true);
      ++SplicingLantern_Index;
      break;
    case 3:
      hide("WaiZhao_Target");
      SetPartActive("SplicingLantern_ Lampshade", true);
      for (const char* part : {"SplicingLantern_LaZhu_Fire", "SplicingLantern_LaZhu", "SplicingLantern_Ma"})
        SetPartActive(part, false);
      // Reset before the flow moves on, so that the next round starts with the axle, whose target
      // OpenSplicingLantern shows.
      SplicingLantern_Index = 0;
      FlowPathFun(-1);
      break;
    default: ++SplicingLantern_Index; break;
  }
}
