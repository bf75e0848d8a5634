/*
 * Drives a drag-and-place lesson as a chain of callbacks: one handler shows the button or page
 * whose own handler continues the sequence. Start first wires the draggable items, filling three
 * tables keyed by item index, then the buttons. A correct drop goes through OnChooseRight, which
 * recolours the place, records the index in `sets` and lets Check reveal step5 once all are
 * placed. From there the order is step5, step55, step6, step7, page7, step8, page8 and page9, with
 * two delayed calls switching the spinning object on and off.
 */
#include "lessons/assemble_spin/Logic_AR_8.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/lesson/LessonKit.h"
#include "toolkit/markers/ObjectMarker.h"
#include "toolkit/markers/ObjectMarkerUISync.h"

using namespace engine;

namespace {

using scene_refs::SetOn;

// The marker that the marker sync on `go` names, or nothing (reported) when there is no sync or the
// registry has no such marker.
ObjectMarker* NamedMarker(GameObject* go, const char* what) {
  auto* sync = go->GetComponent<ObjectMarkerUISync>();
  if (!sync) {
    Debug::LogWarning(std::string("Logic_AR_8: ") + what + " '" + go->path() + "' has no marker sync");
    return nullptr;
  }
  ObjectMarker* m = ObjectMarker::GetMark(sync->group, sync->index);
  if (!m)
    Debug::LogWarning(std::string("Logic_AR_8: no marker ") + std::to_string(sync->group) + "/" +
                      std::to_string(sync->index) + " for " + what + " '" + go->path() + "'");
  return m;
}

// A row's picture: white with its sprite, fully transparent without one; native size either way.
void ShowPicture(Image* img, const std::vector<std::shared_ptr<Sprite>>& rows, int i) {
  if (!img) return;
  // A list shorter than the row index counts as having no sprite, so the picture lists may be
  // shorter than the description list.
  std::shared_ptr<Sprite> sprite = i < static_cast<int>(rows.size()) ? rows[i] : nullptr;
  img->setSprite(sprite);
  img->setColor(sprite ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0));
  img->SetNativeSize();
}

}  // namespace

void Logic_AR_8::ClickSound() { LessonKit::ClickSound(); }
void Logic_AR_8::Close() { LessonKit::Close(); }
void Logic_AR_8::Retry() { LessonKit::Retry(); }

void Logic_AR_8::OnEnable() {
  LessonKit::ShowTitlePad(true);
  SetOn(pop, true);
}

void Logic_AR_8::Start() {
  SetMoveRight();
  // Lambdas, not member pointers: each handler runs only while this lesson lives (bound to it).
  const std::pair<Handle<Button>, std::function<void()>> wires[] = {
      {OpTipClose, [this] { CloseOpTip(); }}, {step5, [this] { ClickStep5(); }},
      {step6, [this] { ClickStep6(); }},      {step55, [this] { Step55(); }},
      {step7, [this] { OpenPage7(); }},       {closestep7, [this] { CloseStep7(); }},
      {step8, [this] { OpenPage8(); }},       {closestep8, [this] { ClosePage8(); }},
      {close, [this] { Close(); }},           {retry, [this] { Retry(); }},
      {popExitButton, [this] { ClosePop(); }}};
  for (const auto& [button, fn] : wires)
    if (Button* b = button.get()) b->onClick.AddListener(this, fn);
}

// The index k ties everything together: it keys `sets`, `markObjs` and `_renders`, and
// OnChooseRight also uses it as the description row. Reordering MoveToRects therefore means
// reordering the description rows too.
void Logic_AR_8::SetMoveRight() {
  for (int k = 0; k < static_cast<int>(MoveToRects.size()); ++k) {
    MoveToRect* item = MoveToRects[k].get();
    if (!item) {
      Debug::LogError("Logic_AR_8: MoveToRects[" + std::to_string(k) + "] is missing in the scene");
      continue;
    }
    sets[k] = false;
    if (ObjectMarker* m = NamedMarker(item->gameObject(), "part")) {
      // The handle is stored before the object is hidden, so SetMarker can switch it back on later
      // without another registry lookup.
      markObjs[k] = m->gameObject();
      m->gameObject()->SetActive(false);
    }
    item->useLerp = false;
    item->lerpSpeed = 0.3f;

    Handle<MoveToRect> h(item);
    // The notification belongs to the screen, not to the item, so the callback holds a handle and
    // does nothing once the item is gone. The returned id is kept for OnDestroy.
    _safeAreaListeners.push_back(Screen::safeAreaChanged().AddListener(this, [h](Rect) {
      if (MoveToRect* i = h.get()) i->RecordPosition();
    }));
    item->onSelected.AddListener(this, [this, k] { SetMarker(k, true); });
    // Completion ends this item's interaction before the placed state is recorded. A wrong drop
    // just plays a sound and leaves `sets` unchanged, so it cannot advance the lesson.
    item->onComplete.AddListener(this, [this, k, h] {
      if (h) h->interactable = false;
      SetMarker(k, false);
      OnChooseRight(k);
    });
    item->onMoveAtBack.AddListener(this, [this, k] { SetMarker(k, false); });
    item->onWrong.AddListener(this, [] { LessonKit::PlaySound("错误"); });

    auto& renders = _renders[k];
    for (auto& zoneHandle : item->TargetRects) {
      MoveToRectReceiver* zone = zoneHandle.get();
      if (!zone) continue;
      ObjectMarker* place = NamedMarker(zone->gameObject(), "drop zone");
      if (!place) continue;
      auto* r = place->GetComponent<MeshRenderer>();
      if (!r) continue;
      // Several target zones may name the same place; its renderer is listed once.
      const bool known = std::any_of(renders.begin(), renders.end(), [r](auto& e) { return e.get() == r; });
      if (!known) renders.emplace_back(r);
    }
  }
}

void Logic_AR_8::OnDestroy() {
  // Only this lesson's own: other components listen to the same notification.
  for (ListenerId id : _safeAreaListeners) Screen::safeAreaChanged().RemoveListener(id);
  _safeAreaListeners.clear();
}

// An index without an entry had no marker at setup, and the call is then a no-op.
void Logic_AR_8::SetMarker(int k, bool on) {
  auto it = markObjs.find(k);
  if (it == markObjs.end()) return;
  if (GameObject* m = it->second.get()) m->SetActive(on);
}

void Logic_AR_8::ClosePop() {
  ClickSound();
  SetOn(pop, false);
  SetOn(OpTip, true);
}

void Logic_AR_8::CloseOpTip() {
  ClickSound();
  SetOn(OpTip, false);
}

// ------------------------------------------------------------------------------------------- placing

void Logic_AR_8::OnChooseRight(int k) {
  SetMarker(k, false);
  for (auto& r : _renders[k])
    if (MeshRenderer* mr = r.get()) mr->setSharedMaterial(after);
  // Must be set before Check runs, or the last placed part would not count and step5 would stay
  // hidden.
  sets[k] = true;
  ShowDes(k);
  LessonKit::PlaySfx("拖动正确");
  Check();
}

void Logic_AR_8::ShowDes(int i) {
  // The description list alone decides which rows exist; a row outside it leaves the pop-up as it
  // was.
  if (i < 0 || i >= static_cast<int>(despopDesStrings.size())) return;
  const std::string title = i < static_cast<int>(despopTitleStrings.size()) ? despopTitleStrings[i] : "";
  if (desPopDes) desPopDes->setText(despopDesStrings[i]);
  if (desPopTitle) desPopTitle->setText(title);
  ShowPicture(desPopNpc.get(), despopNpcImages, i);
  ShowPicture(desPopSign.get(), despopSignImages, i);
  // The line separates title from text, so it goes when the title is empty. With the scene's data,
  // row 5 keeps it and row 6 hides it.
  SetOn(desPopLine, !title.empty());
  if (Despop) Despop->Show();
}

void Logic_AR_8::HideDes() {
  if (Despop) Despop->Hide();
}

void Logic_AR_8::Check() {
  const int count = static_cast<int>(MoveToRects.size());
  for (int k = 0; k < count; ++k) {
    auto it = sets.find(k);
    // An index with no entry counts as unplaced, like one set to false. With five items, placing
    // 0, 1, 2 and 4 returns at k = 3; placing 3 then lets the loop finish, whatever the order of
    // drops.
    if (it == sets.end() || !it->second) return;
  }
  SetOn(step5, true);
}

// ------------------------------------------------------------------------------------------- summary, spin

void Logic_AR_8::ClickStep5() {
  ClickSound();
  // Rows 0 to 4 belong to the five parts, so 5 is the first summary and Step55 shows 6.
  ShowDes(5);
  SetOn(step5, false);
  SetOn(step55, true);
}

void Logic_AR_8::Step55() {
  ClickSound();
  SetOn(step55, false);
  SetOn(step6, true);
  ShowDes(6);
}

void Logic_AR_8::ClickStep6() {
  ClickSound();
  SetOn(step6, false);
  if (enter) enter->Play("Enter");
  Handle<Logic_AR_8> self(this);
  // The spinning object appears half a second after the enter animation starts, while step7 is
  // shown at once. The handle makes the delayed call harmless if the lesson has been destroyed
  // meanwhile.
  Invoke("UpSpeed", 0.5f, [self] {
    if (Logic_AR_8* s = self.get()) s->UpSpeed();
  });
  SetOn(step7, true);
  HideDes();
}

void Logic_AR_8::UpSpeed() { SetOn(zhuanquan, true); }

void Logic_AR_8::OpenPage7() {
  ClickSound();
  SetOn(step7, false);
  SetOn(page7, true);
}

void Logic_AR_8::CloseStep7() {
  ClickSound();
  SetOn(page7, false);
  Handle<Logic_AR_8> self(this);
  // For these two seconds after page7 closes the blades keep turning and no step button is shown;
  // step8 arrives together with the exit animation.
  Invoke("DoStopAndExit", 2, [self] {
    if (Logic_AR_8* s = self.get()) s->DoStopAndExit();
  });
}

void Logic_AR_8::DoStopAndExit() {
  SetOn(step8, true);
  SetOn(zhuanquan, false);
  if (exit) exit->Play("Exit");
}

void Logic_AR_8::OpenPage8() {
  ClickSound();
  SetOn(step8, false);
  SetOn(page8, true);
}

void Logic_AR_8::ClosePage8() {
  ClickSound();
  SetOn(page8, false);
  SetOn(page9, true);
  // Undoes the ShowTitlePad(true) from OnEnable now that the end pad is up.
  LessonKit::ShowTitlePad(false);
}
