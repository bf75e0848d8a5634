/*
 * Turns show and hide requests into tween sequences on a target object. The public operations end
 * in DoShow, which resolves the target, lets BuildChange fill a new sequence and keeps it in
 * sequence_; the callbacks of that sequence then run BeginStep and CompleteStep. currentState
 * holds the state last requested and decides whether the "continue" forms do anything, while
 * isShow keeps OnEnable from applying defaults during a change. A group is told before its member
 * shows and hides the others through HideContinue.
 */
#include "framework/showhide/ShowHide.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/UiTweens.h"

namespace Tavo::Game {

namespace tw = engine::tw;
using engine::Vector2;
using engine::Vector3;
using Kind = ShowHide::ShowHideType;

namespace {

// Used only for the warning in DoShow. The cases must match the part checks in BuildChange: a kind
// that can fail there for lack of a part needs its own text here, or the warning says "nothing".
const char* PartName(Kind k) {
  switch (k) {
    case Kind::ImageFade:
    case Kind::ActiveImageFade:
    case Kind::ImageFill:
      return "an Image";
    case Kind::RawImageFade:
    case Kind::ActiveRawImageFade:
      return "a RawImage";
    case Kind::CanvasFade:
    case Kind::ActiveCanvasFade:
      return "a CanvasGroup";
    case Kind::RectTransform:
    case Kind::SizeDelta:
      return "a RectTransform";
    case Kind::CanvasRendererFade:
      return "a CanvasRenderer";
    case Kind::ScrollRect:
      return "a ScrollRect";
    default:
      return "nothing";
  }
}

template <class G>
void SetAlpha(G* g, float a) {
  g->setColor(g->color().withAlpha(a));
}

}  // namespace

// --- life cycle ---

void ShowHide::Awake() { ResolveTarget(); }

void ShowHide::OnEnable() {
  // isShow guards the case where this component's own timed show (or an Active change) enables it.
  if (playOnAwake && !isShow) {
    // The default show is the timed one and also tells the group; the default hide is applied at
    // once, without delay or jump.
    if (defaultShow) Show();
    else DoShow(false, -1, false);
  }
}

void ShowHide::Start() { InitialState(); }

void ShowHide::OnDisable() {
  // DoShow kills the sequence too, but not for the Active kind and not at all when hideOnDisable
  // is off, so the kill is done here first.
  KillSequence();
  if (hideOnDisable) DoShow(false, -1, false);
}

void ShowHide::OnDestroy() { KillSequence(); }

void ShowHide::ResolveTarget() {
  if (isAwake) return;
  // Set before the lookup, so the parts are cached only once: a target assigned after this point
  // is used by DoShow, but the cached parts stay those found here.
  isAwake = true;
  if (!target) target = gameObject();
  engine::GameObject* t = target.get();
  if (!t) return;
  image_ = t->GetComponent<engine::Image>();
  rawImage_ = t->GetComponent<engine::RawImage>();
  canvasGroup_ = t->GetComponent<engine::CanvasGroup>();
  rectTransform_ = t->rectTransform();
  canvasRenderer_ = t->GetComponent<engine::CanvasRenderer>();
  // A graphic always has a renderer, even one that has not woken yet.
  if (!canvasRenderer_)
    if (auto* g = t->GetComponent<engine::Graphic>()) canvasRenderer_ = g->canvasRenderer();
  scrollRect_ = t->GetComponent<engine::ScrollRect>();
}

void ShowHide::InitialState() {
  if (isStart) return;
  // Must be set before the default is applied: DoShow calls InitialState again while isStart is
  // false, which would recurse without end.
  isStart = true;
  if (!doDefaultStart) return;
  if (defaultShow) ShowImmediately();
  else DoShow(false, -1, false);
}

// --- operations ---

void ShowHide::Show() {
  // The group goes first, so the other members have started to hide before this one begins its
  // show.
  if (auto* g = showHideGroup.get()) g->Show(this);
  DoShow(true, showDuration, setInverse);
}

void ShowHide::Hide() { DoShow(false, hideDuration, setInverse); }

void ShowHide::ShowImmediately() {
  if (auto* g = showHideGroup.get()) g->Show(this);
  // A negative duration selects the immediate form, and inverse is false because there is no
  // movement that needs a starting value.
  DoShow(true, -1, false);
}

void ShowHide::HideImmediately() { DoShow(false, -1, false); }

void ShowHide::ShowContinue() {
  // currentState changes when a request is accepted, so calling this again during a running show
  // does not restart it.
  if (!currentState) Show();
}

void ShowHide::HideContinue() {
  if (currentState) Hide();
}

void ShowHide::Change(bool show) {
  if (show) Show();
  else Hide();
}

void ShowHide::InverseChange(bool show) {
  if (show) Hide();
  else Show();
}

// Goes by the requested state, not the visible one: called halfway through a show, it starts the
// hide.
void ShowHide::DoInverse() { Change(!currentState); }

void ShowHide::Kill() { KillSequence(); }

void ShowHide::Pause() {
  if (sequence_.IsActive()) sequence_.Pause();
}

void ShowHide::Play() {
  if (sequence_.IsActive()) sequence_.Play();
}

void ShowHide::Restart() {
  if (sequence_.IsActive()) sequence_.Restart(true);
}

void ShowHide::OnShowBegion(std::function<void()> action) { onShowBegin.AddListener(std::move(action)); }
void ShowHide::OnHideBegion(std::function<void()> action) { onHideBegion.AddListener(std::move(action)); }
void ShowHide::OnShowComplete(std::function<void()> action) { onShowComplete.AddListener(std::move(action)); }
void ShowHide::OnHideComplete(std::function<void()> action) { onHideComplete.AddListener(std::move(action)); }

void ShowHide::SetShowHideGroup(ShowHideGroup* newGroup) {
  // Leaving comes before joining, so passing the current group again is allowed; it moves this
  // member to the end of the group's list.
  if (auto* old = showHideGroup.get()) old->dale(this);
  OldshowHideGroup = showHideGroup;
  showHideGroup = newGroup;
  if (newGroup) newGroup->Add(this);
}

void ShowHide::KillSequence() {
  // Stops the tween where it is instead of jumping to its end, so the property keeps its halfway
  // value and the remaining steps do not run.
  if (sequence_.IsActive()) sequence_.Kill(false);
  sequence_ = {};
}

bool ShowHide::IsActivatingKind() const {
  return showHideType == Kind::ActiveImageFade || showHideType == Kind::ActiveRawImageFade ||
         showHideType == Kind::ActiveCanvasFade || showHideType == Kind::ActiveScale;
}

// --- the transition ---

void ShowHide::DoShow(bool show, float duration, bool inverse) {
  if (!isAwake) ResolveTarget();
  // A request can come before Start. The default is then applied first and the request on top of
  // it, and the later Start finds isStart set. Example: with doDefaultStart and defaultShow on, an
  // early Hide() first shows at once and then hides, so Start cannot undo the hide.
  if (!isStart) InitialState();

  engine::GameObject* t = target.get();
  if (!t) {
    // Torn down with its scene (or its own object): a target that went first is no fault.
    engine::GameObject* self = gameObject();
    if (self->pendingDestroy()) return;
    engine::Debug::LogWarning(fmt::format("ShowHide on '{}': the target is gone; {} ignored",
                                          gameObject()->path(), show ? "show" : "hide"));
    return;
  }

  isShow = true;
  if (showHideType == Kind::Active) {
    // isShow stays set while the activation runs, so that enabling this very component does not apply its
    // default state.
    t->SetActive(show);
    isShow = false;
    currentState = show;
    return;
  }

  // Zero still counts as timed. With hideDuration 0 and hideDelay 2 the hide waits out its delay;
  // with duration -1 the value is set at once and no delay applies.
  const bool timed = duration >= 0;
  isShow = timed;
  KillSequence();

  auto seq = tw::NewSequence();
  // BuildChange checks for the part before it writes to the target, so a refused request leaves
  // the target and currentState unchanged. The earlier sequence has already been killed by then.
  if (!BuildChange(seq, show, duration, inverse)) {
    seq.Kill(false);
    engine::Debug::LogWarning(fmt::format("ShowHide on '{}': {} needs {} on the target '{}'; {} ignored",
                                          gameObject()->path(), engine::EnumName(showHideType),
                                          PartName(showHideType), t->path(), show ? "show" : "hide"));
    return;
  }
  sequence_ = seq;
  if (timed) {
    sequence_.SetDelay(show ? showDelay : hideDelay);
    // Repeats the whole sequence, so the begin and complete steps and their events come round with
    // each pass.
    if (loop == -1) sequence_.SetLoops(-1, loopType);
  }
  currentState = show;
}

bool ShowHide::BuildChange(tw::Sequence& seq, bool show, float duration, bool inverse) {
  engine::GameObject* t = target.get();
  engine::Transform* tr = t->transform();
  const bool timed = duration >= 0;
  // With the default values a show goes to fade 1 from 0 and a hide to 0 from 1. ImageFill uses
  // the same pair as fill amounts.
  const float fade = show ? showFade : hideFade;
  const float otherFade = show ? hideFade : showFade;
  const Vector3 pos = show ? showPosition : hidePosition;
  const Vector3 otherPos = show ? hidePosition : showPosition;
  // The callbacks run later, when the component may be gone, so they hold a handle and test it
  // instead of capturing this.
  engine::Handle<ShowHide> self(this);

  // The sequence lives as long as this component (its tweens also die with the parts they write).
  seq.SetTarget(this);
  seq.AppendCallback([self, show] {
    if (self) self->BeginStep(show);
  });

  tw::Tweener tween;
  switch (showHideType) {
    case Kind::ImageFade:
    case Kind::ActiveImageFade: {
      auto* img = image_.get();
      if (!img) return false;
      // The jump to the opposite end happens now, before any delay. With the default fades Show()
      // sets alpha 0, waits showDelay and then fades to 1; a Hide() during that fade first jumps
      // to alpha 1. Without inverse the tween starts from the current value.
      if (inverse) SetAlpha(img, otherFade);
      if (timed) tween = tw::DOFade(img, fade, duration);
      else SetAlpha(img, fade);
      break;
    }
    case Kind::RawImageFade:
    case Kind::ActiveRawImageFade: {
      auto* raw = rawImage_.get();
      if (!raw) return false;
      if (inverse) SetAlpha(raw, otherFade);
      if (timed) tween = tw::DOFade(raw, fade, duration);
      else SetAlpha(raw, fade);
      break;
    }
    case Kind::CanvasFade:
    case Kind::ActiveCanvasFade: {
      auto* cg = canvasGroup_.get();
      if (!cg) return false;
      if (inverse) cg->setAlpha(otherFade);
      if (timed) tween = tw::DOFade(cg, fade, duration);
      else cg->setAlpha(fade);
      break;
    }
    case Kind::Transform:
      if (inverse) tr->setLocalPosition(otherPos);
      if (timed) tween = tw::DOLocalMove(tr, pos, duration, false);
      else tr->setLocalPosition(pos);
      break;
    case Kind::RectTransform: {
      auto* rt = rectTransform_.get();
      if (!rt) return false;
      if (inverse) rt->setAnchoredPosition3D(otherPos);
      if (timed) tween = tw::DOAnchorPos3D(rt, pos, duration, false);
      else rt->setAnchoredPosition3D(pos);
      break;
    }
    case Kind::Scale:
    case Kind::ActiveScale:
      // The position pair serves as scale here: by default a show grows from (0,0,0) to (1,1,1).
      if (inverse) tr->setLocalScale(otherPos);
      if (timed) tween = tw::DOScale(tr, pos, duration);
      else tr->setLocalScale(pos);
      break;
    case Kind::Skelvar:
      // No property changes for this kind, but the begin and complete steps and their events still
      // run.
      seq.AppendCallback([] {});
      break;
    case Kind::CanvasRendererFade: {
      auto* cr = canvasRenderer_.get();
      if (!cr) return false;
      if (inverse) cr->SetAlpha(1 - cr->GetAlpha());
      engine::Handle<engine::CanvasRenderer> h(cr);
      seq.AppendCallback([h] {
        if (h) h->SetAlpha(1 - h->GetAlpha());
      });
      break;
    }
    case Kind::RotationLocal:
      if (inverse) tr->setLocalEulerAngles(otherPos);
      if (timed) tween = tw::DOLocalRotate(tr, pos, duration, rotateMode);
      else tr->setLocalEulerAngles(pos);
      break;
    case Kind::SizeDelta: {
      auto* rt = rectTransform_.get();
      if (!rt) return false;
      // Only x and y of the configured vectors count here, as for ScrollRect; z is dropped.
      if (inverse) rt->setSizeDelta(Vector2(otherPos));
      if (timed) tween = tw::DOSizeDelta(rt, Vector2(pos), duration, false);
      else rt->setSizeDelta(Vector2(pos));
      break;
    }
    case Kind::ImageFill: {
      auto* img = image_.get();
      if (!img) return false;
      if (inverse) img->setFillAmount(otherFade);
      if (timed) tween = tw::DOFillAmount(img, fade, duration);
      else img->setFillAmount(fade);
      break;
    }
    case Kind::ScrollRect: {
      auto* sr = scrollRect_.get();
      if (!sr) return false;
      if (inverse) sr->setNormalizedPosition(Vector2(otherPos));
      if (timed) tween = tw::DONormalizedPos(sr, Vector2(pos), duration, false);
      else sr->setNormalizedPosition(Vector2(pos));
      break;
    }
    case Kind::Active:
      return false;  // handled by DoShow
  }

  // Inactive for the immediate forms and for kinds without a tween, whose sequence then holds
  // callbacks only. A finite loop count belongs to the tween: with loop 3 the property moves three
  // times, but the steps around it run once.
  if (tween.IsActive()) {
    tween.SetEase(ease);
    // An endless loop is the sequence's (a nested endless loop would play once).
    if (loop != -1) tween.SetLoops(loop, loopType);
    seq.Append(tween);
  }
  // Runs before CompleteStep, so in a timed change listeners still see isShow set, and after a
  // hide an activating kind's target is not yet switched off. A listener that starts another
  // transition here kills this sequence, and CompleteStep is skipped.
  seq.AppendCallback([self] {
    if (self) self->onComplete.Invoke();
  });
  seq.AppendCallback([self, show] {
    if (self) self->CompleteStep(show);
  });
  return true;
}

void ShowHide::BeginStep(bool show) {
  if (!show) {
    onHideBegion.Invoke();
    return;
  }
  // Activation comes before the event, so onShowBegin listeners find the target switched on.
  if (IsActivatingKind())
    if (auto* t = target.get()) t->SetActive(true);
  if (changeCanvasGroupBlock)
    if (auto* cg = canvasGroup_.get()) {
      cg->setInteractable(true);
      cg->setBlocksRaycasts(true);
    }
  onShowBegin.Invoke();
}

void ShowHide::CompleteStep(bool show) {
  if (show) {
    // Cleared before the event: a listener may start a new timed transition, which sets isShow
    // again, and clearing it afterwards would wipe that out.
    isShow = false;
    onShowComplete.Invoke();
    return;
  }
  // Input is closed only once the hide has finished; the canvas group can still take clicks while
  // it fades out.
  if (changeCanvasGroupBlock)
    if (auto* cg = canvasGroup_.get()) {
      cg->setInteractable(false);
      cg->setBlocksRaycasts(false);
    }
  isShow = false;
  onHideComplete.Invoke();
  // Comes last so that onHideComplete listeners still find the target active. When the target is
  // this component's own object, switching it off also runs OnDisable.
  if (IsActivatingKind())
    if (auto* t = target.get()) t->SetActive(false);
}

// --- group ---

void ShowHideGroup::Show(ShowHide* show) {
  if (!show) return;
  if (oldShow.get() == show && !isAllHide) {
    // The member's own show follows at once and stops this hide before it begins: it plays its show again.
    show->HideContinue();
    oldShow.reset();
    return;
  }
  // Example: with A shown and C hidden, a show of B makes A hide, while C's HideContinue does
  // nothing and raises no events.
  oldShow = show;
  const auto members = showHides;  // a hide may relink members
  for (auto& m : members)
    if (auto* s = m.get(); s && s != show) s->HideContinue();
}

void ShowHideGroup::AllHide() {
  const auto members = showHides;
  for (auto& m : members)
    if (auto* s = m.get()) s->HideContinue();
  // Without this, the next show of the same member would take the repeated-show branch in Show.
  oldShow.reset();
}

void ShowHideGroup::Add(ShowHide* show) {
  if (!show) return;
  // A second entry would survive in no useful way, so a known member is left at its place in the
  // list.
  for (auto& m : showHides)
    if (m.get() == show) return;
  showHides.emplace_back(show);
}

void ShowHideGroup::dale(ShowHide* showHide) {
  // Takes the member off the list without hiding it; its currentState and any running sequence go
  // on as they were.
  std::erase_if(showHides, [showHide](const engine::Handle<ShowHide>& m) { return m.get() == showHide; });
}

}  // namespace Tavo::Game
