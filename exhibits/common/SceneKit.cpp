/*
 * Builds UI objects in code, so that scenes can be put together from one-line calls. The UI
 * builders create a named object under a parent, size it and return a pointer to it or to its
 * component for further set-up. The larger ones are made from the smaller: a button is a picture
 * plus a label, a page is a panel plus a ShowHide.
 */
#include "exhibits/common/SceneKit.h"

#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace exhibit::kit {

namespace {
RectTransform* Place(GameObject* go, Vector2 pos, Vector2 size) {
  auto* rt = go->rectTransform();
  rt->setAnchoredPosition(pos);
  rt->setSizeDelta(size);
  return rt;
}
}  // namespace

GameObject* Panel(const std::string& name, Transform* parent, bool active) {
  auto* go = GameObject::CreateUI(name, parent);
  auto* rt = go->rectTransform();
  rt->setAnchors({0, 0}, {1, 1});
  // With the anchors on the parent's corners the size is an offset from the parent's size, so zero
  // fills it exactly.
  rt->setSizeDelta({0, 0});
  go->SetActive(active);
  return go;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color c, bool active) {
  auto* go = GameObject::CreateUI(name, parent);
  Place(go, pos, size);
  auto* img = go->AddComponent<Image>();
  img->setColor(c);
  go->SetActive(active);
  return img;
}

TextMeshLabel* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string text) {
  auto* go = GameObject::CreateUI(name, parent);
  Place(go, pos, size);
  auto* t = go->AddComponent<TextMeshLabel>();
  t->setText(std::move(text));
  // Labels let the pointer through, so a caption lying over a button does not swallow its clicks.
  t->setRaycastTarget(false);
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption,
                   bool active) {
  // The picture is created active and takes the requested state only once button and caption are
  // attached.
  auto* img = Picture(name, parent, pos, size, {0.2f, 0.55f, 0.85f, 1});
  auto* b = img->gameObject()->AddComponent<Button>();
  b->setTargetGraphic(img);
  Label("Text", img->transform(), {0, 0}, size, std::move(caption));
  img->gameObject()->SetActive(active);
  return b;
}

Tavo::Game::ShowHide* Page(const std::string& name, Transform* parent, Tavo::Game::ShowHide::ShowHideType kind) {
  auto* go = Panel(name, parent, true);
  // The canvas fade kinds get a CanvasGroup on the same object, added before the ShowHide.
  if (kind == Tavo::Game::ShowHide::ShowHideType::ActiveCanvasFade ||
      kind == Tavo::Game::ShowHide::ShowHideType::CanvasFade)
    go->AddComponent<CanvasGroup>();
  auto* sh = AddShowHide(go, kind);
  return sh;
}

Tavo::Game::ShowHide* AddShowHide(GameObject* go, Tavo::Game::ShowHide::ShowHideType kind) {
  auto* sh = go->AddComponent<Tavo::Game::ShowHide>();
  sh->showHideType = kind;
  sh->showDuration = 0.3f;
  sh->hideDuration = 0.3f;
  // Pages are driven by their controller only: enabling one (also by its own immediate show) must not
  // apply a default state.
  sh->playOnAwake = false;
  go->SetActive(false);
  return sh;
}

AudioPlayer* Sound(const std::string& name, Transform* parent, const std::string& key, bool loop) {
  auto* p = GameObject::Create(name, parent)->AddComponent<AudioPlayer>();
  p->audioKey = key;
  p->loop = loop;
  return p;
}

}  // namespace exhibit::kit
