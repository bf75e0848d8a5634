/*
 * Builds the objects of the model viewer and the joystick from engine components and kit parts,
 * and hands back the piece a scene builder goes on configuring. SketchGroup comes before
 * SketchModel, which adds its children to that group; SketchView is tied to a group by name alone.
 */
#include "toolkit/scenekit/InteractionKit.h"

#include "toolkit/input/JoystickController.h"
#include "toolkit/viewer/SketchController.h"
#include "toolkit/viewer/SketchImage.h"

using namespace engine;

namespace scenekit {

SketchController* SketchGroup(const std::string& name, Transform* parent, const std::string& groupName, Vector3 pos) {
  auto* go = GameObject::Create(name, parent);
  go->transform()->setLocalPosition(pos);
  Camera* cam = MakeCamera("SketchCamera", {0, 0, -3}, false, go->transform());
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor(kClear);
  cam->setDepth(-1);
  auto* group = go->AddComponent<SketchController>();
  group->groupName = groupName;
  group->sketchCamera = cam;
  return group;
}

GameObject* SketchModel(SketchController* group, const std::string& name) {
  auto* go = GameObject::Create(name, group->transform());
  go->SetActive(false);
  group->sketches.emplace_back(go);
  return go;
}

SketchImage* SketchView(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& group,
                        const std::string& key) {
  auto* go = Rect(name, parent, pos, size);
  go->AddComponent<RawImage>();
  auto* view = go->AddComponent<SketchImage>();
  // The view holds the group's name and not a pointer, so the text must equal the one given to
  // SketchGroup.
  view->sketchGroup = group;
  view->sketchKey = key;
  view->supportRotate = true;
  return view;
}

JoystickController* Joystick(const std::string& name, Transform* parent, Vector2 pos, float padSize, float radius) {
  auto* pad = Picture(name, parent, pos, {padSize, padSize}, {1, 1, 1, 0.25f});
  // A pad of 200 gets a knob of 50. `radius` is separate from the pad's size, so resizing the pad
  // does not change it.
  auto* knob = Decor("Joystick", pad->transform(), {0, 0}, {padSize / 4, padSize / 4}, {1, 1, 1, 0.8f});
  auto* stick = pad->gameObject()->AddComponent<JoystickController>();
  stick->Joystick = knob->rectTransform();
  stick->radius = radius;
  return stick;
}

}  // namespace scenekit
