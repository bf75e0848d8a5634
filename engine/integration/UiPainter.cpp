/*
 * Paints the UI into the frame, rebuilding its list of graphics each time. CollectBatches picks
 * the root canvases that are on screen, Collect files their enabled graphics into batches, and the
 * batches are sorted back to front. PaintUi then gives each graphic to PaintGraphic, which
 * projects its mesh to pixels and draws quads or, for texts, hands over to PaintGlyphs. Batches
 * hold plain pointers to graphics, so they must not be kept beyond the call. EnsureUiLayer adds
 * the layer once per player.
 */
#include "engine/integration/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/integration/IntegrationInternal.h"
#include "engine/integration/PaintSources.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Glyphs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace engine::integration {

namespace {

// One run of graphics drawn together: a root canvas, or a nested canvas that overrides sorting.
struct Batch {
  Behaviour* cam = nullptr;  // set when the canvas maps to the screen through a camera
  bool overlay = true;
  float cameraDepth = 0;
  int sortingOrder = 0;
  std::vector<Graphic*> graphics;
};

// Whether a root canvas is on screen at all, and through which camera.
bool ScreenCamera(Canvas* root, Behaviour*& cam) {
  cam = root->usesCamera() ? root->eventCamera() : nullptr;
  // With no camera a screen canvas still paints, as an overlay, but a world-space canvas has no
  // way onto the screen.
  if (!cam) return root->renderMode() != RenderMode::WorldSpace;
  auto* c = dynamic_cast<Camera*>(cam);
  if (!c) return true;  // a stand-in camera behind custom hooks: trust the hooks
  return c->isActiveAndEnabled() && !c->targetTexture();
}

// Walks a canvas's subtree, parents before children. The batch in force is passed down, so a
// nested canvas that opens its own takes everything beneath it along.
void Collect(GameObject* go, Batch* current, Behaviour* rootCam, std::vector<std::unique_ptr<Batch>>& out) {
  if (!go->activeInHierarchy() || go->pendingDestroy()) return;
  Batch* b = current;
  for (auto* c : go->GetComponents<Canvas>()) {
    if (!c->enabled()) continue;
    // At the root current is null, so the root canvas opens the first batch. A nested canvas that
    // does not override sorting leaves its graphics in the batch above.
    if (!current || c->overrideSorting()) {
      auto nb = std::make_unique<Batch>();
      nb->cam = rootCam;
      nb->overlay = rootCam == nullptr;
      if (auto* cam = dynamic_cast<Camera*>(rootCam)) nb->cameraDepth = cam->depth();
      nb->sortingOrder = c->sortingOrder();
      // Taken before the move. The batch is held by pointer, so this address stays valid while the
      // recursion adds more batches to out.
      b = nb.get();
      out.push_back(std::move(nb));
    }
    // Only the first enabled canvas on an object is considered.
    break;
  }
  if (b)
    for (auto* g : go->GetComponents<Graphic>())
      if (g->enabled()) b->graphics.push_back(g);
  for (auto& child : go->children()) Collect(child.get(), b, rootCam, out);
}


std::vector<std::unique_ptr<Batch>> CollectBatches() {
  std::vector<std::unique_ptr<Batch>> out;
  for (auto* c : Canvas::RootCanvasesInHierarchyOrder()) {
    Behaviour* cam = nullptr;
    if (!ScreenCamera(c, cam)) continue;
    c->Refresh();
    Collect(c->gameObject(), nullptr, cam, out);
  }
  // Camera depth outranks sorting order: a canvas at depth 0 with order 9 paints before one at
  // depth 1 with order 5, and overlays follow whatever their order. Stability keeps hierarchy
  // order between equals.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (a->overlay != b->overlay) return !a->overlay;
    if (!a->overlay && a->cameraDepth != b->cameraDepth) return a->cameraDepth < b->cameraDepth;
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Starts inside out, so the first point added sets both corners and valid() is false until then.
struct Box {
  Vector2 mn{1e30f}, mx{-1e30f};
  void Add(Vector2 p) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  bool valid() const { return mx.x >= mn.x && mx.y >= mn.y; }
  float width() const { return mx.x - mn.x; }
  float height() const { return mx.y - mn.y; }
};

// Local points of one graphic to screen pixels: its matrix once, then its canvas camera.
struct ToScreen {
  Matrix4x4 m;
  Behaviour* cam;
  Vector2 operator()(const Vector3& local) const {
    const Vector3 world(m * Vector4(local, 1.0f));
    // Without a camera, world x and y are already screen pixels.
    return cam ? RectTransformUtility::WorldToScreenPoint(cam, world) : Vector2(world);
  }
};

// The visible code points of a text in mesh order, one per glyph quad.
std::vector<char32_t> VisibleCharacters(Graphic* g) {
  std::vector<char32_t> out;
  const std::vector<TextCharacterInfo>* chars = nullptr;
  if (auto* t = dynamic_cast<Text*>(g)) chars = &t->characters();
  else if (auto* l = dynamic_cast<TextMeshLabel*>(g)) chars = &l->textInfo().characterInfo;
  if (!chars) return out;
  for (auto& ch : *chars)
    if (ch.isVisible) out.push_back(ch.character);
  return out;
}

// A hollow box in the glyph's cell, where the font has nothing to draw with.
void PaintMissingGlyph(FrameBuffer& frame, const Box& cell, const Color& c) {
  // A sixteenth of the cell's height but at least one pixel: a cell 32 high gets 2.
  const float t = std::max(1.0f, cell.height() / 16);
  const float x0 = cell.mn.x + cell.width() * 0.12f, x1 = cell.mx.x - cell.width() * 0.12f;
  const float y0 = cell.mn.y + cell.height() * 0.1f, y1 = cell.mx.y - cell.height() * 0.1f;
  frame.FillRect(x0, y0, x1 - x0, t, c);
  frame.FillRect(x0, y1 - t, x1 - x0, t, c);
  // The side bars fit between the horizontal ones, so a translucent colour is not blended twice at
  // the corners.
  frame.FillRect(x0, y0 + t, t, y1 - y0 - 2 * t, c);
  frame.FillRect(x1 - t, y0 + t, t, y1 - y0 - 2 * t, c);
}

void PaintGlyphs(FrameBuffer& frame, Graphic* g, const std::vector<UIVertex>& mesh, const ToScreen& toScreen,
                 const Color& tint, float alpha) {
  const std::vector<char32_t> chars = VisibleCharacters(g);
  if (chars.empty()) return;
  const bool font = glyphs::FontAvailable();
  const Rect clip = frame.clip();
  for (std::size_t q = 0; q + 3 < mesh.size(); q += 4) {
    Box cell;
    // The cell is the upright box around the projected quad, so rotated text still gets upright
    // glyphs.
    for (std::size_t i = q; i < q + 4; ++i) cell.Add(toScreen(mesh[i].position));
    if (!cell.valid() || cell.height() < 1) continue;
    // Cells wholly outside the clip take no glyph work (a long text draws only what shows).
    if (cell.mx.x <= clip.x || cell.mn.x >= clip.x + clip.width || cell.mx.y <= clip.y ||
        cell.mn.y >= clip.y + clip.height)
      continue;
    Color c = Multiply(mesh[q].color, tint);
    c.a *= alpha;
    if (!(c.a > 0)) continue;
    if (!font) {
      PaintMissingGlyph(frame, cell, c);
      continue;
    }
    // Effects may repeat the whole mesh, so the index wraps: with 3 characters and 6 quads, quad 4
    // takes character 1 again.
    const char32_t cp = chars[(q / 4) % chars.size()];
    const glyphs::Glyph* glyph = glyphs::Get(cp, static_cast<int>(std::lround(cell.height())));
    if (!glyph || glyph->coverage.empty()) continue;
    // The cell spans 0.2 em below the baseline to 0.8 above; the glyph sits centred in its cell.
    const int baseline = static_cast<int>(std::lround(cell.mn.y + cell.height() * 0.2f));
    // Centres the advance in the cell: a cell from 10 to 30 with an advance of 12 puts the pen at
    // 20 - 6 = 14.
    const int pen = static_cast<int>(std::lround((cell.mn.x + cell.mx.x) / 2 - glyph->advance / 2));
    frame.BlendMask(pen + glyph->left, baseline + glyph->top - 1, glyph->width, glyph->rows, glyph->coverage.data(),
                    glyph->width, c);
  }
}

// A null result leads to an empty view, and the quad is then filled with its colour.
std::shared_ptr<Texture> TextureOf(Graphic* g) {
  if (auto* img = dynamic_cast<Image*>(g)) return img->sprite() ? img->sprite()->texture : nullptr;
  if (auto* raw = dynamic_cast<RawImage*>(g)) return raw->texture();
  return nullptr;
}

void PaintGraphic(FrameBuffer& frame, Graphic* g, Behaviour* cam) {
  auto* rt = g->rectTransform();
  if (!rt) return;
  Color tint = Color::white();
  float alpha = CanvasGroup::AlphaFor(g->gameObject());
  if (auto* cr = g->gameObject()->GetComponent<CanvasRenderer>()) {
    if (cr->cull()) return;
    tint = cr->GetColor();
    alpha *= cr->GetAlpha();
  }
  if (!(alpha > 0)) return;
  const ToScreen toScreen{rt->localToWorldMatrix(), cam};
  const bool isText = dynamic_cast<Text*>(g) || dynamic_cast<TextMeshLabel*>(g);
  if (isText) {
    if (auto* label = dynamic_cast<TextMeshLabel*>(g)) label->textInfo();  // laid out once, kept until changed
    // Texts are clipped to their rectangle.
    const Rect r = rt->rect();
    // An empty rectangle sets no clip, so its text is drawn unclipped.
    if (r.width > 0 && r.height > 0) {
      Box box;
      // All four corners are projected because the rectangle may be rotated; the clip is the
      // upright box around them.
      for (Vector2 p : {r.min(), Vector2(r.x, r.y + r.height), r.max(), Vector2(r.x + r.width, r.y)})
        box.Add(toScreen(Vector3(p, 0)));
      frame.SetClip(Rect{box.mn.x, box.mn.y, box.width(), box.height()});
    }
    PaintGlyphs(frame, g, g->GenerateMesh(), toScreen, tint, alpha);
    // The clip belongs to the frame, so leaving it set would cut off the graphics painted next.
    frame.ResetClip();
    return;
  }
  const std::vector<UIVertex> mesh = g->GenerateMesh();
  // Held for the rest of the function, so the pixels stay alive through every quad drawn below.
  const detail::Sampled tex = detail::Sample(TextureOf(g));
  for (std::size_t q = 0; q + 3 < mesh.size(); q += 4) {
    // The first vertex colours the whole quad; the colours of the other three are not read.
    Color c = Multiply(mesh[q].color, tint);
    c.a *= alpha;
    if (!(c.a > 0)) continue;
    Vector2 pts[4], uv[4];
    for (std::size_t i = 0; i < 4; ++i) {
      pts[i] = toScreen(mesh[q + i].position);
      uv[i] = mesh[q + i].uv0;
    }
    frame.DrawTexturedQuad(pts, uv, tex.view, c);
  }
}

// Cleared at the player's shutdown, so that the next player gets the layer too.
Player* g_registered = nullptr;

}  // namespace

void PaintUi(FrameBuffer& frame) {
  if (!Player::TryCurrent()) return;
  for (auto& b : CollectBatches())
    for (Graphic* g : b->graphics)
      if (g && g->isActiveAndEnabled()) PaintGraphic(frame, g, b->cam);
}

namespace detail {

void EnsureUiLayer() {
  Player* p = Player::TryCurrent();
  if (!p || p == g_registered) return;
  g_registered = p;
  ScreenPainter::AddLayer([](FrameBuffer& f) { PaintUi(f); }, kUiPaintOrder);
  p->OnShutdown([] { g_registered = nullptr; });
}

}  // namespace detail

}  // namespace engine::integration
