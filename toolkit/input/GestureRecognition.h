#pragma once
// Mouse-drag swipes read from the immediate-mode GUI event stream (positions with y growing downward).
// A direction must be seen at two checks in a row, offsetTime apart, each at least SlidingDistance from
// the drag's start, to raise its event; after that every further drag event of the same gesture raises it
// again while the displacement still holds, until the mouse is released. A move to the left raises
// RightQuarnEvent and one to the right LeftQuarnEvent (the scenes are wired that way); up and down raise
// their own.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"

class GestureRecognition : public engine::Behaviour {
 public:
  enum class slideVector { nullVector = 0, up = 1, down = 2, left = 3, right = 4 };

  // Pixels.
  float SlidingDistance = 80;
  // Seconds between checks.
  float offsetTime = 0.1f;
  engine::UnityEvent RightQuarnEvent, LeftQuarnEvent, UpQuarnEvent, DownQuarnEvent;

  slideVector current() const { return currentVector; }

  void Update() override;
  std::string TypeName() const override { return "GestureRecognition"; }

 private:
  void OnMouseDrag(engine::Vector2 mouse);

  engine::Vector2 touchFirst{0, 0};
  engine::Vector2 touchSecond{0, 0};
  slideVector currentVector = slideVector::nullVector;
  float timer = 0;
};
