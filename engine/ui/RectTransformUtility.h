#pragma once
// Screen <-> rectangle maths. `cam` is the camera of the rectangle's canvas (nullptr for overlay
// canvases, where world units are screen pixels). A screen point becomes a ray (from the camera; for
// overlay straight along +z) that meets the rectangle's plane.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class RectTransformUtility {
 public:
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Behaviour* cam,
                                                 Vector3& worldPoint);
  // The point in the rectangle's local space (pivot at the origin), whether or not it is inside.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Behaviour* cam,
                                                 Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, Behaviour* cam = nullptr);
  static Vector2 WorldToScreenPoint(Behaviour* cam, const Vector3& worldPoint);
  // Ray through a screen point: from the camera, or for overlay from z = -100 along +z.
  static void ScreenPointToRay(Behaviour* cam, Vector2 screenPoint, Vector3& origin, Vector3& direction);
};

// Helpers for tests and the player's simulated visitor.
class UiProbe {
 public:
  // Screen point of the centre of a UI object's rectangle (through its canvas camera); a non-UI object's
  // position through the main camera hook; (0, 0) with an error line when neither works.
  static Vector2 ScreenCenter(GameObject* go);
  // The object's rectangle on screen (bounding box of its projected corners).
  static Rect ScreenRect(GameObject* go);
};

}  // namespace engine
