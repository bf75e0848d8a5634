#include "engine/integration/UiPainter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/integration/IntegrationInternal.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuffer.h"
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
  if (!cam) return root->renderMode() != RenderMode::WorldSpace;
  auto* c = dynamic_cast<Camera*>(cam);
  if (!c) return true;  // a stand-in camera behind custom hooks: trust the hooks
  return c->isActiveAndEnabled() && !c->targetTexture();
}

void Collect(GameObject* go, Batch* current, Behaviour* rootCam, std::vector<std::unique_ptr<Batch>>& out) {
  if (!go->activeInHierarchy() || go->pendingDestroy()) return;
  Batch* b = current;
  for (auto* c : go->GetComponents<Canvas>()) {
    if (!c->enabled()) continue;
    if (!current || c->overrideSorting()) {
      auto nb = std::make_unique<Batch>();
      nb->cam = rootCam;
      nb->overlay = rootCam == nullptr;
      if (auto* cam = dynamic_cast<Camera*>(rootCam)) nb->cameraDepth = cam->depth();
      nb->sortingOrder = c->sortingOrder();
      b = nb.get();
      out.push_back(std::move(nb));
    }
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
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (a->overlay != b->overlay) return !a->overlay;
    if (!a->overlay && a->cameraDepth != b->cameraDepth) return a->cameraDepth < b->cameraDepth;
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Box {
  Vector2 mn{1e30f}, mx{-1e30f};
  void Add(Vector2 p) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  bool valid() const { return mx.x >= mn.x && mx.y >= mn.y; }
};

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
  auto toScreen = [&](const Vector3& local) {
    return RectTransformUtility::WorldToScreenPoint(cam, rt->TransformPoint(local));
  };
  std::vector<UIVertex> mesh = g->GenerateMesh();
  const bool isText = dynamic_cast<Text*>(g) || dynamic_cast<TextMeshLabel*>(g);
  if (isText) {
    if (mesh.empty()) return;
    Box box;
    for (auto& v : mesh) box.Add(toScreen(v.position));
    Color c = Multiply(g->color(), tint);
    c.a *= alpha * 0.5f;
    if (box.valid() && c.a > 0) frame.FillRect(box.mn.x, box.mn.y, box.mx.x - box.mn.x, box.mx.y - box.mn.y, c);
    return;
  }
  for (std::size_t q = 0; q + 3 < mesh.size(); q += 4) {
    Box box;
    for (std::size_t i = q; i < q + 4; ++i) box.Add(toScreen(mesh[i].position));
    Color c = Multiply(mesh[q].color, tint);
    c.a *= alpha;
    if (box.valid() && c.a > 0) frame.FillRect(box.mn.x, box.mn.y, box.mx.x - box.mn.x, box.mx.y - box.mn.y, c);
  }
}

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
