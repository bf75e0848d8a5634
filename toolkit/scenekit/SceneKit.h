#pragma once
// The scene-building kit every content scene builder uses: the UI and AR pieces of
// "framework/scenekit/SceneParts.h" (placing, panels, pictures, labels, buttons, toggles, sliders, cameras,
// AR rigs) and, here, sound players, show/hide pages, 3D objects, AR targets with their content, the end
// panel and drag items. One line per function says what it builds; names and object layout are what the
// controllers look up, so keep them when adding.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/ar/Tracking.h"
#include "engine/render/Renderer.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/scenekit/SceneParts.h"
#include "framework/showhide/ShowHide.h"
#include "toolkit/scenekit/InteractionKit.h"

namespace engine {
class Animator;
class BoxCollider;
class ParticleSystem;
}  // namespace engine
namespace Kem {
class Game_End;
}
class MoveToRect;
class MoveToRectReceiver;
class ObjectMarker;

namespace scenekit {

using ShowHideType = Tavo::Game::ShowHide::ShowHideType;

// --- sounds ---

// A sound player on its own object; its clip `key` must be on `track` in the audio database.
AudioPlayer* Sound(const std::string& name, Transform* parent, TrackType track, const std::string& key = "",
                   bool loop = false);

// --- show/hide pages ---

// Gives `go` a ShowHide of `kind` (0.3 s each way, no default state on enable) and deactivates it.
Tavo::Game::ShowHide* AddShowHide(GameObject* go, ShowHideType kind = ShowHideType::Active);
// A hidden full-size page with a ShowHide of `kind` (and the canvas group the fading kinds need).
Tavo::Game::ShowHide* Page(const std::string& name, Transform* parent,
                           ShowHideType kind = ShowHideType::ActiveCanvasFade);

// --- 3D objects ---

// An empty 3D object at local position `pos`.
GameObject* Node(const std::string& name, Transform* parent, Vector3 pos, bool active = true);
// Gives `go` a sprite renderer showing `sprite`.
engine::SpriteRenderer* AddSprite(GameObject* go, std::shared_ptr<engine::Sprite> sprite);
// Gives `go` a box collider of `size` (what taps and ray casts hit).
engine::BoxCollider* AddBox(GameObject* go, Vector3 size);
// Gives `go` a mesh filter and a mesh renderer with a material of shader `shader`.
engine::MeshRenderer* AddMesh(GameObject* go, const std::string& shader);
// A tappable 3D object: a sprite renderer showing `sprite` and a box collider of `colliderSize`.
engine::SpriteRenderer* Solid(const std::string& name, Transform* parent, Vector3 pos,
                              std::shared_ptr<engine::Sprite> sprite, Vector3 colliderSize);
// Gives `go` an animator driven by `controller`.
engine::Animator* AddAnimator(GameObject* go, std::shared_ptr<engine::AnimatorController> controller);
// An inactive particle system (1.5 s lifetime, 30 a second) that the scene's code starts.
engine::ParticleSystem* Particles(const std::string& name, Transform* parent, bool active = false);
// A 3D marker of `group` at `index` (found by ObjectMarker::GetMark and the UI sync).
ObjectMarker* Marker(const std::string& name, Transform* parent, Vector3 pos, int group, int index);

// --- AR targets ---

// An image target of type T (an ImageTargetController) on `tracker`, read from a target data file set
// later, leaving active states to the content; `content` is its child "Content" for what lies over it.
template <class T = engine::ar::ImageTargetController>
struct ArTarget {
  T* target = nullptr;
  GameObject* content = nullptr;
};
template <class T = engine::ar::ImageTargetController>
ArTarget<T> MakeArTarget(const std::string& name, engine::ar::ImageTracker* tracker, Transform* parent = nullptr) {
  ArTarget<T> t;
  auto* go = GameObject::Create(name, parent);
  t.target = go->template AddComponent<T>();
  t.target->setTracker(tracker);
  t.target->activeControl = engine::ar::ActiveControlStrategy::None;
  t.target->sourceType = engine::ar::TargetSourceType::TargetDataFile;
  t.content = GameObject::Create("Content", go->transform());
  return t;
}

// --- page pops and panels ---

// A hidden card page (ActiveCanvasFade): a "Bg" card of `cardSize` with "Text" (`text`) and the exit
// button `exit` at `exitPos`, captioned `caption`.
Tavo::Game::ShowHide* CardPage(const std::string& name, Transform* parent, const std::string& text,
                               const std::string& exit, Vector2 exitPos, const std::string& caption = "继续",
                               Vector2 cardSize = {900, 500}, Color card = {1, 1, 0.9f, 0.95f});

// A page's title pop: a full-size backdrop of colour `backdrop` (child 0 "Card" of `cardSize`, with child 0
// "Title" showing `text` and child 1 "Close" captioned `close`); `blocking` false lets the pointer through
// the backdrop (a closed pop that stays active over the page).
engine::Image* TitlePop(const std::string& name, Transform* parent, const std::string& text, const std::string& close,
                        Vector2 cardSize = {1000, 600}, Color backdrop = kClear, bool blocking = false,
                        Color buttonColor = kButtonColor);
// A slide-in bar anchored at `anchor` of its parent, at `pos`, with child 0 "Label" (text-mesh label) over it;
// it lets the pointer through.
engine::Image* SlideBar(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                        Color c = {0, 0, 0, 0.5f});

// --- end panel ---

// The page end panel "GameEnd" over `canvas`: a clear backdrop, "Card" with "Text" (`text`),
// "BackMainPage" and "Again"; `click` and `victory` become its two sound players.
Kem::Game_End* EndPanel(Transform* canvas, const std::string& text, AudioPlayer* click, AudioPlayer* victory,
                        Color buttonColor = kButtonColor);

// --- drag items ---

// A faint drop zone that accepts the drag items with `ids` (it lets the pointer through).
MoveToRectReceiver* DropZone(const std::string& name, Transform* parent, std::vector<int> ids, Vector2 pos,
                             Vector2 size, Color c = {1, 0.8f, 0.3f, 0.15f});
// A captioned drag item of `id` that may be dropped on `zone`.
MoveToRect* DragItem(const std::string& name, Transform* parent, int id, Vector2 pos, Vector2 size,
                     std::string caption, MoveToRectReceiver* zone, Color c = {0.6f, 0.45f, 0.3f, 1});

// --- shaped and moving 3D objects ---

// Gives `go` a skinned mesh renderer (material of shader `shader`) whose mesh has the named blend shapes,
// all at weight 0.
engine::SkinnedMeshRenderer* AddSkinnedMesh(GameObject* go, const std::string& shader,
                                            const std::vector<std::string>& blendShapes);
// Gives `go` a trigger box of `size` and a kinematic body without gravity, so that code can move it and
// its trigger contacts are reported.
engine::BoxCollider* AddTrigger(GameObject* go, Vector3 size);

// Gives `go` a mesh filter and renderer showing a box of `size` centred on the object, in colour `c` (the
// shape a screenshot draws; it collides with nothing).
engine::MeshRenderer* AddBoxShape(GameObject* go, Vector3 size, Color c);

// --- sprites ---

// A sprite of `width` x `height` pixels whose texture is filled with `c`, so that swapping sprites shows
// on a screenshot (Sprite::Make's blank stand-ins draw only the image's colour).
std::shared_ptr<engine::Sprite> ColorSprite(const std::string& name, int width, int height, Color c);

// --- layers ---

// The layer named `name` (what a ray cast's layer mask names); when no layer has that name yet, the first
// unnamed content layer (8 and up) takes it. -1, logged, when all are taken.
int NamedLayer(const std::string& name);

}  // namespace scenekit

namespace scenekit {

// --- lesson pads ---

// A lesson's end pad `name`, inactive: a full-size backdrop of colour `backdrop` with "Card" (dark, so the
// kit's light text reads on it) holding "Text" (`text`) and two buttons, `closeName` (captioned "返回") and
// `retryName` ("再玩一次").
struct LessonEndPad {
  GameObject* pad = nullptr;
  engine::Button* close = nullptr;
  engine::Button* retry = nullptr;
};
LessonEndPad LessonEnd(const std::string& name, Transform* parent, const std::string& text, const std::string& closeName,
                       const std::string& retryName, Color backdrop = {0, 0, 0, 0.6f},
                       Color buttonColor = kButtonColor, Color card = {0.1f, 0.12f, 0.18f, 0.96f});

}  // namespace scenekit
