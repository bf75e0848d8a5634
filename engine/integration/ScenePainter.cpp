/*
 * Paints the world part of the screen picture as two camera layers, the device camera picture and
 * then flat or textured polygons for the renderers. EnsureSceneLayers registers both with the
 * screen painter, once per player. For each camera, PaintRenderers walks the active objects and
 * lets a Collector project their renderers into Items, which are then sorted and filled one after
 * another. Overlap is settled by that paint order alone, so the sort decides what ends up in
 * front. The Projector and the item list live for one call, and the Collector only refers to them.
 */
#include "engine/integration/ScenePainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/ar/Tracking.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/device/CameraFeed.h"
#include "engine/integration/PaintSources.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine::integration {

namespace {

template <class Fn>
void ForEachActive(GameObject* go, Fn& fn) {
  // Returning before the children are reached hides the whole subtree of an inactive object or one
  // waiting to be destroyed.
  if (!go->activeInHierarchy() || go->pendingDestroy()) return;
  fn(go);
  for (auto& child : go->children()) ForEachActive(child.get(), fn);
}

// Every active object of the loaded scenes and the persistent one, in hierarchy order.
template <class Fn>
void ForEachActiveObject(Fn fn) {
  std::vector<Scene> scenes;
  for (int i = 0; i < SceneManager::sceneCount(); ++i) scenes.push_back(SceneManager::GetSceneAt(i));
  // Added last, so on equal sorting order and depth its objects paint over those of the loaded
  // scenes.
  scenes.push_back(SceneManager::PersistentScene());
  for (auto& s : scenes)
    if (s.IsValid())
      for (auto* root : s.GetRootGameObjects()) ForEachActive(root, fn);
}

// --- the device camera picture ---

bool AnySessionFeedsTheBackground() {
  bool feeds = false;
  ForEachActiveObject([&](GameObject* go) {
    // The walk cannot be stopped from inside, so once a session is found the remaining objects are
    // passed over here.
    if (feeds) return;
    for (auto* s : go->GetComponents<ar::ARSession>()) {
      if (!s->FeedsFrames()) continue;
      auto* rig = s->GetComponentInParent<ar::ARController>();
      // A session with no rig above it still counts; only a rig whose display is disposed rules it
      // out.
      if (rig && rig->display().disposed()) continue;
      feeds = true;
    }
  });
  return feeds;
}

// A main camera that renders to a texture is passed over like any other. The strict comparison
// keeps the first of equal depths: depths 2, 1, 1 pick the second camera. The result is null when
// every camera renders to a texture.
Camera* PictureCamera() {
  Camera* main = Camera::main();
  if (main && !main->targetTexture()) return main;
  Camera* first = nullptr;
  for (Camera* c : Camera::allCameras())
    if (!c->targetTexture() && (!first || c->depth() < first->depth())) first = c;
  return first;
}

void PaintCameraPicture(FrameBuffer& frame, Camera& cam) {
  // The layer runs for each screen camera, so all but the chosen one leave here, before the
  // costlier walk through the scenes.
  if (PictureCamera() != &cam || !AnySessionFeedsTheBackground()) return;
  const Rect r = cam.pixelRect();
  detail::Sampled pic = detail::Sample(device::CameraFeed::Current());
  pic.view.smooth = true;  // the camera's picture, scaled as the device's camera texture is
  if (!pic.view) {
    frame.ClearRect(r.x, r.y, r.width, r.height, Color::black());
    return;
  }
  // Scaled to cover the camera's area, centred, as the device shows its camera.
  const float scale = std::max(r.width / float(pic.view.width), r.height / float(pic.view.height));
  // The larger of the two ratios covers the area both ways. A 500 x 500 picture in a 1000 x 2000
  // area gets max(2, 4) = 4, so it becomes 2000 x 2000 and starts 500 pixels left of the area.
  const Vector2 size = Vector2(pic.view.width, pic.view.height) * scale;
  const Vector2 mn = r.center() - size / 2.0f, mx = mn + size;
  const Vector2 pts[4] = {mn, {mn.x, mx.y}, mx, {mx.x, mn.y}};
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  frame.DrawTexturedQuad(pts, uv, pic.view, Color::white());
}

// --- 3D renderers ---

struct Projector {
  Matrix4x4 view, proj;
  Rect rect;
  float nearPlane;
  // Screen point and distance in front of the camera; false behind the near plane.
  bool Project(const Vector3& world, Vector2& screen, float& depth) const {
    // Camera space looks down negative z, so the negated z is the distance in front of the camera.
    const Vector4 v = view * Vector4(world, 1.0f);
    depth = -v.z;
    // Written as a negated comparison so that a NaN depth fails as well. The small slack keeps
    // points that lie on the near plane in spite of rounding. On failure depth is already set but
    // screen is not.
    if (!(depth >= nearPlane * 0.999f)) return false;
    const Vector4 c = proj * v;
    if (!(std::fabs(c.w) > 1e-12f)) return false;
    // Maps -1..1 onto the camera's rectangle: with x = 10 and width 200, a value of 0.5 lands at
    // 10 + 1.5 * 0.5 * 200 = 160.
    screen = {rect.x + (c.x / c.w + 1) * 0.5f * rect.width, rect.y + (c.y / c.w + 1) * 0.5f * rect.height};
    return std::isfinite(screen.x) && std::isfinite(screen.y);
  }
};

// One polygon ready to paint, in screen pixels. Only the first count points are meaningful; eight
// fit because a projected box starts out with eight corners. A textured item is a quad whose uv
// entries match its first four points.
struct Item {
  float depth = 0;
  int sortingOrder = 0;
  std::size_t seq = 0;
  std::array<Vector2, 8> pts{};
  int count = 0;
  Color color;
  bool textured = false;
  std::array<Vector2, 4> uv{};
  // Kept in the item so that the pixels stay alive from collecting until the sorted list is
  // painted.
  detail::Sampled tex;
};

// The shared material is asked only when the property block holds no "_Color"; a renderer with
// neither paints white.
Color MaterialColor(Renderer* r) {
  if (r->HasPropertyBlock()) {
    MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    if (b.colors.count("_Color")) return b.GetColor("_Color");
  }
  auto m = r->sharedMaterial();
  return m ? m->color() : Color::white();
}

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Convex hull (counter-clockwise) of up to 8 points, in place; returns the hull's size.
int Hull(std::array<Vector2, 8>& p, int n) {
  // The order by x, then y, lets each half of the outline be built in a single sweep.
  std::sort(p.begin(), p.begin() + n, [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::array<Vector2, 16> h{};
  int k = 0;
  auto cross = [](Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  // Left to right along the lower side. A point that does not make a left turn is popped, and
  // since zero counts too, duplicates and points on a straight edge disappear.
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // Back from right to left along the upper side. The limit t stops this sweep from popping points
  // of the finished lower side.
  for (int i = n - 2, t = k + 1; i >= 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The second sweep ends on the starting point again, so the last entry is dropped: a square
  // leaves k = 5 and a size of 4.
  const int m = std::max(0, k - 1);
  for (int i = 0; i < m && i < 8; ++i) p[i] = h[i];
  return std::min(m, 8);
}

// Turns one renderer at a time into Items. Nothing is cut at the near plane: a triangle, box,
// sprite or line segment with a corner that fails to project is left out whole.
class Collector {
 public:
  Collector(const Projector& pr, std::vector<Item>& out) : pr_(pr), out_(out) {}

  void Mesh(Renderer* r, const engine::Mesh& mesh, const Matrix4x4& toWorld) {
    const auto& verts = mesh.vertices();
    const auto& tris = mesh.triangles();
    if (tris.empty()) return Bounds(r);
    std::vector<Vector2> screen(verts.size());
    std::vector<float> depth(verts.size());
    std::vector<bool> ok(verts.size());
    // Each vertex is projected once and shared by the triangles that index it; ok tells them
    // whether the result can be used.
    for (std::size_t i = 0; i < verts.size(); ++i)
      ok[i] = pr_.Project(Vector3(toWorld * Vector4(verts[i], 1.0f)), screen[i], depth[i]);
    const Color c = MaterialColor(r);
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
      const int a = tris[t], b = tris[t + 1], d = tris[t + 2];
      if (!ok[a] || !ok[b] || !ok[d]) continue;
      Item& it = Add(r, (depth[a] + depth[b] + depth[d]) / 3, c);
      it.pts[0] = screen[a], it.pts[1] = screen[b], it.pts[2] = screen[d];
      it.count = 3;
    }
  }

  void Bounds(Renderer* r) {
    const engine::Bounds b = r->bounds();
    if (b.extents == Vector3(0)) return;
    // Corners go into a local item first, so a later corner that fails leaves nothing half-built
    // in the list.
    Item probe;
    float depthSum = 0;
    for (int i = 0; i < 8; ++i) {
      // The bits of i choose the signs: i = 5 (binary 101) gives the corner (+1, -1, +1).
      const Vector3 corner = b.center + b.extents * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      float d;
      if (!pr_.Project(corner, probe.pts[i], d)) return;
      depthSum += d;
    }
    const int n = Hull(probe.pts, 8);
    // Seen edge-on, a flat box collapses to a line or a point and has no area to fill.
    if (n < 3) return;
    Item& it = Add(r, depthSum / 8, MaterialColor(r));
    it.pts = probe.pts;
    it.count = n;
  }

  void Sprite(SpriteRenderer* r) {
    if (!r->sprite || r->sprite->pixelsPerUnit <= 0) return;
    const auto& s = *r->sprite;
    const Vector2 size = s.size() / s.pixelsPerUnit;
    // The pivot is a fraction of the size: a 1 x 0.5 sprite with pivot (0.5, 0) spans (-0.5, 0) to
    // (0.5, 0.5).
    const Vector2 mn = -s.pivot * size, mx = mn + size;
    const Matrix4x4 m = r->transform()->localToWorldMatrix();
    const Vector3 local[4] = {{mn.x, mn.y, 0}, {mn.x, mx.y, 0}, {mx.x, mx.y, 0}, {mx.x, mn.y, 0}};
    Item probe;
    float depthSum = 0;
    for (int i = 0; i < 4; ++i) {
      float d;
      if (!pr_.Project(Vector3(m * Vector4(local[i], 1.0f)), probe.pts[i], d)) return;
      depthSum += d;
    }
    Item& it = Add(r, depthSum / 4, Times(r->color, MaterialColor(r)));
    it.pts = probe.pts;
    it.count = 4;
    it.tex = detail::Sample(s.texture);
    // Without pixels the item stays untextured and is filled with its plain colour.
    if (it.tex.view) {
      Vector2 ts(float(it.tex.view.width), float(it.tex.view.height));
      Vector2 u0 = s.rect.min() / ts, u1 = s.rect.max() / ts;
      // Swapping the texture edges mirrors the picture while the quad's corners stay where they
      // are.
      if (r->flipX) std::swap(u0.x, u1.x);
      if (r->flipY) std::swap(u0.y, u1.y);
      it.uv = {Vector2(u0.x, u0.y), Vector2(u0.x, u1.y), Vector2(u1.x, u1.y), Vector2(u1.x, u0.y)};
      it.textured = true;
    }
  }

  void Line(LineRenderer* r, const Camera& cam) {
    auto pts = r->WorldPositions();
    // Repeating the first point closes the loop. Two points are left alone, as closing them would
    // draw the same segment twice.
    if (r->loop && pts.size() > 2) pts.push_back(pts.front());
    const Color mat = MaterialColor(r);
    const float segments = float(std::max<std::size_t>(1, pts.size() - 1));
    // Compared as i + 1 because the size is unsigned: size - 1 would wrap around on an empty list.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      Vector2 a, b;
      float da, db;
      if (!pr_.Project(pts[i], a, da) || !pr_.Project(pts[i + 1], b, db)) continue;
      // Taken at the segment's middle: with four segments the first has t = 0.125, so a width
      // going from 1 to 3 is 1.25 there.
      const float t = (float(i) + 0.5f) / segments;
      const float width = r->startWidth + (r->endWidth - r->startWidth) * t;
      const float depth = (da + db) / 2;
      // World units to pixels at the segment's depth.
      const float ppu = cam.orthographic()
                            ? pr_.rect.height / (2 * cam.orthographicSize())
                            : pr_.rect.height / (2 * depth * std::tan(cam.fieldOfView() * Mathf::Deg2Rad / 2));
      Vector2 dir = b - a;
      const float len = glm::length(dir);
      // A segment this short on screen has no usable direction to derive the band's sides from.
      if (!(len > 1e-6f) || !std::isfinite(ppu)) continue;
      // Half the band's width, at right angles to the segment. A width of 0.02 at 100 pixels per
      // unit is 2 pixels, so n is 1 long; thinner lines are raised to one pixel.
      const Vector2 n = Vector2(-dir.y, dir.x) / len * (std::max(1.0f, width * ppu) / 2);
      const Color c = Times(mat, Color{r->startColor.r + (r->endColor.r - r->startColor.r) * t,
                                       r->startColor.g + (r->endColor.g - r->startColor.g) * t,
                                       r->startColor.b + (r->endColor.b - r->startColor.b) * t,
                                       r->startColor.a + (r->endColor.a - r->startColor.a) * t});
      Item& it = Add(r, depth, c);
      it.pts[0] = a - n, it.pts[1] = a + n, it.pts[2] = b + n, it.pts[3] = b - n;
      it.count = 4;
    }
  }

 private:
  // The reference holds only until the next Add, since the growing vector may move its items;
  // callers fill it in at once.
  Item& Add(Renderer* r, float depth, const Color& c) {
    Item& it = out_.emplace_back();
    it.depth = depth;
    it.sortingOrder = r->sortingOrder;
    it.seq = out_.size();
    it.color = c;
    return it;
  }
  const Projector& pr_;
  std::vector<Item>& out_;
};

void PaintRenderers(FrameBuffer& frame, Camera& cam) {
  Projector pr{cam.worldToCameraMatrix(), cam.projectionMatrix(), cam.pixelRect(), cam.nearClipPlane()};
  std::vector<Item> items;
  Collector collect(pr, items);
  const int mask = cam.cullingMask();
  ForEachActiveObject([&](GameObject* go) {
    // Skips this object only; the walk still goes on to its children, which may be on a visible
    // layer.
    if (!LayerMask::Contains(mask, go->layer())) return;
    for (auto* r : go->GetComponents<Renderer>()) {
      if (!r->enabled()) continue;
      if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
        collect.Sprite(s);
      } else if (auto* l = dynamic_cast<LineRenderer*>(r)) {
        collect.Line(l, cam);
      } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
        if (auto mesh = sk->sharedMesh()) collect.Mesh(r, *mesh, r->transform()->localToWorldMatrix());
        else collect.Bounds(r);
      } else if (dynamic_cast<MeshRenderer*>(r)) {
        auto* filter = go->GetComponent<MeshFilter>();
        if (auto mesh = filter ? filter->sharedMesh() : nullptr) collect.Mesh(r, *mesh, r->transform()->localToWorldMatrix());
        else collect.Bounds(r);
      } else {
        collect.Bounds(r);
      }
    }
  });
  // Sorting order outranks depth: (order 0, depth 5), (1, 9), (0, 8) paint as depth 8, 5, then 9.
  // The sort is stable, so equals keep hierarchy order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.depth > b.depth;
  });
  for (auto& it : items) {
    if (it.textured) {
      const Vector2 pts[4] = {it.pts[0], it.pts[1], it.pts[2], it.pts[3]};
      const Vector2 uv[4] = {it.uv[0], it.uv[1], it.uv[2], it.uv[3]};
      frame.DrawTexturedQuad(pts, uv, it.tex.view, it.color);
    } else {
      frame.FillPolygon(std::span<const Vector2>(it.pts.data(), std::size_t(it.count)), it.color);
    }
  }
}

// The player whose painter already has the layers. Shutdown clears it, so a later player is
// registered even if it gets the same address.
Player* g_registered = nullptr;

}  // namespace

namespace detail {

void EnsureSceneLayers() {
  Player* p = Player::TryCurrent();
  // Without a player nothing is recorded, so a later call can still register.
  if (!p || p == g_registered) return;
  g_registered = p;
  ScreenPainter::AddCameraLayer([](FrameBuffer& f, Camera& c) { PaintCameraPicture(f, c); }, kCameraPictureOrder);
  ScreenPainter::AddCameraLayer([](FrameBuffer& f, Camera& c) { PaintRenderers(f, c); }, kRenderersOrder);
  p->OnShutdown([] { g_registered = nullptr; });
}

}  // namespace detail

}  // namespace engine::integration
