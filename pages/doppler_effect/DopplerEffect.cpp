/*
 * Drives the page as a chain of callbacks in which closing one panel leads to the next. UI_Event
 * binds the buttons; the set-up they show is read back by Run from whether hongYi is active.
 * canClick is the shared gate: choosing a set-up or the summary clears it, and the end of
 * Pop3_Hide sets it again. strList collects the set-ups that were run and decides when duopule
 * appears. Listeners and tween callbacks hold a Handle and test it, so one that outlives the page
 * does nothing.
 */
#include "pages/doppler_effect/DopplerEffect.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;
using pagekit::Child;
using pagekit::SetActive;

namespace {

using scene_refs::SetOn;

void SetSprite(Button* b, const std::shared_ptr<Sprite>& s) {
  if (auto* img = b ? b->GetComponent<Image>() : nullptr) img->setSprite(s);
}

void SetAnimator(Transform* t, bool on) {
  if (auto* a = t ? t->GetComponent<Animator>() : nullptr) a->setEnabled(on);
}

// Logs a missing button and returns null, which the binder in UI_Event skips, so the rest of the
// page still works.
Button* ButtonAt(Transform* t, const char* what) {
  Button* b = t ? t->GetComponent<Button>() : nullptr;
  if (!b) Debug::LogError(std::string("AR_11_Contro: no button ") + what + " in the scene");
  return b;
}

}  // namespace

void AR_11_Contro::Awake() {
  title_.backdrop = pop1 ? pop1->GetComponent<Image>() : nullptr;
  title_.scaled = pop1 ? pop1->transform() : nullptr;
  title_.openDuration = 0.55f;
  title_.openEase = tw::Ease::OutBounce;
  title_.backdropAlpha = 0.55f;
  title_.fadeDuration = 0.2f;
  title_.fadeEase = tw::Ease::Linear;
  title_.closeDuration = 0.35f;

  opening_.panel = pop2;
  opening_.axis = pagekit::SlidePanel::Axis::X;
  opening_.shown = kPop2Shown;
  opening_.hidden = kPop2Hidden;
  opening_.showEase = opening_.hideEase = tw::Ease::Linear;

  // Comes after title_ and opening_ are set up, since the listeners lead to calls on them.
  UI_Event();
}

void AR_11_Contro::UI_Event() {
  Handle<AR_11_Contro> self(this);
  // Binds a handler that receives the live controller as its argument instead of capturing this.
  auto on = [&](Button* b, std::function<void(AR_11_Contro*)> fn) {
    if (!b) return;
    b->onClick.AddListener([self, fn] {
      if (AR_11_Contro* c = self.get()) fn(c);
    });
  };
  Transform* p1 = pop1 ? pop1->transform() : nullptr;
  // Buttons without a field are found by child index, so reordering children in the scene breaks
  // these lookups.
  on(ButtonAt(Child(Child(p1, 0), 1), "to close the title"), [](AR_11_Contro* c) {
    c->PlayClick();
    c->Pop1_Show(true);
  });
  on(red.get(), [](AR_11_Contro* c) {
    if (!c->canClick) return;
    c->PlayClick();
    c->OpenRed();
    if (GameObject* p = c->point.get()) {
      RectTransform* r = p->rectTransform();
      // Just x depends on the set-up, -30 for red and 300 for blue; the height set in the scene is
      // kept.
      if (r) r->setAnchoredPosition3D(Vector3(-30, r->anchoredPosition().y, 0));
    }
    c->canClick = false;
  });
  on(blue.get(), [](AR_11_Contro* c) {
    if (!c->canClick) return;
    c->PlayClick();
    c->OpenBlue();
    if (GameObject* p = c->point.get()) {
      RectTransform* r = p->rectTransform();
      if (r) r->setAnchoredPosition3D(Vector3(300, r->anchoredPosition().y, 0));
    }
    c->canClick = false;
  });
  Transform* p3 = pop3 ? pop3->transform() : nullptr;
  // Child 0 is the red result and child 1 the blue one, the same numbers WaitCar passes to
  // Pop3_Show.
  for (int i = 0; i < 2; ++i)
    on(ButtonAt(Child(Child(p3, i), 0), "to close a result"), [i](AR_11_Contro* c) {
      c->PlayClick();
      // Both buttons get their first sprite back, whichever result is closed, undoing the change
      // made by OpenRed or OpenBlue.
      SetSprite(c->red.get(), c->red1);
      SetSprite(c->blue.get(), c->blue1);
      c->Pop3_Hide(i);
    });
  on(ButtonAt(Child(Child(p3, 2), 0), "in the summary"), [](AR_11_Contro* c) { c->Summary(); });
  if (GameObject* p = point.get()) on(ButtonAt(p->transform(), "at the start point"), [](AR_11_Contro* c) { c->Run(); });
  on(duopule.get(), [](AR_11_Contro* c) {
    if (!c->canClick) return;
    SetSprite(c->duopule.get(), c->btn2);
    c->Pop3_Show(2);
    c->canClick = false;
  });
}

void AR_11_Contro::Start() {
  Pop1_Show(false);
  SetOn(point.get(), false);
  SetOn(finger.get(), false);
  SetOn(red.get(), false);
  SetOn(blue.get(), false);
  SetOn(duopule.get(), false);
  SetGroupRaycast(false);
}

void AR_11_Contro::SetGroupRaycast(bool on) {
  if (auto* g = pop3 ? pop3->GetComponent<CanvasGroup>() : nullptr) g->setBlocksRaycasts(on);
}

// False opens the title; true closes it and, once it has closed, brings in the opening panel.
void AR_11_Contro::Pop1_Show(bool hide) {
  if (Image* img = title_.backdrop.get()) img->setColor(Color(0, 0, 0, 0));
  if (!hide) {
    title_.Open();
    return;
  }
  Handle<AR_11_Contro> self(this);
  title_.Close([self] {
    if (AR_11_Contro* c = self.get()) c->Pop2_Show(false);
  });
}

void AR_11_Contro::Pop2_Show(bool hide) {
  Handle<AR_11_Contro> self(this);
  if (!hide) {
    // The wait for a tap starts when the panel has arrived, so a tap during the slide is not
    // taken.
    opening_.Show([self] {
      AR_11_Contro* c = self.get();
      if (!c) return;
      if (Transform* anim = Child(c->display.get(), 1)) {
        anim->gameObject()->SetActive(true);
        SetAnimator(anim, true);
      }
      c->StartCoroutine(c->Wait3Sec(), "Wait3Sec");
    });
    return;
  }
  opening_.Hide(true, [self] {
    if (AR_11_Contro* c = self.get()) c->StopCoroutine("Wait3Sec");
  });
}

// Has no time limit: it checks for a press once a frame until one comes, then offers the two
// set-ups. Its name string must match the one Pop2_Show stops.
Routine AR_11_Contro::Wait3Sec() {
  while (!clickMouse) {
    Debug::Log(std::string(34, '-'));
    if (Input::GetMouseButtonDown(0)) {
      Pop2_Show(true);
      SetOn(blue.get(), true);
      SetOn(red.get(), true);
      SetOn(finger.get(), true);
      clickMouse = true;
    }
    co_await NextFrame{};
  }
}

// Sets the red scene at its starting pose with the animators off, so nothing moves until the start
// point is pressed. Leaving hongYi active and lanYi inactive is what later tells Run which set-up
// to play.
void AR_11_Contro::OpenRed() {
  SetOn(display.get(), false);
  SetOn(finger.get(), false);
  SetOn(lanYi.get(), false);
  SetOn(hongYi.get(), true);
  Transform* h = hongYi.get();
  if (Transform* car = Child(h, 1)) car->setLocalPosition(Vector3(-3.36f, -2.22f, 5.99f));
  SetSprite(red.get(), red2);
  SetActive(Child(h, 0), false);
  SetAnimator(Child(h, 1), false);
  SetAnimator(Child(h, 2), false);
  SetOn(point.get(), true);
}

void AR_11_Contro::OpenBlue() {
  SetOn(display.get(), false);
  SetOn(finger.get(), false);
  SetOn(hongYi.get(), false);
  SetOn(lanYi.get(), true);
  Transform* car = Child(lanYi.get(), 1);
  if (car) car->setLocalPosition(Vector3(4.84f, -4.45f, 5.33f));
  SetSprite(blue.get(), blue2);
  SetAnimator(car, false);
  SetActive(Child(car, 0), false);
  SetOn(point.get(), true);
}

void AR_11_Contro::Run() {
  PlayClick();
  SetOn(point.get(), false);
  std::string clip, name;
  Transform* h = hongYi.get();
  if (h && h->gameObject()->activeSelf()) {
    SetActive(Child(h, 0), true);
    if (Transform* car = Child(h, 1)) {
      SetAnimator(car, true);
      // Layer 0 at time 0 restarts the state from its beginning, so a repeated run does not resume
      // where the last one stopped.
      if (auto* a = car->GetComponent<Animator>()) a->Play("Bg", 0, 0);
    }
    SetAnimator(Child(h, 2), true);
    clip = kRedSiren;
    name = "red";
  } else {
    Transform* l = lanYi.get();
    SetActive(Child(l, 0), true);
    Transform* car = Child(l, 1);
    SetAnimator(car, true);
    if (auto* a = car ? car->GetComponent<Animator>() : nullptr) a->Play("Bg", 0, 0);
    SetActive(Child(car, 0), true);
    clip = kBlueSiren;
    name = "blue";
  }
  StartCoroutine(WaitCar(name), "WaitCar");
  PlaySound(clip);
}

Routine AR_11_Contro::WaitCar(std::string str) {
  // Each name is stored once, so the list reaches size 2 only when both set-ups have been started;
  // running red twice leaves it at 1.
  if (std::find(strList.begin(), strList.end(), str) == strList.end()) strList.push_back(str);
  if (str == "red") {
    // The red result opens after 2.8 + 0.5 = 3.3 seconds, the blue one after 5.5.
    co_await WaitForSeconds{kRedRun};
    SetAnimator(Child(hongYi.get(), 2), false);
    co_await WaitForSeconds{0.5f};
    Pop3_Show(0);
  } else if (str == "blue") {
    co_await WaitForSeconds{kBlueRun};
    SetAnimator(Child(lanYi.get(), 1), false);
    co_await WaitForSeconds{0.5f};
    Pop3_Show(1);
  }
}

void AR_11_Contro::Pop3_Show(int index) {
  Transform* p3 = pop3 ? pop3->transform() : nullptr;
  if (!p3) return;
  for (int i = 0; i < p3->childCount(); ++i) p3->GetChild(i)->gameObject()->SetActive(i == index);
  Transform* t = Child(p3, index);
  if (!t) return;
  t->setLocalScale(Vector3(0));
  Handle<AR_11_Contro> self(this);
  // Raycasts come on when the growth ends, so a result cannot be closed while it is still opening.
  tw::DOScale(t, kResultScale, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([self] {
    if (AR_11_Contro* c = self.get()) c->SetGroupRaycast(true);
  });
}

void AR_11_Contro::Pop3_Hide(int index) {
  Transform* t = Child(pop3 ? pop3->transform() : nullptr, index);
  // Blocked before the shrink begins, so a second press cannot start another hide.
  SetGroupRaycast(false);
  if (!t) return;
  Handle<AR_11_Contro> self(this);
  tw::DOScale(t, 0.0f, 0.3f).SetEase(tw::Ease::Linear).OnComplete([self] {
    AR_11_Contro* c = self.get();
    if (!c) return;
    c->canClick = true;
    if (c->strList.size() == 2) SetOn(c->duopule.get(), true);
  });
}

// One button serves both pages: at count 0 it relabels itself and swaps the pages, at count 1 it
// closes the summary and leads to the end panel.
void AR_11_Contro::Summary() {
  PlayClick();
  Transform* summary = Child(pop3 ? pop3->transform() : nullptr, 2);
  if (count == 0) {
    if (auto* label = Child(Child(summary, 0), 0) ? Child(Child(summary, 0), 0)->GetComponent<TextMeshLabel>() : nullptr)
      label->setText("关闭");
    SetActive(Child(summary, 1), true);
    SetActive(Child(summary, 2), false);
  } else if (count == 1) {
    Pop3_Hide(2);
    StartCoroutine(WaitEnd(), "WaitEnd");
  }
  ++count;
}

Routine AR_11_Contro::WaitEnd() {
  // One second outlasts the 0.3 second shrink in Pop3_Hide, so the summary is gone before the end
  // panel opens.
  co_await WaitForSeconds{1};
  if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
  else Debug::LogError("AR_11_Contro: no end panel in the scene");
}
