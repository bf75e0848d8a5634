/*
 * Animates colours, alphas, image fill, scroll position and anchored position by giving the tween
 * core a getter and a setter for one property of one component. Each public function picks an
 * adapter class and calls Make, which turns away a null target, builds the adapter with its end
 * value, sets snapping and hands it to Adopt with the component as owner. The core then reads
 * through Get and writes through Set; the adapters add no state beyond the raw target pointer.
 */
#include "engine/tween/UiTweens.h"

#include <string>

namespace engine::tw {

namespace {

using detail::ValueTweener;

// The core checks the owner handle before every move, so the raw pointers below are alive whenever a
// tween method runs.

template <class Obj>
class AlphaTween final : public ValueTweener<float> {
 public:
  AlphaTween(Obj* o, float end) : ValueTweener(end), o_(o) {}

 protected:
  float Get() override { return Read().a; }
  void Set(const float& a) override { Write(Read().withAlpha(a)); }

 private:
  // For a canvas renderer the alpha of GetColor is replaced by GetAlpha, so Get reports the same
  // value that Write changes.
  Color Read() const {
    if constexpr (std::is_same_v<Obj, Outline>) return o_->effectColor();
    else if constexpr (std::is_same_v<Obj, CanvasRenderer>) return o_->GetColor().withAlpha(o_->GetAlpha());
    else return o_->color();
  }
  // A canvas renderer receives the alpha alone; the other targets receive a whole colour, so Set
  // has to pass the current red, green and blue along with the new alpha.
  void Write(const Color& c) {
    if constexpr (std::is_same_v<Obj, Outline>) o_->setEffectColor(c);
    else if constexpr (std::is_same_v<Obj, CanvasRenderer>) o_->SetAlpha(c.a);
    else o_->setColor(c);
  }
  Obj* o_;
};

template <class Obj>
class ColorTween final : public ValueTweener<Color> {
 public:
  ColorTween(Obj* o, Color end) : ValueTweener(end), o_(o) {}

 protected:
  Color Get() override {
    if constexpr (std::is_same_v<Obj, Outline>) return o_->effectColor();
    else return o_->color();
  }
  // Replaces the whole colour, alpha included. If a fade runs on the same target, the alpha left
  // standing is that of whichever tween wrote last.
  void Set(const Color& c) override {
    if constexpr (std::is_same_v<Obj, Outline>) o_->setEffectColor(c);
    else o_->setColor(c);
  }

 private:
  Obj* o_;
};

class GroupAlphaTween final : public ValueTweener<float> {
 public:
  GroupAlphaTween(CanvasGroup* g, float end) : ValueTweener(end), g_(g) {}

 protected:
  float Get() override { return g_->alpha(); }
  // setAlpha clamps to 0..1, so a fade towards 1.5 stays at 1 once the value has passed it.
  void Set(const float& a) override { g_->setAlpha(a); }

 private:
  CanvasGroup* g_;
};

class FillTween final : public ValueTweener<float> {
 public:
  FillTween(Image* i, float end) : ValueTweener(end), i_(i) {}

 protected:
  float Get() override { return i_->fillAmount(); }
  void Set(const float& f) override { i_->setFillAmount(f); }

 private:
  Image* i_;
};

class ScrollTween final : public ValueTweener<Vector2> {
 public:
  ScrollTween(ScrollRect* s, Vector2 end) : ValueTweener(end), s_(s) {}

 protected:
  Vector2 Get() override { return s_->normalizedPosition(); }
  void Set(const Vector2& v) override { s_->setNormalizedPosition(v); }

 private:
  ScrollRect* s_;
};

class Anchor3DTween final : public ValueTweener<Vector3> {
 public:
  Anchor3DTween(RectTransform* r, Vector3 end) : ValueTweener(end), r_(r) {}

 protected:
  Vector3 Get() override { return r_->anchoredPosition3D(); }
  void Set(const Vector3& v) override { r_->setAnchoredPosition3D(v); }

 private:
  RectTransform* r_;
};

// Callers name C and the other types are deduced. The two strings serve only the log, as in
// "DOFade: tween not created, the graphic is null".
template <class C, class T, class... A>
Tweener Make(const char* name, const char* what, T* t, float duration, bool snapping, A&&... args) {
  if (!t) {
    Debug::LogError(std::string(name) + ": tween not created, the " + what + " is null");
    return {};
  }
  auto core = std::make_shared<C>(t, std::forward<A>(args)...);
  core->snapping = snapping;
  // The owner must be the same object the adapter points to, since the adapter does not check its
  // pointer itself.
  return Adopt(std::move(core), duration, t);
}

}  // namespace

Tweener DOFade(Graphic* g, float end, float d) { return Make<AlphaTween<Graphic>>("DOFade", "graphic", g, d, false, end); }
Tweener DOColor(Graphic* g, Color end, float d) {
  return Make<ColorTween<Graphic>>("DOColor", "graphic", g, d, false, end);
}
Tweener DOFade(CanvasGroup* g, float end, float d) {
  return Make<GroupAlphaTween>("DOFade", "canvas group", g, d, false, end);
}
Tweener DOFade(CanvasRenderer* r, float end, float d) {
  return Make<AlphaTween<CanvasRenderer>>("DOFade", "canvas renderer", r, d, false, end);
}
Tweener DOFade(Outline* o, float end, float d) { return Make<AlphaTween<Outline>>("DOFade", "outline", o, d, false, end); }
Tweener DOColor(Outline* o, Color end, float d) {
  return Make<ColorTween<Outline>>("DOColor", "outline", o, d, false, end);
}
Tweener DOFillAmount(Image* i, float end, float d) {
  return Make<FillTween>("DOFillAmount", "image", i, d, false, end);
}
Tweener DONormalizedPos(ScrollRect* s, Vector2 end, float d, bool snap) {
  return Make<ScrollTween>("DONormalizedPos", "scroll view", s, d, snap, end);
}
Tweener DOAnchorPos3D(RectTransform* r, Vector3 end, float d, bool snap) {
  return Make<Anchor3DTween>("DOAnchorPos3D", "rect transform", r, d, snap, end);
}

}  // namespace engine::tw
