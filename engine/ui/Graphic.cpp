/*
 * Builds the vertices that UI graphics are drawn with. GenerateMesh lets the graphic fill a list
 * through OnPopulateMesh, where Image and RawImage supply their own texture coordinates, and then
 * passes that list through the active mesh modifiers on the same object, such as Outline. Changes
 * to size or effect mark the vertices dirty rather than rebuilding them on the spot. Graphics
 * without a material share one default, released at UI shutdown.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiInternal.h"

namespace engine {

float CanvasRenderer::GetInheritedAlpha() const { return CanvasGroup::AlphaFor(gameObject()); }

namespace {
std::shared_ptr<Material>& DefaultMaterialSlot() {
  static std::shared_ptr<Material> m;
  return m;
}
}  // namespace

std::shared_ptr<Material> Graphic::defaultMaterial() {
  auto& slot = DefaultMaterialSlot();
  if (!slot) {
    slot = std::make_shared<Material>("UI/Default");
    slot->name = "Default UI Material";
    // Only the address matters: it identifies this cleanup, so refilling the slot does not
    // register it twice.
    static int key;
    detail::OnUiShutdown(&key, [] { DefaultMaterialSlot().reset(); });
  }
  return slot;
}

std::shared_ptr<Material> Graphic::material() const { return material_ ? material_ : defaultMaterial(); }

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

Canvas* Graphic::canvas() const {
  for (const GameObject* g = gameObject(); g; g = g->parent())
    for (auto* c : g->GetComponents<Canvas>())
      if (c->enabled()) return c;
  return nullptr;
}

// The handle turns empty when the renderer is destroyed, and the next call then finds or adds
// another. Returns null without an object.
CanvasRenderer* Graphic::canvasRenderer() {
  if (auto* r = renderer_.get()) return r;
  if (!gameObject()) return nullptr;
  renderer_.reset(gameObject()->GetOrAddComponent<CanvasRenderer>());
  return renderer_.get();
}

void Graphic::Awake() {
  detail::EnsureEventSystem();
  canvasRenderer();
  if (!rectTransform())
    Debug::LogWarning(fmt::format("{} on '{}' has no RectTransform; it is neither drawn nor hit", TypeName(),
                                  gameObject()->path()));
}

// Emits four corners around the rect: min, max y, max, max x. Each group of four vertices is one
// quad.
void Graphic::AddQuad(std::vector<UIVertex>& out, Vector2 mn, Vector2 mx, Vector2 uvMin, Vector2 uvMax) const {
  out.push_back({{mn.x, mn.y, 0}, color_, {uvMin.x, uvMin.y}});
  out.push_back({{mn.x, mx.y, 0}, color_, {uvMin.x, uvMax.y}});
  out.push_back({{mx.x, mx.y, 0}, color_, {uvMax.x, uvMax.y}});
  out.push_back({{mx.x, mn.y, 0}, color_, {uvMax.x, uvMin.y}});
}

void Graphic::OnPopulateMesh(std::vector<UIVertex>& out) const {
  auto* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  AddQuad(out, r.min(), r.max(), {0, 0}, {1, 1});
}

std::vector<UIVertex> Graphic::GenerateMesh() const {
  std::vector<UIVertex> verts;
  OnPopulateMesh(verts);
  if (!gameObject()) return verts;
  // Modifiers run in component order and each sees the previous one's result, so reordering
  // components can change the mesh.
  for (auto& c : gameObject()->components()) {
    auto* mod = dynamic_cast<IMeshModifier*>(c.get());
    if (!mod || c->pendingDestroy()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
    Guarded([&] { return c->TypeName() + ".ModifyMesh on '" + gameObject()->path() + "'"; },
            [&] { mod->ModifyMesh(verts); });
  }
  return verts;
}

// --- Image ---

float Image::pixelsPerUnit() const {
  float spritePpu = sprite_ ? sprite_->pixelsPerUnit : 100.0f;
  float ref = 100.0f;
  if (auto* c = canvas()) ref = c->referencePixelsPerUnit();
  // A sprite at 200 on a canvas with reference 100 gives 2, so SetNativeSize makes a 64 pixel wide
  // sprite 32 units wide.
  return ref > 0 ? spritePpu / ref : 1.0f;
}

void Image::SetNativeSize() {
  auto* rt = rectTransform();
  if (!sprite_ || !rt) return;
  float ppu = pixelsPerUnit();
  if (ppu <= 0) ppu = 1;
  // With the anchors brought together, the size delta is the size itself instead of an offset from
  // the anchored area.
  rt->setAnchorMax(rt->anchorMin());
  rt->setSizeDelta(Vector2(sprite_->rect.width, sprite_->rect.height) / ppu);
  SetVerticesDirty();
}

void Image::OnPopulateMesh(std::vector<UIVertex>& out) const {
  auto* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Vector2 mn = r.min(), mx = r.max();
  Vector2 uvMin{0, 0}, uvMax{1, 1};
  if (sprite_ && sprite_->texture && sprite_->texture->width > 0 && sprite_->texture->height > 0) {
    Vector2 ts(float(sprite_->texture->width), float(sprite_->texture->height));
    // A sprite spanning pixels 64 to 128 of a 256 wide texture gets u from 0.25 to 0.5.
    uvMin = sprite_->rect.min() / ts;
    uvMax = sprite_->rect.max() / ts;
  }
  if (type_ == Type::Filled) {
    // Nearly empty fills add no vertices at all.
    if (fillAmount_ < 0.001f) return;
    int axis = fillMethod_ == FillMethod::Horizontal ? 0 : (fillMethod_ == FillMethod::Vertical ? 1 : -1);
    if (axis >= 0) {
      float f = fillAmount_;
      // Position and texture coordinates are cut by the same fraction, so the picture is cropped,
      // not squeezed. At fill 0.25 a rect from 0 to 200 keeps 150 to 200 with origin 1, and 0 to
      // 50 otherwise.
      if (fillOrigin_ == 1) {
        mn[axis] = mx[axis] - (mx[axis] - mn[axis]) * f;
        uvMin[axis] = uvMax[axis] - (uvMax[axis] - uvMin[axis]) * f;
      } else {
        mx[axis] = mn[axis] + (mx[axis] - mn[axis]) * f;
        uvMax[axis] = uvMin[axis] + (uvMax[axis] - uvMin[axis]) * f;
      }
    }
  }
  AddQuad(out, mn, mx, uvMin, uvMax);
}

// --- RawImage ---

void RawImage::SetNativeSize() {
  auto* rt = rectTransform();
  if (!texture_ || !rt) return;
  rt->setAnchorMax(rt->anchorMin());
  // Repeats count towards the size: a 64 pixel wide texture with a uv width of 2 becomes 128 wide.
  rt->setSizeDelta({texture_->width * uvRect_.width, texture_->height * uvRect_.height});
  SetVerticesDirty();
}

void RawImage::OnPopulateMesh(std::vector<UIVertex>& out) const {
  auto* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  AddQuad(out, r.min(), r.max(), uvRect_.min(), uvRect_.max());
}

// --- Outline ---

void Outline::Dirty() {
  if (!gameObject()) return;
  // The outline lives inside the graphics' vertices, so a changed setting shows only once they are
  // rebuilt.
  for (auto* g : gameObject()->GetComponents<Graphic>()) g->SetVerticesDirty();
}
void Outline::setEffectColor(const Color& c) { effectColor_ = c; Dirty(); }
void Outline::setEffectDistance(Vector2 d) { effectDistance_ = d; Dirty(); }
void Outline::setUseGraphicAlpha(bool u) { useGraphicAlpha_ = u; Dirty(); }

void Outline::ModifyMesh(std::vector<UIVertex>& verts) {
  // Copied because the list is refilled with four tinted, shifted copies before the original goes
  // on top at the end; 4 vertices become 20.
  const std::vector<UIVertex> original = verts;
  verts.clear();
  const float dx = effectDistance_.x, dy = effectDistance_.y;
  const Vector2 offsets[4] = {{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}};
  for (const auto& o : offsets)
    for (UIVertex v : original) {
      v.position += Vector3(o.x, o.y, 0);
      Color c = effectColor_;
      // Fades the outline with its graphic: effect alpha 0.5 on vertex alpha 0.5 gives 0.25.
      if (useGraphicAlpha_) c.a *= v.color.a;
      v.color = c;
      verts.push_back(v);
    }
  verts.insert(verts.end(), original.begin(), original.end());
}

}  // namespace engine
