#pragma once
// Touch directions and pinches: one finger moving raises its direction events each frame it moves more
// than half a pixel along an axis (a diagonal raises two); two fingers raise AmplificationEvent while they
// move apart and ContractionEvent otherwise. The pinch compares with the pair of the previous pinch step,
// which carries over from one pinch to the next.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"

namespace Control {

class GestureControl : public engine::Behaviour {
 public:
  engine::UnityEvent LeftMoveEvent, RightMoveEvent, UpMoveEvent, DownMoveEvent, AmplificationEvent,
      ContractionEvent;

  void Update() override;
  std::string TypeName() const override { return "Control.GestureControl"; }

 private:
  engine::Vector2 oldPosition{0, 0};
  engine::Vector2 oldPosition1{0, 0};
  engine::Vector2 oldPosition2{0, 0};
};

}  // namespace Control
