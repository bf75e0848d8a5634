/*
 * Runs a two-stage lesson in which the visitor tries the senses one by one and then explores the
 * areas of the brain. Closing the title starts a chain of tweens (title, first tip, buttons,
 * names) that ends by setting interactiveReady, before which sense clicks are ignored. A sense
 * click plays its action and sets lockClick; a second later the sense's name and blinking brain
 * marker appear, a click on the marker opens the explanation board, and closing the board calls
 * the controller's Show, which puts everything back and unlocks. The marker, name and board are
 * singletons linked to the controller through selectedIndex. Once kSenses rounds are counted, the
 * enter button leads to the second stage, where choosing a brain area highlights it and reveals
 * the end button.
 */
#include "pages/senses_brain/SensesBrain.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;
using pagekit::Child;

namespace {

using scene_refs::SetOn;

// One sense: its button name, the figure's state, and the object's scale and anchored Y while it acts and
// once it is put back (the painting moves its animation instead and keeps its scale).
struct Sense {
  // Compared with the clicked object's name in SenseIndex, so the two must match exactly.
  const char* button;
  // Played by Act for every row but the last, whose state is started by name once the figure has
  // moved.
  const char* state;
  float actScale, actY;
  float backScale, backY;
};

// Row order is part of the contract: Act switches on the row number, while PutBack and
// ShowComplete look up the same row by the button's sibling index. The buttons under btnsCg and
// the marks under complete must therefore stand in this order.
constexpr std::array<Sense, AR_18_UIContro::kSenses> kSenseTable{{
    {"Painting", "Look", 1, -618, 1, AR_18_UIContro::kPaintingY},
    {"Flower", "Smell", 2.2f, -512, 1.3f, -634},
    {"Towel", "Touch", 1, -528, 0.55f, -952},
    {"Cake", "Eat", 1.5f, -500, 1, -1243},
    {"Ear", "Listen", 2.3f, -428, 1.3f, -1525},
    {"Balance", "Balance", 1.67f, -479, 1.1f, -1766},
}};

// Returns the row whose button name matches, or -1, which ButtonEvent must reject before the table
// is indexed.
int SenseIndex(const std::string& name) {
  for (int i = 0; i < static_cast<int>(kSenseTable.size()); ++i)
    if (name == kSenseTable[i].button) return i;
  return -1;
}

RectTransform* Rt(Transform* t) { return t ? t->gameObject()->rectTransform() : nullptr; }

Image* ImageOf(Transform* t) { return t ? t->GetComponent<Image>() : nullptr; }

// Only child `index` of `t` stays active.
void OnlyChild(Transform* t, int index) {
  if (!t) return;
  // An index that matches no child, such as -1, switches them all off; the board's Hide relies on
  // this.
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(i == index);
}

// A missing button is logged and skipped, so the rest of an Awake still gets wired.
void Wire(Button* b, const char* who, const char* what, std::function<void()> fn) {
  if (!b) {
    Debug::LogError(std::string(who) + ": no " + what + " button in the scene");
    return;
  }
  b->onClick.AddListener(std::move(fn));
}

void MoveY(Transform* t, float y, float duration, tw::Ease ease = tw::Ease::Unset) {
  if (RectTransform* rt = Rt(t)) tw::DOAnchorPosY(rt, y, duration).SetEase(ease);
}

}  // namespace

// ---------------- controller ----------------

void AR_18_UIContro::Awake() {
  titleImage_ = popTitle ? popTitle->GetComponent<Image>() : nullptr;

  // The callbacks below hold this handle instead of a raw pointer and test it on every call,
  // because a click or a tween's end may come after the controller is gone.
  Handle<AR_18_UIContro> self(this);
  // The close button is found by position: the second child of the title's first child.
  Transform* close = Child(Child(popTitle.get(), 0), 1);
  Wire(close ? close->GetComponent<Button>() : nullptr, "AR_18_UIContro", "title close", [self] {
    if (AR_18_UIContro* c = self.get()) {
      c->PlayClick();
      c->HidePopTitle();
    }
  });
  if (CanvasGroup* group = btnsCg.get()) {
    Transform* t = group->transform();
    for (int i = 0; i < t->childCount(); ++i) {
      // Each listener captures its own child, and the name is read at click time to find the table
      // row.
      Handle<Transform> child(t->GetChild(i));
      Wire(child->GetComponent<Button>(), "AR_18_UIContro", "sense", [self, child] {
        AR_18_UIContro* c = self.get();
        if (c && child) c->ButtonEvent(child->gameObject()->name(), child.get());
      });
    }
  } else {
    Debug::LogError("AR_18_UIContro: no sense buttons in the scene");
  }
  Wire(enterBtn.get(), "AR_18_UIContro", "enter", [self] {
    if (AR_18_UIContro* c = self.get()) c->EnterSecondStage();
  });
  // An area's position under content is the index given to BrainBtn, so it also selects the
  // sprites and the region of the brain picture.
  const int areas = content ? content->childCount() : 0;
  Debug::Log("content.childCount :" + std::to_string(areas));
  for (int i = 0; i < areas; ++i)
    Wire(content->GetChild(i)->GetComponent<Button>(), "AR_18_UIContro", "brain-area", [self, i] {
      if (AR_18_UIContro* c = self.get()) {
        c->BrainBtn(i);
        c->Tips3Hide();
      }
    });
  // Stays hidden until LoopOne shows it after the first brain area is chosen.
  SetOn(endBtn.get(), false);
  Wire(endBtn.get(), "AR_18_UIContro", "end", [] {
    if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
    else Debug::LogError("AR_18_UIContro: no end panel in the scene");
  });

  HideInteractive();
  HideComplete();
  SetOn(fen.get(), false);
  SetOn(xian.get(), false);
  SetOn(earpods.get(), false);
  SetOn(enterBtn.get(), false);
  count = 0;
}

void AR_18_UIContro::Start() {
  Tips1Hide();
  ShowPopTitle();
  if (Image* c = circle.get()) {
    c->gameObject()->SetActive(false);
    // The endless pulse is set up once while the circle is hidden; ShowInteractive only has to
    // activate the object.
    tw::DOFade(c, 1, 3).SetEase(tw::Ease::Linear).SetLoops(-1, tw::LoopType::Yoyo);
  }
}

Transform* AR_18_UIContro::SenseButton(int index) const {
  return Child(btnsCg ? btnsCg->transform() : nullptr, index);
}

// The card grows from zero in 0.35 s, and only then does its backdrop fade in over 0.2 s. The
// backdrop is cleared first so that it doesn't show during the growth.
void AR_18_UIContro::ShowPopTitle() {
  Transform* pop = popTitle.get();
  if (!pop) return;
  Image* img = titleImage_.get();
  if (img) img->setColor(Color::clear());
  pop->setLocalScale(Vector3(0));
  tw::DOScale(pop, 1.0f, 0.35f).SetEase(tw::Ease::Linear).OnComplete([b = titleImage_] {
    if (Image* i = b.get()) tw::DOFade(i, kTitleAlpha, 0.2f).SetEase(tw::Ease::Linear);
  });
}

// The backdrop fades while the card shrinks, and the end of the shrink starts the first tip, which
// carries the opening chain on.
void AR_18_UIContro::HidePopTitle() {
  Transform* pop = popTitle.get();
  if (!pop) return;
  // A close while the title still opens (or a second close) replaces what runs: one Tips1Show follows.
  if (Image* img = titleImage_.get()) {
    tw::Kill(img);
    tw::DOFade(img, 0, 0.2f).SetEase(tw::Ease::Linear);
  }
  tw::Kill(pop);
  Handle<AR_18_UIContro> self(this);
  tw::DOScale(pop, 0.0f, 0.35f).SetEase(tw::Ease::Linear).OnComplete([self] {
    if (AR_18_UIContro* c = self.get()) c->Tips1Show();
  });
}

// The slide's end opens the sense buttons, so without a tip1 the page never becomes interactive.
void AR_18_UIContro::Tips1Show() {
  RectTransform* t = tip1.get();
  if (!t) return;
  Handle<AR_18_UIContro> self(this);
  tw::DOAnchorPosY(t, kTipShown, 0.35f).SetEase(tw::Ease::Linear).OnComplete([self] {
    if (AR_18_UIContro* c = self.get()) c->ShowInteractive();
  });
}

// Snaps into place without a tween, so the tip is gone at once when Tips2Show brings in the next
// one.
void AR_18_UIContro::Tips1Hide() {
  if (RectTransform* t = tip1.get()) t->setAnchoredPosition3D({0, kTipHidden, 0});
}

void AR_18_UIContro::Tips2Show() {
  Tips1Hide();
  MoveY(tip2.get(), kTipShown, 0.35f, tw::Ease::Linear);
}

void AR_18_UIContro::Tips2Hide() { MoveY(tip2.get(), kTipHidden, 0.25f, tw::Ease::InFlash); }

void AR_18_UIContro::Tips3Show() { MoveY(tip3.get(), kTipShown, 0.35f, tw::Ease::Linear); }

void AR_18_UIContro::Tips3Hide() {
  RectTransform* t = tip3.get();
  // Acts only while the tip is up: the slide ends at -108, below the -107 threshold, so later area
  // clicks start no further slide.
  if (t && t->anchoredPosition().y > -107) MoveY(t, -108, 0.35f, tw::Ease::Linear);
}

// Fades in the buttons, then the names, and only then shows the figure and the brain marker.
// interactiveReady is set last, so a click during the fades does nothing.
void AR_18_UIContro::ShowInteractive() {
  CanvasGroup* group = btnsCg.get();
  if (!group) return;
  Handle<AR_18_UIContro> self(this);
  tw::DOFade(group, 1, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([self] {
    AR_18_UIContro* c = self.get();
    if (!c) return;
    SetOn(c->hua.get(), true);
    auto done = [self] {
      AR_18_UIContro* c = self.get();
      if (!c) return;
      SetOn(c->man.get(), true);
      // The marker was made transparent in its Awake; this reset makes it visible but not yet
      // clickable.
      if (PosBrain* brain = PosBrain::Instance()) brain->ResetBrain();
      SetOn(c->circle.get(), true);
      c->interactiveReady = true;
    };
    // With no name group the last step runs directly, otherwise interactiveReady would stay false.
    if (CanvasGroup* names = c->btnsNameCg.get()) tw::DOFade(names, 1, 0.2f).SetEase(tw::Ease::Linear).OnComplete(done);
    else done();
  });
}

// Zero alpha leaves the button objects active; clearing interactiveReady is what makes ButtonEvent
// ignore them.
void AR_18_UIContro::HideInteractive() {
  SetOn(man.get(), false);
  SetOn(hua.get(), false);
  if (CanvasGroup* g = btnsCg.get()) g->setAlpha(0);
  if (CanvasGroup* g = btnsNameCg.get()) g->setAlpha(0);
  interactiveReady = false;
}

// The marks are hidden at two levels. ShowComplete raises a single mark's alpha for good, while
// the group's alpha hides and shows all earned marks together around each round.
void AR_18_UIContro::HideComplete() {
  Transform* t = complete.get();
  if (!t) return;
  for (int i = 0; i < t->childCount(); ++i)
    if (Image* img = ImageOf(t->GetChild(i))) img->setColor(Color(1, 1, 1, 0));
  if (auto* g = t->GetComponent<CanvasGroup>()) g->setAlpha(0);
}

void AR_18_UIContro::ButtonEvent(const std::string& buttonName, Transform* trans) {
  // lockClick allows one sense at a time: it is set at the end of this method and cleared only
  // when Show finishes the round.
  if (lockClick || !interactiveReady || !trans) return;
  const int index = SenseIndex(buttonName);
  if (index < 0) {
    Debug::LogError("AR_18_UIContro: no sense is called \"" + buttonName + "\"");
    return;
  }
  if (auto* g = complete ? complete->GetComponent<CanvasGroup>() : nullptr) g->setAlpha(0);
  PlayClick();
  Act(index, trans);
  // The action gets one second to play before the name, the marker and the second tip appear.
  StartCoroutine(Wait(1, index), "Wait");
  if (index == 3) StartCoroutine(CakeWait(), "CakeWait");

  // Kept for the rest of the round: the brain marker uses it to choose the board's text, and Show
  // uses it to put the right sense back.
  selectedIndex = trans->GetSiblingIndex();
  if (selectedIndex != 0) SetOn(hua.get(), false);
  if (CanvasGroup* names = btnsNameCg.get()) tw::DOFade(names, 0, 0.35f).SetEase(tw::Ease::Linear);
  ShowSomeOne(selectedIndex);
  lockClick = true;
}

// Starts the figure's state and the sense's props, then scales and moves the button to its acting
// values. The painting returns early because its animation moves instead of its button.
void AR_18_UIContro::Act(int index, Transform* trans) {
  const Sense& s = kSenseTable[index];
  Animator* figure = man.get();
  // Balance is left out here because its state must wait until the figure has reached its new
  // place.
  if (figure && index != 5) figure->Play(s.state, 0, 0);
  switch (index) {
    case 0:
      if (Armature* a = hua.get()) {
        a->setTimeScale(1);
        a->Play("hua", 1);
        MoveY(a->transform(), s.actY, 0.1f);
      }
      return;
    case 1: SetOn(fen.get(), true); break;
    case 3: SetOn(cake.get(), true); break;
    case 4:
      // The background music is muted, not stopped; PutBack restores its volume.
      if (AudioPlayer* music = bgm.get()) music->SetVolume(0);
      SetOn(earpods.get(), true);
      SetOn(xian.get(), true);
      PlaySound("耳机音乐");
      break;
    case 5:
      // The marker shrinks while the figure is moved for balancing; PutBack enlarges it again.
      if (PosBrain* brain = PosBrain::Instance()) brain->SuoXiao();
      if (figure) {
        Handle<Animator> h(figure);
        tw::DOScale(figure->transform(), kManTransScale, 0.35f).SetEase(tw::Ease::Linear);
        // The balance state starts when the 0.35 s move ends, through a handle in case the figure
        // is gone by then.
        tw::DOMove(figure->transform(), kManTransPos, 0.35f).SetEase(tw::Ease::Linear).OnComplete([h] {
          if (Animator* a = h.get()) a->Play("Balance", 0, 0);
        });
      }
      break;
    default: break;
  }
  tw::DOScale(trans, s.actScale, 0.35f).SetEase(tw::Ease::Linear);
  MoveY(trans, s.actY, 0.35f);
}

void AR_18_UIContro::ShowSomeOne(int index) {
  Transform* t = btnsCg ? btnsCg->transform() : nullptr;
  if (!t) return;
  // Index 0 hides every button, the painting's included, since the painting is shown by its
  // separate animation.
  for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(index != 0 && i == index);
}

// PosBrain::Show is what makes the marker clickable, so the board can't be opened during this
// delay.
Routine AR_18_UIContro::Wait(float time, int index) {
  co_await WaitForSeconds{time};
  if (AR_18_ShowName* name = AR_18_ShowName::Instance()) name->Show(index);
  if (PosBrain* brain = PosBrain::Instance()) brain->Show(index);
  Tips2Show();
}

// The cake goes after 2.5 s even if the board is still open; PutBack also hides it, for a board
// closed sooner.
Routine AR_18_UIContro::CakeWait() {
  co_await WaitForSeconds{2.5f};
  SetOn(cake.get(), false);
}

// Ends a round, called by the board's close button. The lockClick test makes a repeated close
// harmless, so a round isn't counted twice.
void AR_18_UIContro::Show() {
  if (!lockClick) return;
  if (AudioPlayer* p = audioPlayer2.get()) p->Stop();
  if (auto* g = complete ? complete->GetComponent<CanvasGroup>() : nullptr) g->setAlpha(1);
  if (CanvasGroup* names = btnsNameCg.get()) tw::DOFade(names, 1, 0.35f).SetEase(tw::Ease::Linear);
  if (AR_18_ShowName* name = AR_18_ShowName::Instance()) name->Hide();
  if (PosBrain* brain = PosBrain::Instance()) brain->ResetBrain();
  SetOn(hua.get(), true);
  if (Transform* t = btnsCg ? btnsCg->transform() : nullptr)
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(true);

  PutBack(selectedIndex);
  ShowComplete(selectedIndex);

  lockClick = false;
  ++count;
  // The tip is moved directly and not through Tips1Show, whose completion would run the whole
  // opening of the buttons again. After the last sense the enter button takes its place.
  if (count == kSenses) SetOn(enterBtn.get(), true);
  else MoveY(tip1.get(), kTipShown, 0.35f, tw::Ease::Linear);
}

// Undoes what Act did for the same sense. The range check protects the table, as the index comes
// from a sibling position.
void AR_18_UIContro::PutBack(int index) {
  if (index < 0 || index >= kSenses) return;
  const Sense& s = kSenseTable[index];
  if (index == 0) {
    if (Armature* a = hua.get()) {
      // A zero time scale holds the restarted animation still until Act sets it back to 1.
      a->setTimeScale(0);
      a->Play("hua", 1);
      MoveY(a->transform(), s.backY, 0.01f);
    }
    return;
  }
  if (Transform* trans = SenseButton(index)) {
    // For example, the flower goes from scale 2.2 and Y -512 back to 1.3 and -634.
    tw::DOScale(trans, s.backScale, 0.35f).SetEase(tw::Ease::Linear);
    MoveY(trans, s.backY, 0.35f);
  }
  switch (index) {
    case 1: SetOn(fen.get(), false); break;
    case 3: SetOn(cake.get(), false); break;
    case 4:
      if (AudioPlayer* music = bgm.get()) music->SetVolume(kMusicVolume);
      SetOn(xian.get(), false);
      SetOn(earpods.get(), false);
      break;
    case 5:
      if (Animator* figure = man.get()) {
        tw::DOScale(figure->transform(), kManScale, 0.35f).SetEase(tw::Ease::Linear);
        tw::DOMove(figure->transform(), kManPos, 0.35f).SetEase(tw::Ease::Linear);
      }
      if (PosBrain* brain = PosBrain::Instance()) brain->FangDa();
      break;
    default: break;
  }
}

// Fades in the sense's mark and makes its button non-interactable, so each finished sense adds to
// count once.
void AR_18_UIContro::ShowComplete(int index) {
  if (Image* mark = ImageOf(Child(complete.get(), index))) tw::DOFade(mark, 1, 0.5f).SetEase(tw::Ease::Flash);
  if (Transform* b = SenseButton(index))
    if (auto* button = b->GetComponent<Button>()) button->setInteractable(false);
}

// The controller's first two children are the two stages. The circle and the figure are switched
// off separately from the first one.
void AR_18_UIContro::EnterSecondStage() {
  PlayClick();
  SetOn(circle.get(), false);
  SetOn(Child(transform(), 0), false);
  if (Transform* second = Child(transform(), 1)) second->gameObject()->SetActive(true);
  Tips3Show();
  SetOn(man.get(), false);
}

void AR_18_UIContro::BrainBtn(int index) {
  // The previous label's pulse must stop first, or it would keep changing the alpha that the loop
  // below resets to white.
  tweener1.Kill();
  if (Image* brain = brainImg ? brainImg->GetComponent<Image>() : nullptr) brain->setSprite(brainDark);
  PlayClick();
  Transform* list = content.get();
  if (list) {
    for (int i = 0; i < list->childCount(); ++i) {
      Image* img = ImageOf(list->GetChild(i));
      if (!img) continue;
      // The chosen area gets its pressed sprite and all others the normal one, so a single pass
      // also clears the previous choice.
      const auto& sprites = i == index ? textPress : textNormal;
      if (i < static_cast<int>(sprites.size())) img->setSprite(sprites[i]);
      else Debug::LogWarning("AR_18_UIContro: no sprite for brain area " + std::to_string(i));
      img->setColor(Color::white());
      // Comes after the sprite change, so the rectangle takes the new sprite's size.
      img->SetNativeSize();
      if (i == index)
        tweener1 = tw::DOFade(img, 0.5f, 0.6f).SetEase(tw::Ease::InOutFlash).SetLoops(-1, tw::LoopType::Yoyo);
    }
  }
  LoopOne(index);
}

// Does for the regions of the brain picture what BrainBtn does for the labels: stops the old
// pulse, makes every region transparent, then pulses the chosen one between full and half alpha.
// The regions must be in the same order as the labels.
void AR_18_UIContro::LoopOne(int index) {
  tweener.Kill();
  Transform* regions = brainImg.get();
  if (regions) {
    for (int i = 0; i < regions->childCount(); ++i)
      if (Image* img = ImageOf(regions->GetChild(i))) img->setColor(Color(1, 1, 1, 0));
    if (Image* img = ImageOf(Child(regions, index))) {
      img->setColor(Color::white());
      tweener = tw::DOFade(img, 0.5f, 0.7f).SetEase(tw::Ease::InOutBounce).SetLoops(-1, tw::LoopType::Yoyo);
    }
  }
  if (Button* end = endBtn.get(); end && !end->gameObject()->activeSelf()) end->gameObject()->SetActive(true);
}

// ---------------- brain marker ----------------

void PosBrain::Awake() {
  SingletonBehaviourBase<PosBrain>::Awake();
  transform()->setLocalScale(Vector3(Screen::height() > kTallScreen ? 1.1f : 1.0f));
  custom = GetComponent<Image>();
  // The marker stays invisible until ShowInteractive calls ResetBrain.
  if (Image* img = custom.get()) img->setColor(Color(1, 1, 1, 0));
  for (int i = 0; i < transform()->childCount(); ++i) transform()->GetChild(i)->gameObject()->SetActive(false);
  Handle<PosBrain> self(this);
  Wire(GetComponent<Button>(), "PosBrain", "brain", [self] {
    if (PosBrain* p = self.get()) p->Click();
  });
  // The marker and the earpods are both given pos as their anchor; the two lists are filled in
  // matching order, and Update drives them each frame.
  follow_.anchors = {pos, pos};
  follow_.markers = {Handle<Transform>(transform()), Handle<Transform>(earpods.get())};
}

void PosBrain::Update() { follow_.Follow(Time::deltaTime()); }

void PosBrain::Show(int index) {
  // Must come before trans is replaced, since StopAnim restores the image that blinked last.
  StopAnim();
  canClick = true;
  OnlyChild(transform(), index);
  trans = ImageOf(Child(transform(), index));
  if (Image* img = trans.get())
    tweener = tw::DOFade(img, kBlinkAlpha, 0.55f).SetEase(tw::Ease::InOutCirc).SetLoops(-1, tw::LoopType::Restart);
}

// The blink may be cut off at any alpha, so the image is faded back to full.
void PosBrain::StopAnim() {
  tweener.Kill();
  if (Image* img = trans.get()) tw::DOFade(img, 1, 0.1f).SetEase(tw::Ease::Linear);
}

// The resting state between rounds: all parts of the brain visible, none blinking, clicks ignored.
void PosBrain::ResetBrain() {
  StopAnim();
  canClick = false;
  if (Image* img = custom.get()) img->setColor(Color::white());
  for (int i = 0; i < transform()->childCount(); ++i) transform()->GetChild(i)->gameObject()->SetActive(true);
}

void PosBrain::FangDa() { tw::DOScale(transform(), 1.1f, 0.35f).SetEase(tw::Ease::Linear); }

void PosBrain::SuoXiao() { tw::DOScale(transform(), 0.63f, 0.35f).SetEase(tw::Ease::Linear); }

// Clearing canClick at the end means each PosBrain::Show allows one opening of the board.
void PosBrain::Click() {
  if (!canClick) return;
  pagekit::Request(audioPlayer1.get(), "点击", "PosBrain");
  if (AR_18_UIContro* c = contro.get()) c->Tips2Hide();
  if (AR_18_Board* board = AR_18_Board::Instance()) board->Show(AR_18_UIContro::selectedIndex);
  else Debug::LogError("PosBrain: no board in the scene");
  canClick = false;
}

// ---------------- sense name ----------------

void AR_18_ShowName::Awake() {
  SingletonBehaviourBase<AR_18_ShowName>::Awake();
  transform()->setLocalScale(Vector3(0));
}

void AR_18_ShowName::Show(int index) {
  // Restarts from zero, so the name pops up in full even if the last one is still shrinking.
  transform()->setLocalScale(Vector3(0));
  OnlyChild(transform(), index);
  tw::DOScale(transform(), 1.0f, 0.25f).SetEase(tw::Ease::OutBounce);
}

void AR_18_ShowName::Hide() { tw::DOScale(transform(), 0.0f, 0.05f).SetEase(tw::Ease::Linear); }

// ---------------- explanation board ----------------

void AR_18_Board::Awake() {
  SingletonBehaviourBase<AR_18_Board>::Awake();
  img = GetComponent<Image>();
  if (Image* i = img.get()) i->setColor(Color::clear());
  transform()->setLocalScale(Vector3(0));
  canvasGroup = GetComponent<CanvasGroup>();
  if (CanvasGroup* g = canvasGroup.get()) g->setBlocksRaycasts(false);
  // The first child holds the explanation texts, one per sense, and the last child is the close
  // button; both are found by position.
  childParent = Child(transform(), 0);
  const int n = transform()->childCount();
  Handle<AR_18_Board> self(this);
  Wire(n > 0 ? transform()->GetChild(n - 1)->GetComponent<Button>() : nullptr, "AR_18_Board", "close", [self] {
    AR_18_Board* b = self.get();
    if (!b) return;
    pagekit::Request(b->audioPlayer1.get(), "点击", "AR_18_Board");
    // The board is hidden first, then the controller ends the round and unlocks the senses.
    b->Hide();
    if (AR_18_UIContro* c = b->contro.get()) c->Show();
  });
}

// Picks the text, then grows the board to 1.1. Only when it is full size are raycasts, off since
// Awake, turned on and the backdrop faded in.
void AR_18_Board::Show(int index) {
  OnlyChild(childParent.get(), index);
  Handle<AR_18_Board> self(this);
  tw::DOScale(transform(), 1.1f, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([self] {
    AR_18_Board* b = self.get();
    if (!b) return;
    if (CanvasGroup* g = b->canvasGroup.get()) g->setBlocksRaycasts(true);
    if (Image* i = b->img.get()) tw::DOFade(i, kBackdropAlpha, 0.2f).SetEase(tw::Ease::Linear);
  });
}

void AR_18_Board::Hide() {
  // A backdrop still fading in would come back over the next opening.
  if (Image* i = img.get()) {
    tw::Kill(i);
    i->setColor(Color::clear());
  }
  OnlyChild(childParent.get(), -1);
  tw::DOScale(transform(), 0.0f, 0.2f).SetEase(tw::Ease::Linear);
}
