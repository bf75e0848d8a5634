/*
 * Drives the water lifter's steps by letting short tweens hand control from one step to the next.
 * AR_6_Button holds the progress: button presses and the drag and trigger handlers call into it,
 * and the completion callbacks of its tweens open the next tip or set the flag that the next
 * button waits for. The pieces find each other through the singletons' Instance(), which the
 * callers check for null. The order is fixed by zuList, rongJi and shuigang, then by AR_6_Pop's
 * canClick, which lets opened topics count only after the turning has ended.
 */
#include "pages/water_lifter/WaterLifter.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;
using pagekit::Child;
using pagekit::SetActive;

namespace {

using scene_refs::SetOn;

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Press: where the object sits on screen and how far the pointer is from it.
void PressAt(Transform* t, Vector3& screenPos, Vector3& offset) {
  // Without a camera or object both outputs stay as they were. The mouse gets the object's own
  // depth, so offset.z is 0 and only x and y matter: an object at (500, 300) pressed at (480, 310)
  // gives (20, -10), and DragTo with the pointer at (600, 400) puts it at (620, 390).
  Camera* cam = Camera::main();
  if (!t || !cam) return;
  screenPos = cam->WorldToScreenPoint(t->position());
  const Vector3 mouse = Input::mousePosition();
  offset = screenPos - Vector3(mouse.x, mouse.y, screenPos.z);
}

// Drag: the object follows the pointer at its own screen depth, keeping the offset of the press.
void DragTo(Transform* t, const Vector3& screenPos, const Vector3& offset) {
  Camera* cam = Camera::main();
  if (!t || !cam) return;
  const Vector3 mouse = Input::mousePosition();
  t->setPosition(cam->ScreenToWorldPoint(Vector3(mouse.x + offset.x, mouse.y + offset.y, screenPos.z)));
}

}  // namespace

// ---------------- controller ----------------

void AR_6_Button::Awake() {
  SingletonBehaviourBase<AR_6_Button>::Awake();
  rongJi = false;
  shuigang = false;
  SetOn(finger1.get(), false);
  SetOn(tips1.get(), false);
  SetOn(tips.get(), false);
  // The parts are found by child position, not by name: Parts must stay child 0 of the model with
  // the tube before the bottle, and the tank must stay child 1 with the water as its first child.
  Transform* parts = Child(model.get(), 0);
  guanZi = Child(parts, 0);
  pingZi = Child(parts, 1);
  shui = Child(Child(model.get(), 1), 0);
  if (!guanZi || !pingZi || !shui) Debug::LogError("AR_6_Button: the model lacks its tube, bottle or water");
  SetActive(shuiGang.get(), false);
  SetActive(jiaoQiang.get(), false);
  SetActive(guanZi.get(), false);
  SetActive(pingZi.get(), false);
  if (buttons.size() != kButtonCount)
    Debug::LogError("AR_6_Button: " + std::to_string(buttons.size()) + " step buttons, expected 6");
  // The listeners hold handles and look them up at each click, so a click does nothing once the
  // controller is gone. The index is captured by value and must match the cases of OnClickEvent.
  Handle<AR_6_Button> self(this);
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    Button* b = buttons[i].get();
    if (!b) continue;
    Handle<Button> hb(b);
    b->onClick.AddListener([self, i, hb] {
      if (AR_6_Button* c = self.get()) c->OnClickEvent(i, hb.get());
    });
  }
  // The complete button stays hidden until OpenComplete; the size test keeps a shorter list from
  // being read past its end.
  if (buttons.size() > 5)
    if (Button* b = buttons[5].get()) b->gameObject()->SetActive(false);
  SetActive(Child(guanZi.get(), 0), false);
  if (RectTransform* f = finger.get()) f->gameObject()->SetActive(false);
}

// The index is the button's place in the list. A press on the glue gun or tank before its flag is
// set only plays the click: the button stays interactable, so the visitor can press it again when
// the step is due. Once a building step is accepted, its button is disabled so that the step can't
// run twice.
void AR_6_Button::OnClickEvent(int index, Button* button) {
  pagekit::Request(ap1.get(), "点击", "AR_6_Button");
  AR_6_Pop1* tipsPop = AR_6_Pop1::Instance();
  switch (index) {
    case 0:
      if (tipsPop) tipsPop->ClosePop(0);
      if (button) button->setInteractable(false);
      // Recorded before the tween starts, because Check reads the list when the tween ends.
      zuList.push_back(0);
      GuanZiShow();
      break;
    case 1:
      if (tipsPop) tipsPop->ClosePop(0);
      if (button) button->setInteractable(false);
      zuList.push_back(1);
      PingZiShow();
      break;
    case 2:
      if (!rongJi) break;
      if (button) button->setInteractable(false);
      SetActive(jiaoQiang.get(), true);
      SetOn(tips1.get(), true);
      SetOn(finger1.get(), false);
      break;
    case 3:
      if (!shuigang) break;
      if (button) button->setInteractable(false);
      if (tipsPop) tipsPop->ClosePop(2);
      SetActive(shuiGang.get(), true);
      ShuiPenTween();
      break;
    case 4:
      if (tipsPop) tipsPop->OpenPop(6, 0);
      break;
    case 5:
      if (button) button->gameObject()->SetActive(false);
      if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
      else Debug::LogError("AR_6_Button: no end panel in the scene");
      break;
    default:
      break;
  }
}

void AR_6_Button::GuanZiShow() {
  Transform* t = guanZi.get();
  if (!t) return;
  t->gameObject()->SetActive(true);
  // Weight 100 is the unwound tube; ChanRao later runs it down to 0. The start position is the
  // same constant that AR_6_Drag returns to on release.
  if (auto* skin = t->GetComponent<SkinnedMeshRenderer>()) skin->SetBlendShapeWeight(0, 100);
  t->setLocalPosition(kTubeStart);
  t->setLocalScale(Vector3(0));
  Handle<AR_6_Button> self(this);
  tw::DOScale(t, 1.0f, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([self] {
    if (AR_6_Button* c = self.get()) c->Check();
  });
}

void AR_6_Button::PingZiShow() {
  Transform* t = pingZi.get();
  if (!t) return;
  t->gameObject()->SetActive(true);
  t->setLocalScale(Vector3(0));
  Handle<AR_6_Button> self(this);
  tw::DOScale(t, Vector3(0.85f, 1, 1), 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([self] {
    if (AR_6_Button* c = self.get()) c->Check();
  });
}

// Runs at the end of both the tube's and the bottle's tween and passes only when both indices are
// recorded, so either part may come first: with only the bottle the list is {1} and nothing opens.
bool AR_6_Button::Check() {
  if (zuList.size() < 2 || !Has(zuList, 0) || !Has(zuList, 1)) return false;
  SetOn(tips.get(), true);
  if (AR_6_Pop1* p = AR_6_Pop1::Instance()) p->OpenPop(1, 0);
  return true;
}

// Called by AR_6_Drag once the tube is fixed. The position is local to Parts, where the bottle
// sits at the origin, so the tube lands on the bottle before it winds.
void AR_6_Button::ChanRao() {
  PlayAp2("绕软管");
  SetOn(tips.get(), false);
  Transform* t = guanZi.get();
  if (!t) return;
  t->setLocalPosition(Vector3(0.0173341f, 0.06938326f, 0.008787704f));
  Handle<SkinnedMeshRenderer> skin(t->GetComponent<SkinnedMeshRenderer>());
  Handle<AR_6_Button> self(this);
  tw::Virtual(100, 0, 0.55f,
              [skin](float w) {
                if (SkinnedMeshRenderer* s = skin.get()) s->SetBlendShapeWeight(0, w);
              })
      .SetTarget(t)
      .OnComplete([self] {
        AR_6_Button* c = self.get();
        if (!c) return;
        if (AR_6_Pop1* p = AR_6_Pop1::Instance()) p->OpenPop(2, 0.5f);
        SetOn(c->finger1.get(), true);
        // Set only when the winding ends, so the glue gun button has no effect during those 0.55
        // seconds.
        c->rongJi = true;
      });
}

// The index is the glued spot's sibling index under the bottle, so the circles must be in the same
// order as the spots.
void AR_6_Button::SetHideCircle(int index) {
  GameObject* circles = tips1.get();
  if (!circles) return;
  SetActive(Child(circles->transform(), index), false);
  if (index == 1) circles->SetActive(false);
}

void AR_6_Button::SetShuiGang() { shuigang = true; }

// Move and turn both last 0.5 seconds, so the turn's completion stands for both. The end position
// equals that of the tap target in the scene; change both together, or the collider no longer
// covers the model.
void AR_6_Button::ShuiPenTween() {
  Transform* m = model.get();
  if (!m) return;
  tw::DOLocalMove(m, Vector3(0.83f, -0.15f, 0.46f), 0.5f).SetEase(tw::Ease::Linear);
  tw::DORotate(m, Vector3(10, -180, -33.9f), 0.5f).SetEase(tw::Ease::Linear).OnComplete([] {
    if (AR_6_Pop1* p = AR_6_Pop1::Instance()) p->OpenPop(4, 0);
    if (RotateMouseDown* r = RotateMouseDown::Instance()) r->OpenObj();
    else Debug::LogError("AR_6_Button: no tap target in the scene");
  });
}

// Times from the tap: the water's "_subtract" runs to 2 between 2.5 and 3 seconds, then WaitForEnd
// shows the tube's water at 4 and hides it at 8.5.
void AR_6_Button::PlayModelAnim() {
  if (Transform* w = shui.get())
    if (auto* r = w->GetComponent<Renderer>())
      tw::DOFloat(r->material(), 2, "_subtract", 0.5f).SetDelay(2.5f).SetTarget(w);
  Transform* m = model.get();
  if (m)
    if (auto* anim = m->GetComponent<Animator>()) anim->setEnabled(true);
  if (AR_6_Pop1* p = AR_6_Pop1::Instance()) p->OpenPop(5, 0);
  SetActive(Child(m, 1), true);
  // Stopping the named routine first keeps a second call from leaving two waits running.
  StopCoroutine("WaitForEnd");
  StartCoroutine(WaitForEnd(), "WaitForEnd");
}

Routine AR_6_Button::WaitForEnd() {
  co_await WaitForSeconds{4};
  SetActive(Child(guanZi.get(), 0), true);
  co_await WaitForSeconds{4.5f};
  SetActive(Child(guanZi.get(), 0), false);
  if (AR_6_Pop* p = AR_6_Pop::Instance()) p->Show();
}

void AR_6_Button::OpenComplete() {
  if (buttons.size() > 5)
    if (Button* b = buttons[5].get()) b->gameObject()->SetActive(true);
}

void AR_6_Button::PlayAp2(const std::string& key) { pagekit::Request(ap2.get(), key, "AR_6_Button"); }

// ---------------- knowledge pop ----------------

void AR_6_Pop::Awake() {
  SingletonBehaviourBase<AR_6_Pop>::Awake();
  goTmp = Child(transform(), 0);
  img = GetComponent<Image>();
  Handle<AR_6_Pop> self(this);
  if (Button* b = exitBtn.get())
    b->onClick.AddListener([self] {
      AR_6_Pop* p = self.get();
      if (!p) return;
      pagekit::Request(p->ap1.get(), "点击", "AR_6_Pop");
      p->ClosePop();
    });
  else
    Debug::LogError("AR_6_Pop: no exit button in the scene");
  if (RectTransform* f = finger.get()) f->gameObject()->SetActive(true);
}

void AR_6_Pop::Start() { SetActiveAndTween(0); }

// A page opens at any time, but it counts only after Show() has set canClick, and each index
// counts once. Opening 1, 1, 3 then gives {1}, {1}, {1, 3}, and the second different topic brings
// up the complete button. Topics read earlier have to be opened again. saveIndex tells ClosePop
// which page to close.
void AR_6_Pop::SetActiveAndTween(int index) {
  saveIndex = index;
  pagekit::KnowledgePop pop;
  pop.pop = gameObject();
  pop.backdrop = img;
  pop.card = goTmp;
  pop.exitButton = exitBtn ? exitBtn->transform() : nullptr;
  pop.pages = pops;
  pop.ease = tw::Ease::OutBounce;
  pop.backdropAlpha = kBackdropAlpha;
  pop.fadeDuration = 0;
  pop.Open(index);

  if (!canClick || Has(list, index)) return;
  list.push_back(index);
  if (index == 1) {
    // 230 is the spacing of the topic buttons, so the pointer goes from y 230 beside the first
    // topic to y 0 beside the second.
    if (RectTransform* f = finger.get()) f->setAnchoredPosition(f->anchoredPosition() - Vector2(0, 230));
    Debug::Log("INDEX:1");
  }
  if (list.size() >= 2) {
    if (RectTransform* f = finger.get()) f->gameObject()->SetActive(false);
    if (AR_6_Button* c = AR_6_Button::Instance()) c->OpenComplete();
  }
}

void AR_6_Pop::ClosePop() {
  pagekit::KnowledgePop pop;
  pop.pop = gameObject();
  pop.card = goTmp;
  pop.exitButton = exitBtn ? exitBtn->transform() : nullptr;
  pop.pages = pops;
  pop.ease = tw::Ease::OutBounce;
  pop.current = saveIndex;
  // Only closing the intro opens the first step tip; closing a topic leaves the tips alone.
  pop.Close([](int closed) {
    if (closed != 0) return;
    if (AR_6_Pop1* p = AR_6_Pop1::Instance()) p->OpenPop(0, 0);
  });
}

// Opens no page: it brings back the pointer and starts the counting in SetActiveAndTween.
void AR_6_Pop::Show() {
  if (RectTransform* f = finger.get()) f->gameObject()->SetActive(true);
  canClick = true;
}

// ---------------- step tips ----------------

void AR_6_Pop1::Awake() {
  SingletonBehaviourBase<AR_6_Pop1>::Awake();
  // Tip numbers passed to OpenPop and ClosePop follow the order of the children.
  tips.FillFromChildren(transform());
  tips.scale = 1;
  tips.duration = 0.35f;
  tips.ease = tw::Ease::OutBounce;
  tips.tipPlayer = audioPlayer;
}

void AR_6_Pop1::OpenPop(int index, float time) {
  Debug::Log("OpenPop : " + std::to_string(index));
  tips.Show(index, time);
}

void AR_6_Pop1::ClosePop(int index) { tips.Hide(index); }

// ---------------- tap target ----------------

void RotateMouseDown::Awake() {
  SingletonBehaviourBase<RotateMouseDown>::Awake();
  // Off until ShuiPenTween's turn is done, so an earlier tap can't start the animation.
  gameObject()->SetActive(false);
}

void RotateMouseDown::OnMouseDown() {
  if (AR_6_Button* c = AR_6_Button::Instance()) c->PlayModelAnim();
  gameObject()->SetActive(false);
  callBack.Invoke();
}

void RotateMouseDown::OpenObj() { gameObject()->SetActive(true); }

void RotateMouseDown::nDisable() { callBack.RemoveAllListeners(); }

// ---------------- tube ----------------

void AR_6_Drag::Awake() { localSave = AR_6_Button::kTubeStart; }

void AR_6_Drag::OnMouseDown() {
  if (!isTrigger) PressAt(transform(), screenPos, offset);
}

void AR_6_Drag::OnMouseDrag() {
  if (!isTrigger) DragTo(transform(), screenPos, offset);
}

// After docking isTrigger blocks this, otherwise letting go of the pointer would pull the tube off
// the bottle again.
void AR_6_Drag::OnMouseUp() {
  if (!isTrigger) transform()->setLocalPosition(localSave);
}

// Called on enter and on stay, since the first contact can be too far from the bottle's centre.
// With the bottle at the origin, a tube touching it at (0.6, 3, 0) is about 3.06 away and is
// refused; dragged down to y 2 it is about 2.09 away and docks.
void AR_6_Drag::Touching(Collider* other) {
  if (isTrigger || !other || other->gameObject()->name() != "PingZi") return;
  if (glm::distance(transform()->position(), other->transform()->position()) >= kDropDistance) return;
  isTrigger = true;
  if (auto* own = GetComponent<BoxCollider>()) own->setEnabled(false);
  if (auto* bottle = other->GetComponent<BoxCollider>()) bottle->setEnabled(false);
  if (AR_6_Button* c = AR_6_Button::Instance()) c->ChanRao();
}

// ---------------- glue gun ----------------

void AR_6_Drag1::Awake() { localSave = transform()->localPosition(); }

void AR_6_Drag1::OnMouseDown() { PressAt(transform(), screenPos, offset); }

void AR_6_Drag1::OnMouseDrag() { DragTo(transform(), screenPos, offset); }

// Each release sends the gun back to where it stood in Awake, so both spots can be glued in one
// drag or in two.
void AR_6_Drag1::OnMouseUp() { transform()->setLocalPosition(localSave); }

void JiangQiangTrigger::Touching(Collider* other) {
  if (!other || other->gameObject()->name() != "Jiao") return;
  auto* box = other->GetComponent<BoxCollider>();
  // Each spot is glued once: its collider goes off with the first touch.
  if (!box || !box->enabled()) return;
  box->setEnabled(false);
  Transform* spot = other->transform();
  // Kept before the spot is set to zero, as it is the size the tween grows back to.
  const Vector3 scale = spot->localScale();
  spot->setLocalScale(Vector3(0));
  if (auto* r = spot->GetComponent<MeshRenderer>()) r->setEnabled(true);
  if (AR_6_Button* c = AR_6_Button::Instance()) c->PlayAp2("胶枪");
  Handle<JiangQiangTrigger> self(this);
  Handle<Transform> hs(spot);
  const int index = spot->GetSiblingIndex();
  tw::DOScale(spot, scale, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([self, hs, index] {
    AR_6_Button* c = AR_6_Button::Instance();
    if (c) c->SetHideCircle(index);
    if (JiangQiangTrigger* j = self.get()) {
      // Counted when the spot has finished growing, and at most once per spot because its collider
      // is off. The second one makes count 2, which hides the nozzle's parent, the whole gun, and
      // unlocks the tank button.
      ++j->count;
      if (j->count > 1) {
        if (AR_6_Pop1* p = AR_6_Pop1::Instance()) p->OpenPop(3, 0);
        SetActive(j->transform()->parent(), false);
        if (c) c->SetShuiGang();
      }
    }
    // Outside the check on the trigger, so the glue still shrinks away after 2 seconds if the
    // nozzle is gone.
    if (Transform* s = hs.get()) tw::DOScale(s, 0.0f, 0.3f).SetDelay(2);
  });
}
