/*
 * Turns touches into movement and pinch events by comparing positions with those stored at the
 * previous step. One finger and two fingers use separate stored positions.
 */
#include "toolkit/input/GestureControl.h"

#include "engine/input/Input.h"

using namespace engine;

namespace Control {

void GestureControl::Update() {
  const int n = Input::touchCount();
  if (n == 1) {
    const Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began) {
      oldPosition = t.position;
    } else if (t.phase == TouchPhase::Moved) {
      // A move from (100, 100) to (103, 98) raises right and down.
      const Vector2 d = t.position - oldPosition;
      if (d.x > 0.5f) RightMoveEvent.Invoke();
      else if (d.x < -0.5f) LeftMoveEvent.Invoke();
      if (d.y > 0.5f) UpMoveEvent.Invoke();
      else if (d.y < -0.5f) DownMoveEvent.Invoke();
      // The reference moves even when nothing was raised, so steps of half a pixel or less do not
      // add up.
      oldPosition = t.position;
    }
  } else if (n >= 2) {
    const Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
    if (t0.phase != TouchPhase::Moved && t1.phase != TouchPhase::Moved) return;
    const Vector2 p1 = t0.position, p2 = t1.position;
    if (glm::length(p1 - p2) > glm::length(oldPosition1 - oldPosition2)) AmplificationEvent.Invoke();
    else ContractionEvent.Invoke();
    oldPosition1 = p1;
    oldPosition2 = p2;
  }
}

}  // namespace Control
