/*
 * Animates the pieces a page opens, closes and moves. The tweened pieces set their starting state
 * directly, then leave the motion to a tween; a backdrop fade or the caller's callback hangs on
 * that tween's completion. These completions carry copied handles and values instead of the piece
 * itself. HotPoints uses no tween and advances one step with each Follow call.
 */
#include "toolkit/pagekit/PagePieces.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "toolkit/pagekit/ControParent.h"

using namespace engine;

namespace pagekit {

namespace {

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

// Magnitude linearly, direction along the arc; from or to a zero vector it is a straight line.
Vector3 SlerpVector(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  const Vector3 na = a / la, nb = b / lb;
  // Rounding can push the product of two unit vectors just past 1, where acos gives NaN.
  const float dot = Mathf::Clamp(glm::dot(na, nb), -1.0f, 1.0f);
  const float theta = std::acos(dot) * t;
  // The part of nb at right angles to na spans the arc together with na. From (1,0,0) to (0,2,0)
  // at t 0.5 the angle is 45 degrees and the length 1.5, giving about (1.06, 1.06, 0). Parallel
  // vectors leave nothing to normalise, so the direction stays na.
  Vector3 rel = nb - na * dot;
  const float lr = glm::length(rel);
  Vector3 dir = lr < 1e-6f ? na : na * std::cos(theta) + (rel / lr) * std::sin(theta);
  return dir * (la + (lb - la) * t);
}

}  // namespace

void SetActive(Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

// --- title pop ---

TitlePop TitlePop::Bouncing(engine::Image* backdrop, engine::Transform* scaled, float alpha) {
  TitlePop t;
  t.backdrop = backdrop;
  t.scaled = scaled;
  t.openEase = engine::tw::Ease::OutBounce;
  t.backdropAlpha = alpha;
  t.fadeEase = engine::tw::Ease::Linear;
  t.closeEase = engine::tw::Ease::Linear;
  return t;
}

void TitlePop::Open() {
  Image* img = backdrop.get();
  Transform* t = scaled.get();
  if (img) img->setColor(WithAlpha(img->color(), 0));
  if (!t) return;
  t->setLocalScale(Vector3(0));
  // The completion gets copies because the piece is a plain struct that may be moved or destroyed
  // before the tween ends.
  Handle<Image> b = backdrop;
  const float alpha = backdropAlpha, fade = fadeDuration;
  const auto fadeE = fadeEase;
  const bool black = fadeToBlack;
  tw::DOScale(t, openScale, openDuration).SetEase(openEase).SetDelay(openDelay).OnComplete([b, alpha, fade, fadeE, black] {
    Image* img = b.get();
    if (!img) return;
    if (black) tw::DOColor(img, Color(0, 0, 0, alpha), fade).SetEase(fadeE);
    else tw::DOFade(img, alpha, fade).SetEase(fadeE);
  });
}

void TitlePop::Close(Action closed) {
  if (Image* img = backdrop.get()) {
    // A fade still running would write over the cleared colour.
    tw::Kill(img);
    img->setColor(Color(0, 0, 0, 0));
  }
  Transform* t = scaled.get();
  if (!t) return;
  // Closed while it still grows: the opening's completion would fade the backdrop back in over the page.
  tw::Kill(t);
  // `closed` runs from this completion alone, so it comes after the shrink.
  tw::DOScale(t, 0.0f, closeDuration).SetEase(closeEase).OnComplete([closed] {
    if (closed) closed();
  });
}

// --- step tips ---

void StepTips::FillFromChildren(Transform* node) {
  pops.clear();
  if (!node) return;
  for (int i = 0; i < node->childCount(); ++i) {
    Transform* c = node->GetChild(i);
    c->gameObject()->SetActive(true);
    c->setLocalScale(Vector3(0));
    pops.emplace_back(c);
  }
}

void StepTips::Show(int i, float delay, Action grown) {
  // A bad index or a tip that has gone returns here, before the tip now showing is disturbed.
  if (i < 0 || i >= static_cast<int>(pops.size()) || !pops[i]) return;
  if (showing.IsActive()) showing.Kill();
  for (int k = 0; k < static_cast<int>(pops.size()); ++k) {
    Transform* t = pops[k].get();
    // Tip i keeps its scale, so showing it again grows it from where it stands instead of from 0.
    if (!t || k == i) continue;
    t->setLocalScale(Vector3(0));
  }
  // The sound is requested at the call and does not wait for `delay`.
  if (AudioPlayer* p = tipPlayer.get()) Request(p, "提示", "StepTips");
  Transform* t = pops[i].get();
  current = i;
  showing = tw::DOScale(t, scale, duration).SetEase(ease).SetDelay(delay).OnComplete([grown] {
    if (grown) grown();
  });
}

void StepTips::Hide(int i) {
  if (i < 0 || i >= static_cast<int>(pops.size())) return;
  // A tip hidden while it still grows (or waits for its delay) must not come back when its tween runs on.
  if (i == current && showing.IsActive()) showing.Kill();
  if (Transform* t = pops[i].get()) t->setLocalScale(Vector3(0));
}

// Before the first Show, current is -1, which Hide's range check turns away. Hide leaves current
// as it is, so a repeated call just sets scale 0 again.
void StepTips::HideCurrent() { Hide(current); }

// --- knowledge pop ---

void KnowledgePop::Open(int i) {
  if (GameObject* p = pop.get()) p->SetActive(true);
  // An index outside the list leaves all pages inactive.
  for (int k = 0; k < static_cast<int>(pages.size()); ++k)
    if (GameObject* g = pages[k].get()) g->SetActive(k == i);
  current = i;
  Image* img = backdrop.get();
  if (img) img->setColor(WithAlpha(img->color(), 0));
  // The exit button grows alongside the card, while the backdrop waits for the card to finish.
  if (Transform* e = exitButton.get()) {
    e->setLocalScale(Vector3(0));
    tw::DOScale(e, 1.0f, duration).SetEase(ease);
  }
  Transform* c = card.get();
  if (!c) return;
  c->setLocalScale(Vector3(0));
  Handle<Image> b = backdrop;
  const float alpha = backdropAlpha, d = fadeDuration;
  tw::DOScale(c, 1.0f, duration).SetEase(ease).OnComplete([b, alpha, d] {
    Image* img = b.get();
    if (!img) return;
    if (d > 0) tw::DOFade(img, alpha, d);
    else img->setColor(WithAlpha(img->color(), alpha));
  });
}

void KnowledgePop::Close(std::function<void(int)> closed) {
  // Taken now, since an Open during the shrink would change current before `closed` receives it.
  const int was = current;
  if (Image* img = backdrop.get()) img->setColor(WithAlpha(img->color(), 0));
  Handle<GameObject> p = pop;
  auto finish = [p, closed, was] {
    if (GameObject* g = p.get()) g->SetActive(false);
    if (closed) closed(was);
  };
  if (Transform* e = exitButton.get()) tw::DOScale(e, 0.0f, duration).SetEase(ease);
  Transform* c = card.get();
  if (!c) {
    // Without a card there is no tween to wait for, so the pop is deactivated and `closed` called
    // at once.
    finish();
    return;
  }
  tw::DOScale(c, 0.0f, duration).SetEase(ease).OnComplete(finish);
}

// --- slide-in panel ---

void SlidePanel::Jump(float coordinate) {
  RectTransform* rt = panel.get();
  if (!rt) return;
  // A move still running would carry the panel away from the coordinate set here.
  tw::Kill(rt);
  Vector2 p = rt->anchoredPosition();
  (axis == Axis::X ? p.x : p.y) = coordinate;
  rt->setAnchoredPosition(p);
}

// Starts from wherever the panel is, so a Hide during a Show needs no reset first. `done` depends
// on the tween and is not called when the panel has gone.
void SlidePanel::MoveTo(float coordinate, float duration, tw::Ease ease, float wait, Action done) {
  RectTransform* rt = panel.get();
  if (!rt) return;
  auto tween = axis == Axis::X ? tw::DOAnchorPosX(rt, coordinate, duration) : tw::DOAnchorPosY(rt, coordinate, duration);
  tween.SetEase(ease).SetDelay(wait).OnComplete([done] {
    if (done) done();
  });
}

void SlidePanel::Show(Action done) { MoveTo(shown, showDuration, showEase, delay, std::move(done)); }

void SlidePanel::Hide(bool animated, Action done) {
  if (animated) {
    MoveTo(hidden, hideDuration, hideEase, 0, std::move(done));
    return;
  }
  // Unlike the animated way, `done` follows immediately, even when the panel has gone.
  Jump(hidden);
  if (done) done();
}

// --- screen-space hot points ---

Vector2 WorldToCanvas(const RectTransform* canvas, const Camera* cam, Vector3 world) {
  // A viewport point of (0.5, 0.25) on a 1920 by 1080 canvas gives (960, 270); a missing canvas or
  // camera gives (0, 0).
  if (!canvas || !cam) return {0, 0};
  const Vector3 v = cam->WorldToViewportPoint(world);
  const Rect r = canvas->rect();
  return {v.x * r.width, v.y * r.height};
}

// Reports only; Follow applies the shorter length itself. With 5 anchors and 3 markers, the first
// 3 pairs follow.
bool HotPoints::CheckLengths(std::string_view who) const {
  if (anchors.size() == markers.size()) return true;
  Debug::LogWarning(std::string(who) + ": " + std::to_string(anchors.size()) + " anchors but " +
                    std::to_string(markers.size()) + " markers; only the first " +
                    std::to_string(std::min(anchors.size(), markers.size())) + " follow");
  return false;
}

void HotPoints::StartGrow() {
  for (auto& m : markers)
    if (Transform* t = m.get()) t->setLocalScale(Vector3(0));
}

void HotPoints::Follow(float dt, bool grow) {
  Camera* cam = camera ? camera.get() : Camera::main();
  if (!cam) return;
  const std::size_t n = std::min(anchors.size(), markers.size());
  for (std::size_t i = 0; i < n; ++i) {
    Transform* a = anchors[i].get();
    Transform* m = markers[i].get();
    if (!a || !m) continue;
    m->setPosition(cam->WorldToScreenPoint(a->position()));
    // Each call covers a share of the remaining growth. At rate 30 and dt 0.016 the share is 0.48,
    // so the scale goes 0, 0.48, 0.73; a frame of 1/30 s or longer reaches 1 at once.
    if (grow) m->setLocalScale(SlerpVector(m->localScale(), Vector3(1), dt * growRate));
  }
}

}  // namespace pagekit
