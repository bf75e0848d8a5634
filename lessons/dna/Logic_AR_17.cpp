/*
 * Runs the lesson as a chain of event handlers that Awake binds to buttons, image targets and drag
 * items; each stage hides its own pads and tip and shows the next ones. Update matters only while
 * _step is 0, when it watches the helix turn. Scan progress lives in founds and foundDones, but
 * the combining and pop-up stages read theirs from the active state of dnapds and TAGCPops, so
 * switching those objects elsewhere changes the progress. Delayed steps run through callbacks that
 * hold a handle to the controller.
 */
#include "lessons/dna/Logic_AR_17.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/util/Format.h"
#include "framework/recognition/ArRigDisposal.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;

namespace {

using scene_refs::SetOn;
using scene_refs::At;
// Adds the lesson's name for the error line, so callers pass just the list's name.
template <class T>
T* At(const std::vector<Handle<T>>& list, int i, const char* what) {
  return scene_refs::At(list, i, "Logic_AR_17", what);
}

// An empty vector yields true; OnStopAnima's range check returns before that case can close the
// scan.
bool AllTrue(const std::vector<bool>& v) { return std::all_of(v.begin(), v.end(), [](bool b) { return b; }); }

}  // namespace

Logic_AR_17::Logic_AR_17() = default;

void Logic_AR_17::ClickSound() { LessonKit::ClickSound(); }
void Logic_AR_17::Close() { LessonKit::Close(); }
void Logic_AR_17::Retry() { LessonKit::Retry(); }

// Clears the active tips first, so at most one shows. An index outside the list therefore leaves
// none showing.
void Logic_AR_17::ShowTip(int i) {
  for (auto& t : tips)
    if (GameObject* g = t.get(); g && g->activeSelf()) g->SetActive(false);
  SetOn(At(tips, i, "tips"), true);
}

void Logic_AR_17::HideTip(int i) { SetOn(At(tips, i, "tips"), false); }

// Works on the renderers Awake collected, changing each one's property block and leaving its
// material alone.
void Logic_AR_17::SetHelixColor(const Color& c) {
  for (auto& h : jiyinRedners) {
    MeshRenderer* r = h.get();
    if (!r) continue;
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    block.SetColor("_Color", c);
    r->SetPropertyBlock(block);
  }
}

// ------------------------------------------------------------------------------------------- opening

void Logic_AR_17::Awake() {
  for (int i = 0; i < static_cast<int>(dnas.size()); ++i) {
    ar::ImageTargetController* target = dnas[i].get();
    if (!target) continue;
    // For i = 2 the path ends in "RecognitionImage/17-GeneticSculpture/dna2.etd". The handlers
    // below capture i by value, because the loop variable is gone when they run.
    std::string path = Application::persistentDataPath() + "/" + Format(kTargetPath, i);
    std::replace(path.begin(), path.end(), '\\', '/');
    target->sourceType = ar::TargetSourceType::TargetDataFile;
    target->targetDataFileSource.path = path;
    target->imageFileSource.name = Format("dna{0}", i);
    target->imageFileSource.scale = 0.1f;
    target->TargetFound.AddListener(this, [this, i] { FoundDna(i); });
    target->TargetLost.AddListener(this, [this, i] { LostDna(i); });
  }
  for (int i = 0; i < static_cast<int>(combineDnas.size()); ++i) {
    MoveToRect* item = combineDnas[i].get();
    if (!item) continue;
    item->onComplete.AddListener(this, [this, i] { CombineDnas(i); });
    item->onWrong.AddListener(this, [this] { ShowTip(4); });
    item->onSelected.AddListener(this, [this, i] { OnDragDna(i); });
    item->onUnSelected.AddListener(this, [this] { OnDragEndDna(); });
  }
  if (scanBtn) scanBtn->onClick.AddListener(this, [this] { ShowScanPad(); });
  if (popExitButton) popExitButton->onClick.AddListener(this, [this] { ClosePop(); });
  if (knowledgeCloseBtn) knowledgeCloseBtn->onClick.AddListener(this, [this] { CloseKnowledge(); });
  if (combineDnaBtn) combineDnaBtn->onClick.AddListener(this, [this] { CombineDna(); });
  for (int i = 0; i < static_cast<int>(TAGCBtns.size()); ++i)
    if (Button* b = TAGCBtns[i].get()) b->onClick.AddListener(this, [this, i] { ShowATGCPop(i); });
  if (retryButton) retryButton->onClick.AddListener(this, [this] { Retry(); });
  if (homeButton) homeButton->onClick.AddListener(this, [this] { Close(); });

  if (foundText) foundText->HideImmediately();
  jiyinRedners.clear();
  if (jiyin)
    for (MeshRenderer* r : jiyin->GetComponentsInChildren<MeshRenderer>(false)) jiyinRedners.emplace_back(r);
  SetHelixColor(Color(1, 1, 1, 1));
}

void Logic_AR_17::OnEnable() {
  LessonKit::ShowTitlePad(true);
  SetOn(pop, true);
  SetOn(background, true);
  SetOn(model, false);
  SetOn(scanBtn, false);
  // Both flag lists take the length of dnas, so a target's index also fits them.
  founds.assign(dnas.size(), false);
  foundDones.assign(dnas.size(), false);
  for (auto& p : TAGCPops) SetOn(p, false);
  SetOn(blackCamera, false);
}

// ------------------------------------------------------------------------------------------- spin, knowledge

void Logic_AR_17::ClosePop() {
  ClickSound();
  SetOn(pop, false);
  SetOn(model, true);
  SetOn(arrow, true);
  for (auto& p : dnapds) SetOn(p, false);
  ShowTip(0);
}

// The turn must exceed 720 degrees, two full turns; exactly 720 is not enough. ShowKnowledge
// leaves _step at 0, and it is CloseKnowledge that ends this polling.
void Logic_AR_17::Update() {
  if (_step != 0) return;
  if (ObjectMarkerUISync* spin = dnaRoatte.get(); spin && spin->GetSumRotate().y > 720) ShowKnowledge();
}

void Logic_AR_17::ShowKnowledge() {
  if (dnaRoatte) dnaRoatte->ResetRotate();
  HideTip(0);
  SetOn(knowledgePad, true);
}

void Logic_AR_17::CloseKnowledge() {
  ClickSound();
  _step = 1;
  SetOn(knowledgePad, false);
  ShowTip(1);
  SetOn(scanBtn, true);
}

// ------------------------------------------------------------------------------------------- scanning

void Logic_AR_17::ShowScanPad() {
  ClickSound();
  if (mainCamera) mainCamera->gameObject()->SetActive(false);
  HideTip(1);
  SetOn(arMode, true);
  SetOn(model, false);
  SetOn(scanBtn, false);
  SetOn(scanPad, true);
}

// A target can be lost and found again, but its flag stays set, so each fragment flies in once per
// enabling. The range test comes first to protect the read of founds[i].
void Logic_AR_17::FoundDna(int i) {
  if (i < 0 || i >= static_cast<int>(founds.size()) || founds[i]) return;
  founds[i] = true;
  if (foundText) foundText->Show();
  FoundAnimate(At(foundDnaAnims, i, "foundDnaAnims"), i);
  LessonKit::PlaySfx("扫描到DNA片段");
}

void Logic_AR_17::FoundAnimate(RectTransform* target, int i) {
  if (!target) {
    // Nothing to fly in: the fragment counts as arrived, so the camera view can still close.
    OnStopAnima(i);
    return;
  }
  // Converts the middle of the screen into the parent's local units as the starting point. Without
  // a RectTransform parent the start stays at the local origin, which is also where the flight
  // ends.
  Vector2 centre(0, 0);
  if (auto* parent = dynamic_cast<RectTransform*>(target->parent()))
    RectTransformUtility::ScreenPointToLocalPointInRectangle(
        parent, Vector2(Screen::width() / 2.0f, Screen::height() / 2.0f), UICamera.get(), centre);
  target->setLocalPosition(Vector3(centre, 0));
  target->setLocalScale(Vector3(0));
  target->setLocalEulerAngles(Vector3(0));
  // Timeline in seconds: growth to 4 times the size lasts from 0 to 2, while the tilt reaches -45
  // degrees at 0.5, 45 at 1.5 and 0 at 2. After a half-second hold the fragment moves to its
  // parent's origin and shrinks to normal size from 2.5 to 3.5. The interval then puts the
  // callback at 4.
  auto seq = tw::NewSequence();
  seq.Insert(0, tw::DOScale(target, 4.0f, 2));
  seq.Insert(0, tw::DOLocalRotate(target, {0, 0, -45}, 0.5f).SetEase(tw::Ease::Linear));
  seq.Insert(0.5f, tw::DOLocalRotate(target, {0, 0, 45}, 1).SetEase(tw::Ease::Linear));
  seq.Insert(1.5f, tw::DOLocalRotate(target, {0, 0, 0}, 0.5f).SetEase(tw::Ease::Linear));
  seq.Insert(2.5f, tw::DOLocalMove(target, {0, 0, 0}, 1));
  seq.Insert(2.5f, tw::DOScale(target, 1.0f, 1));
  seq.AppendInterval(0.5f);
  // The callback runs seconds later, so it goes through a handle and does nothing if the
  // controller is gone by then.
  Handle<Logic_AR_17> self(this);
  seq.AppendCallback([self, i] {
    if (Logic_AR_17* s = self.get()) s->OnStopAnima(i);
  });
  seq.SetTarget(target->gameObject());
}

// Counts landed fragments, not recognised ones, so the scan view stays open until the last flight
// has finished.
void Logic_AR_17::OnStopAnima(int i) {
  if (i < 0 || i >= static_cast<int>(foundDones.size())) return;
  foundDones[i] = true;
  if (!AllTrue(foundDones)) return;
  Debug::Log("Finish");
  CloseSacnPad();
}

void Logic_AR_17::CloseSacnPad() {
  ClickSound();
  SetOn(background, true);
  SetOn(scanPad, false);
  // Scanning is over for this visit: the rig's worker and camera path stop, as the flow's rig does.
  DisposeArRig(arMode.get());
  SetOn(DNAEnd, true);
  SetOn(modelUI, false);
  if (mainCamera) mainCamera->gameObject()->SetActive(true);
  ShowTip(2);
}

// ------------------------------------------------------------------------------------------- combining

void Logic_AR_17::CombineDna() {
  ClickSound();
  SetOn(modelUI, true);
  HideTip(2);
  SetOn(model, true);
  SetOn(arrow, false);
  // CombineDnas takes an active entry as a placed fragment, so all must be off before dragging
  // starts.
  for (auto& p : dnapds) SetOn(p, false);
  SetOn(DNAEnd, false);
  ShowTip(3);
  SetOn(combineDnaPad, true);
  isHoviering = true;
}

void Logic_AR_17::OnDragDna(int i) {
  MoveToRect* item = At(combineDnas, i, "combineDnas");
  dragingIndex = item ? i : -1;
  dragingTargetIndex = item ? item->uniqueId : -1;
}

// The collider may sit on a child, so the highlight is looked up through its parents. With
// fragment 2 dragged, the place at index 2 gets hoverRight and another highlight gets hoverWrong.
// A hit without a highlight returns early and leaves the last lit place as it was.
void Logic_AR_17::onHover(const RaycastHit& hitInfo) {
  if (!isHoviering) return;
  GameObject* hit = hitInfo.gameObject();
  if (!hit) return;
  HighlightEffect* h = hit->GetComponentInParent<HighlightEffect>(true);
  if (!h || dragingIndex < 0) return;
  // The dragged fragment's own place is the one at its index; an index without a place matches nothing.
  const int n = static_cast<int>(highlighter_sub_pds.size());
  HighlightEffect* right = dragingIndex < n ? highlighter_sub_pds[dragingIndex].get() : nullptr;
  // One place lit at a time: the one under the pointer.
  for (auto& place : highlighter_sub_pds)
    if (HighlightEffect* p = place.get(); p && p != h) p->HoverOff();
  h->HoverOn(h == right ? hoverRight : hoverWrong);
}

// Index -1 makes onHover ignore hits until the next item is selected.
void Logic_AR_17::OnDragEndDna() {
  dragingIndex = dragingTargetIndex = -1;
  for (auto& place : highlighter_sub_pds)
    if (HighlightEffect* p = place.get()) {
      p->ConstantOff();
      p->HoverOff();
    }
}

void Logic_AR_17::CombineDnas(int i) {
  SetOn(At(combineDnas, i, "combineDnas"), false);
  SetOn(At(dnapds, i, "dnapds"), true);
  SetOn(At(highlighter_sub_pds, i, "highlighter_sub_pds"), false);
  LessonKit::PlaySfx("拖动正确");
  // An empty list or a null entry never counts as complete. With three fragments, states on, on,
  // off keep the stage open.
  const bool all = !dnapds.empty() && std::all_of(dnapds.begin(), dnapds.end(), [](const Handle<GameObject>& p) {
    return p && p->activeSelf();
  });
  if (all) CombineDNAFinished();
}

void Logic_AR_17::CombineDNAFinished() {
  HideTip(4);
  ShowTip(5);
  // HighlightTint ranks constant over pulse, so a constant highlight left on would hide the pulse
  // there.
  auto pulse = [](HighlightEffect* h) {
    if (!h) return;
    h->ConstantOff();
    h->PulseOn();
  };
  pulse(highlighter_DNA.get());
  for (auto& h : highlighter_pds) pulse(h.get());
  SetOn(combineDnaPad, false);
  isHoviering = false;
  if (ObjectMarkerUISync* spin = dnaRoatte.get()) {
    spin->LerpReset();
    spin->interactable = false;
  }
  Handle<Logic_AR_17> self(this);
  Invoke("ViewATGC", 4, [self] {
    if (Logic_AR_17* s = self.get()) s->ViewATGC();
  });
}

// ------------------------------------------------------------------------------------------- bases, end

void Logic_AR_17::ViewATGC() {
  HideTip(5);
  ShowTip(6);
  auto off = [](HighlightEffect* h) {
    if (!h) return;
    h->ConstantOff();
    h->PulseOff();
  };
  off(highlighter_DNA.get());
  for (auto& h : highlighter_pds) off(h.get());
  // Alpha 0 goes to the jiyin renderers while their objects stay active; the TAGC highlights are
  // then switched on.
  SetHelixColor(Color(1, 1, 1, 0));
  for (auto& t : TAGC)
    if (HighlightEffect* h = t.get()) {
      h->gameObject()->SetActive(true);
      h->ConstantOn();
    }
  for (auto& b : TAGCBtns) SetOn(b, true);
  SetOn(blackCamera, true);
}

void Logic_AR_17::ShowATGCPop(int i) {
  ClickSound();
  SetOn(At(TAGCPops, i, "TAGCPops"), true);
  // Opened pop-ups stay active, so they can be opened in any order. The one that completes the set
  // starts the four-second wait before EndGame.
  const bool all = !TAGCPops.empty() && std::all_of(TAGCPops.begin(), TAGCPops.end(), [](const Handle<GameObject>& p) {
    return p && p->activeSelf();
  });
  if (!all) return;
  Handle<Logic_AR_17> self(this);
  Invoke("EndGame", 4, [self] {
    if (Logic_AR_17* s = self.get()) s->EndGame();
  });
}

void Logic_AR_17::EndGame() {
  SetOn(blackCamera, false);
  LessonKit::ShowTitlePad(false);
  HideTip(6);
  SetOn(gameEnd, true);
}
