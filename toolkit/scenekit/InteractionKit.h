#pragma once
// Scene-kit pieces of the interaction components: the model viewer's groups, models and images, and the
// on-screen joystick. The touch recogniser, the gyroscope detector, the orbit camera and the drag manager
// go straight onto kit objects (AddComponent) with their fields set by the builder.
#include <string>

#include "framework/scenekit/SceneParts.h"

class JoystickController;
class SketchController;
class SketchImage;

namespace scenekit {

// A sketch group `groupName`: object `name` at `pos` (away from what the main camera sees) with a child
// "SketchCamera" (not the main camera) 3 units behind it, looking at the group's models.
SketchController* SketchGroup(const std::string& name, Transform* parent, const std::string& groupName, Vector3 pos);
// A model of the group: an inactive child `name` of the group's object, listed among its sketches.
GameObject* SketchModel(SketchController* group, const std::string& name);
// A raw image that shows `key` of `group` and turns it by drags (supportRotate on).
SketchImage* SketchView(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& group,
                        const std::string& key);
// An on-screen joystick: a square pad `name` of side `padSize` that takes the drags, its knob "Joystick" (a
// quarter of the pad) at the centre and the controller on the pad.
JoystickController* Joystick(const std::string& name, Transform* parent, Vector2 pos, float padSize,
                             float radius = 50);

}  // namespace scenekit
