/*
 * Finds descendants by name and remembers them, changes one axis of a position or rotation, and
 * converts points between world, screen and canvas. The untyped and the typed finds follow the
 * same path: look in a cache, fall back on the recursive search _TavoFingChild, and store a
 * success. All caches live in one static object behind State(), which gives ResetWithPlayer the
 * chance to empty them before handing them out.
 */
#include "framework/utility/TransformHelper.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/core/PlayerStatics.h"

using engine::Transform;
using engine::Vector3;

// A key holds only the parent and the name, so each component type needs a map of its own: the
// Button and the Image of one child share the same key.
struct TransformHelper::Caches {
  Cache<Transform> tran;
  Cache<engine::Text> text;
  Cache<engine::Button> button;
  Cache<Tavo::Game::ShowHide> showHide;
  Cache<engine::TextMeshLabel> velmar;
  Cache<engine::Toggle> toggle;
  Cache<engine::Image> image;
  engine::Player* boundPlayer = nullptr;
};

TransformHelper::Caches& TransformHelper::State() {
  static Caches c;
  // Every entry of a player that has gone reads as absent anyway; dropping them keeps the maps small.
  framework::detail::ResetWithPlayer(c.boundPlayer, [] {
    // The callback captures nothing and reaches the caches by calling State() again, so
    // ResetWithPlayer must have updated boundPlayer before it runs the callback, or the two would
    // call each other without end.
    Caches& s = State();
    s.tran.clear();
    s.text.clear();
    s.button.clear();
    s.showHide.clear();
    s.velmar.clear();
    s.toggle.clear();
    s.image.clear();
  });
  return c;
}

TransformHelper::Cache<Transform>& TransformHelper::TranChild() { return State().tran; }
TransformHelper::Cache<engine::Text>& TransformHelper::TextChild() { return State().text; }
TransformHelper::Cache<engine::Button>& TransformHelper::ButtonChild() { return State().button; }
TransformHelper::Cache<Tavo::Game::ShowHide>& TransformHelper::ShowHideChild() { return State().showHide; }
TransformHelper::Cache<engine::TextMeshLabel>& TransformHelper::VelmarChild() { return State().velmar; }
TransformHelper::Cache<engine::Toggle>& TransformHelper::ToggleChild() { return State().toggle; }
TransformHelper::Cache<engine::Image>& TransformHelper::ImageChild() { return State().image; }

void TransformHelper::LogMissing(Transform* parent, std::string_view goName) {
  engine::Debug::Log(fmt::format("{} ({})___{}", parent->name(), parent->TypeName(), goName));
}

// --- search ---

Transform* TransformHelper::_TavoFingChild(Transform* parent, std::string_view goName) {
  if (!parent) return nullptr;
  if (Transform* direct = parent->Find(goName)) return direct;
  // Index loop: the list is the engine's own and nothing here changes it.
  const auto& children = parent->gameObject()->children();
  // Depth comes before breadth: with A/X/Icon and B/Icon below the parent, and A before B, a
  // search for "Icon" returns the one under A although the other is nearer. A path such as
  // "Panel/Icon" is likewise tried from every object visited.
  for (std::size_t i = 0; i < children.size(); ++i) {
    engine::GameObject* child = children[i].get();
    // A child about to be destroyed is passed over with its whole subtree, so a replacement
    // further down the list can be found.
    if (child->pendingDestroy()) continue;
    if (Transform* found = _TavoFingChild(child->transform(), goName)) return found;
  }
  return nullptr;
}

// Neither reads nor fills the cache, and a null parent gives none without an error line, unlike
// TavoFindChild.
Transform* TransformHelper::TavoNotFiadChild(Transform* parent, std::string_view goName) {
  return _TavoFingChild(parent, goName);
}

Transform* TransformHelper::TavoFindChild(Transform* parent, std::string_view goName) {
  if (!parent) {
    engine::Debug::LogError(fmt::format("TransformHelper: no parent to look up '{}' in", goName));
    return nullptr;
  }
  TransformClild key(parent, std::string(goName));
  auto& cache = TranChild();
  // A hit is not compared with the hierarchy again: a live child that was renamed or moved is
  // still returned for its old name.
  if (Transform* hit = Cached(cache, key)) return hit;
  Transform* found = _TavoFingChild(parent, goName);
  // Misses are not stored, so a child added later is found, at the price of a full search for each
  // failed call. The assignment also overwrites an entry whose object has died.
  if (found) cache[key] = engine::Handle<Transform>(found);
  return found;
}

Tavo::Game::ShowHide* TransformHelper::TavoShowHideFindChild(Transform* parent, std::string_view goName) {
  // The first object of that name decides: if it lacks the component the result is none, and the
  // search does not go on to another namesake.
  return TypedFind(ShowHideChild(), parent, goName);
}
engine::Button* TransformHelper::TavoButtonFindChild(Transform* parent, std::string_view goName) {
  return TypedFind(ButtonChild(), parent, goName);
}
engine::TextMeshLabel* TransformHelper::TavoVelmarFindChild(Transform* parent, std::string_view goName) {
  return TypedFind(VelmarChild(), parent, goName);
}
engine::Image* TransformHelper::TavoImageFindChild(Transform* parent, std::string_view goName) {
  return TypedFind(ImageChild(), parent, goName);
}
engine::Toggle* TransformHelper::TavoToggleFindChild(Transform* parent, std::string_view goName) {
  return TypedFind(ToggleChild(), parent, goName);
}
engine::Text* TransformHelper::TavoTextFindChild(Transform* parent, std::string_view goName) {
  return TypedFind(TextChild(), parent, goName);
}

// --- setters ---

namespace {

// Axis is the vector index, 0 for x, 1 for y and 2 for z. The whole vector is read, changed and
// written back in the same space: (1, 2, 3) with Axis 1 and value 5 becomes (1, 5, 3).
template <int Axis>
Transform* SetPositionAxis(Transform* t, float value, bool world, const char* name) {
  if (!t) {
    engine::Debug::LogError(fmt::format("TransformHelper.{}: the target is null", name));
    return nullptr;
  }
  Vector3 p = world ? t->position() : t->localPosition();
  p[Axis] = value;
  if (world) t->setPosition(p);
  else t->setLocalPosition(p);
  return t;
}

template <int Axis>
Transform* SetEulerAxis(Transform* t, float value, bool world, const char* name) {
  if (!t) {
    engine::Debug::LogError(fmt::format("TransformHelper.{}: the target is null", name));
    return nullptr;
  }
  Vector3 e = world ? t->eulerAngles() : t->localEulerAngles();
  e[Axis] = value;
  if (world) t->setEulerAngles(e);
  else t->setLocalEulerAngles(e);
  return t;
}

}  // namespace

Transform* TransformHelper::SetPositionX(Transform* t, float v, bool w) { return SetPositionAxis<0>(t, v, w, "SetPositionX"); }
Transform* TransformHelper::SetPositionY(Transform* t, float v, bool w) { return SetPositionAxis<1>(t, v, w, "SetPositionY"); }
Transform* TransformHelper::SetPositionZ(Transform* t, float v, bool w) { return SetPositionAxis<2>(t, v, w, "SetPositionZ"); }
Transform* TransformHelper::SetEulerAnglesX(Transform* t, float v, bool w) { return SetEulerAxis<0>(t, v, w, "SetEulerAnglesX"); }
Transform* TransformHelper::SetEulerAnglesY(Transform* t, float v, bool w) { return SetEulerAxis<1>(t, v, w, "SetEulerAnglesY"); }
Transform* TransformHelper::SetEulerAnglesZ(Transform* t, float v, bool w) { return SetEulerAxis<2>(t, v, w, "SetEulerAnglesZ"); }

// --- points ---

Vector3 TransformHelper::WorldPointToUIPoint(Transform* target, engine::Canvas* canvas, engine::Camera* camera) {
  if (!target || !canvas) {
    engine::Debug::LogError(fmt::format("TransformHelper.WorldPointToUIPoint: no {}", target ? "canvas" : "target"));
    return Vector3(0);
  }
  // Two cameras may take part: the given one projects the target to the screen, then the canvas's
  // own one casts that screen point onto the canvas plane.
  engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(camera, target->position());
  // An overlay canvas is drawn directly in screen space, so its conversion takes no camera.
  engine::Behaviour* canvasCamera =
      canvas->renderMode() == engine::RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
  Vector3 world(0);
  if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(canvas->gameObject()->rectTransform(), screen,
                                                                       canvasCamera, world))
    return Vector3(0);
  return world;
}

void TransformHelper::LookAtTarget(Vector3 targetDir, Transform* transform, float rotationSpeed) {
  if (!transform) {
    engine::Debug::LogError("TransformHelper.LookAtTarget: the transform is null");
    return;
  }
  // A zero direction defines no look rotation, so the current one is kept.
  if (targetDir == Vector3(0)) return;
  engine::Quaternion look = engine::LookRotation(targetDir);
  // The factor is a share of the remaining turn, not an angle per second: at 0.25 a turn of 90
  // degrees has 67.5 left after one call. Clamping keeps it from overshooting or turning away.
  transform->setRotation(glm::slerp(transform->rotation(), look, engine::Mathf::Clamp01(rotationSpeed)));
}

Vector3 TransformHelper::GetWorldMousePos(Transform* target) {
  engine::Camera* cam = engine::Camera::main();
  if (!target || !cam) {
    engine::Debug::LogError(
        fmt::format("TransformHelper.GetWorldMousePos: no {}", target ? "main camera" : "target"));
    return Vector3(0);
  }
  // The mouse supplies only x and y; the target's distance from the camera supplies the missing
  // depth for the way back to world space.
  float depth = cam->WorldToScreenPoint(target->position()).z;
  Vector3 mouse = engine::Input::mousePosition();
  return cam->ScreenToWorldPoint(Vector3(mouse.x, mouse.y, depth));
}
