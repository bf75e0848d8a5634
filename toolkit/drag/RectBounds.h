#pragma once
// Boxes of UI rectangles for drop tests, shared by the drag widgets (MoveToRect, TavoDragMgr).
#include "engine/core/Transform.h"
#include "engine/render/Geometry.h"

namespace engine {
class GameObject;
}

namespace toolkit {

// Box around the rectangles of `obj` and of its descendants that are switched on, in the space of `root`
// (world space without one). False when there is no rectangle at all.
bool RelativeRectBounds(const engine::Transform* root, const engine::GameObject* obj, engine::Bounds& out);

// Whether two such boxes overlap in the rectangles' plane; touching counts.
bool RectBoundsOverlap(const engine::Bounds& a, const engine::Bounds& b);

}  // namespace toolkit
