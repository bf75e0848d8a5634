/*
 * Runs the page as one chain in which each step enables the next, so a broken link leaves the rest
 * unreached. A hot point press goes through HotPointClickEvent, which plays the source and calls
 * ShowTip; for sources 0 to 2 the tip's callback starts Wait, which prepares what follows. Between
 * sources 1 and 2 the chain runs through ShowTip2, WaitBtn, the noise pop and CloseNoisePop to
 * WaitCar. Source 3 takes WaitPerson instead, which opens the end panel. The steps share the
 * single wave object, the tip panel and player 2's loop flag, so each step inherits what the last
 * one left there.
 */
#include "pages/sound_level/SoundLevel.h"

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;
using pagekit::Child;

namespace {

using scene_refs::SetOn;

TextMeshLabel* LabelOf(Transform* t) { return t ? t->GetComponent<TextMeshLabel>() : nullptr; }

}  // namespace

Transform* AR_12_Contro::HotPoint(int i) const { return Child(hopPointParent.get(), i); }

void AR_12_Contro::Awake() {
  title_ = pagekit::TitlePop::Bouncing(popTitle ? popTitle->GetComponent<Image>() : nullptr, Child(popTitle.get(), 0), kTitleAlpha);

  tip_.panel = tips;
  tip_.axis = pagekit::SlidePanel::Axis::X;
  tip_.shown = kTipShown;
  tip_.hidden = kTipHidden;
  tip_.showEase = tw::Ease::OutBounce;
  tip_.hideEase = tw::Ease::Linear;

  // Comes after tip_ is filled in, because ResetUI and HideTip both act on that panel.
  ResetUI();
  HideTip();
}

void AR_12_Contro::Start() {
  PopTitle(false);
  UI_Event();
}

void AR_12_Contro::ResetUI() {
  SetOn(chat.get(), false);
  SetOn(car.get(), false);
  SetOn(person.get(), false);
  SetOn(chan.get(), false);
  SetOn(particle.get(), false);
  tip_.Reset();
  HideTip2();
  SetOn(zaoYinBtn.get(), false);
  for (int i = 0; i < 4; ++i) pagekit::SetActive(HotPoint(i), false);
}

// Call once per page: every call adds another listener to each button, and a press would then run
// its action twice.
void AR_12_Contro::UI_Event() {
  // Listeners hold a handle rather than a bare pointer, so a press after the controller is gone
  // does nothing.
  Handle<AR_12_Contro> self(this);
  auto on = [&](Transform* t, const char* what, std::function<void(AR_12_Contro*)> fn) {
    Button* b = t ? t->GetComponent<Button>() : nullptr;
    if (!b) {
      Debug::LogError(std::string("AR_12_Contro: no button ") + what + " in the scene");
      return;
    }
    b->onClick.AddListener([self, fn] {
      if (AR_12_Contro* c = self.get()) fn(c);
    });
  };
  // Found by child order: child 0 of the title is the card, whose child 1 is the close button.
  // Reordering the card's children in the scene breaks this lookup, and the noise pop's below.
  on(Child(Child(popTitle.get(), 0), 1), "to close the title", [](AR_12_Contro* c) {
    c->PlayClick();
    c->PopTitle(true);
    pagekit::SetActive(c->HotPoint(0), true);
  });
  if (Transform* parent = hopPointParent.get())
    for (int i = 0; i < parent->childCount(); ++i)
      on(parent->GetChild(i), "at a hot point", [i](AR_12_Contro* c) { c->HotPointClickEvent(i); });
  on(zaoYinBtn ? zaoYinBtn->transform() : nullptr, "for the noise pop", [](AR_12_Contro* c) {
    c->PlayClick();
    SetOn(c->pop2.get(), true);
  });
  on(Child(Child(pop2.get(), 0), 1), "to close the noise pop", [](AR_12_Contro* c) { c->CloseNoisePop(); });
}

void AR_12_Contro::PopTitle(bool playBack) {
  if (!playBack) {
    SetOn(popTitle.get(), true);
    title_.Open();
    return;
  }
  title_.Close();
}

void AR_12_Contro::CloudSound() {
  PlaySound("风吹树叶");
  if (AudioPlayer* p = audioPlayer2.get()) p->loop = true;
}

void AR_12_Contro::HotPointClickEvent(int index) {
  PlayClick();
  Debug::Log("index: " + std::to_string(index));
  Transform* hp = HotPoint(index);
  // Each source is meant for one press; nothing in this class enables the button again.
  if (Button* b = hp ? hp->GetComponent<Button>() : nullptr) b->setEnabled(false);
  GameObject* wave = particle.get();
  switch (index) {
    case 0:
      // The wave is not moved here: it still stands where the scene placed it, at the leaves.
      CloudSound();
      pagekit::SetActive(hp, false);
      SetOn(wave, true);
      ShowTip(0, true, 2.5f, 1.5f);
      break;
    case 1:
      pagekit::SetActive(hp, false);
      SetOn(wave, true);
      if (wave && hp) wave->transform()->setPosition(hp->position());
      ShowTip(1, true, 0.3f, 2);
      // The loop flag is left as CloudSound set it, so the cicada repeats too.
      PlaySound("蝉的叫声");
      break;
    case 2:
      // Clears the loop flag left on by the car's sound, so that the horn does not repeat.
      if (AudioPlayer* p = audioPlayer2.get()) p->loop = false;
      PlaySound("汽车喇叭");
      pagekit::SetActive(hp, false);
      ShowTip(2, true, 1, 1.5f);
      SetOn(wave, true);
      if (wave && hp) wave->transform()->setPosition(hp->position());
      break;
    case 3:
      pagekit::SetActive(hp, false);
      SetOn(wave, true);
      // Uses the person's own place on the scenery; this hot point sits 150 units higher, so
      // copying its position would put the wave above the person.
      if (RectTransform* r = wave ? wave->rectTransform() : nullptr) r->setAnchoredPosition3D(Vector3(215, 40, 0));
      // No follow-up through Wait, which has no branch for source 3; WaitPerson carries on from
      // here.
      ShowTip(3, false, 0, 0);
      StartCoroutine(WaitPerson(), "WaitPerson");
      break;
    default:
      break;
  }
}

// Shows the level of source index, and with wait set starts Wait(index, time) from the panel's
// callback. Index 1, for example, puts "100dB" after the prefix. An index outside level is
// ignored, which also means no follow-up.
void AR_12_Contro::ShowTip(int index, bool wait, float time, float delay) {
  if (index < 0 || index >= static_cast<int>(level.size())) return;
  if (TextMeshLabel* label = LabelOf(Child(tips.get(), 0))) label->setText(kTipPrefix + level[index]);
  Handle<AR_12_Contro> self(this);
  // The delay stays stored in tip_, so it is set anew before each Show.
  tip_.delay = delay;
  tip_.Show([self, index, wait, time] {
    AR_12_Contro* c = self.get();
    if (c && wait && c->isActiveAndEnabled()) c->StartCoroutine(c->Wait(index, time));
  });
}

void AR_12_Contro::HideTip() { tip_.Hide(true); }

// The noise button depends on this fade: WaitBtn starts only when it completes, so without a label
// the method returns and the button stays hidden.
void AR_12_Contro::ShowTip2() {
  TextMeshLabel* label = LabelOf(tip2.get());
  if (!label) return;
  Handle<AR_12_Contro> self(this);
  tw::DOFade(label, 1, 0.35f).SetEase(tw::Ease::Linear).OnComplete([self] {
    AR_12_Contro* c = self.get();
    if (c && c->isActiveAndEnabled()) c->StartCoroutine(c->WaitBtn(), "WaitBtn");
  });
}

void AR_12_Contro::HideTip2() {
  if (TextMeshLabel* label = LabelOf(tip2.get())) label->setColor(label->color().withAlpha(0));
}

Routine AR_12_Contro::Wait(int index, float time) {
  co_await WaitForSeconds{time};
  if (index == 0) {
    pagekit::SetActive(HotPoint(0), false);
    SetOn(particle.get(), false);
    HideTip();
    RectTransform* s = scenery ? scenery->rectTransform() : nullptr;
    if (!s) co_return;
    tw::DOScale(s, 1.5f, 1).SetEase(tw::Ease::Linear);
    Handle<AR_12_Contro> self(this);
    // The cicada and its hot point wait for the end of the move. With scale 1.5 and shift -200, a
    // point 60 above the scenery's pivot ends at 60 * 1.5 - 200 = -110.
    tw::DOAnchorPosY(s, -200, 1).SetEase(tw::Ease::Linear).OnComplete([self] {
      AR_12_Contro* c = self.get();
      if (!c) return;
      SetOn(c->chan.get(), true);
      pagekit::SetActive(c->HotPoint(1), true);
    });
  } else if (index == 1) {
    ShowTip2();
    pagekit::SetActive(HotPoint(1), false);
  } else if (index == 2) {
    // With the 1 s passed in for the horn, the last hot point appears 1 + 2 + 0.8 + 1 = 4.8 s
    // after the tip's callback.
    co_await WaitForSeconds{2};
    SetOn(particle.get(), false);
    HideTip();
    co_await WaitForSeconds{0.8f};
    SetOn(person.get(), true);
    SetOn(chat.get(), true);
    co_await WaitForSeconds{1};
    pagekit::SetActive(HotPoint(3), true);
  }
}

Routine AR_12_Contro::WaitBtn() {
  co_await WaitForSeconds{2};
  SetOn(zaoYinBtn.get(), true);
  StopAllCoroutines();
}

void AR_12_Contro::CloseNoisePop() {
  PlayClick();
  HideTip();
  HideTip2();
  SetOn(zaoYinBtn.get(), false);
  SetOn(chan.get(), false);
  SetOn(particle.get(), false);
  SetOn(pop2.get(), false);
  RectTransform* s = scenery ? scenery->rectTransform() : nullptr;
  if (!s) return;
  // Undoes the zoom and shift made in Wait for source 0; change both places together.
  tw::DOScale(s, 1.0f, 1).SetEase(tw::Ease::Linear);
  Handle<AR_12_Contro> self(this);
  tw::DOAnchorPosY(s, 0, 1).SetEase(tw::Ease::Linear).OnComplete([self] {
    AR_12_Contro* c = self.get();
    if (!c || !c->isActiveAndEnabled()) return;
    SetOn(c->car.get(), true);
    c->StartCoroutine(c->WaitCar(), "WaitCar");
    c->PlaySound("汽车加速音效");
    if (AudioPlayer* p = c->audioPlayer2.get()) p->loop = true;
  });
}

Routine AR_12_Contro::WaitCar() {
  co_await WaitForSeconds{1};
  pagekit::SetActive(HotPoint(2), true);
  // Ends the looping car sound just as the horn's hot point appears.
  if (AudioPlayer* p = audioPlayer2.get()) p->Stop();
}

Routine AR_12_Contro::WaitPerson() {
  co_await WaitForSeconds{0.1f};
  PlaySound("男声哇哦");
  Armature* arm = person ? person->GetComponent<Armature>() : nullptr;
  if (arm) arm->setEnabled(true);
  if (Transform* bubble = chat ? chat->transform() : nullptr) {
    Handle<Armature> a(arm);
    tw::DOScale(bubble, 1.0f, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([a] {
      if (Armature* x = a.get()) x->Play("newAnimation", 1);
    });
  }
  // The bubble's tween is not awaited, so it runs within this pause; the end panel opens about 3.6
  // s after the press.
  co_await WaitForSeconds{3.5f};
  if (Kem::Game_End* end = Kem::Game_End::Instance()) end->Open();
  else Debug::LogError("AR_12_Contro: no end panel in the scene");
}
