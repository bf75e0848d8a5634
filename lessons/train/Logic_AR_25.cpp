/*
 * Runs the train lesson as a chain of steps, each tap, press or swipe hiding one part of the scene
 * and showing the next. Awake connects the controls once, and OnEnable sets the opening view. The
 * visitor reads hot spots, holds a figure, turns the train, then swipes along a station and drags
 * labels into place before the departure. Two lists of flags, for spots read and labels placed,
 * decide when the second and fourth steps may go on. Update has work only while the departure
 * sequence plays.
 */
#include "lessons/train/Logic_AR_25.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;

namespace {

using scene_refs::SetOn;

// Local x of the station background: the two named places, and the departure's place.
constexpr float kPlace1 = 1036.26f;
constexpr float kPlace2 = 2034.2f;
constexpr float kDeparture = 206.12f;
// Time of a swipe's slide; the departure uses its own, shorter 0.3 s.
constexpr float kSwipeSeconds = 0.5f;
// The departure clock wraps after this many seconds; the sequence plays at four times real time.
constexpr float kClockWrap = 10;
// At 2.5 s on the departure clock the sequence stands at 10 s, before it is wrapped to its own
// length.
constexpr float kSequenceSpeed = 4;

}  // namespace

void Logic_AR_25::ClickSound() { LessonKit::ClickSound(); }
void Logic_AR_25::Close() { LessonKit::Close(); }
void Logic_AR_25::Retry() { LessonKit::Retry(); }

void Logic_AR_25::Awake() {
  // In manual mode the sequence does not advance by itself: Update sets its time and evaluates it,
  // which is what allows the faster speed.
  if (trainGo) trainGo->timeUpdateMode = SequenceUpdateMode::Manual;
  if (retryButton) retryButton->onClick.AddListener(this, [this] { Retry(); });
  if (homeButton) homeButton->onClick.AddListener(this, [this] { Close(); });
  if (popExitButton) popExitButton->onClick.AddListener(this, [this] { ShowStep1(); });
  if (step1Spot) step1Spot->onClick.AddListener(this, [this] { ShowStep2(); });
  if (step2PopDescClose) step2PopDescClose->onClick.AddListener(this, [this] { CloseStep2Pop(); });
  // Pressing and releasing change just the figure's spin; the long press is what leads on to step
  // 3.
  if (TouchClick* press = step2FiguePress.get()) {
    press->onLongPress.AddListener(this, [this] { ShowStep3(); });
    press->onPressDown.AddListener(this, [this] { Step3PressFigureDown(); });
    press->onPressUp.AddListener(this, [this] { Step3PressFigureUp(); });
  }
  if (step3Next) step3Next->onClick.AddListener(this, [this] { ShowStep4(); });
  // The rest of step 2 hangs on this event: ShowStep2 starts the entry sequence and leaves its
  // controls hidden until the sequence stops.
  if (enterStep2) enterStep2->stopped.AddListener(this, [this](SequencePlayer*) { RealShowStep2(); });
  if (step4PaiziNext) step4PaiziNext->onClick.AddListener(this, [this] { Step4ClickPaizi(); });

  // Every hot-spot button, hidden ones too, in hierarchy order; each with its canvas group.
  if (GameObject* spots = step2Spots.get()) {
    // The place in this list is the spot's number, and it also picks the title, the text and the
    // read flag. Reordering the buttons in the scene therefore means reordering the titles and
    // texts.
    const auto buttons = spots->GetComponentsInChildren<Button>(true);
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
      buttons[i]->onClick.AddListener(this, [this, i] { ClickStep2HotSpot(i); });
      auto* group = buttons[i]->gameObject()->GetComponent<CanvasGroup>();
      if (!group) Debug::LogError("Logic_AR_25: hot spot " + std::to_string(i) + " has no canvas group");
      // A missing group is still added, as an empty entry, so that the later spots keep their
      // numbers. Code that uses the list tests each entry first.
      step2SpotsCanvas.emplace_back(group);
    }
    // Spare titles or texts do no harm. With too few, the lesson still runs, because
    // ClickStep2HotSpot checks each list's range by itself.
    if (step2Titles.size() < buttons.size() || step2Descs.size() < buttons.size())
      Debug::LogError("Logic_AR_25: " + std::to_string(buttons.size()) + " hot spots but " +
                      std::to_string(step2Titles.size()) + " titles and " + std::to_string(step2Descs.size()) +
                      " texts");
  } else {
    Debug::LogError("Logic_AR_25: step2Spots is missing in the scene");
  }
  step2Clicks.assign(step2SpotsCanvas.size(), false);
  for (auto& g : step2SpotsCanvas)
    if (g) g->setAlpha(1);

  if (step4TipBtn0) step4TipBtn0->onClick.AddListener(this, [this] { ClickStep4Tip0(); });
  if (step4TipBtn1) step4TipBtn1->onClick.AddListener(this, [this] { ClickStep4Tip1(); });
  for (int i = 0; i < static_cast<int>(step4DragItems.size()); ++i)
    if (MoveToRect* item = step4DragItems[i].get()) {
      // The item's number is captured by value, so each label reports its own place in
      // dragFinished.
      item->onComplete.AddListener(this, [this, i] { OndDragStepItemDone(i); });
      item->onSelected.AddListener(this, [this] { SetOn(step4TipDragHand, false); });
      item->onWrong.AddListener(this, [] { LessonKit::PlaySound("错误"); });
    }
  dragFinished.assign(step4DragItems.size(), false);
  if (step4GoPadMext) step4GoPadMext->onClick.AddListener(this, [this] { TrainStartGo(); });
  if (step4EndPadNext) step4EndPadNext->onClick.AddListener(this, [this] { EndGame(); });
}

void Logic_AR_25::PlayAnimators(const char* state) {
  // A hidden train (at the lesson's start) plays nothing: it starts in its default state, "Idle", when shown.
  for (Animator* a : {modelAnimator.get(), metAnimator.get()})
    if (a && a->gameObject()->activeInHierarchy()) a->Play(state);
}

void Logic_AR_25::OnEnable() {
  LessonKit::ShowTitlePad(true);
  SetOn(pop, true);
  SetOn(model, false);
  SetOn(bg0, true);
  SetOn(bg1, false);
  if (ObjectMarkerUISync* ui = modelUI.get()) {
    ui->interactable = false;
    ui->ResetRotate();
  }
  // Turns off the root of each step; what is on or off inside a step is set by the method that
  // opens it or by the scene.
  for (auto* s : {&step1, &step2, &step3, &step4, &gameEnd}) SetOn(*s, false);
  PlayAnimators("Idle");
  // The figure must not react before the spots are read, or a long press would jump straight to
  // step 3. FigurePressEnable turns it on.
  if (step2FiguePress) step2FiguePress->setEnabled(false);
  SetOn(smoke, false);
}

// ------------------------------------------------------------------------------------------- steps 1 and 2

void Logic_AR_25::ShowStep1() {
  ClickSound();
  SetOn(pop, false);
  SetOn(step1, true);
}

void Logic_AR_25::ShowStep2() {
  ClickSound();
  SetOn(step1, false);
  SetOn(bg0, false);
  SetOn(bg1, true);
  SetOn(model, true);
  SetOn(modelUI, false);
  if (SequencePlayer* s = enterStep2.get()) {
    // Rewound first, so that the entry plays from its beginning wherever it stood before.
    s->setTime(0);
    s->Play();
  } else {
    Debug::LogError("Logic_AR_25: enterStep2 is missing in the scene");
    // With no sequence there is no stop event to wait for, so the controls are shown at once and
    // the lesson can go on.
    RealShowStep2();
  }
}

void Logic_AR_25::RealShowStep2() {
  SetOn(modelUI, true);
  SetOn(step2, true);
  SetOn(step2tip0, true);
  SetOn(step2title, true);
  SetOn(step2Spots, true);
  SetOn(step2tip1, false);
  SetOn(step2PopDesc, false);
  SetOn(step2Figue, false);
}

void Logic_AR_25::ClickStep2HotSpot(int i) {
  ClickSound();
  // A spot counts as read when it is opened. Opening it again changes nothing in the count.
  if (i >= 0 && i < static_cast<int>(step2Clicks.size())) step2Clicks[i] = true;
  SetOn(step2tip0, false);
  if (Image* title = step2PopDescTitle.get(); title && i >= 0 && i < static_cast<int>(step2Titles.size())) {
    title->setSprite(step2Titles[i]);
    // Must follow the new sprite, since the size is taken from it; otherwise the title would be
    // stretched to the size of the one before.
    title->SetNativeSize();
  }
  if (step2PopDescText && i >= 0 && i < static_cast<int>(step2Descs.size())) step2PopDescText->setText(step2Descs[i]);
  SetOn(step2title, false);
  SetOn(step2PopDesc, true);
  if (i >= 0 && i < static_cast<int>(step2SpotsCanvas.size()))
    if (CanvasGroup* g = step2SpotsCanvas[i].get()) g->setAlpha(0.5f);
}

void Logic_AR_25::CloseStep2Pop() {
  ClickSound();
  SetOn(step2title, true);
  SetOn(step2PopDesc, false);
  SetOn(step2Figue, true);
  // Spots count from the first one up to the first unread: read out of order, they wait for the gap.
  int n = 0;
  while (n < static_cast<int>(step2Clicks.size()) && step2Clicks[n]) ++n;
  // The figure grows clearer with the unbroken run of read spots. With spots 0, 1 and 3 read, n is
  // 2 and the alpha 0.64; it reaches 1 at n = 5.
  if (CanvasGroup* figure = step2Figue.get()) figure->setAlpha(0.4f + 0.12f * static_cast<float>(n));
  if (n < static_cast<int>(step2Clicks.size())) {
    SetOn(step2tip1, true);
  } else {
    SetOn(step2tip1, false);
    // Runs again whenever a pop is closed after the last spot was read, which restarts the
    // figure's animation.
    FigurePressEnable();
  }
}

void Logic_AR_25::FigurePressEnable() {
  if (Animation* a = step2FigueAnimation.get()) {
    // The object is switched on before playing, since an animation on a hidden object would not
    // run.
    a->gameObject()->SetActive(true);
    a->Play();
  }
  if (step2FiguePress) step2FiguePress->setEnabled(true);
}

void Logic_AR_25::Step3PressFigureDown() {
  ClickSound();
  // Holding the figure speeds it up from a turn in 36 s, the pace set on release, to one in 6 s.
  if (step2FigueRotate) step2FigueRotate->degreesPerSecond.z = -60;
}

void Logic_AR_25::Step3PressFigureUp() {
  ClickSound();
  if (step2FigueRotate) step2FigueRotate->degreesPerSecond.z = -10;
}

// ------------------------------------------------------------------------------------------- step 3

void Logic_AR_25::ShowStep3() {
  ClickSound();
  SetOn(step2, false);
  SetOn(step3, true);
  SetOn(model, true);
  SetOn(step3hotspot, true);
  if (ObjectMarkerUISync* ui = modelUI.get()) {
    // Without its marker the handle turns nothing: the lesson goes on, the step's hint stays.
    if (!ui->marker())
      Debug::LogWarning("Logic_AR_25: no train marker in the registry (group " + std::to_string(ui->group) +
                        ", index " + std::to_string(ui->index) + "); the train cannot be turned");
    // Turning is allowed in this step alone; ShowStep4 takes it back along with the listener added
    // below.
    ui->interactable = true;
    // The first turn hides the hint.
    ui->onRotate.AddListener(this, [this](Quaternion) { SetOn(step3hotspot, false); });
  }
  // Comes after the model is switched on, because PlayAnimators passes over hidden ones.
  PlayAnimators("Run");
}

void Logic_AR_25::ShowStep4() {
  ClickSound();
  SetOn(step3, false);
  SetOn(step4, true);
  if (ObjectMarkerUISync* ui = modelUI.get()) {
    ui->interactable = false;
    ui->ResetRotate();
    // Clears whatever listens to the turning, the hint's listener included, so that none is left
    // over from step 3.
    ui->onRotate.RemoveAllListeners();
  }
  // Has to come before the model is hidden, or the animators would be skipped and stay in "Run".
  PlayAnimators("Idle");
  SetOn(model, false);
  // TrainStartGo shrinks the background to half, so the step begins by restoring full size.
  if (step4Bg) step4Bg->transform()->setLocalScale(Vector3(1));
  SetOn(step4Paizi, true);
  SetOn(step4PaiziNext, true);
}

// ------------------------------------------------------------------------------------------- step 4: swipes

void Logic_AR_25::MoveBackground(float x) {
  // x is a place to go to, not a distance, so swiping twice the same way does not push the
  // background past its stop.
  if (step4Bg) tw::DOLocalMoveX(step4Bg->transform(), x, kSwipeSeconds);
}

void Logic_AR_25::Step4ClickPaizi() {
  ClickSound();
  SetOn(step4arrow, true);
  SetOn(step4PaiziNext, false);
  SetOn(step4dragable, true);
  // The returned id is kept so that ClickStep4Tip0 can take off exactly this listener. The same
  // touch area serves the second swipe, which would otherwise set off both moves.
  if (step4dragable) _swapRight1 = step4dragable->onSwapRight.AddListener(this, [this] { OnStep4SwapRight1(); });
}

void Logic_AR_25::OnStep4SwapRight1() {
  SetOn(step4arrow, false);
  MoveBackground(kPlace1);
  SetOn(step4Tip0, true);
  // The touch area goes off until the tip is tapped, so a second swipe cannot run ahead of it.
  SetOn(step4dragable, false);
  SetOn(step4Paizi, false);
}

void Logic_AR_25::ClickStep4Tip0() {
  ClickSound();
  // The first swipe's listener goes before the area is shown again and the second one is added;
  // from here a right swipe leads to the second place.
  if (step4dragable) step4dragable->onSwapRight.RemoveListener(_swapRight1);
  SetOn(step4TipName0, true);
  SetOn(step4Tip0, false);
  SetOn(step4arrow, true);
  SetOn(step4dragable, true);
  if (step4dragable) _swapRight2 = step4dragable->onSwapRight.AddListener(this, [this] { OnStep4SwapRight2(); });
}

void Logic_AR_25::OnStep4SwapRight2() {
  MoveBackground(kPlace2);
  SetOn(step4Tip1, true);
  SetOn(step4dragable, false);
  SetOn(step4arrow, false);
}

void Logic_AR_25::ClickStep4Tip1() {
  ClickSound();
  if (step4dragable) step4dragable->onSwapRight.RemoveListener(_swapRight2);
  // Its tip goes, as the first one's does: tapped again it would add a second set of free swipes and bring
  // back the labels already placed (their scale back to 1).
  SetOn(step4Tip1, false);
  for (auto* g : {&step4TipName1, &step4DragPad, &step4TipDrag, &step4TipDragHand}) SetOn(*g, true);
  SetOn(step4dragable, true);
  // From now on the visitor swipes freely between the two places.
  if (TouchClick* area = step4dragable.get()) {
    // These two stay connected, so no ids are kept; the swipes end when TrainStartGo hides the
    // area.
    area->onSwapRight.AddListener(this, [this] { MoveBackground(kPlace2); });
    area->onSwapLeft.AddListener(this, [this] { MoveBackground(kPlace1); });
  }
  SetOn(step4MoveTarget0, true);
  SetOn(step4MoveTarget1, true);
  for (auto& item : step4DragItems)
    if (item) item->transform()->setLocalScale(Vector3(1));
}

// ------------------------------------------------------------------------------------------- step 4: drags

void Logic_AR_25::OndDragStepItemDone(int i) {
  LessonKit::PlaySfx("拖动正确");
  SetOn(step4TipDragHand, false);
  // Guards the index before it is used on either list; Awake gives both the same length.
  if (i < 0 || i >= static_cast<int>(step4DragItems.size())) return;
  dragFinished[i] = true;
  if (MoveToRect* item = step4DragItems[i].get()) LessonKit::ShrinkAway(item->transform());
  // One label still missing ends the method here. With three labels, placing 0 and 2 stops at 1,
  // and placing 1 then finishes the step, whatever the order.
  for (bool done : dragFinished)
    if (!done) return;
  FinishStep4Drag();
}

void Logic_AR_25::OnSelectDragItem(int) { SetOn(step4TipDragHand, false); }

void Logic_AR_25::FinishStep4Drag() {
  for (auto* g : {&step4TipDrag, &step4TipName0, &step4TipName1, &step4MoveTarget0, &step4MoveTarget1}) SetOn(*g, false);
  // The touch area is left on, so the visitor can still swipe until the departure is started.
  SetOn(step4GoPad, true);
}

void Logic_AR_25::TrainStartGo() {
  // Switched off first, so that no new swipe can pull the background away from its departure place
  // while it moves there.
  SetOn(step4dragable, false);
  ClickSound();
  LessonKit::PlaySfx("火车汽笛");
  LessonKit::PlaySfx("火车行驶");
  SetOn(light, true);
  SetOn(step4EndPad, true);
  if (step4Bg) {
    tw::DOLocalMoveX(step4Bg->transform(), kDeparture, 0.3f);
    tw::DOScale(step4Bg->transform(), 0.5f, 0.3f);
  }
  SetOn(step4DragPad, false);
  SetOn(step4GoPad, false);
  SetOn(smoke, true);
  for (auto& w : wheels)
    if (w) w->isRotating = true;
  // Playing is what opens the gate in Update; the sequence's time comes from there.
  if (trainGo) trainGo->Play();
}

void Logic_AR_25::Update() {
  SequencePlayer* go = trainGo.get();
  if (!go || !go->isPlaying()) return;
  _time += Time::deltaTime();
  // At 3 s with a 5 s sequence this gives 12 mod 5 = 2 s, so a short sequence loops. The test
  // keeps a zero length out of the remainder, which would not be a number.
  if (go->duration > 0) go->setTime(std::fmod(static_cast<double>(_time) * kSequenceSpeed, go->duration));
  go->Evaluate();
  // This layer moves at a fifth of the speed of the one below, which gives a sense of depth: after
  // 2 s they have shifted by 0.4 and 2 picture widths.
  if (step4Bg0) step4Bg0->setUvRect({_time * 0.2f, 0, 1, 1});
  if (step4Bg) step4Bg->setUvRect({_time, 0, 1, 1});
  // At 10 s the two layers have shifted by 2 and 10 whole widths, so repeating pictures show next
  // to no jump. The sequence stands at 40 s then and restarts smoothly if its length divides 40; a
  // new wrap time has to suit all three.
  if (_time > kClockWrap) _time = 0;
}

void Logic_AR_25::EndGame() {
  // Takes back what OnEnable switched on, so the title is gone while the end pad shows.
  LessonKit::ShowTitlePad(false);
  ClickSound();
  SetOn(step4, false);
  SetOn(gameEnd, true);
}
