/*
 * Runs the flower clock page from the opening title to the end panel. Once the title closes, the
 * tracker's found and lost events show or hide the buds and tell the controller to change the hint
 * or undo the flower in progress. One bud at a time goes through a chain of taps, tweens, an
 * animation end and a timed wait. lockOne and lockIndex carry that bud from step to step, and
 * SingleEnd or LostReset releases them. Buds, blooms, labels, information texts and sprite lists
 * are matched purely by index, so their orders must agree.
 */
#include "pages/flower_clock/FlowerClock.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/anim/AnimatorEx.h"
#include "framework/utility/SceneRefs.h"
#include "pages/flower_clock/FlowerClockPage.h"
#include "toolkit/pagekit/ControParent.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {

using scene_refs::SetOn;

// Gives null for a null parent or an index out of range, so lookups can be nested, as in
// Child(Child(x, 0), 1), with one check at the end.
Transform* Child(Transform* t, int i) {
  if (!t || i < 0 || i >= t->childCount()) return nullptr;
  return t->GetChild(i);
}

template <class T>
std::shared_ptr<T> At(const std::vector<std::shared_ptr<T>>& v, int i) {
  // An index outside the list, such as a lockIndex of -1, yields an empty sprite pointer.
  return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : nullptr;
}

// Logs a missing button and returns null; the callers then leave out that listener and the rest of
// the page still gets wired.
Button* ButtonOf(Transform* t, const char* what) {
  Button* b = t ? t->GetComponent<Button>() : nullptr;
  if (!b) Debug::LogError(std::string("AR_3_UIContro: no button ") + what + " in the scene");
  return b;
}

}  // namespace

// ---------------- controller ----------------

void AR_3_UIContro::Sound(AudioPlayer* p, const std::string& key) {
  if (p) pagekit::Request(p, key, "AR_3_UIContro");
}

void AR_3_UIContro::Awake() {
  SingletonBehaviourBase<AR_3_UIContro>::Awake();
  // The listeners hold handles instead of raw pointers and test them on each call, because an
  // event may fire after its object is gone.
  Handle<AR_3_UIContro> self(this);
  Transform* card = Child(pop.get(), 0);
  if (Button* b = ButtonOf(Child(card, 1), "to close the title"))
    b->onClick.AddListener([self] {
      if (auto* c = self.get()) {
        c->Sound(c->ap1.get(), "点击");
        c->PopTitle(true);
      }
    });
  if (Button* b = ButtonOf(Child(flower.get(), 1), "on the flower card"))
    b->onClick.AddListener([self] {
      if (auto* c = self.get()) c->OnFlowerCard();
    });
  // The close button is found as the last child, behind the information texts, so it has to stay
  // last.
  if (Transform* info = flowerInfo.get())
    if (Button* b = ButtonOf(Child(info, info->childCount() - 1), "to close the information card"))
      b->onClick.AddListener([self] {
        if (auto* c = self.get()) c->OnInfoClose();
      });
  if (Transform* centre = _ARflowerCenter.get())
    for (int i = 0; i < centre->childCount(); ++i) {
      Handle<Transform> bloom(centre->GetChild(i));
      // Subscribed once per bloom here; BudToCenter starts the animation whose end arrives through
      // this event.
      if (auto* ex = bloom->GetComponent<Tavo::Game::AnimatorEx>())
        ex->quarnEvent.AddListener([self, bloom] {
          if (auto* c = self.get())
            if (Transform* t = bloom.get()) c->PlayEndEvent(t);
        });
    }

  title_ = pagekit::TitlePop::Bouncing(pop ? pop->GetComponent<Image>() : nullptr, card, 135 / 255.0f);
  if (Image* img = title_.backdrop.get()) img->setColor(Color(0, 0, 0, 0));

  downPanel_.panel = down ? down->gameObject()->rectTransform() : nullptr;
  downPanel_.axis = pagekit::SlidePanel::Axis::Y;
  downPanel_.shown = kDownShown;
  downPanel_.hidden = kDownHidden;
  downPanel_.showEase = downPanel_.hideEase = tw::Ease::Linear;

  Transform* own = transform();
  for (int i = 0; i < own->childCount(); ++i) own->GetChild(i)->gameObject()->SetActive(true);
  // Turns off all but the first and last child. With five children, indices 1 to 3 go off, which
  // includes the hint bar, so it is switched on again just below.
  for (int i = 1; i + 1 < own->childCount(); ++i) own->GetChild(i)->gameObject()->SetActive(false);
  SetOn(down.get(), true);
  downPanel_.Reset();
}

void AR_3_UIContro::Start() { PopTitle(false); }

// False opens the title. True brings in the hint bar and closes the title, and tracking is enabled
// only from the close callback, so Found and Lost do nothing until then.
void AR_3_UIContro::PopTitle(bool playBack) {
  if (!playBack) {
    title_.Open();
    return;
  }
  ShowDown();
  title_.Close([] {
    if (AR_3_Tracker* t = AR_3_Tracker::Instance()) t->StartTrack();
  });
}

void AR_3_UIContro::SetHint(const std::string& text) {
  Transform* label = Child(down.get(), 0);
  if (auto* t = label ? label->GetComponent<TextMeshLabel>() : nullptr) t->setText(text);
}

void AR_3_UIContro::SetStr1() { SetHint("请继续扫描花时钟展项！"); }

void AR_3_UIContro::SetStr2() {
  SetHint("用手点击花苞，看看会发生什么吧？");
  // LostReset hides the label root; it comes back here only if at least one flower is finished.
  if (Transform* t = textArray.get())
    if (count > 0 && !t->gameObject()->activeSelf()) t->gameObject()->SetActive(true);
}

void AR_3_UIContro::ShowDown() {
  Sound(ap1.get(), "提示");
  SetOn(textArray.get(), true);
  SetStr1();
  downPanel_.Show();
}

void AR_3_UIContro::HideDown() { downPanel_.Hide(true); }

Vector2 AR_3_UIContro::WorldToCanvas(const RectTransform* canvas, const Camera* cam, Vector3 world) const {
  return pagekit::WorldToCanvas(canvas, cam, world);
}

void AR_3_UIContro::Update() {
  Tap();
  FollowLabels();
}

// Starts a flower from a press that hits a bud. The button state is polled every frame, so lockOne
// is set before the flight begins and keeps a held press from starting it again.
void AR_3_UIContro::Tap() {
  if (!Input::GetMouseButton(0) || lockOne) return;
  Debug::Log("点击屏幕");
  Camera* cam = currentCam.get();
  if (!cam) return;
  RaycastHit hit;
  if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return;
  Transform* t = hit.transform();
  // Only the twelve buds themselves count: anything else under another "Flower" or beside them is ignored.
  if (!t || !t->parent() || t->parent()->gameObject()->name() != "Flower") return;
  // The index test keeps lockIndex between 0 and 11, the range the sprite lists are filled for.
  if (t->parent() != AR_buds.get() || t->GetSiblingIndex() >= flower_clock::kBudCount) return;
  Debug::Log("点中花");
  lockOne = true;
  lockIndex = t->GetSiblingIndex();
  BudToCenter(t);
}

void AR_3_UIContro::FollowLabels() {
  Transform* budsT = AR_buds.get();
  Transform* labels = textArray.get();
  Transform* parent = transform()->parent();
  if (!budsT || !labels || !parent) return;
  const RectTransform* canvas = parent->gameObject()->rectTransform();
  // The shorter list sets the limit, so a bud without a label, or a label without a bud, is passed
  // over.
  const int n = std::min(budsT->childCount(), labels->childCount());
  for (int i = 0; i < n; ++i) {
    const Vector2 p = WorldToCanvas(canvas, currentCam.get(), budsT->GetChild(i)->position());
    // Places the label 50 units left of the projected bud: a projected x of 300 becomes 250.
    labels->GetChild(i)->setPosition(Vector3(p.x - 50, p.y, 0));
  }
}

void AR_3_UIContro::BudToCenter(Transform* trans) {
  if (!trans) return;
  Sound(ap1.get(), "点击");
  // Must be read before the tween moves the bud; both the landing callback and LostReset put the
  // bud back here.
  savePos = trans->position();
  Handle<Transform> bud(trans);
  Handle<AR_3_UIContro> self(this);
  tweener1 = tw::DOMove(trans, Vector3(0), 0.35f).SetEase(tw::Ease::Linear).OnComplete([self, bud] {
    AR_3_UIContro* c = self.get();
    Transform* b = bud.get();
    if (!c || !b) return;
    // The bud's sibling index selects the bloom, so bud 4 opens bloom 4.
    const int i = b->GetSiblingIndex();
    if (Transform* bloom = Child(c->_ARflowerCenter.get(), i)) {
      bloom->gameObject()->SetActive(true);
      if (auto* ex = bloom->GetComponent<Tavo::Game::AnimatorEx>()) {
        ex->Play("Bloom");
        if (i >= static_cast<int>(c->pendingEnds_.size())) c->pendingEnds_.resize(i + 1, 0);
        // Counted only when a play was really started, so that each count is matched by one later
        // call of PlayEndEvent.
        ++c->pendingEnds_[i];
      }
    }
    c->Sound(c->ap2.get(), "开花音效");
    // The bud is hidden while its bloom plays and goes back to its place on the circle unseen,
    // where SingleEnd later shows it as an opened flower.
    if (auto* sr = b->GetComponent<SpriteRenderer>()) sr->setEnabled(false);
    b->setPosition(c->savePos);
  });
}

void AR_3_UIContro::PlayEndEvent(Transform* trans) {
  // A bloom undone by a lost picture still ends on time (its end is a delayed call); it must not open the
  // card of the bud in progress now, also when that is the same bud tapped again.
  bool stale = true;
  if (trans) {
    // The counts are settled before lockIndex is looked at, so a late end is used up even when no
    // bud is in progress. Example: bud 3 is tapped, lost and tapped again, giving pending 2 and
    // stale 1. The first end leaves 1 and 0 and is ignored; the second finds no stale count and
    // goes on to the card.
    const int k = trans->GetSiblingIndex();
    if (k < static_cast<int>(pendingEnds_.size()) && pendingEnds_[k] > 0) {
      --pendingEnds_[k];
      stale = k < static_cast<int>(staleEnds_.size()) && staleEnds_[k] > 0;
      if (stale) --staleEnds_[k];
    }
  }
  if (lockIndex == -1) {
    StopAllCoroutines();
    return;
  }
  // A null trans leaves stale true, so the second test never dereferences it.
  if (stale || trans->GetSiblingIndex() != lockIndex) {
    Debug::Log("AR_3_UIContro: a bloom that is no longer in progress ended");
    return;
  }
  StopCoroutine("Wait");
  // The raised serial makes any earlier Wait give up when it resumes.
  StartCoroutine(Wait(++waitSerial_), "Wait");
}

// Shows the flower card 1.5 seconds after the bloom's end, unless a newer Wait or a lost picture
// has changed the serial, or no bud is in progress any more.
Routine AR_3_UIContro::Wait(int serial) {
  co_await WaitForSeconds{1.5f};
  if (serial != waitSerial_ || lockIndex == -1) co_return;
  Transform* card = flower.get();
  if (!card) co_return;
  card->setLocalScale(Vector3(0));
  card->gameObject()->SetActive(true);
  if (Transform* pic = Child(card, 0))
    if (auto* img = pic->GetComponent<Image>()) img->setSprite(At(flowers, lockIndex));
  tw::DOScale(card, 1.0f, 0.35f).SetEase(tw::Ease::OutBounce);
}

void AR_3_UIContro::OnFlowerCard() {
  Sound(ap1.get(), "点击");
  // A click that arrives after the flower was undone has no index to show, so it only makes its
  // sound.
  if (lockIndex == -1) return;
  SetOn(flower.get(), false);
  Transform* info = flowerInfo.get();
  if (!info) return;
  info->setLocalScale(Vector3(0));
  info->gameObject()->SetActive(true);
  Debug::Log("lockIndex: " + std::to_string(lockIndex));
  // Text number lockIndex belongs to the current bud; OnInfoClose turns the same one off, so only
  // one text shows at a time.
  SetOn(Child(info, lockIndex), true);
  SetOn(Child(info, info->childCount() - 1), true);
  tweener = tw::DOScale(info, 1.0f, 0.35f).SetEase(tw::Ease::OutBounce);
}

void AR_3_UIContro::OnInfoClose() {
  Sound(ap1.get(), "点击");
  if (lockIndex == -1) return;
  Transform* info = flowerInfo.get();
  if (info) info->setLocalScale(Vector3(0));
  Debug::Log("lockIndex: " + std::to_string(lockIndex));
  SetOn(Child(info, lockIndex), false);
  SetOn(info, false);
  SetOn(Child(_ARflowerCenter.get(), lockIndex), false);
  // Has to come last, because SingleEnd sets lockIndex to -1 and the lines above still need it.
  SingleEnd();
}

void AR_3_UIContro::SingleEnd() {
  if (lockIndex == -1) return;
  if (Transform* bud = Child(AR_buds.get(), lockIndex)) {
    if (auto* sr = bud->GetComponent<SpriteRenderer>()) {
      sr->setEnabled(true);
      sr->sprite = At(setARFlowers, lockIndex);
    }
    // Takes the finished bud out of Tap's raycast, so the same flower cannot be counted twice.
    if (auto* box = bud->GetComponent<BoxCollider>()) box->setEnabled(false);
  }
  if (Transform* labels = textArray.get()) {
    if (!labels->gameObject()->activeSelf()) labels->gameObject()->SetActive(true);
    SetOn(Child(labels, lockIndex), true);
  }
  // Releasing both locks lets Tap accept the next bud.
  lockIndex = -1;
  lockOne = false;
  ++count;
  // Exactly at the twelfth: the panel opens once.
  if (count == flower_clock::kBudCount) {
    HideDown();
    if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
    else Debug::LogError("AR_3_UIContro: no end panel in the scene");
  }
}

// Undoes the flower in progress and leaves count and the finished buds alone. The locks are
// cleared only after lockIndex has been used to restore the bud.
void AR_3_UIContro::LostReset() {
  StopAllCoroutines();
  ++waitSerial_;
  // Every play still waiting for its end is marked stale at once. This is an assignment, not an
  // addition, since pendingEnds_ already includes plays marked by an earlier loss.
  staleEnds_ = pendingEnds_;
  if (AudioPlayer* p = ap2.get()) p->Stop();
  if (Transform* centre = _ARflowerCenter.get())
    for (int i = 0; i < centre->childCount(); ++i) {
      Transform* bloom = centre->GetChild(i);
      if (auto* anim = bloom->GetComponent<Animator>(); anim && bloom->gameObject()->activeInHierarchy())
        anim->Play("Bloom", 0, 0);
      bloom->gameObject()->SetActive(false);
    }
  for (Transform* t : {flower.get(), flowerInfo.get()})
    if (t) {
      // The flower card's scale tween is not kept in a field, so it is stopped through its target
      // before the scale is set to zero.
      tw::Kill(t);
      t->setLocalScale(Vector3(0));
      t->gameObject()->SetActive(false);
    }
  if (tweener.IsActive()) tweener.Kill();
  // The flight must stop before the bud is put back below, or it would keep moving the bud and
  // then start the bloom.
  if (tweener1.IsActive()) tweener1.Kill();
  lockOne = false;
  if (lockIndex != -1) {
    if (Transform* bud = Child(AR_buds.get(), lockIndex)) {
      if (auto* sr = bud->GetComponent<SpriteRenderer>()) {
        sr->setEnabled(true);
        // Restores the closed bud picture; savePos is valid here because a set lockIndex means
        // BudToCenter has stored it.
        sr->sprite = At(buds, lockIndex);
      }
      bud->setPosition(savePos);
    }
    SetOn(Child(flowerInfo.get(), lockIndex), false);
  }
  lockIndex = -1;
  SetOn(textArray.get(), false);
}

// ---------------- tracked content ----------------

void AR_3_Target::SetChildren(bool on) {
  // Switches the children only and leaves this object itself active.
  Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(on);
}

// Reads ImageTracker, rcogname and flower, so they must be assigned before this runs. With
// rcogname "FlowerClock" the path ends in "/RecognitionImage/3-FlowerClock/FlowerClock.etd".
void AR_3_Tracker::Awake() {
  SingletonBehaviourBase<AR_3_Tracker>::Awake();
  auto* target = ImageTracker.get();
  if (target) {
    std::string path = Application::persistentDataPath() + "/RecognitionImage/3-FlowerClock/" + rcogname + ".etd";
    std::replace(path.begin(), path.end(), '\\', '/');
    target->sourceType = ar::TargetSourceType::TargetDataFile;
    target->targetDataFileSource.path = path;
    target->imageFileSource.name = "flower";
    target->imageFileSource.scale = 1;
  }
  if (GameObject* f = flower.get()) f->SetActive(false);
  if (!target) {
    Debug::LogWarning("AR_3_Tracker: no image target; the picture is not tracked");
    return;
  }
  Handle<AR_3_Tracker> self(this);
  target->TargetFound.AddListener([self] {
    if (auto* t = self.get()) t->Found();
  });
  target->TargetLost.AddListener([self] {
    if (auto* t = self.get()) t->Lost();
  });
  // Copied into the listener by value, so the log messages do not depend on the tracker still
  // existing.
  const std::string path = target->targetDataFileSource.path;
  target->TargetLoad.AddListener([path](const ar::ImageTarget&, bool ok) {
    if (ok) Debug::Log("AR_3_Tracker: loaded " + path);
    else Debug::LogError("AR_3_Tracker: the picture's target data did not load from " + path);
  });
}

void AR_3_Tracker::Found() {
  if (!canTrack) return;
  Debug::Log("Found");
  if (AR_3_UIContro* c = AR_3_UIContro::Instance()) c->SetStr2();
  if (AR_3_Target* t = aR_3_Target.get()) t->ShowObj();
}

void AR_3_Tracker::Lost() {
  if (!canTrack) return;
  if (AR_3_Target* t = aR_3_Target.get()) t->HideObj();
  if (AR_3_UIContro* c = AR_3_UIContro::Instance()) {
    c->LostReset();
    c->SetStr1();
  }
}

// Samples the camera pose on frames divisible by 100 and writes it back on the others: the pose
// read on frame 200 is reapplied on frames 201 to 299. The base update runs first, so the held
// pose has the last word within this method.
void AR_3_ImageTarget::Update() {
  ImageTargetController::Update();
  Transform* c = cam.get();
  if (!c) return;
  if (Time::frameCount() % 100 == 0) {
    Debug::Log("AAAAAA");
    newV3 = c->position();
    newQua = c->rotation();
  } else if (newV3 != Vector3(0)) {
    c->setPosition(newV3);
    c->setRotation(newQua);
  }
}
