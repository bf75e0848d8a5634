/*
 * Runs the wind intensity page: the controller keeps the current level in saveIndex and passes it
 * to the texts, the tab colours, the animator and the wind objects. Awake wires the buttons, fills
 * the text rows and prepares the title that Start then opens, so Awake has to run first. Closing
 * the title starts the wind sound and unlocks dragging; reaching level 5 brings up the knowledge
 * button, whose pop leads on to the end panel. The static RotPlane::canRot links the three
 * classes, since the controller and the pop write it and the drag handler reads it.
 */
#include "pages/wind_intensity/WindIntensity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Text.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;
using pagekit::Child;

namespace {

using scene_refs::SetOn;

// A missing button is logged and skipped, so the rest of the page still gets its listeners.
void Wire(Button* b, const char* who, const char* what, std::function<void()> fn) {
  if (!b) {
    Debug::LogError(std::string(who) + ": no " + what + " button in the scene");
    return;
  }
  b->onClick.AddListener(std::move(fn));
}

}  // namespace

// ---------------- controller ----------------

void AR_14_Contro::Awake() {
  // The flag is shared by every model of every visit; each visit starts locked until its title closes.
  RotPlane::canRot = false;

  // The listeners hold a handle and test it at each click instead of capturing this, which could
  // dangle once the controller is destroyed.
  Handle<AR_14_Contro> self(this);
  // Found by position: child 0 of the title is its card and child 1 of the card is the close
  // button, so reordering them in the scene breaks this.
  Transform* close = Child(Child(pop_title.get(), 0), 1);
  Wire(close ? close->GetComponent<Button>() : nullptr, "AR_14_Contro", "title close", [self] {
    if (AR_14_Contro* c = self.get()) c->CloseTitle();
  });
  Wire(next_level.get(), "AR_14_Contro", "next-level", [self] {
    if (AR_14_Contro* c = self.get()) {
      c->PlayClick();
      c->NextLevel();
    }
  });
  // Hidden until WaitHide swaps it in for the next-level button, which the scene puts at the same
  // spot.
  SetOn(btn.get(), false);
  Wire(btn.get(), "AR_14_Contro", "knowledge", [self] {
    if (AR_14_Contro* c = self.get()) c->OpenKnowledge();
  });

  if (Transform* tabs = buttons.get()) {
    for (int i = 0; i < tabs->childCount(); ++i) {
      Transform* tab = tabs->GetChild(i);
      if (auto* img = tab->GetComponent<Image>()) img->setColor(i == 0 ? kTabOn : kTabOff);
      // Level 0 is set up along with the first tab. Without any tab saveIndex stays -1, and the
      // first NextLevel then arrives at 0.
      if (i == 0) {
        saveIndex = 0;
        if (Animator* a = animator.get()) a->SetInteger("level", 0);
        SetWind(0);
      }
      Handle<Button> b(tab->GetComponent<Button>());
      Wire(b.get(), "AR_14_Contro", "level tab", [self, b] {
        if (AR_14_Contro* c = self.get()) c->ButtonsEvent(b.get());
      });
    }
  }
  // PushData appends, so a second call would leave twelve rows instead of six.
  PushData();

  title_ = pagekit::TitlePop::Bouncing(pop_title ? pop_title->GetComponent<Image>() : nullptr, Child(pop_title.get(), 0), kTitleAlpha);
}

void AR_14_Contro::Start() {
  PopTitle(false);
  Debug::Log(std::to_string(windList.size()));
}

// The row order is the level order: row k belongs to tab k, animator level k and wind child k.
void AR_14_Contro::PushData() {
  windList.push_back({"风速在65-85mph", "约合105-137km/h", "出现几率极高，53.5%"});
  windList.push_back({"风速在86-110mph", "约合138-177km/h", "出现几率较高，31.6%"});
  windList.push_back({"风速在111-135mph", "约合178-217km/h", "出现几率中等偏低，10.7%"});
  windList.push_back({"风速在136-165mph", "约合218-266km/h", "出现几率低，3.4%"});
  windList.push_back({"风速在166-200mph", "约合267-322km/h", "出现几率很低，0.7%"});
  windList.push_back({"风速超过200mph", "超过322km/h", "出现几率小于0.01%"});
}

// False opens the title, true closes it; the backdrop is made clear first in both cases. On
// closing, the title's object is deactivated by the callback handed to Close, not here.
void AR_14_Contro::PopTitle(bool playBack) {
  if (Image* img = title_.backdrop.get()) img->setColor(Color::clear());
  if (!playBack) {
    title_.Open();
    return;
  }
  Handle<RectTransform> pop = pop_title;
  title_.Close([pop] {
    if (RectTransform* p = pop.get()) p->gameObject()->SetActive(false);
  });
}

void AR_14_Contro::CloseTitle() {
  PlayClick();
  PopTitle(true);
  if (AudioPlayer* p = windSound.get()) p->Play();
  else Debug::LogError("AR_14_Contro: no wind sound player in the scene");
  // Dragging is unlocked at the press itself, without waiting for the title's close callback.
  RotPlane::canRot = true;
}

void AR_14_Contro::SetTabs(int current) {
  Transform* tabs = buttons.get();
  if (!tabs) return;
  for (int i = 0; i < tabs->childCount(); ++i)
    if (auto* img = tabs->GetChild(i)->GetComponent<Image>()) img->setColor(i == current ? kTabOn : kTabOff);
}

// The level is the tab's place among its siblings. Since saveIndex moves but the animator does
// not, choosing tab index 3 while level 1 plays makes the next step go to level 4.
void AR_14_Contro::ButtonsEvent(Button* button) {
  if (!button) return;
  const int k = button->transform()->GetSiblingIndex();
  if (saveIndex != -1 && k == saveIndex) return;
  saveIndex = k;
  SetText(k);
  SetTabs(k);
}

void AR_14_Contro::NextLevel() {
  // Level 5 is the last, so a step from 4 is the highest one accepted.
  if (saveIndex > 4) return;
  ++saveIndex;
  SetTabs(saveIndex);
  SetText(saveIndex);
  if (Animator* a = animator.get()) a->SetInteger("level", saveIndex);
  SetWind(saveIndex);
  if (saveIndex == 5) StartCoroutine(WaitHide(), "WaitHide");
}

Routine AR_14_Contro::WaitHide() {
  co_await WaitForSeconds{0.5f};
  SetOn(next_level.get(), false);
  SetOn(btn.get(), true);
}

// An index outside the rows leaves the labels as they are. Label i takes value i, so the children
// of texts must stay in the order mph, km/h, chance.
void AR_14_Contro::SetText(int index) {
  if (index < 0 || index >= static_cast<int>(windList.size())) return;
  const WindData& row = windList[index];
  const std::string* values[] = {&row.speed1, &row.speed2, &row.chance};
  for (int i = 0; i < 3; ++i) {
    Transform* t = Child(texts.get(), i);
    if (auto* label = t ? t->GetComponent<TextMeshLabel>() : nullptr) label->setText(*values[i]);
  }
}

// An index that matches no child hides all of them.
void AR_14_Contro::SetWind(int index) {
  Transform* w = wind.get();
  if (!w) return;
  for (int j = 0; j < w->childCount(); ++j) w->GetChild(j)->gameObject()->SetActive(j == index);
}

// Dragging stays locked after the pop is left, because Hide goes on to the end panel without
// setting canRot again.
void AR_14_Contro::OpenKnowledge() {
  RotPlane::canRot = false;
  PlayClick();
  if (AR_14_Pop2* p = AR_14_Pop2::Instance()) p->Show();
  else Debug::LogError("AR_14_Contro: no knowledge pop in the scene");
  SetOn(btn.get(), false);
}

// ---------------- knowledge pop ----------------

void AR_14_Pop2::Awake() {
  SingletonBehaviourBase<AR_14_Pop2>::Awake();
  bg = GetComponent<Image>();
  if (Image* img = bg.get()) img->setColor(Color::clear());
  // The pop waits at scale zero with a clear backdrop while its object stays active, so Show needs
  // nothing but tweens.
  transform()->setLocalScale(Vector3(0));
  Handle<AR_14_Pop2> self(this);
  Wire(exit.get(), "AR_14_Pop2", "exit", [self] {
    if (AR_14_Pop2* p = self.get()) p->Hide();
  });
  Wire(L.get(), "AR_14_Pop2", "previous-page", [self] {
    if (AR_14_Pop2* p = self.get()) p->ShowOne(p->currentIndex - 1);
  });
  Wire(R.get(), "AR_14_Pop2", "next-page", [self] {
    if (AR_14_Pop2* p = self.get()) p->ShowOne(p->currentIndex + 1);
  });
  ShowOne(0);
  SetOn(L.get(), false);
  SetOn(R.get(), true);
  // ShowOne(0) does not touch the exit button, so it is hidden separately here.
  SetOn(exit.get(), false);
}

// The backdrop darkens after the bounce has ended: 0.35 s of scaling, then 0.3 s of fading.
void AR_14_Pop2::Show() {
  RotPlane::canRot = false;
  Handle<Image> b = bg;
  tw::DOScale(transform(), 1.0f, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([b] {
    if (Image* img = b.get()) tw::DOFade(img, kBackdropAlpha, 0.3f).SetEase(tw::Ease::Linear);
  });
}

// Runs the opening backwards, a 0.2 s fade and then a 0.35 s shrink, and opens the end panel last.
// Without a backdrop image the shrink starts at once, so the end panel is still reached.
void AR_14_Pop2::Hide() {
  Handle<Transform> t(transform());
  auto shrink = [t] {
    if (Transform* x = t.get())
      tw::DOScale(x, 0.0f, 0.35f).SetEase(tw::Ease::Linear).OnComplete([] {
        if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
        else Debug::LogError("AR_14_Pop2: no end panel in the scene");
      });
  };
  Image* img = bg.get();
  if (!img) {
    shrink();
    return;
  }
  tw::DOFade(img, 0, 0.2f).SetEase(tw::Ease::Linear).OnComplete(shrink);
}

void AR_14_Pop2::ShowOne(int index) {
  if (index >= 3) {
    SetOn(L.get(), true);
    SetOn(R.get(), false);
    SetOn(exit.get(), true);
  } else if (index <= 0) {
    SetOn(L.get(), false);
    SetOn(R.get(), true);
  } else {
    SetOn(exit.get(), false);
  }
  currentIndex = index;
  for (int k = 0; k < static_cast<int>(childs.size()); ++k)
    if (GameObject* g = childs[k].get()) g->SetActive(k == index);
}

// ---------------- drag rotation ----------------

void RotPlane::OnMouseDown() {
  if (Input::touchCount() > 1) return;
  const Vector3 p = Input::mousePosition();
  startPoint = {p.x, p.y};
}

// Turns by the movement since the previous drag event, as startPoint is moved up each time. Ten
// pixels to the right at sensitivity 1.5 turn the object by -15 degrees.
void RotPlane::OnMouseDrag() {
  if (Input::touchCount() > 1 || !canRot) return;
  const Vector3 p = Input::mousePosition();
  value = p.x - startPoint.x;
  transform()->Rotate(Vector3(0, 1, 0), -(value * sensitive), Space::Self);
  startPoint = {p.x, p.y};
}

void RotPlane::OnMouseUp() {
  if (Input::touchCount() > 1) return;
  value = 0;
}
