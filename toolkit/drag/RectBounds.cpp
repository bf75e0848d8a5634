#include "toolkit/drag/RectBounds.h"

#include <vector>

#include "engine/core/GameObject.h"

using namespace engine;

namespace toolkit {

// The rectangles of `go` and of every descendant that is switched on below it, so that a zone under a
// pad that is off still has its own box (never one collapsed onto the origin).
static void CollectRects(const GameObject* go, std::vector<const RectTransform*>& out) {
  if (auto* rt = go->rectTransform()) out.push_back(rt);
  for (auto& child : go->children())
    if (child->activeSelf() && !child->destroyed()) CollectRects(child.get(), out);
}

bool RelativeRectBounds(const Transform* root, const GameObject* obj, Bounds& out) {
  std::vector<const RectTransform*> rects;
  CollectRects(obj, rects);
  bool any = false;
  Vector3 mn(0), mx(0);
  for (const RectTransform* rt : rects) {
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    for (const Vector3& c : corners) {
      Vector3 p = root ? root->InverseTransformPoint(c) : c;
      if (!any) {
        mn = mx = p;
        any = true;
      } else {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
      }
    }
  }
  if (any) out = Bounds::FromMinMax(mn, mx);
  return any;
}

// Depth is left out: the rectangles lie flat in the canvas plane, and a dragged
// item's depth there differs from the zone's only by rounding.
bool RectBoundsOverlap(const Bounds& a, const Bounds& b) {
  Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
  for (int i = 0; i < 2; ++i)
    if (amin[i] > bmax[i] || bmin[i] > amax[i]) return false;
  return true;
}

}  // namespace toolkit
