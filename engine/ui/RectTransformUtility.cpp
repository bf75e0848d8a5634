/*
 * Converts between screen points and rectangles by meeting a ray with the rectangle's plane, and
 * projects objects back onto the screen. The containment test rests on the local-point conversion,
 * that on the world-point conversion, and that on the ray; a failed step returns false with its
 * output zeroed. Camera work goes through the hooks held by Canvas, and without a camera or hooks
 * world x and y serve as screen pixels. The probes refresh the canvas before they read its camera
 * and the rectangle.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
bool HooksReady(Behaviour* cam) {
  auto& h = Canvas::cameraHooks();
  return cam && h.worldToScreen && h.screenToWorld;
}

// Starts at the object itself and climbs. A disabled canvas is passed over, and the nearest
// enabled one answers with its root, whose camera then applies.
Canvas* CanvasOf(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->parent())
    for (auto* c : g->GetComponents<Canvas>())
      if (c->enabled()) return c->rootCanvas();
  return nullptr;
}
}  // namespace

void RectTransformUtility::ScreenPointToRay(Behaviour* cam, Vector2 sp, Vector3& origin, Vector3& dir) {
  if (HooksReady(cam)) {
    auto& toWorld = Canvas::cameraHooks().screenToWorld;
    // Depths 0 and 1 of the same pixel give two points on the ray; their difference is its
    // direction.
    Vector3 a = toWorld(cam, {sp.x, sp.y, 0});
    Vector3 b = toWorld(cam, {sp.x, sp.y, 1});
    origin = a;
    Vector3 d = b - a;
    // Normalizing a zero-length vector would give NaN, so coinciding points fall back to +z.
    dir = glm::length(d) > 0 ? glm::normalize(d) : Vector3(0, 0, 1);
    return;
  }
  origin = {sp.x, sp.y, -100.0f};
  dir = {0, 0, 1};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 sp, Behaviour* cam,
                                                              Vector3& world) {
  world = Vector3(0);
  if (!rect) return false;
  Vector3 origin, dir;
  ScreenPointToRay(cam, sp, origin, dir);
  // The sign of the normal does not matter: it appears in both numerator and denominator of t and
  // cancels.
  Vector3 normal = rect->rotation() * Vector3(0, 0, -1);
  float denom = glm::dot(dir, normal);
  if (std::fabs(denom) < 1e-8f) return false;
  // For an overlay ray from z = -100 and an unrotated rectangle at z = 0, this is -100 / -1, so t
  // = 100 and the hit lies at z = 0.
  float t = glm::dot(rect->position() - origin, normal) / denom;
  if (t < 0) return false;
  world = origin + dir * t;
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp, Behaviour* cam,
                                                              Vector2& local) {
  local = Vector2(0);
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, world)) return false;
  Vector3 l = rect->InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp, Behaviour* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, sp, cam, local)) return false;
  return rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(Behaviour* cam, const Vector3& world) {
  if (HooksReady(cam)) {
    Vector3 s = Canvas::cameraHooks().worldToScreen(cam, world);
    return {s.x, s.y};
  }
  return {world.x, world.y};
}

Vector2 UiProbe::ScreenCenter(GameObject* go) {
  Rect r = ScreenRect(go);
  if (go && go->rectTransform()) {
    auto* rt = go->rectTransform();
    Canvas* canvas = CanvasOf(go);
    if (canvas) canvas->Refresh();
    Behaviour* cam = canvas && canvas->usesCamera() ? canvas->eventCamera() : nullptr;
    Rect lr = rt->rect();
    // Projects the true centre; under perspective it can differ from the centre of the projected
    // bounding box.
    return RectTransformUtility::WorldToScreenPoint(cam, rt->TransformPoint(Vector3(lr.center(), 0)));
  }
  return r.center();
}

Rect UiProbe::ScreenRect(GameObject* go) {
  if (!go || go->destroyed()) {
    Debug::LogError("UiProbe: no object");
    return {};
  }
  if (auto* rt = go->rectTransform()) {
    Canvas* canvas = CanvasOf(go);
    if (canvas) canvas->Refresh();
    Behaviour* cam = canvas && canvas->usesCamera() ? canvas->eventCamera() : nullptr;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Inverted limits, so the first corner replaces both.
    Vector2 mn(1e30f), mx(-1e30f);
    for (auto& c : corners) {
      Vector2 s = RectTransformUtility::WorldToScreenPoint(cam, c);
      mn = glm::min(mn, s);
      mx = glm::max(mx, s);
    }
    return Rect{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
  }
  auto& hooks = Canvas::cameraHooks();
  Behaviour* cam = hooks.cameraFor ? hooks.cameraFor(go) : nullptr;
  if (!cam && hooks.mainCamera) cam = hooks.mainCamera();
  if (cam && hooks.worldToScreen) {
    Vector3 s = hooks.worldToScreen(cam, go->transform()->position());
    // No size, so the centre of this rectangle is the projected point itself.
    return Rect{s.x, s.y, 0, 0};
  }
  Debug::LogError(fmt::format("UiProbe: '{}' is not a UI object and no main camera is hooked", go->path()));
  return {};
}

}  // namespace engine
