#pragma once
// UI graphics: colour, ray-cast target flag, material, a canvas renderer (its own alpha and colour) and a
// vertex list. Nothing is drawn; the vertex list is built on request from the graphic's rectangle and then
// handed to every mesh modifier on the same object (active and enabled, in component order), so effects
// can be inspected.
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Canvas;

struct UIVertex {
  Vector3 position{0, 0, 0};
  Color color = Color::white();
  Vector2 uv0{0, 0};
};

// Implemented by effects that edit a graphic's vertex list (outlines, gradients...).
struct IMeshModifier {
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(std::vector<UIVertex>& vertices) = 0;
};

// Per-graphic render state: its own alpha and colour on top of the graphic's colour, and culling.
class CanvasRenderer : public Component {
 public:
  float GetAlpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }
  Color GetColor() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  bool cull() const { return cull_; }
  void setCull(bool c) { cull_ = c; }
  // Alpha of the canvas groups above (see CanvasGroup).
  float GetInheritedAlpha() const;
  std::string TypeName() const override { return "CanvasRenderer"; }

 private:
  float alpha_ = 1;
  Color color_ = Color::white();
  bool cull_ = false;
};

class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void setColor(const Color& c) { color_ = c; SetVerticesDirty(); OnColorChanged(); }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool v) { raycastTarget_ = v; }
  // The graphic's own material, or the shared default UI material when none is set.
  std::shared_ptr<Material> material() const;
  void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
  bool hasOwnMaterial() const { return material_ != nullptr; }
  static std::shared_ptr<Material> defaultMaterial();

  RectTransform* rectTransform() const;
  // Nearest canvas above (itself included); nullptr when the graphic is not under a canvas.
  Canvas* canvas() const;
  // Added on first use.
  CanvasRenderer* canvasRenderer();

  // Marks the vertex list as changed (effects call this when their parameters change).
  void SetVerticesDirty() { ++dirtyCount_; }
  void SetAllDirty() { SetVerticesDirty(); }
  int dirtyCount() const { return dirtyCount_; }

  // The vertex list as drawn: the graphic's own geometry, then every mesh modifier in turn.
  std::vector<UIVertex> GenerateMesh() const;
  virtual void SetNativeSize() {}

  void Awake() override;
  std::string TypeName() const override { return "Graphic"; }

 protected:
  // Quads of four vertices. Default: one quad of the rectangle, corners lower-left, upper-left,
  // upper-right, lower-right, with uv0 (0,0) (0,1) (1,1) (1,0).
  virtual void OnPopulateMesh(std::vector<UIVertex>& out) const;
  virtual void OnColorChanged() {}
  void AddQuad(std::vector<UIVertex>& out, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) const;

 private:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
  Handle<CanvasRenderer> renderer_;
  int dirtyCount_ = 0;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins: horizontal 0 left / 1 right; vertical 0 bottom / 1 top; radial 0..3 bottom, left, top,
  // right (radial 360) or the matching corners/edges.

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); SetVerticesDirty(); }
  std::shared_ptr<Sprite> overrideSprite() const { return sprite_; }
  Type type() const { return type_; }
  void setType(Type t) { type_ = t; SetVerticesDirty(); }
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); SetVerticesDirty(); }
  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m) { fillMethod_ = m; SetVerticesDirty(); }
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int o) { fillOrigin_ = o; SetVerticesDirty(); }
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool c) { fillClockwise_ = c; SetVerticesDirty(); }
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool p) { preserveAspect_ = p; SetVerticesDirty(); }
  // Sprite pixels per canvas unit (sprite pixels-per-unit over the canvas' reference pixels-per-unit).
  float pixelsPerUnit() const;

  // Anchors collapse to anchorMin and the size becomes the sprite's size in canvas units; nothing without
  // a sprite.
  void SetNativeSize() override;
  std::string TypeName() const override { return "Image"; }

 protected:
  // Simple quad; a filled image with a horizontal or vertical method shrinks the quad (and its uvs) by
  // the fill amount; radial fills keep the whole quad.
  void OnPopulateMesh(std::vector<UIVertex>& out) const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); SetVerticesDirty(); }
  Rect uvRect() const { return uvRect_; }
  void setUvRect(const Rect& r) { uvRect_ = r; SetVerticesDirty(); }
  // Size = texture size times the uv rectangle's size; nothing without a texture.
  void SetNativeSize() override;
  std::string TypeName() const override { return "RawImage"; }

 protected:
  void OnPopulateMesh(std::vector<UIVertex>& out) const override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

// Outline effect: four copies of the graphic's vertices, shifted by (+-x, +-y) and tinted with the effect
// colour, drawn before the original ones.
class Outline : public Behaviour, public IMeshModifier {
 public:
  Color effectColor() const { return effectColor_; }
  void setEffectColor(const Color& c);
  Vector2 effectDistance() const { return effectDistance_; }
  void setEffectDistance(Vector2 d);
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void setUseGraphicAlpha(bool u);
  void ModifyMesh(std::vector<UIVertex>& vertices) override;
  void OnEnable() override { Dirty(); }
  void OnDisable() override { Dirty(); }
  std::string TypeName() const override { return "Outline"; }

 private:
  void Dirty();
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

}  // namespace engine
