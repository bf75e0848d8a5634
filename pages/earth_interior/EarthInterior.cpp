/*
 * Drives the earth page through singleton components that reach one another by Instance() and skip
 * a partner that is absent. The controller moves between the main view, the rig, the quake and the
 * opening stage by switching objects, turning the rotator's object and changing the camera angle.
 * Later steps hang on tween completions and two coroutines, so leaving a view has to kill the
 * tweens whose completion would still act on it. Callbacks capture handles and test them, because
 * their targets may be gone by then. Visits are collected in two count lists, one unlocking the
 * next button, the other the end panel.
 */
#include "pages/earth_interior/EarthInterior.h"

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/tween/RenderTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/pagekit/Kem_RotateModel.h"

using namespace engine;
using pagekit::Child;

namespace {

using scene_refs::SetOn;

// One flash: the flash ease's default count stops a tween a third of the way, which would leave the sheet
// below the screen and the backdrop nearly clear.
constexpr float kOneFlash = 1;

// Logs at each call that finds no rotator and still returns null, so callers have to test the
// result.
Kem_RotateModel* Rotator() {
  Kem_RotateModel* r = Kem_RotateModel::Instance();
  if (!r) Debug::LogError("AR_28_Controller: no model rotator in the scene");
  return r;
}

void Click() {
  if (AR_28_Controller* c = AR_28_Controller::Instance()) c->PlayClick();
}

// The rotator's object turns to `euler` in 0.35 s; `done` when it gets there.
void TurnEarth(Vector3 euler, std::function<void()> done = {}) {
  // Without a rotator `done` never runs either. A turn already under way is not stopped here,
  // which is why BackMainPage and Next kill the transform's tweens before they call this.
  Kem_RotateModel* r = Rotator();
  if (!r) return;
  auto t = tw::DORotate(r->transform(), euler, 0.35f, tw::RotateMode::Fast).SetEase(tw::Ease::Linear);
  // Calling an empty std::function throws, so the completion is attached only when one was given.
  if (done) t.OnComplete(std::move(done));
}

void Fov(Camera* cam, float fov) {
  if (cam) tw::DOFieldOfView(cam, fov, 0.3f).SetEase(tw::Ease::Linear);
}

Image* ImageOf(Transform* t) { return t ? t->GetComponent<Image>() : nullptr; }

}  // namespace

// ---------------- controller ----------------

void AR_28_Controller::Awake() {
  SingletonBehaviourBase<AR_28_Controller>::Awake();
  count.clear();
  SetOn(next.get(), false);
  SetOn(drag.get(), false);
  SetOn(back.get(), false);
  // The listeners hold a handle instead of `this`, so a press after the controller is gone does
  // nothing.
  Handle<AR_28_Controller> self(this);
  if (Button* b = back.get())
    b->onClick.AddListener([self] {
      if (self) self->BackMainPage();
    });
  else Debug::LogError("AR_28_Controller: no back button in the scene");
  if (Button* b = next.get())
    b->onClick.AddListener([self] {
      if (self) self->Next();
    });
  else Debug::LogError("AR_28_Controller: no next button in the scene");
  SetOn(radius.get(), true);
  zoomPoint_.anchors = {hotPoint};
  zoomPoint_.markers = {zoom};
}

void AR_28_Controller::Start() {
  if (AR_28_ZuanJing* z = AR_28_ZuanJing::Instance()) z->OpenClick();
  // The animator sits on child 0 while the turns act on the rotator's own transform, so an
  // animation and a turn do not write to the same object.
  if (Kem_RotateModel* r = Rotator())
    if (Transform* earth = Child(r->transform(), 0)) animator = earth->GetComponent<Animator>();
  if (!animator) Debug::LogError("AR_28_Controller: the earth has no animator");
}

void AR_28_Controller::Update() { zoomPoint_.Follow(Time::deltaTime()); }

void AR_28_Controller::PlayClick() { pagekit::Request(ap1.get(), "点击", "AR_28_Controller"); }

void AR_28_Controller::Seen(const std::string& scene) {
  // Each name goes in once, so the size counts different views: rig, rig, quake gives 2, which is
  // what BackMainPage waits for.
  if (std::find(count.begin(), count.end(), scene) == count.end()) count.push_back(scene);
}

void AR_28_Controller::ZuanJing() {
  Seen("ZuanJing");
  pagekit::SetActive(zoom.get(), false);
  SetOn(dizhen.get(), false);
  SetOn(back.get(), true);
  // OpenPge plays the click itself, which is why this method, unlike DiZhen, does not call
  // PlayClick.
  if (AR_28_Radius* r = AR_28_Radius::Instance()) r->OpenPge(0);
  Fov(_camera.get(), kCloseFov);
  if (Kem_RotateModel* r = Rotator()) {
    r->CloseRotate();
    // A turn still running from BackMainPage would overwrite the angles set on the next line.
    tw::Kill(r->transform());
    r->transform()->setEulerAngles(Vector3(0, 0, 0));
  }
  SetOn(earthRight.get(), false);
}

void AR_28_Controller::DiZhen() {
  Seen("Dizhen");
  pagekit::SetActive(zoom.get(), false);
  PlayClick();
  SetOn(fangzi.get(), false);
  // The quake's collider stays off while its view is up, so a second tap cannot start the turn and
  // shake again; BackMainPage turns it back on.
  if (AR_28_DiZhen* d = AR_28_DiZhen::Instance()) d->CloseClick();
  if (Kem_RotateModel* r = Rotator()) r->CloseRotate();
  Fov(_camera.get(), kCloseFov);
  // The callback runs 0.35 s later, so it takes a copy of the handle and not the controller's
  // `this`.
  Handle<GameObject> quake = dizhen;
  // The shake (3 s, with strength on x and z only) and sheet topic 0 start when the turn ends. If
  // the turn is killed, neither happens.
  TurnEarth(Vector3(0, -36, 0), [quake] {
    if (GameObject* q = quake.get())
      tw::DOShakePosition(q->transform(), 3, Vector3(0.02f, 0, 0.02f), 10, 90, false, true);
    if (AR_28_Pop1* p = AR_28_Pop1::Instance()) p->ShowPop(0, 0);
  });
  SetOn(back.get(), true);
}

// Serves as the way back from both the rig and the quake, so it undoes the changes of both without
// asking which one was open.
void AR_28_Controller::BackMainPage() {
  PlayClick();
  SetOn(fangzi.get(), true);
  pagekit::SetActive(zoom.get(), true);
  SetOn(dizhen.get(), true);
  if (AR_28_Radius* r = AR_28_Radius::Instance()) r->Close();
  if (AR_28_Pop1* p = AR_28_Pop1::Instance()) p->HidePop();
  if (Kem_RotateModel* r = Rotator()) {
    r->OpenRotate();
    // A quake turn still under way would shake the quake and raise its sheet over the main page.
    tw::Kill(r->transform());
  }
  SetOn(earthRight.get(), true);
  if (AR_28_DiZhen* d = AR_28_DiZhen::Instance()) d->OpenClick();
  // Has to come after the kill above, which would otherwise stop this turn as well.
  TurnEarth(Vector3(0, -70, 0));
  if (count.size() == 2) SetOn(next.get(), true);
}

void AR_28_Controller::Next() {
  PlayClick();
  pagekit::SetActive(zoom.get(), false);
  if (Kem_RotateModel* r = Rotator()) {
    // Rotation by the visitor and any turn under way end first, so that nothing competes with the
    // turn to -90 below.
    r->CloseRotate();
    tw::Kill(r->transform());
  }
  SetOn(fangzi.get(), false);
  SetOn(dizhen.get(), false);
  SetOn(drag.get(), true);
  TurnEarth(Vector3(0, -90, 0));
  Fov(_camera.get(), kOpenFov);
  SetOn(next.get(), false);
}

void AR_28_Controller::OpenEarth() {
  Debug::Log("AR_28_Controller: the earth opens");
  if (Animator* a = animator.get()) a->Play("EarthAnim");
  // One opening sequence at a time: opening again (a later visit of the stage) starts it over.
  StopCoroutine("WaitForAnim");
  // The name is the key StopCoroutine uses above, so the two strings have to stay the same.
  StartCoroutine(WaitForAnim(), "WaitForAnim");
}

Routine AR_28_Controller::WaitForAnim() {
  // Timeline from the start: EarthAnim at 0 s, ShowPos at 2 s, markers at 4 s, markers away and
  // PoniterAnim at 7 s, layer buttons at 8.5 s. Partners are looked up again after each wait
  // because they may have gone meanwhile.
  co_await WaitForSeconds{2};
  if (Animator* a = animator.get()) a->Play("ShowPos");
  co_await WaitForSeconds{2};
  if (AR_28_EarthPoint* p = AR_28_EarthPoint::Instance()) p->ShowPoint();
  // Marker i is full 0.5 * i + 0.35 s after ShowPoint, so these 3 s cover markers up to i = 5
  // (2.85 s); with more, HidePoint would begin before the last had filled.
  co_await WaitForSeconds{3};
  if (AR_28_EarthPoint* p = AR_28_EarthPoint::Instance()) p->HidePoint();
  if (Animator* a = animator.get()) a->Play("PoniterAnim");
  co_await WaitForSeconds{1.5f};
  if (AR_28_EarthPoint* p = AR_28_EarthPoint::Instance()) p->ShowPoint1();
}

// ---------------- intro pop ----------------

void AR_28_Pop::Awake() {
  SingletonBehaviourBase<AR_28_Pop>::Awake();
  image = GetComponent<Image>();
  childBg = Child(transform(), 0);
  if (Transform* card = childBg.get()) card->setLocalScale(Vector3(0));
  else Debug::LogError("AR_28_Pop: no card");
  if (Image* img = image.get()) img->setColor(Color(0, 0, 0, 0));
  Handle<AR_28_Pop> self(this);
  if (Button* b = exit.get())
    b->onClick.AddListener([self] {
      if (self) self->ClosePop();
    });
  else Debug::LogError("AR_28_Pop: no exit button");
}

void AR_28_Pop::Start() {
  OpenPop(0);
  // While the intro is up the earth cannot be turned and neither object tapped; ClosePop undoes
  // all three. This waits for Start because CloseClick does nothing until the tappables have found
  // their boxes in Awake.
  if (Kem_RotateModel* r = Rotator()) r->CloseRotate();
  if (AR_28_ZuanJing* z = AR_28_ZuanJing::Instance()) z->CloseClick();
  if (AR_28_DiZhen* d = AR_28_DiZhen::Instance()) d->CloseClick();
}

void AR_28_Pop::OpenPop(int index) {
  Image* img = image.get();
  Transform* card = childBg.get();
  if (!img || !card) return;
  img->setColor(Color(0, 0, 0, 0));
  // Set before the card grows, so that touches already land on the backdrop during the animation.
  img->setRaycastTarget(true);
  card->setLocalScale(Vector3(0));
  // An index that matches no page hides them all, and the card still opens.
  for (int i = 0; i < static_cast<int>(pops.size()); ++i) pagekit::SetActive(pops[i].get(), i == index);
  Handle<Image> backdrop(img);
  // The card bounces in first, and only when it is at full size does the backdrop dim to kAlpha,
  // about 0.53.
  tw::DOScale(card, Vector3(kCardScale, kCardScale, 1), 0.4f).SetEase(tw::Ease::OutBounce).OnComplete([backdrop] {
    if (Image* b = backdrop.get())
      tw::DOColor(b, Color(0, 0, 0, kAlpha), 0.35f).SetEase(tw::Ease::Flash, kOneFlash);
  });
}

void AR_28_Pop::ClosePop() {
  Image* img = image.get();
  if (!img) return;
  Handle<Image> backdrop(img);
  Handle<Transform> card = childBg;
  // Stops a dimming that still runs on the same image. It also makes a second press within 0.2 s
  // restart the fade, so the completion below does not run twice.
  tw::Kill(img);
  // Closing runs the other way round: the backdrop clears, then the card shrinks. The earth and
  // both objects become usable only when the backdrop is clear, not at the press.
  tw::DOColor(img, Color(0, 0, 0, 0), 0.2f).SetEase(tw::Ease::Flash, kOneFlash).OnComplete([backdrop, card] {
    if (Transform* c = card.get()) tw::DOScale(c, 0.0f, 0.25f).SetEase(tw::Ease::Flash, kOneFlash);
    if (Image* b = backdrop.get()) b->setRaycastTarget(false);
    Click();
    if (Kem_RotateModel* r = Rotator()) r->OpenRotate();
    if (AR_28_ZuanJing* z = AR_28_ZuanJing::Instance()) z->OpenClick();
    if (AR_28_DiZhen* d = AR_28_DiZhen::Instance()) d->OpenClick();
  });
}

// ---------------- info sheet ----------------

void AR_28_Pop1::Awake() {
  SingletonBehaviourBase<AR_28_Pop1>::Awake();
  Transform* sheet = Child(transform(), 0);
  childImg = sheet ? sheet->gameObject()->rectTransform() : nullptr;
  if (!childImg) {
    Debug::LogError("AR_28_Pop1: no sheet");
    return;
  }
  // The sheet moves between y = -h/2, hidden, and y = h/2, shown: with a height of 300 it waits at
  // -150 and rises to 150.
  childImg->setAnchoredPosition3D(Vector3(0, -Height() / 2, 0));
  pops.clear();
  // Topics are taken in child order, so reordering the sheet's children changes what each ShowPop
  // index shows.
  for (int i = 0; i < sheet->childCount(); ++i) pops.emplace_back(sheet->GetChild(i));
}

float AR_28_Pop1::Height() const {
  const RectTransform* r = childImg.get();
  return r ? r->sizeDelta().y : 0;
}

void AR_28_Pop1::ShowPop(int index, float delay) {
  RectTransform* r = childImg.get();
  if (!r) return;
  // Checked before anything is touched, so a wrong index leaves the present sheet as it was.
  if (index < 0 || index >= static_cast<int>(pops.size())) {
    Debug::LogWarning("AR_28_Pop1: no sheet topic " + std::to_string(index));
    return;
  }
  // An earlier rise or fall would keep moving the sheet away from the start position set below.
  tw::Kill(r);
  const float h = Height();
  // A sheet that is already up starts again from below, so each new topic rises into view. The
  // topic switches at once; only the rise waits for `delay`.
  r->setAnchoredPosition3D(Vector3(0, -h / 2, 0));
  for (int i = 0; i < static_cast<int>(pops.size()); ++i) pagekit::SetActive(pops[i].get(), i == index);
  tw::DOAnchorPosY(r, h / 2, 0.38f).SetEase(tw::Ease::Flash, kOneFlash).SetDelay(delay);
}

void AR_28_Pop1::HidePop() {
  RectTransform* r = childImg.get();
  if (!r) return;
  // A rise still waiting for its delay (the drilling sheet comes 1 s after the rig) would come up after
  // the visitor has gone back.
  tw::Kill(r);
  // Goes 50 lower than the resting place, to -200 for a height of 300. ShowPop sets its own start,
  // so the difference does not carry over.
  tw::DOAnchorPosY(r, -Height() / 2 - 50, 0.3f).SetEase(tw::Ease::Linear);
}

// ---------------- drilling-depth pages ----------------

void AR_28_Radius::Awake() {
  SingletonBehaviourBase<AR_28_Radius>::Awake();
  // The rest of Awake still runs after this, so the compare button is wired before OpenPge first
  // shows the object.
  gameObject()->SetActive(false);
  SetOn(title.get(), false);
  SetOn(_12.get(), false);
  GameObject* page0 = pages.empty() ? nullptr : pages[0].get();
  Transform* btn = page0 ? Child(page0->transform(), 4) : nullptr;
  duibiBtn = btn ? btn->GetComponent<Button>() : nullptr;
  if (!duibiBtn) {
    Debug::LogError("AR_28_Radius: no compare button on the depth page");
    return;
  }
  SetOn(duibiBtn.get(), false);
  Handle<AR_28_Radius> self(this);
  duibiBtn->onClick.AddListener([self] {
    if (!self) return;
    // Hidden before the page change, so the button cannot be pressed again while page 0 shrinks;
    // the next fill brings it back.
    SetOn(self->duibiBtn.get(), false);
    self->OpenPge(1);
  });
}

Image* AR_28_Radius::DepthImage() const {
  GameObject* page0 = pages.empty() ? nullptr : pages[0].get();
  // When this is null, OpenPge(0) starts no fill, and the compare button, which that fill's
  // completion shows, stays hidden.
  return page0 ? ImageOf(Child(page0->transform(), 1)) : nullptr;
}

void AR_28_Radius::OpenPge(int index) {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  Click();
  // An index in range also proves that `pages` is not empty, which the access to pages[0] below
  // relies on.
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  SetOn(pages[index].get(), true);
  GameObject* page0 = pages[0].get();
  if (index == 0) {
    if (pages.size() > 1) SetOn(pages[1].get(), false);
    if (page0) {
      RectTransform* r = page0->rectTransform();
      // Page 0 may still be shrinking or already be at scale 0 from the compare step. Killing the
      // shrink also drops its completion, which would show _12 and the title over the depth page.
      tw::Kill(r);
      r->setLocalScale(Vector3(1));
      // Zero offsets put the page's corners back on its anchors and so undo the shift to (-410,
      // 86).
      r->setOffsetMin(Vector2(0, 0));
      r->setOffsetMax(Vector2(0, 0));
    }
    SetOn(duibiBtn.get(), false);
    if (Image* depth = DepthImage()) {
      // A fill left from an earlier visit would show the compare button early.
      tw::Kill(depth);
      depth->setFillAmount(0);
      Handle<Button> btn = duibiBtn;
      tw::DOFillAmount(depth, 1, kFillSeconds).SetEase(tw::Ease::Linear).OnComplete([btn] { SetOn(btn.get(), true); });
    }
    // The drilling sheet starts to rise after 1 s and is up at 1.38 s, shortly before the fill
    // ends at 1.5 s and the compare button appears.
    if (AR_28_Pop1* p = AR_28_Pop1::Instance()) p->ShowPop(1, 1);
  } else if (index == 1 && page0) {
    RectTransform* r = page0->rectTransform();
    Handle<GameObject> twelve = _12, head = title;
    // Page 1 is already on while page 0 moves aside and shrinks over the same 0.8 s, so one
    // completion is enough for both tweens.
    tw::DOAnchorPos(r, Vector2(-410, 86), 0.8f);
    tw::DOScale(r, 0.0f, 0.8f).OnComplete([twelve, head] {
      SetOn(twelve.get(), true);
      SetOn(head.get(), true);
    });
  }
}

void AR_28_Radius::Close() {
  // OpenPge(0) resets the two pages but not _12, so it is put away here before the next visit.
  SetOn(_12.get(), false);
  gameObject()->SetActive(false);
}

// ---------------- tappables ----------------

void AR_28_ZuanJing::Awake() {
  SingletonBehaviourBase<AR_28_ZuanJing>::Awake();
  box = GetComponent<BoxCollider>();
  if (!box) Debug::LogError("AR_28_ZuanJing: no box collider");
  // Has to follow the lookup, since CloseClick acts on `box` and does nothing while that is null.
  CloseClick();
}

void AR_28_ZuanJing::OnMouseDown() {
  if (AR_28_Controller* c = AR_28_Controller::Instance()) c->ZuanJing();
}

void AR_28_ZuanJing::OpenClick() {
  if (BoxCollider* b = box.get()) b->setEnabled(true);
}

void AR_28_ZuanJing::CloseClick() {
  if (BoxCollider* b = box.get()) b->setEnabled(false);
}

void AR_28_DiZhen::Awake() {
  SingletonBehaviourBase<AR_28_DiZhen>::Awake();
  // The collider keeps the state the scene gave it here; AR_28_Pop::Start switches it off and the
  // end of ClosePop on again.
  box = GetComponent<BoxCollider>();
  if (!box) Debug::LogError("AR_28_DiZhen: no box collider");
}

void AR_28_DiZhen::OnMouseDown() {
  if (AR_28_Controller* c = AR_28_Controller::Instance()) c->DiZhen();
}

void AR_28_DiZhen::OpenClick() {
  if (BoxCollider* b = box.get()) b->setEnabled(true);
}

void AR_28_DiZhen::CloseClick() {
  if (BoxCollider* b = box.get()) b->setEnabled(false);
}

// ---------------- layer markers, buttons and labels ----------------

void AR_28_EarthPoint::Awake() {
  SingletonBehaviourBase<AR_28_EarthPoint>::Awake();
  Transform* own = transform();
  markers_ = Child(own, 0);
  buttons_ = Child(own, 1);
  labels_ = Child(own, 2);
  // All three are needed from here on. Returning early leaves both follow lists empty and the
  // buttons without listeners.
  if (!markers_ || !buttons_ || !labels_) {
    Debug::LogError("AR_28_EarthPoint: the markers, layer buttons and labels are missing");
    return;
  }
  // The buttons stay hidden until ShowPoint1, the last step of the opening sequence.
  buttons_->gameObject()->SetActive(false);
  Handle<AR_28_EarthPoint> self(this);
  for (int i = 0; i < buttons_->childCount(); ++i) {
    Button* b = buttons_->GetChild(i)->GetComponent<Button>();
    if (!b) continue;
    Handle<Button> hb(b);
    b->onClick.AddListener([self, hb] {
      if (self && hb) self->PointEvent(hb.get());
    });
  }
  for (int i = 0; i < markers_->childCount(); ++i)
    if (Image* img = ImageOf(markers_->GetChild(i))) img->setFillAmount(0);

  // Pairs anchors and markers by child index, so both parents need the same order. Anchors may be
  // null, which leaves that list empty; markers may not, and the check above sees to that.
  auto fill = [](pagekit::HotPoints& hp, Transform* anchors, Transform* markers) {
    if (anchors)
      for (int i = 0; i < anchors->childCount(); ++i) hp.anchors.emplace_back(anchors->GetChild(i));
    for (int i = 0; i < markers->childCount(); ++i) hp.markers.emplace_back(markers->GetChild(i));
  };
  fill(first_, pointsParent.get(), markers_.get());
  fill(layers_, pointsParent2.get(), buttons_.get());
  first_.CheckLengths("AR_28_EarthPoint first markers");
  layers_.CheckLengths("AR_28_EarthPoint layer buttons");
}

void AR_28_EarthPoint::Update() {
  first_.Follow(Time::deltaTime());
  layers_.Follow(Time::deltaTime());
}

void AR_28_EarthPoint::ShowPoint() {
  Transform* m = markers_.get();
  if (!m) return;
  // Markers fill one after another: marker 2 starts at 1 s and is full at 1.35 s. HidePoint
  // empties them all together.
  for (int i = 0; i < m->childCount(); ++i)
    if (Image* img = ImageOf(m->GetChild(i))) tw::DOFillAmount(img, 1, 0.35f).SetDelay(0.5f * static_cast<float>(i));
}

void AR_28_EarthPoint::HidePoint() {
  Transform* m = markers_.get();
  if (!m) return;
  for (int i = 0; i < m->childCount(); ++i)
    if (Image* img = ImageOf(m->GetChild(i))) tw::DOFillAmount(img, 0, 0.35f);
}

void AR_28_EarthPoint::ShowPoint1() {
  Transform* b = buttons_.get();
  if (!b) return;
  b->setPosition(Vector3(0, 0, 0));
  b->setLocalRotation(Quaternion(1, 0, 0, 0));
  b->gameObject()->SetActive(true);
}

void AR_28_EarthPoint::PointEvent(Button* button) {
  if (!button) return;
  const std::string name = button->gameObject()->name();
  int index = -1;
  const char* end = name.data() + name.size();
  auto [ptr, ec] = std::from_chars(name.data(), end, index);
  // The whole name has to be the number: "2" gives 2, while "2a" stops before the end and is
  // refused. "-1" or "12" does parse, and Show3 turns it away if there is no such label.
  if (name.empty() || ec != std::errc() || ptr != end) {
    Debug::LogWarning("AR_28_EarthPoint: the layer button '" + name + "' is not named by a layer number");
    return;
  }
  Show3(index);
}

void AR_28_EarthPoint::Show3(int index) {
  Transform* labels = labels_.get();
  if (!labels || index < 0 || index >= labels->childCount()) {
    Debug::LogWarning("AR_28_EarthPoint: no layer " + std::to_string(index));
    return;
  }
  // The other labels go at once, but the chosen one is switched on by TweenEnd, after the view has
  // turned.
  for (int i = 0; i < labels->childCount(); ++i)
    if (i != index) labels->GetChild(i)->gameObject()->SetActive(false);
  Click();
  // Tapping a layer again adds nothing. The size passes 3 at the fourth different layer, so with
  // four layers the end sequence starts once.
  if (std::find(count.begin(), count.end(), index) == count.end()) {
    count.push_back(index);
    if (count.size() > 3) StartCoroutine(WaitForEnd(), "WaitForEnd");
  }
  if (Transform* c = cam.get()) {
    Handle<AR_28_EarthPoint> self(this);
    // Each layer is 2 degrees further round, so layer 3 turns the view to 6 degrees. Without `cam`
    // TweenEnd is not called, and a hidden label stays hidden.
    tw::DORotate(c, Vector3(0, 2.0f * static_cast<float>(index), 0), 0.35f, tw::RotateMode::Fast)
        .SetEase(tw::Ease::Linear)
        .OnComplete([self, index] {
          if (self) self->TweenEnd(index);
        });
  }
  // Topics 0 and 1 belong to the quake and the drilling, so layer 0 uses topic 2 and layer 3 topic
  // 5.
  if (AR_28_Pop1* p = AR_28_Pop1::Instance()) p->ShowPop(index + 2, 0);
  Transform* label = labels->GetChild(index);
  Image* first = ImageOf(Child(label, 0));
  Image* second = ImageOf(Child(label, 1));
  // Both images are emptied first so that a repeated tap replays the drawing: the first fills in
  // 0.35 s, then the second in 0.3 s.
  if (first) first->setFillAmount(0);
  if (second) second->setFillAmount(0);
  if (first) {
    Handle<Image> then(second);
    tw::DOFillAmount(first, 1, 0.35f).SetEase(tw::Ease::Linear).OnComplete([then] {
      if (Image* s = then.get()) tw::DOFillAmount(s, 1, 0.3f).SetEase(tw::Ease::Linear);
    });
  }
}

void AR_28_EarthPoint::TweenEnd(int index) {
  Transform* labels = labels_.get();
  Transform* buttons = buttons_.get();
  if (!labels || index < 0 || index >= labels->childCount()) return;
  Transform* label = labels->GetChild(index);
  // The button follows its anchor, so its position is read only now that the turn has ended.
  // Without a matching button the label appears where it already is.
  if (Transform* b = Child(buttons, index)) label->setPosition(b->position());
  label->gameObject()->SetActive(true);
}

Routine AR_28_EarthPoint::WaitForEnd() {
  // Gives the visitor 3 s with the fourth layer before the end panel opens. The sheet goes down 2
  // s later, even if there is no panel.
  co_await WaitForSeconds{3};
  if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
  else Debug::LogError("AR_28_EarthPoint: no end panel in the scene");
  co_await WaitForSeconds{2};
  if (AR_28_Pop1* p = AR_28_Pop1::Instance()) p->HidePop();
}

// ---------------- pull-apart gesture ----------------

void AR_28_CenterDrag::OnEnable() {
  // Open switches this object off, so the next activation arrives here and arms the gesture
  // afresh.
  opened_ = false;
  oldPos1 = oldPos2 = Vector2(0, 0);
  distance1 = distance2 = 0;
}

void AR_28_CenterDrag::DragCenter() {
  if (opened_) return;
  if (Input::GetMouseButtonDown(1)) {
    Open();
    return;
  }
  if (Input::touchCount() < 2) {
    // Start points belong to one two-finger gesture: a later pair must arm the gesture again.
    oldPos1 = oldPos2 = Vector2(0, 0);
    return;
  }
  const Touch t0 = Input::GetTouch(0);
  const Touch t1 = Input::GetTouch(1);
  // Whole-number division before the cast: a width of 1919 gives 959.
  const float half = static_cast<float>(Screen::width() / 2);
  // Arms when either finger lands, provided touch 0 is in the left half and touch 1 in the right.
  // The start points and their distance are what later movement is measured against.
  if ((t0.phase == TouchPhase::Began || t1.phase == TouchPhase::Began) && t0.position.x < half &&
      t1.position.x > half) {
    oldPos1 = t0.position;
    oldPos2 = t1.position;
    distance1 = glm::distance(oldPos1, oldPos2);
  }
  // (0, 0) stands for a gesture that is not armed.
  if (oldPos1 == Vector2(0, 0) || oldPos2 == Vector2(0, 0)) return;
  if (t0.phase != TouchPhase::Moved && t1.phase != TouchPhase::Moved) return;
  const Vector2 p0 = t0.position, p1 = t1.position;
  // Each finger has to stay in its own half and be more than kMinMove from where it started, so
  // moving a single finger is not enough.
  if (!(p0.x < half && p1.x > half && glm::distance(p0, oldPos1) > kMinMove && glm::distance(p1, oldPos2) > kMinMove))
    return;
  distance2 = glm::distance(p0, p1);
  // With a width of 1920 and fingers starting at x 800 and 1200, 400 apart, moving to 740 and 1260
  // gives 520 and opens the earth. Sliding both left to 740 and 1140 keeps 400 and does not.
  if (distance2 > distance1) Open();
}

void AR_28_CenterDrag::Open() {
  // Both ways in (the mouse and the fingers) may hold in one frame; the earth opens once.
  opened_ = true;
  SetOn(outLayer.get(), false);
  // The opening sequence runs as the controller's coroutine, so it goes on although this object is
  // switched off below.
  if (AR_28_Controller* c = AR_28_Controller::Instance()) c->OpenEarth();
  else Debug::LogError("AR_28_CenterDrag: no page controller to open the earth");
  gameObject()->SetActive(false);
}
