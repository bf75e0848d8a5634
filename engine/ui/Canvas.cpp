/*
 * Keeps a list of enabled canvases and fits root canvases to the screen or to a camera's view.
 * OnEnable and OnDisable maintain the list, which the static queries filter and sort. Refresh does
 * the fitting: it takes the scale from scaleFactor, which prefers an enabled CanvasScaler, then
 * sets the root rect, rotation, scale and position. Camera placement goes through hooks shared by
 * all canvases, and nested canvases defer to the topmost enabled one.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/input/Screen.h"
#include "engine/integration/Wiring.h"
#include "engine/ui/UiInternal.h"

namespace engine {

namespace {
CameraHooks& Hooks() {
  static CameraHooks h;
  return h;
}

std::vector<Handle<Canvas>>& Registry() {
  static std::vector<Handle<Canvas>> r;
  return r;
}
}  // namespace

namespace {
// Builds a key that sorts parents before children: scene position first, then sibling indices from
// the root down. Child 0 of root object 2 in the second scene gives {1, 2, 0}. A scene missing
// from sceneOrder gets an index past the end and sorts last.
std::vector<int> HierarchyKey(GameObject* go, const std::vector<int>& sceneOrder) {
  std::vector<int> key;
  for (GameObject* g = go; g; g = g->parent()) key.push_back(g->transform()->GetSiblingIndex());
  auto it = std::find(sceneOrder.begin(), sceneOrder.end(), go->scene().handle());
  key.push_back(static_cast<int>(it - sceneOrder.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}
}  // namespace

std::vector<Canvas*> Canvas::RootCanvasesInHierarchyOrder() {
  auto& p = Player::Current();
  std::vector<int> sceneOrder;
  for (auto* s : p.LoadedScenes()) sceneOrder.push_back(s->handle);
  sceneOrder.push_back(p.persistentScene);
  std::vector<std::pair<std::vector<int>, Canvas*>> roots;
  for (auto* c : EnabledCanvases())
    if (c->isRootCanvas() && !c->gameObject()->pendingDestroy())
      roots.emplace_back(HierarchyKey(c->gameObject(), sceneOrder), c);
  std::sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<Canvas*> out;
  for (auto& r : roots) out.push_back(r.second);
  return out;
}

// Returns a copy, so callers can loop over it while canvases enable or disable themselves.
std::vector<Canvas*> Canvas::EnabledCanvases() {
  std::vector<Canvas*> out;
  for (auto& h : Registry())
    if (auto* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

// Camera hooks are wiring by the rendering layer, not world state: they outlive a player.
void Canvas::SetCameraHooks(CameraHooks hooks) { Hooks() = std::move(hooks); }
const CameraHooks& Canvas::cameraHooks() { return Hooks(); }

// An enabled scaler is evaluated on every call and hides scaleFactor_, which keeps its value for
// when the scaler is gone or disabled.
float Canvas::scaleFactor() const {
  if (gameObject())
    if (auto* s = gameObject()->GetComponent<CanvasScaler>(); s && s->enabled()) return s->ComputeScaleFactor();
  return scaleFactor_;
}

void Canvas::setScaleFactor(float f) {
  // Written as a negation so that NaN is refused too; Refresh divides by this value.
  if (!(f > 0)) {
    Debug::LogError(fmt::format("Canvas scale factor {} is not valid", f));
    return;
  }
  scaleFactor_ = f;
  Refresh();
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

// Climbs to the top without stopping, so the highest enabled canvas wins, not the nearest. The
// canvas itself is the answer when no ancestor has one, even if it is disabled.
Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  if (!gameObject()) return const_cast<Canvas*>(root);
  for (const GameObject* g = gameObject()->parent(); g; g = g->parent())
    for (auto* c : g->GetComponents<Canvas>())
      if (c->enabled()) root = c;
  return const_cast<Canvas*>(root);
}

Behaviour* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (auto* cam = root->worldCamera_.get()) return cam;
  // Only world-space canvases fall back to the main camera.
  if (root->renderMode_ == RenderMode::WorldSpace && Hooks().mainCamera) return Hooks().mainCamera();
  return nullptr;
}

bool Canvas::usesCamera() const {
  return eventCamera() != nullptr && Hooks().worldToScreen && Hooks().screenToWorld;
}

void Canvas::Refresh() {
  if (!gameObject() || !isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
  auto* rt = gameObject()->rectTransform();
  if (!rt) return;
  const float w = float(Screen::width()), h = float(Screen::height());
  const float s = scaleFactor();
  // The rect shrinks by the scale that is applied below: 1920x1080 at scale 2 gives 960x540 units,
  // which cover the full screen again.
  rt->SetRootRect(Rect{0, 0, w / s, h / s});
  Transform* parent = rt->parent();
  Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1);
  // Local scale is the wanted world scale divided by the parent's; a parent axis of zero leaves
  // the value undivided.
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
  Vector2 pivot = rt->pivot();
  Behaviour* cam = worldCamera_.get();
  if (renderMode_ == RenderMode::ScreenSpaceCamera && cam && Hooks().screenToWorld) {
    // Fill the view planeDistance in front of the camera: one canvas unit is one pixel there (times scale).
    auto& toWorld = Hooks().screenToWorld;
    Vector3 center = toWorld(cam, {w / 2, h / 2, planeDistance_});
    Vector3 right = toWorld(cam, {w / 2 + 1, h / 2, planeDistance_}) - center;
    Vector3 up = toWorld(cam, {w / 2, h / 2 + 1, planeDistance_}) - center;
    // World length of one pixel at planeDistance, taken from the horizontal step and used for both
    // axes.
    float k = glm::length(right);
    // A degenerate projection keeps the previous rotation, scale and position, though the rect is
    // already resized.
    if (!(k > 0) || !(glm::length(up) > 0)) return;
    Quaternion rot = LookRotation(glm::cross(right, up), glm::normalize(up));
    rt->setRotation(rot);
    float world = k * s;
    rt->setLocalScale({safeDiv(world, parentScale.x), safeDiv(world, parentScale.y), safeDiv(world, parentScale.z)});
    // Position is that of the pivot, so it is offset from the view centre: with w 1920, k 0.01 and
    // pivot.x 0 it lies 9.6 units to the left.
    rt->setPosition(center + rot * Vector3((pivot.x - 0.5f) * w * k, (pivot.y - 0.5f) * h * k, 0));
    return;
  }
  rt->setRotation(Quaternion(1, 0, 0, 0));
  rt->setLocalScale({safeDiv(s, parentScale.x), safeDiv(s, parentScale.y), safeDiv(s, parentScale.z)});
  rt->setPosition({pivot.x * w, pivot.y * h, 0});
}

void Canvas::ForceUpdateCanvases() {
  for (auto* c : EnabledCanvases()) c->Refresh();
}

void Canvas::Awake() {
  detail::EnsureEventSystem();
  if (!gameObject()->rectTransform())
    Debug::LogWarning(fmt::format("Canvas on '{}' has no RectTransform", gameObject()->path()));
  Refresh();
}

void Canvas::OnEnable() {
  integration::EnsureUiPainting();
  static int key;
  detail::OnUiShutdown(&key, [] { Registry().clear(); });
  auto& r = Registry();
  // Dropping the old entry before appending keeps each canvas listed once and moves a re-enabled
  // one to the end; dead handles go as well.
  std::erase_if(r, [this](auto& h) { return !h || h.get() == this; });
  r.emplace_back(this);
  Refresh();
}

void Canvas::OnDisable() {
  std::erase_if(Registry(), [this](auto& h) { return !h || h.get() == this; });
}

float CanvasScaler::ComputeScaleFactor() const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return scaleFactor > 0 ? scaleFactor : 1.0f;
  float lw = std::log2(float(Screen::width()) / referenceResolution.x);
  float lh = std::log2(float(Screen::height()) / referenceResolution.y);
  // Blending logarithms makes opposite ratios cancel: 1600x300 against 800x600 gives lw 1 and lh
  // -1, so a match of 0.5 yields scale 1.
  return std::pow(2.0f, lw + (lh - lw) * Mathf::Clamp01(matchWidthOrHeight));
}

}  // namespace engine
