#pragma once
// The lowest pieces of the scene-building kit, kept in the framework so that the flow's own scenes build
// with them too. Content builders include "toolkit/scenekit/SceneKit.h", which adds the rest in the same
// namespace.
//
// Positions and sizes are a UI object's anchored position and size delta; unless a function says
// otherwise, an object is anchored at its parent's centre. Every created object is a child of `parent`
// (a scene root when null) and is returned built, so the caller can go on wiring it.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ar {
class ARController;
class ARSession;
class ImageTracker;
}  // namespace engine::ar

namespace scenekit {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kClear{0, 0, 0, 0};
inline constexpr Color kButtonColor{0.12f, 0.45f, 0.85f, 1};

// --- placing UI objects ---

// Anchors `go` at its parent's centre and gives it this anchored position and size.
engine::RectTransform* Place(GameObject* go, Vector2 pos, Vector2 size);
// Sets anchors, anchored position and size of `go` in one call.
engine::RectTransform* Anchor(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size);
// Moves both anchors of `go` to one point of its parent (0..1), keeping its anchored position and size.
engine::RectTransform* Pin(GameObject* go, Vector2 anchor);
// Stretches `go` over its whole parent.
engine::RectTransform* Stretch(GameObject* go);

// --- UI objects ---

// An overlay canvas root named `name` (size 0 leaves the canvas's own size; higher sorting draws later).
engine::Canvas* MakeCanvas(const std::string& name = "Canvas", Transform* parent = nullptr, Vector2 size = {0, 0},
                           int sortingOrder = 0);
// An empty UI object, placed.
GameObject* Rect(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, bool active = true);
// An empty UI object stretched over its parent.
GameObject* Panel(const std::string& name, Transform* parent, bool active = true);
// Gives `go` an image of colour `c`; `raycast` false lets the pointer through to what lies below.
engine::Image* AddImage(GameObject* go, Color c, bool raycast = true);
// A placed image that takes the pointer (it blocks what lies below it).
engine::Image* Picture(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color c = kWhite,
                       bool active = true);
// A placed image that only decorates: the pointer goes through it.
engine::Image* Decor(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color c = kWhite,
                     bool active = true);
// A full-size image over its parent (a pop's or a pad's backdrop); `raycast` false when it must not block.
engine::Image* Backdrop(const std::string& name, Transform* parent, Color c, bool raycast = true,
                        bool active = true);
// A classic UI text, centred, that lets the pointer through.
engine::Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string text,
                    int fontSize = 32);
// A text-mesh label, centred, that lets the pointer through.
engine::TextMeshLabel* MeshLabel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                                 std::string text, float fontSize = 36);
// A placed image of colour `c` with a selectable of type T (Button, Toggle, Slider) targeting it.
template <class T>
T* Control(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color c) {
  auto* image = Picture(name, parent, pos, size, c);
  auto* control = image->gameObject()->template AddComponent<T>();
  control->setTargetGraphic(image);
  return control;
}
// A button with a caption: an image of colour `c` and a child "Text" (UI text) over its whole size.
engine::Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption,
                           Color c = kButtonColor, bool active = true);
// A toggle, on at start: a background of colour `bg` and a child "On" (its check mark) of colour `on`.
engine::Toggle* MakeToggle(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color bg,
                           Color on = kButtonColor);
// A horizontal slider: a track of colour `bg` with "Fill Area/Fill" of colour `fill` as its fill rect.
engine::Slider* MakeSlider(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color bg,
                           Color fill = kButtonColor);

// --- cameras and AR ---

// A camera at `pos`; `main` tags it "MainCamera" (the camera tap rays and label projections use).
engine::Camera* MakeCamera(const std::string& name, Vector3 pos, bool main = true, Transform* parent = nullptr);

// An AR rig: `name` (ARController) / "ARSession" (ARSession) / "CameraDevice", "ImageTracker".
struct ArRig {
  GameObject* root = nullptr;
  engine::ar::ARSession* session = nullptr;
  engine::ar::ImageTracker* tracker = nullptr;
};
// Builds the rig above; image targets join it through `tracker`.
ArRig MakeArRig(const std::string& name, Transform* parent = nullptr);

}  // namespace scenekit
