#pragma once
// Named-descendant lookups cached per (parent, name), one-axis position and angle setters, and the
// conversion of a 3D object's position to a point on a UI canvas.
//
// The search (_TavoFingChild): the direct child of that name (a name holding '/' is a path below the
// parent), else each child's subtree in child order, searched the same way; the parent itself never
// matches. So a direct child wins over a deeper namesake, and an earlier child's subtree over a later one.
//
// Caches hold weak handles: an entry whose object has been destroyed (or is about to be, at the end of the
// frame) counts as absent and is replaced by the next search. They are never emptied while the player runs;
// entries of parents gone with their scene simply stay behind.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/showhide/ShowHide.h"

namespace engine {
class Camera;
}

class TransformHelper {
 public:
  // The cache key: the parent the search starts below and the name searched. Two keys are equal when they
  // name the same parent object and the same text.
  struct TransformClild {
    engine::Handle<engine::Transform> parent;
    std::int64_t parentId = 0;
    std::string goName;
    TransformClild() = default;
    TransformClild(engine::Transform* p, std::string name)
        : parent(p), parentId(p ? p->GetInstanceID() : 0), goName(std::move(name)) {}
    bool operator==(const TransformClild& o) const { return parentId == o.parentId && goName == o.goName; }
  };
  struct KeyHash {
    std::size_t operator()(const TransformClild& k) const {
      return std::hash<std::int64_t>{}(k.parentId) * 31u ^ std::hash<std::string>{}(k.goName);
    }
  };
  template <class T>
  using Cache = std::unordered_map<TransformClild, engine::Handle<T>, KeyHash>;

  // --- lookups ---
  // The descendant named goName (cached in TranChild); none when absent.
  static engine::Transform* TavoFindChild(engine::Transform* parent, std::string_view goName);
  // Component T of that descendant (the transform cached in TranChild). When the child is missing or has no
  // T, the log gets "<parent>___<goName>" and the result is none.
  template <class T>
  static T* TavoFindChild(engine::Transform* parent, std::string_view goName);

  static Tavo::Game::ShowHide* TavoShowHideFindChild(engine::Transform* parent, std::string_view goName);
  static engine::Button* TavoButtonFindChild(engine::Transform* parent, std::string_view goName);
  static engine::TextMeshLabel* TavoVelmarFindChild(engine::Transform* parent, std::string_view goName);
  static engine::Image* TavoImageFindChild(engine::Transform* parent, std::string_view goName);
  static engine::Toggle* TavoToggleFindChild(engine::Transform* parent, std::string_view goName);
  static engine::Text* TavoTextFindChild(engine::Transform* parent, std::string_view goName);

  // The uncached search, and the search itself.
  static engine::Transform* TavoNotFiadChild(engine::Transform* parent, std::string_view goName);
  static engine::Transform* _TavoFingChild(engine::Transform* parent, std::string_view goName);

  // --- one-axis setters: world (isWord) or local space, the other two axes kept; they return target ---
  static engine::Transform* SetPositionX(engine::Transform* target, float value, bool isWord);
  static engine::Transform* SetPositionY(engine::Transform* target, float value, bool isWord);
  static engine::Transform* SetPositionZ(engine::Transform* target, float value, bool isWord);
  static engine::Transform* SetEulerAnglesX(engine::Transform* target, float value, bool isWord);
  static engine::Transform* SetEulerAnglesY(engine::Transform* target, float value, bool isWord);
  static engine::Transform* SetEulerAnglesZ(engine::Transform* target, float value, bool isWord);

  // The world point on the canvas plane under `target` as `camera` sees it (no camera: the world x and y
  // are the screen point); the zero vector when the point cannot be placed on the plane.
  static engine::Vector3 WorldPointToUIPoint(engine::Transform* target, engine::Canvas* canvas,
                                             engine::Camera* camera);
  // Turns `transform` from its rotation toward the look rotation of targetDir by the factor rotationSpeed.
  static void LookAtTarget(engine::Vector3 targetDir, engine::Transform* transform, float rotationSpeed);
  // The pointer position as a world point at the depth of `target` in front of the main camera.
  static engine::Vector3 GetWorldMousePos(engine::Transform* target);

  // --- the caches ---
  static Cache<engine::Transform>& TranChild();
  static Cache<engine::Text>& TextChild();
  static Cache<engine::Button>& ButtonChild();
  static Cache<Tavo::Game::ShowHide>& ShowHideChild();
  static Cache<engine::TextMeshLabel>& VelmarChild();
  static Cache<engine::Toggle>& ToggleChild();
  static Cache<engine::Image>& ImageChild();

 private:
  struct Caches;
  static Caches& State();
  // The live, not-dying entry of `key`, or none.
  template <class T>
  static T* Cached(Cache<T>& cache, const TransformClild& key);
  // A typed find: cache, else search; found components are stored, misses are neither stored nor logged.
  template <class T>
  static T* TypedFind(Cache<T>& cache, engine::Transform* parent, std::string_view goName);
  static void LogMissing(engine::Transform* parent, std::string_view goName);
  // The component or its object (or an object above) waits for its end-of-frame destruction.
  static bool Dying(const engine::Component* c) {
    if (c->pendingDestroy()) return true;
    for (const engine::GameObject* g = c->gameObject(); g; g = g->parent())
      if (g->pendingDestroy()) return true;
    return false;
  }
};

// --- template definitions ---

template <class T>
T* TransformHelper::Cached(Cache<T>& cache, const TransformClild& key) {
  auto it = cache.find(key);
  if (it == cache.end()) return nullptr;
  T* v = it->second.get();
  if (!v || !key.parent || Dying(v)) return nullptr;
  return v;
}

template <class T>
T* TransformHelper::TypedFind(Cache<T>& cache, engine::Transform* parent, std::string_view goName) {
  if (!parent) {
    engine::Debug::LogError(fmt::format("TransformHelper: no parent to look up '{}' in", goName));
    return nullptr;
  }
  TransformClild key(parent, std::string(goName));
  if (T* hit = Cached(cache, key)) return hit;
  engine::Transform* child = _TavoFingChild(parent, goName);
  if (!child) return nullptr;
  T* c = child->GetComponent<T>();
  if (!c) return nullptr;
  cache[key] = engine::Handle<T>(c);
  return c;
}

template <class T>
T* TransformHelper::TavoFindChild(engine::Transform* parent, std::string_view goName) {
  if (!parent) {
    engine::Debug::LogError(fmt::format("TransformHelper: no parent to look up '{}' in", goName));
    return nullptr;
  }
  TransformClild key(parent, std::string(goName));
  if (engine::Transform* hit = Cached(TranChild(), key)) return hit->GetComponent<T>();
  engine::Transform* child = TavoFindChild(parent, goName);
  T* c = child ? child->GetComponent<T>() : nullptr;
  if (!c) LogMissing(parent, goName);
  return c;
}
