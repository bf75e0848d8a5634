#pragma once
// An on-screen joystick: a knob dragged within `radius` of its rest position (its local position on the
// first frame), also moved by the keyboard axes "Horizontal" and "Vertical". Every frame the knob is more
// than 25 local units off the rest along x, LeftMoveEvent or RightMoveEvent is raised, and along y
// DownMoveEvent or UpMoveEvent, each with (rest, knob, strength), strength being the knob's distance from
// the rest over the radius. Users add handlers to the actions on their first frame.
//
// An "AuxiliaryObject" beside the knob holds the unclamped drag position, so a finger that leaves the
// circle and comes back moves the knob only once it is back inside. A radius that is not positive keeps
// the knob at rest (with one warning), since no strength can be measured against it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventData.h"

class JoystickController : public engine::Behaviour,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
 public:
  // (rest local position, knob local position, strength)
  using MoveAction = engine::EventList<engine::Vector3, engine::Vector3, float>;

  engine::Handle<engine::RectTransform> Joystick;
  float radius = 50;
  MoveAction LeftMoveEvent, RightMoveEvent, UpMoveEvent, DownMoveEvent;

  engine::Vector3 OldJoystickPos{0, 0, 0};
  engine::Handle<engine::Transform> AuxiliaryObject;
  engine::Vector2 OldMousePosition{0, 0};
  bool IsAxis = false;
  float potencyDimension = 0;

  // Moves the knob by the pointer's (or keyboard target's) movement since the last call.
  void _OnDrag(engine::Vector2 eventData);

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void Start() override;
  void Update() override;
  std::string TypeName() const override { return "JoystickController"; }

 private:
  bool Ready();
  void BackToRest();

  bool _started = false;
  bool _warnedRadius = false;
};
