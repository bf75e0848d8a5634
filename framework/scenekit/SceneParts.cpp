/*
 * Builds UI objects, cameras and an AR rig from code, handing back pointers that the caller goes
 * on wiring. A UI object is created under its parent first, then its rect is set through Anchor
 * (directly, or by way of Place or Stretch), and then its components are added. The active flag,
 * where a builder takes one, is applied after the object's own image is in place. Button, toggle
 * and slider start from the header's Control, which lays a Picture under the selectable, and then
 * get their child objects here. No state is kept between calls.
 */
#include "framework/scenekit/SceneParts.h"

#include "engine/ar/Tracking.h"

using namespace engine;

namespace scenekit {

RectTransform* Place(GameObject* go, Vector2 pos, Vector2 size) {
  return Anchor(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

RectTransform* Anchor(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size) {
  auto* rt = go->rectTransform();
  rt->setAnchors(anchorMin, anchorMax);
  rt->setAnchoredPosition(pos);
  rt->setSizeDelta(size);
  return rt;
}

RectTransform* Pin(GameObject* go, Vector2 anchor) {
  auto* rt = go->rectTransform();
  // Both values are read before Anchor writes the rect and are then handed back unchanged. An
  // object at (0, -200) keeps those numbers, but they now count from `anchor` instead of the old
  // anchors.
  const Vector2 pos = rt->anchoredPosition();
  const Vector2 size = rt->sizeDelta();
  return Anchor(go, anchor, anchor, pos, size);
}

// Anchors on opposite corners with a zero size delta make the rect equal to the parent's, so it
// follows when the parent is resized.
RectTransform* Stretch(GameObject* go) { return Anchor(go, {0, 0}, {1, 1}, {0, 0}, {0, 0}); }

Canvas* MakeCanvas(const std::string& name, Transform* parent, Vector2 size, int sortingOrder) {
  auto* go = GameObject::CreateUI(name, parent);
  auto* canvas = go->AddComponent<Canvas>();
  // A size counts only when both sides are positive: {800, 0} is ignored as a whole, not applied
  // to the width alone.
  if (size.x > 0 && size.y > 0) go->rectTransform()->setSizeDelta(size);
  if (sortingOrder != 0) canvas->setSortingOrder(sortingOrder);
  return canvas;
}

GameObject* Rect(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, bool active) {
  auto* go = GameObject::CreateUI(name, parent);
  Place(go, pos, size);
  go->SetActive(active);
  return go;
}

GameObject* Panel(const std::string& name, Transform* parent, bool active) {
  auto* go = GameObject::CreateUI(name, parent);
  Stretch(go);
  go->SetActive(active);
  return go;
}

Image* AddImage(GameObject* go, Color c, bool raycast) {
  auto* image = go->AddComponent<Image>();
  image->setColor(c);
  image->setRaycastTarget(raycast);
  return image;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color c, bool active) {
  auto* go = GameObject::CreateUI(name, parent);
  Place(go, pos, size);
  auto* image = AddImage(go, c, true);
  go->SetActive(active);
  return image;
}

Image* Decor(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color c, bool active) {
  auto* image = Picture(name, parent, pos, size, c, active);
  // Picture has just switched the raycast on, so it has to be switched off after that call.
  image->setRaycastTarget(false);
  return image;
}

Image* Backdrop(const std::string& name, Transform* parent, Color c, bool raycast, bool active) {
  // The panel is made active whatever the caller asked for; the requested state is set once the
  // image is on it.
  auto* go = Panel(name, parent, true);
  auto* image = AddImage(go, c, raycast);
  go->SetActive(active);
  return image;
}

namespace {
// The classic text and the text-mesh label are set up alike: centred, letting the pointer through.
template <class T, class FontSize>
T* CentredText(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string text,
               FontSize fontSize) {
  // T needs these four setters. FontSize is deduced, so Text gets its int and TextMeshLabel its
  // float without a conversion.
  auto* go = GameObject::CreateUI(name, parent);
  Place(go, pos, size);
  auto* t = go->AddComponent<T>();
  t->setText(std::move(text));
  t->setFontSize(fontSize);
  t->setAlignment(TextAnchor::MiddleCenter);
  t->setRaycastTarget(false);
  return t;
}
}  // namespace

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string text, int fontSize) {
  return CentredText<Text>(name, parent, pos, size, std::move(text), fontSize);
}

TextMeshLabel* MeshLabel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string text,
                         float fontSize) {
  return CentredText<TextMeshLabel>(name, parent, pos, size, std::move(text), fontSize);
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption,
                   Color c, bool active) {
  auto* button = Control<Button>(name, parent, pos, size, c);
  // Stretch replaces the position and size just given to the label, so the caption follows the
  // button when that is resized. Label lets the pointer through, which leaves presses to the
  // button's image.
  Stretch(Label("Text", button->transform(), {0, 0}, size, std::move(caption))->gameObject());
  button->gameObject()->SetActive(active);
  return button;
}

Toggle* MakeToggle(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color bg, Color on) {
  auto* toggle = Control<Toggle>(name, parent, pos, size, bg);
  auto* mark = GameObject::CreateUI("On", toggle->transform());
  // The mark fills the middle 60% of each side: on a 50 x 50 toggle it is 30 x 30.
  Anchor(mark, {0.2f, 0.2f}, {0.8f, 0.8f}, {0, 0}, {0, 0});
  toggle->setGraphic(AddImage(mark, on, false));
  // The mark is already the toggle's graphic here, and the initial state is set without calling
  // value-changed listeners.
  toggle->SetIsOnWithoutNotify(true);
  return toggle;
}

Slider* MakeSlider(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color bg, Color fill) {
  auto* slider = Control<Slider>(name, parent, pos, size, bg);
  auto* area = Panel("Fill Area", slider->transform());
  // The fill does not take the pointer, so a drag that starts on it still reaches the track image
  // behind it.
  auto* bar = Backdrop("Fill", area->transform(), fill, false);
  slider->setFillRect(bar->rectTransform());
  return slider;
}

Camera* MakeCamera(const std::string& name, Vector3 pos, bool main, Transform* parent) {
  auto* go = GameObject::Create(name, parent);
  if (main) go->setTag("MainCamera");
  // The position is local: with a parent, `pos` counts from that parent, not from the world
  // origin.
  go->transform()->setLocalPosition(pos);
  return go->AddComponent<Camera>();
}

ArRig MakeArRig(const std::string& name, Transform* parent) {
  ArRig rig;
  rig.root = GameObject::Create(name, parent);
  rig.root->AddComponent<ar::ARController>();
  auto* sessionObject = GameObject::Create("ARSession", rig.root->transform());
  rig.session = sessionObject->AddComponent<ar::ARSession>();
  // ArRig has no field for the camera device, so a caller that needs it has to look it up below
  // the session object.
  GameObject::Create("CameraDevice", sessionObject->transform())->AddComponent<ar::CameraDevice>();
  rig.tracker = GameObject::Create("ImageTracker", sessionObject->transform())->AddComponent<ar::ImageTracker>();
  return rig;
}

}  // namespace scenekit
