/*
 * Steps a learner through four drag-and-drop operations, with _step as the one state the methods
 * share. ClosePop starts the chain by calling ShowOp, which arms one item; its drop runs OpFinish,
 * the timeline's stop runs TimelineEnd, and the button on the page that opens runs CloseDes.
 * CloseDes raises _step and goes back to ShowOp, or to End after the fourth operation. The layout
 * table, timelines, pages and hint texts are indexed by _step, so their orders must agree.
 */
#include "lessons/four_operations/Logic_AR_13.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;

namespace {

using scene_refs::SetOn;
using scene_refs::At;
template <class T>
T* At(const std::vector<Handle<T>>& list, int i, const char* what) {
  return scene_refs::At(list, i, "Logic_AR_13", what);
}

constexpr int kOperations = 4;

// Per operation: which item is armed (the other is locked), where the zone and the arrow go.
struct OpLayout {
  int item;
  Vector2 zone;
  Vector3 arrowPos;
  float arrowZ;
  Vector2 arrowSize;
};
// Rows follow _step. Item 1 serves operations 0 and 1, item 0 serves 2 and 3, while the zone
// alternates between x -238 and x 313.4.
const OpLayout kLayout[kOperations] = {
    {1, {-238, 315}, {-305, 398, 0}, 30, {163.6687f, 481.2318f}},
    {1, {313.4f, 315}, {0, 304, 0}, 0, {49, 299}},
    {0, {-238, 315}, {0, 304, 0}, 0, {49, 299}},
    {0, {313.4f, 315}, {319, 340, 0}, -30, {163.6687f, 481.2318f}},
};

}  // namespace

void Logic_AR_13::ClickSound() { LessonKit::ClickSound(); }
void Logic_AR_13::Close() { LessonKit::Close(); }
void Logic_AR_13::Retry() { LessonKit::Retry(); }

void Logic_AR_13::Start() {
  if (close) close->onClick.AddListener(this, [this] { Close(); });
  if (retry) retry->onClick.AddListener(this, [this] { Retry(); });
  if (popExitButton) popExitButton->onClick.AddListener(this, [this] { ClosePop(); });
  for (auto& b : desPageExitButtons)
    if (Button* button = b.get()) button->onClick.AddListener(this, [this] { CloseDes(); });
  // Dragging either item hides the hint until the next operation shows it again.
  for (MoveToRect* item : {moveItem0.get(), moveItem1.get()})
    if (item) item->onDragging.AddListener(this, [this] { SetOn(opTip.get(), false); });
  for (auto& t : stepTimelines)
    if (SequencePlayer* timeline = t.get()) timeline->stopped.AddListener(this, [this](SequencePlayer*) { TimelineEnd(); });
  if (static_cast<int>(tipStrings.size()) < kOperations)
    Debug::LogError("Logic_AR_13: " + std::to_string(kOperations) + " hint texts expected, the scene has " +
                    std::to_string(tipStrings.size()));
}

// Leaves _step alone, so enabling the object again in mid-lesson shows the pop, and closing it
// resumes the same operation.
void Logic_AR_13::OnEnable() {
  LessonKit::ShowTitlePad(true);
  SetOn(pop.get(), true);
}

void Logic_AR_13::ClosePop() {
  ClickSound();
  SetOn(pop.get(), false);
  SetOn(Model.get(), true);
  SetOn(opPad.get(), true);
  ShowOp();
}

void Logic_AR_13::ResetItems() {
  for (MoveToRect* item : {moveItem0.get(), moveItem1.get()})
    if (item) {
      item->ResetState();
      item->onComplete.RemoveAllListeners();
    }
}

void Logic_AR_13::ShowOp() {
  if (_step < 0 || _step >= kOperations) return;
  const OpLayout& op = kLayout[_step];
  SetOn(opTip.get(), true);
  // Must come before the arming below: it strips the completion listeners, so a later call would
  // remove the one just added, and without it an item used twice would run OpFinish twice per
  // drop.
  ResetItems();
  MoveToRect* armed = op.item == 0 ? moveItem0.get() : moveItem1.get();
  MoveToRect* locked = op.item == 0 ? moveItem1.get() : moveItem0.get();
  if (locked) locked->interactable = false;
  if (armed) {
    armed->interactable = true;
    armed->onComplete.AddListener(this, [this] { OpFinish(); });
  } else {
    Debug::LogError("Logic_AR_13: moveItem" + std::to_string(op.item) + " is missing in the scene");
  }
  if (tipText) tipText->setText(_step < static_cast<int>(tipStrings.size()) ? tipStrings[_step] : "");
  Transform* place = op.item == 0 ? moveItemPos0.get() : moveItemPos1.get();
  if (opTip && place) opTip->transform()->setPosition(place->position());
  if (MoveToRectReceiver* zone = target.get())
    if (RectTransform* rt = zone->GetRectTransform()) rt->setAnchoredPosition(op.zone);
  if (RectTransform* a = arrow.get()) {
    a->setLocalPosition(op.arrowPos);
    a->setLocalEulerAngles({0, 0, op.arrowZ});
    a->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, op.arrowSize.x);
    a->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, op.arrowSize.y);
  }
}

SequencePlayer* Logic_AR_13::Timeline(int step) const { return At(stepTimelines, step, "stepTimelines"); }

void Logic_AR_13::OpFinish() {
  ResetItems();
  if (SequencePlayer* t = Timeline(_step)) t->Play();
}

void Logic_AR_13::TimelineEnd() {
  // Whichever animation stopped, the page is the current operation's.
  if (GameObject* page = At(desPages, _step, "desPages")) page->SetActive(true);
}

void Logic_AR_13::CloseDes() {
  // Rewinds and closes while _step still names the finished operation; after the increment both
  // lookups would reach the next one's timeline and page.
  if (SequencePlayer* t = Timeline(_step)) {
    t->setTime(0);
    t->Evaluate();
  }
  if (GameObject* page = At(desPages, _step, "desPages")) page->SetActive(false);
  ++_step;
  // Closing the page of operation 3 makes _step 4, which has no row in kLayout, so the lesson ends
  // instead.
  if (_step < kOperations) ShowOp();
  else End();
}

void Logic_AR_13::End() {
  LessonKit::ShowTitlePad(false);
  SetOn(opPad.get(), false);
  SetOn(endPad.get(), true);
  // Back in range, so that the next ClosePop starts with the first operation.
  _step = 0;
}
