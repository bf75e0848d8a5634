/*
 * Runs a two-tap sorting game and moves through the pages around it. A tapped piece flies to the
 * presentation point and hands itself to the sorting manager, which opens the bins; a tapped bin
 * then takes that piece, and the manager compares their kinds, passes the new total to the page
 * controller and animates the throw. The controller counts the throw, updates labels and title,
 * and after the twelfth goes on to the score page. Turn-taking rests on shared state: the current
 * piece, the two busy flags and the colliders, which are on for either pieces or bins.
 */
#include "exhibits/garbage_sorting/GarbageSortingMgr.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/utility/GameUtility.h"

using Tavo::Game::ShowHide;
using Title = GarbageSortingUIMgr::professionalTitle;
namespace tw = engine::tw;

// --- GarbageSortingUIMgr ---

void GarbageSortingUIMgr::Awake() { Instance = engine::Handle<GarbageSortingUIMgr>(this); }

// The intro, score and standard pages are left by a button that goes on to the next step. The game
// page has none: RecordAmountOfWaste hides it and calls FlowPathFun itself, so the twelfth throw
// is the way out of step 1.
void GarbageSortingUIMgr::Start() {
  FlowPathFun();
  WireContinueButton("page_1_InteractExit", "page_1_Interact", false);
  WireContinueButton("GameOverNextStep", "GameOver", false);
  WireContinueButton("TaxonomyExit", "Taxonomy", false);
  WireStandardButtons();
}

void GarbageSortingUIMgr::RunStep(int step) {
  switch (step) {
    case 0: ShowPage("page_1_Interact"); break;
    case 1:
      ShowPage("OpeningTip");
      ShowPage("InteractivePage");
      break;
    case 2: {
      // Read back from the label, so the page says exactly what the game showed.
      engine::Text* grade = TransformHelper::TavoTextFindChild(transform(), "GradeText");
      // The twelfth throw writes GradeText about three seconds before this step, so the label
      // already holds the final total; without the label the number stays blank but the page still
      // opens.
      SetLabel("GameOverScoreText", "一共获得了" + (grade ? grade->text() : std::string()) + "分！！！");
      ShowPage("GameOver");
      break;
    }
    case 3: ShowPage("Taxonomy"); break;
    case 4: ShowLastPage("InteractiveEnd", true); break;
    default: break;
  }
}

void GarbageSortingUIMgr::SetLabel(std::string_view name, const std::string& text) {
  if (engine::Text* t = TransformHelper::TavoTextFindChild(transform(), name)) t->setText(text);
  else engine::Debug::LogError(fmt::format("GarbageSortingUIMgr: no label '{}'", name));
}

void GarbageSortingUIMgr::RecordAmountOfWaste() {
  ++AmountOfWaste;
  SetLabel("NumberText", fmt::format("{}/{}", AmountOfWaste, kPieces));
  // Once: a scene with a thirteenth piece must not step past the score page.
  if (AmountOfWaste != kPieces) return;
  // Three seconds outlast the throw's animation (0.7 s to the bin, then 0.4 s into it), so the
  // last piece is seen dropping before the page changes. The handle covers a controller destroyed
  // during the wait.
  engine::Handle<GarbageSortingUIMgr> self(this);
  GameUtility::SetDelay(this, 3.0f, [self] {
    if (!self) return;
    if (auto* p = self->Page("InteractivePage")) p->Hide();
    self->FlowPathFun();
  });
}

std::string GarbageSortingUIMgr::Comment(professionalTitle t) {
  const char* first = "别灰心，相信你能做好的";
  switch (t) {
    case Title::BiaoBing: first = "太棒了，你可真是垃圾分类标兵"; break;
    case Title::ZhuangJia: first = "太棒了，你可真是垃圾分类专家"; break;
    case Title::WangZhe: first = "太棒了，你可真是垃圾分类王者"; break;
    default: break;
  }
  return std::string(first) + "\n了解一下山东省垃圾分类标准吧！";
}

void GarbageSortingUIMgr::SetProfessionalTitleFun(professionalTitle t) {
  ProfessionalTitleType = t;
  SetLabel("CommentText", Comment(t));
}

// Takes the new total, not the change, and counts a throw on every call, so it must be called once
// per thrown piece.
void GarbageSortingUIMgr::setGrade(int v) {
  RecordAmountOfWaste();
  const int old = _Grade;
  _Grade = v;
  SetLabel("GradeText", std::to_string(v));
  // Below 30, negative totals included, there is no title, and losing one is silent. Going from 30
  // to 25 and back to 35 celebrates NengShou a second time.
  if (v < 30) {
    SetProfessionalTitleFun(Title::Null);
    return;
  }
  // The bands are 30 to 59, 60 to 89, 90 to 119 and from 120. With twelve pieces at 10 points, 120
  // takes a perfect game: one mistake ends at 11 * 10 - 5 = 105, which is ZhuangJia.
  const Title band = v < 60 ? Title::NengShou : v < 90 ? Title::BiaoBing : v < 120 ? Title::ZhuangJia : Title::WangZhe;
  if (ProfessionalTitleType == band) return;
  // Only a climb is celebrated. Falling from 60 to 55 swaps BiaoBing for NengShou and changes the
  // comment, but shows no card.
  if (old < v) {
    ShowPage("Correct");
    ShowPage(fmt::format("Correct{}", static_cast<int>(band)));
  }
  SetProfessionalTitleFun(band);
}

// --- GarbageSortingMgr ---

void GarbageSortingMgr::Awake() { Instance = engine::Handle<GarbageSortingMgr>(this); }

void GarbageSortingMgr::Start() {
  for (TrashCanItem* t : GetComponentsInChildren<TrashCanItem>(true)) trashCanItems.emplace_back(t);
  for (RubbishItem* r : GetComponentsInChildren<RubbishItem>(true)) rubbishItems.emplace_back(r);
}

void GarbageSortingMgr::OnDestroy() {
  // The flying flag is shared across scenes: a restart mid-flight would otherwise lock every piece.
  RubbishItem::isPointerClick = false;
}

void GarbageSortingMgr::PlaySound(std::string_view name) {
  if (auto* a = TransformHelper::TavoFindChild<AudioPlayer>(transform(), name)) a->Play();
  else engine::Debug::LogError(fmt::format("GarbageSortingMgr: no sound player '{}'", name));
}

void GarbageSortingMgr::SetCollidersOfBins(bool on) {
  for (auto& t : trashCanItems)
    if (t) t->SetBoxCollider(on);
}

void GarbageSortingMgr::SetCollidersOfPieces(bool on) {
  for (auto& r : rubbishItems)
    if (r) r->SetBoxCollider(on);
}

void GarbageSortingMgr::SelectRubbish(RubbishItem* piece) {
  if (!piece) return;
  PlaySound("ClickAudio");
  SetCollidersOfBins(true);
  SetCollidersOfPieces(false);
  GarbageSortingUIMgr* ui = GarbageSortingUIMgr::Instance.get();
  if (ui) {
    ui->ShowPage("RubbishName");
    if (engine::Text* t = TransformHelper::TavoTextFindChild(ui->transform(), "RubbishNameText"))
      t->setText(piece->RubbishItemName);
  }
  CurrentRubbishItem = piece;
}

void GarbageSortingMgr::SelectTrashCan(TrashCanItem* bin) {
  if (isSelectTrashCan || !bin) return;
  RubbishItem* piece = CurrentRubbishItem.get();
  // Only a presented piece is thrown, and only once: a thrown piece scores nothing more.
  if (!piece || piece->isThrown) return;
  // These marks come before the animation: isThrown keeps this piece's colliders off when the
  // others are switched on again, and with CurrentRubbishItem empty a second bin tap finds nothing
  // to throw.
  isSelectTrashCan = true;
  piece->isThrown = true;
  CurrentRubbishItem = {};
  PlaySound("ClickAudio");
  GarbageSortingUIMgr* ui = GarbageSortingUIMgr::Instance.get();
  if (ui) {
    if (auto* p = ui->Page("RubbishName")) p->Hide();
  }
  const bool right = piece->trashCanType == bin->trashCanType;
  // One name serves twice, for the sound player under this object and for the badge inside the
  // bin's popup, so both must keep it.
  const char* mark = right ? "AwardedMarks" : "Deduction";
  PlaySound(mark);
  if (ShowHide* popup = bin->ScoreChange.get()) {
    popup->Show();
    if (ShowHide* inner = TransformHelper::TavoShowHideFindChild(popup->transform(), mark)) inner->Show();
  }
  if (ui) ui->setGrade(ui->Grade() + (right ? 10 : -5));
  else engine::Debug::LogError("GarbageSortingMgr: no score keeper; the throw is not scored");

  engine::Transform* p = piece->transform();
  engine::Transform* arrows = TransformHelper::TavoFindChild(bin->transform(), "Arrows");
  const engine::Vector3 over = arrows ? arrows->position() : bin->transform()->position();
  if (engine::Animator* a = bin->RubbishAnim.get()) a->Play("shaking");
  tw::DOScale(p, 0.8f, 0.7f);
  engine::Handle<GarbageSortingMgr> self(this);
  engine::Handle<engine::Transform> into(bin->transform());
  engine::Handle<engine::Transform> moved(p);
  // Pieces can be tapped again while this one still sinks into the bin. A new piece takes 1 s to
  // be presented, longer than the 0.4 s left here, so isSelectTrashCan is down again before a bin
  // is needed.
  tw::DOMove(p, over, 0.7f).OnComplete([self, into, moved] {
    if (!self) return;
    self->SetCollidersOfBins(false);
    self->SetCollidersOfPieces(true);
    engine::Transform* t = moved.get();
    if (!t) {
      // Without a piece there is no drop tween to lower the flag later; left up, it would make the
      // manager ignore further bin taps.
      self->isSelectTrashCan = false;
      return;
    }
    if (engine::Transform* b = into.get()) tw::DOMove(t, b->position(), 0.4f);
    tw::DOScale(t, 0.0f, 0.4f).OnComplete([self] {
      if (self) self->isSelectTrashCan = false;
    });
  });
}

// --- RubbishItem ---

void RubbishItem::Start() {
  RubbishAnim = GetComponentInChildren<engine::Animator>(true);
  for (engine::BoxCollider* c : GetComponentsInChildren<engine::BoxCollider>(true)) boxColliders.emplace_back(c);
  OldPos = transform()->position();
  engine::Handle<RubbishItem> self(this);
  GameUtility::OnEventTrigger(gameObject(), engine::EventTriggerType::PointerClick, [self](engine::PointerEventData& e) {
    if (self) self->PointerClick(e);
  });
  SetBoxCollider(true);
}

void RubbishItem::SetBoxCollider(bool isEn) {
  // A thrown piece stays out of reach.
  const bool on = isEn && !isThrown;
  for (auto& c : boxColliders)
    if (c) c->setEnabled(on);
}

void RubbishItem::PointerClick(engine::PointerEventData&) {
  if (isPointerClick || isThrown) return;
  GarbageSortingMgr* mgr = GarbageSortingMgr::Instance.get();
  // While one piece is presented the others wait for its throw.
  if (mgr && mgr->CurrentRubbishItem) return;
  isPointerClick = true;
  flying_ = true;
  engine::Transform* target = Target.get();
  const engine::Vector3 at = target ? target->localPosition() : transform()->position();
  tw::DOMove(transform(), at, 1.0f);
  engine::Handle<RubbishItem> self(this);
  tw::DOScale(transform(), Amplification, 1.0f).OnComplete([self] {
    RubbishItem* me = self.get();
    if (!me) return;
    me->flying_ = false;
    if (GarbageSortingMgr* m = GarbageSortingMgr::Instance.get()) m->SelectRubbish(me);
    else engine::Debug::LogError("RubbishItem: no sorting manager to present the piece to");
    // CurrentRubbishItem is set by now and holds back the other pieces in place of this flag.
    isPointerClick = false;
  });
}

// The tween's callback returns early once the piece is gone, so a piece destroyed in flight gives
// the shared flag back here. Testing flying_ keeps other pieces from clearing a flag they did not
// raise.
void RubbishItem::OnDestroy() {
  if (flying_) isPointerClick = false;
}

// --- TrashCanItem ---

void TrashCanItem::Start() {
  for (engine::BoxCollider* c : GetComponentsInChildren<engine::BoxCollider>(true)) boxColliders.emplace_back(c);
  engine::Handle<TrashCanItem> self(this);
  GameUtility::OnEventTrigger(gameObject(), engine::EventTriggerType::PointerClick, [self](engine::PointerEventData& e) {
    if (self) self->PointerClick(e);
  });
  // Bins take no taps until SelectRubbish opens them for a presented piece.
  SetBoxCollider(false);
}

void TrashCanItem::SetBoxCollider(bool isEn) {
  for (auto& c : boxColliders)
    if (c) c->setEnabled(isEn);
}

void TrashCanItem::PointerClick(engine::PointerEventData&) {
  if (GarbageSortingMgr* m = GarbageSortingMgr::Instance.get()) m->SelectTrashCan(this);
}
