/*
 * Builds tweens that animate materials, cameras, sprites and lines. Each shortcut checks its
 * target, wraps a pair of read and write functions in a small tweener class and hands that to
 * Adopt with the duration and, for components, the owner. During play the tweener's Get and Set
 * reach the target through those functions. Materials are guarded by a weak pointer inside the
 * tweener, while components are held by plain pointer and depend on the owner given to Adopt.
 */
#include "engine/tween/RenderTweens.h"

#include <utility>

namespace engine::tw {

namespace {

using detail::ValueTweener;

// A property of a material by name. The material is held weakly: once it is gone the tween kills itself
// silently at its next read or write. Function pointers, not std::function: nothing allocates per frame.
template <class T>
class MaterialTween final : public ValueTweener<T> {
 public:
  using Getter = T (*)(const Material&, const std::string&);
  using Setter = void (*)(Material&, const std::string&, const T&);
  // Taking the shared pointer by reference and storing only a weak one means the tween never
  // extends the material's life.
  MaterialTween(const std::shared_ptr<Material>& m, std::string property, const T& end, Getter g, Setter s)
      : ValueTweener<T>(end), material_(m), property_(std::move(property)), get_(g), set_(s) {}

 protected:
  T Get() override {
    // The locked pointer keeps the material alive until the getter returns.
    if (auto m = material_.lock()) return get_(*m, property_);
    this->DoKill(false);
    // Only fills the required return value; the tween has just been killed, so this is not a real
    // start value.
    return T{};
  }
  void Set(const T& v) override {
    if (auto m = material_.lock()) set_(*m, property_, v);
    else this->DoKill(false);
  }

 private:
  std::weak_ptr<Material> material_;
  std::string property_;
  Getter get_;
  Setter set_;
};

// A value of a component read and written through two plain functions. The core checks the owner handle
// before every move, so the component is alive whenever they run.
template <class T, class Obj>
class ComponentTween final : public ValueTweener<T> {
 public:
  using Getter = T (*)(Obj*);
  using Setter = void (*)(Obj*, const T&);
  ComponentTween(Obj* obj, const T& end, Getter g, Setter s) : ValueTweener<T>(end), obj_(obj), get_(g), set_(s) {}

 protected:
  T Get() override { return get_(obj_); }
  void Set(const T& v) override { set_(obj_, v); }

 private:
  // Not owned. It is valid only while the owner handle is, which is why MakeComponentTween passes
  // the same object to Adopt.
  Obj* obj_;
  Getter get_;
  Setter set_;
};

// Progress 0 -> 1 between two colour pairs of a line.
class LineColorTween final : public ValueTweener<float> {
 public:
  // The base class gets 1 as its end value, so what is tweened is a single progress number and
  // both colours stay in step.
  LineColorTween(LineRenderer* line, Color2 from, Color2 to) : ValueTweener(1.0f), line_(line), from_(from), to_(to) {}

 protected:
  // Returns the stored progress, not anything read from the line, so the tween begins at `from_`
  // whatever colours the line has at that moment.
  float Get() override { return progress_; }
  void Set(const float& t) override {
    progress_ = t;
    line_->startColor = Lerp(from_.ca, to_.ca, t);
    line_->endColor = Lerp(from_.cb, to_.cb, t);
  }

 private:
  // Not clamped: going from 0.2 to 0.6 with t = 1.1 gives 0.64, so an ease that overshoots carries
  // through to the channels.
  static Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  LineRenderer* line_;
  Color2 from_, to_;
  float progress_ = 0;
};

// Callers must return an empty handle on false, and must call this before anything that
// dereferences the material, such as WarnMissing.
bool CheckMaterial(const std::shared_ptr<Material>& m, const char* name) {
  if (m) return true;
  Debug::LogError(std::string(name) + ": tween not created, the material is null");
  return false;
}

template <class T>
Tweener MakeMaterialTween(const std::shared_ptr<Material>& m, std::string property, const T& end, float duration,
                          typename MaterialTween<T>::Getter g, typename MaterialTween<T>::Setter s) {
  // There is no owner to pass for a material; the weak pointer in MaterialTween ends the tween
  // instead.
  return Adopt(std::make_shared<MaterialTween<T>>(m, std::move(property), end, g, s), duration, nullptr);
}

// Only logs; the tween is still created. DOFloat and DOVector use it, while the colour, fade and
// offset shortcuts do not check the property.
void WarnMissing(const Material& m, const std::string& property, bool present, const char* name) {
  if (!present)
    Debug::LogWarningF("{}: material '{}' has no property '{}'; it is tweened from 0", name, m.name, property);
}

template <class T, class Obj>
Tweener MakeComponentTween(Obj* obj, const T& end, float duration, typename ComponentTween<T, Obj>::Getter g,
                           typename ComponentTween<T, Obj>::Setter s, const char* name, const char* what) {
  // Checked before Adopt, so a null component never becomes an owner or reaches the accessors,
  // which dereference it without a test.
  if (!obj) {
    Debug::LogError(std::string(name) + ": tween not created, the " + what + " is null");
    return {};
  }
  return Adopt(std::make_shared<ComponentTween<T, Obj>>(obj, end, g, s), duration, obj);
}

}  // namespace

// --- materials ---

Tweener DOColor(const std::shared_ptr<Material>& material, Color end, float duration) {
  return DOColor(material, end, "_Color", duration);
}

Tweener DOColor(const std::shared_ptr<Material>& material, Color end, const std::string& property, float duration) {
  if (!CheckMaterial(material, "DOColor")) return {};
  // The lambdas must stay without captures, since only then do they convert to the plain function
  // pointers MaterialTween stores. That is why the property name is passed in as an argument.
  return MakeMaterialTween<Color>(
      material, property, end, duration, [](const Material& m, const std::string& p) { return m.GetColor(p); },
      [](Material& m, const std::string& p, const Color& c) { m.SetColor(p, c); });
}

Tweener DOFade(const std::shared_ptr<Material>& material, float endAlpha, float duration) {
  return DOFade(material, endAlpha, "_Color", duration);
}

Tweener DOFade(const std::shared_ptr<Material>& material, float endAlpha, const std::string& property,
               float duration) {
  if (!CheckMaterial(material, "DOFade")) return {};
  return MakeMaterialTween<float>(
      material, property, endAlpha, duration,
      [](const Material& m, const std::string& p) { return m.GetColor(p).a; },
      [](Material& m, const std::string& p, const float& a) {
        // Writing back the colour just read keeps changes made to red, green and blue by other
        // code while the fade runs. A colour (1, 0, 0, 1) faded to 0.5 becomes (1, 0, 0, 0.5).
        Color c = m.GetColor(p);
        c.a = a;
        m.SetColor(p, c);
      });
}

Tweener DOFloat(const std::shared_ptr<Material>& material, float end, const std::string& property, float duration) {
  if (!CheckMaterial(material, "DOFloat")) return {};
  // Looked up once, when the tween is made, and with count, which does not add the property to the
  // map.
  WarnMissing(*material, property, material->floats.count(property) > 0, "DOFloat");
  return MakeMaterialTween<float>(
      material, property, end, duration, [](const Material& m, const std::string& p) { return m.GetFloat(p); },
      [](Material& m, const std::string& p, const float& v) { m.SetFloat(p, v); });
}

Tweener DOVector(const std::shared_ptr<Material>& material, Vector4 end, const std::string& property,
                 float duration) {
  if (!CheckMaterial(material, "DOVector")) return {};
  WarnMissing(*material, property, material->vectors.count(property) > 0, "DOVector");
  return MakeMaterialTween<Vector4>(
      material, property, end, duration, [](const Material& m, const std::string& p) { return m.GetVector(p); },
      [](Material& m, const std::string& p, const Vector4& v) { m.SetVector(p, v); });
}

Tweener DOOffset(const std::shared_ptr<Material>& material, Vector2 end, float duration) {
  return DOOffset(material, end, "_MainTex", duration);
}

Tweener DOOffset(const std::shared_ptr<Material>& material, Vector2 end, const std::string& property,
                 float duration) {
  if (!CheckMaterial(material, "DOOffset")) return {};
  return MakeMaterialTween<Vector2>(
      material, property, end, duration,
      [](const Material& m, const std::string& p) { return m.GetTextureOffset(p); },
      [](Material& m, const std::string& p, const Vector2& v) { m.SetTextureOffset(p, v); });
}

// --- cameras ---

Tweener DOFieldOfView(Camera* camera, float end, float duration) {
  return MakeComponentTween<float, Camera>(
      camera, end, duration, [](Camera* c) { return c->fieldOfView(); },
      [](Camera* c, const float& v) { c->setFieldOfView(v); }, "DOFieldOfView", "camera");
}

Tweener DOOrthoSize(Camera* camera, float end, float duration) {
  return MakeComponentTween<float, Camera>(
      camera, end, duration, [](Camera* c) { return c->orthographicSize(); },
      [](Camera* c, const float& v) { c->setOrthographicSize(v); }, "DOOrthoSize", "camera");
}

Tweener DOColor(Camera* camera, Color end, float duration) {
  return MakeComponentTween<Color, Camera>(
      camera, end, duration, [](Camera* c) { return c->backgroundColor(); },
      [](Camera* c, const Color& v) { c->setBackgroundColor(v); }, "DOColor", "camera");
}

// --- sprite renderers ---

Tweener DOColor(SpriteRenderer* sprite, Color end, float duration) {
  return MakeComponentTween<Color, SpriteRenderer>(
      sprite, end, duration, [](SpriteRenderer* s) { return s->color; },
      [](SpriteRenderer* s, const Color& c) { s->color = c; }, "DOColor", "sprite renderer");
}

Tweener DOFade(SpriteRenderer* sprite, float endAlpha, float duration) {
  // The alpha is a field that can be written in place, so no whole colour has to be read and
  // stored as in the material version.
  return MakeComponentTween<float, SpriteRenderer>(
      sprite, endAlpha, duration, [](SpriteRenderer* s) { return s->color.a; },
      [](SpriteRenderer* s, const float& a) { s->color.a = a; }, "DOFade", "sprite renderer");
}

// --- line renderers ---

Tweener DOColor(LineRenderer* line, Color2 from, Color2 to, float duration) {
  // Needs its own null check because it bypasses MakeComponentTween: LineColorTween takes two
  // colour pairs instead of an end value and accessors.
  if (!line) {
    Debug::LogError("DOColor: tween not created, the line renderer is null");
    return {};
  }
  return Adopt(std::make_shared<LineColorTween>(line, from, to), duration, line);
}

}  // namespace engine::tw
