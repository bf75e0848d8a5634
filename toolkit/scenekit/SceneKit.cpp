/*
 * Assembles the ready-made objects that content scenes are built from: sounds, pages, 3D objects,
 * panels, drag items and sprites. The larger functions stack the smaller ones, as Solid does with
 * Node, AddSprite and AddBox, or CardPage with Page and through it AddShowHide. They create or
 * extend an object, fill in its components' fields and return the piece a builder needs next. No
 * state is kept here between calls; NamedLayer changes something shared, the engine's layer names.
 */
#include "toolkit/scenekit/SceneKit.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Textures.h"
#include "engine/ui/CanvasGroup.h"
#include "toolkit/drag/MoveToRect.h"
#include "toolkit/markers/ObjectMarker.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace scenekit {

AudioPlayer* Sound(const std::string& name, Transform* parent, TrackType track, const std::string& key, bool loop) {
  auto* p = GameObject::Create(name, parent)->AddComponent<AudioPlayer>();
  p->trackType = track;
  p->audioKey = key;
  p->loop = loop;
  return p;
}

Tavo::Game::ShowHide* AddShowHide(GameObject* go, ShowHideType kind) {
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

Tavo::Game::ShowHide* Page(const std::string& name, Transform* parent, ShowHideType kind) {
  auto* go = Panel(name, parent, true);
  // The canvas group has to be on the object for the fading kinds; it goes on before the ShowHide
  // and before AddShowHide switches the page off.
  if (kind == ShowHideType::ActiveCanvasFade || kind == ShowHideType::CanvasFade) go->AddComponent<CanvasGroup>();
  return AddShowHide(go, kind);
}

GameObject* Node(const std::string& name, Transform* parent, Vector3 pos, bool active) {
  auto* go = GameObject::Create(name, parent);
  go->transform()->setLocalPosition(pos);
  go->SetActive(active);
  return go;
}

SpriteRenderer* AddSprite(GameObject* go, std::shared_ptr<Sprite> sprite) {
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = std::move(sprite);
  return r;
}

BoxCollider* AddBox(GameObject* go, Vector3 size) {
  auto* c = go->AddComponent<BoxCollider>();
  c->size = size;
  return c;
}

// The mesh filter is left empty for the caller to fill. The material is new on every call, so
// recolouring it through the renderer touches this object alone.
MeshRenderer* AddMesh(GameObject* go, const std::string& shader) {
  go->AddComponent<MeshFilter>();
  auto* r = go->AddComponent<MeshRenderer>();
  r->setSharedMaterial(std::make_shared<Material>(shader));
  return r;
}

SpriteRenderer* Solid(const std::string& name, Transform* parent, Vector3 pos, std::shared_ptr<Sprite> sprite,
                      Vector3 colliderSize) {
  auto* go = Node(name, parent, pos);
  auto* r = AddSprite(go, std::move(sprite));
  AddBox(go, colliderSize);
  return r;
}

Animator* AddAnimator(GameObject* go, std::shared_ptr<AnimatorController> controller) {
  auto* a = go->AddComponent<Animator>();
  a->setRuntimeAnimatorController(std::move(controller));
  return a;
}

ParticleSystem* Particles(const std::string& name, Transform* parent, bool active) {
  auto* ps = Node(name, parent, {0, 0, 0}, active)->AddComponent<ParticleSystem>();
  // At 30 a second, each living 1.5 s, about 45 particles are alive once the system has run in.
  ps->main.startLifetime = 1.5f;
  ps->emission.rateOverTime = 30;
  return ps;
}

ObjectMarker* Marker(const std::string& name, Transform* parent, Vector3 pos, int group, int index) {
  auto* m = Node(name, parent, pos)->AddComponent<ObjectMarker>();
  m->group = group;
  m->index = index;
  return m;
}

Tavo::Game::ShowHide* CardPage(const std::string& name, Transform* parent, const std::string& text,
                               const std::string& exit, Vector2 exitPos, const std::string& caption, Vector2 cardSize,
                               Color card) {
  auto* page = Page(name, parent);
  Decor("Bg", page->transform(), {0, 0}, cardSize, card);
  MeshLabel("Text", page->transform(), {0, 60}, {cardSize.x - 100, 200}, text);
  MakeButton(exit, page->transform(), exitPos, {220, 100}, caption);
  return page;
}

Image* TitlePop(const std::string& name, Transform* parent, const std::string& text, const std::string& close,
               Vector2 cardSize, Color backdrop, bool blocking, Color buttonColor) {
  auto* pop = Backdrop(name, parent, backdrop, blocking);
  auto* card = Picture("Card", pop->transform(), {0, 0}, cardSize, {1, 1, 1, 0.95f});
  // The card has to be wider than 100 and taller than 240, or the title's size drops to zero or
  // less.
  Label("Title", card->transform(), {0, 60}, {cardSize.x - 100, cardSize.y - 240}, text, 36);
  // A 600-high card puts the button at -220, 80 above its lower edge, so it follows the card's
  // height. The title spans -120 to 240 and the button's top is at -175, which leaves them 55
  // apart.
  MakeButton("Close", card->transform(), {0, 80 - cardSize.y / 2}, {300, 90}, close, buttonColor);
  return pop;
}

Image* SlideBar(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
  auto* bar = Decor(name, parent, pos, size, c);
  Pin(bar->gameObject(), anchor);
  MeshLabel("Label", bar->transform(), {0, 0}, size, "");
  return bar;
}

Kem::Game_End* EndPanel(Transform* canvas, const std::string& text, AudioPlayer* click, AudioPlayer* victory,
                        Color buttonColor) {
  auto* backdrop = Backdrop("GameEnd", canvas, kClear);
  auto* card = Picture("Card", backdrop->transform(), {0, 0}, {900, 560}, {1, 1, 1, 0.95f});
  // Dark ink: the card is nearly white.
  Label("Text", card->transform(), {0, 120}, {800, 160}, text, 44)->setColor({0.15f, 0.15f, 0.15f, 1});
  auto* home = MakeButton("BackMainPage", card->transform(), {-200, -160}, {300, 100}, "返回首页", buttonColor);
  auto* again = MakeButton("Again", card->transform(), {200, -160}, {300, 100}, "再玩一次", buttonColor);
  // The buttons are made first because the controller takes pointers to them. Unlike LessonEnd,
  // nothing here deactivates the panel.
  auto* end = backdrop->gameObject()->AddComponent<Kem::Game_End>();
  end->ap1 = click;
  end->ap2 = victory;
  end->backMainPage = home;
  end->againBtn = again;
  return end;
}

MoveToRectReceiver* DropZone(const std::string& name, Transform* parent, std::vector<int> ids, Vector2 pos,
                             Vector2 size, Color c) {
  auto* zone = Decor(name, parent, pos, size, c)->gameObject()->AddComponent<MoveToRectReceiver>();
  zone->receiveIds = std::move(ids);
  return zone;
}

MoveToRect* DragItem(const std::string& name, Transform* parent, int id, Vector2 pos, Vector2 size,
                     std::string caption, MoveToRectReceiver* zone, Color c) {
  auto* img = Picture(name, parent, pos, size, c);
  Label("Text", img->transform(), {0, 0}, size, std::move(caption), 26);
  auto* item = img->gameObject()->AddComponent<MoveToRect>();
  item->uniqueId = id;
  // Dropping is set up from both ends: the item lists the zone, and the zone's receiveIds must
  // hold this `id`. The zone is therefore built first.
  item->TargetRects = {zone};
  return item;
}

SkinnedMeshRenderer* AddSkinnedMesh(GameObject* go, const std::string& shader,
                                    const std::vector<std::string>& blendShapes) {
  // The mesh is new for each object and gets no vertices here, only one frame per shape name, with
  // 100 as that frame's full weight.
  auto mesh = std::make_shared<Mesh>();
  for (const auto& shape : blendShapes) mesh->AddBlendShapeFrame(shape, 100);
  auto* r = go->AddComponent<SkinnedMeshRenderer>();
  r->setSharedMesh(std::move(mesh));
  r->setSharedMaterial(std::make_shared<Material>(shader));
  return r;
}

BoxCollider* AddTrigger(GameObject* go, Vector3 size) {
  auto* box = AddBox(go, size);
  box->isTrigger = true;
  auto* body = go->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  return box;
}

// Eight corners are shared by all six faces. In each triangle the corners are ordered so that (b -
// a) x (c - a) points out of the box; swapping two of them would flip that triangle.
MeshRenderer* AddBoxShape(GameObject* go, Vector3 size, Color c) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Box";
  const Vector3 h = size * 0.5f;
  std::vector<Vector3> v;
  // The bits of the index pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
  // binary 101, so it lies at +x, -y, +z.
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
  mesh->setVertices(std::move(v));
  // Two triangles per face: -x, +x, -y, +y, -z, +z.
  mesh->setTriangles({0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                      2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6});
  auto* r = AddMesh(go, "Standard");
  go->GetComponent<MeshFilter>()->setSharedMesh(std::move(mesh));
  r->sharedMaterial()->setColor(c);
  return r;
}

std::shared_ptr<Sprite> ColorSprite(const std::string& name, int width, int height, Color c) {
  auto tex = std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32, false);
  tex->name = name;
  // The size is widened before multiplying, so large dimensions do not overflow int. Apply then
  // uploads the pixels; false skips mipmaps, which the texture was created without.
  tex->SetPixels(std::vector<Color>(static_cast<std::size_t>(tex->width) * tex->height, c));
  tex->Apply(false);
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->texture = std::move(tex);
  s->rect = engine::Rect{0, 0, float(width), float(height)};
  return s;
}

int NamedLayer(const std::string& name) {
  // The name is looked up first, so repeated calls give the same layer and use up no further slot.
  if (int layer = LayerMask::NameToLayer(name); layer >= 0) return layer;
  for (int layer = 8; layer < 32; ++layer)
    if (LayerMask::LayerToName(layer).empty()) {
      LayerMask::SetLayerName(layer, name);
      return layer;
    }
  Debug::LogError("Scene kit: no free layer for \"" + name + "\"");
  // A caller has to check for -1 before shifting by the result to build a mask, since C++ leaves a
  // negative shift count undefined.
  return -1;
}

}  // namespace scenekit

namespace scenekit {

LessonEndPad LessonEnd(const std::string& name, Transform* parent, const std::string& text, const std::string& closeName,
                       const std::string& retryName, Color backdrop, Color buttonColor, Color card) {
  LessonEndPad p;
  auto* bg = Backdrop(name, parent, backdrop);
  p.pad = bg->gameObject();
  auto* cardImage = Picture("Card", bg->transform(), {0, 0}, {900, 560}, card);
  Label("Text", cardImage->transform(), {0, 120}, {800, 160}, text, 44);
  p.close = MakeButton(closeName, cardImage->transform(), {-200, -160}, {300, 100}, "返回", buttonColor);
  p.retry = MakeButton(retryName, cardImage->transform(), {200, -160}, {300, 100}, "再玩一次", buttonColor);
  // Switched off once the card and both buttons exist; the caller reactivates `pad` to show it and
  // reaches the buttons through the returned pointers.
  p.pad->SetActive(false);
  return p;
}

}  // namespace scenekit
