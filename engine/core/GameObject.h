#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Scene;
class RectTransform;

namespace detail {
// dynamic_cast of a component, remembered per dynamic type: the type walk (and its type-name comparisons)
// runs once per pair of types, not on every lookup. Keyed by the component's type_info, so a result is
// only reused for the very type it was worked out for.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    struct Entry {
      const std::type_info* type;
      std::ptrdiff_t delta;
      bool is;
    };
    thread_local std::vector<Entry> cache;
    thread_local std::size_t last = 0;
    const std::type_info* type = &typeid(*c);
    auto apply = [c](const Entry& e) {
      return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.delta) : nullptr;
    };
    if (last < cache.size() && cache[last].type == type) return apply(cache[last]);
    for (std::size_t i = 0; i < cache.size(); ++i)
      if (cache[i].type == type) {
        last = i;
        return apply(cache[i]);
      }
    T* t = dynamic_cast<T*>(c);
    cache.push_back({type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr});
    last = cache.size() - 1;
    return t;
  }
}
}  // namespace detail

// A named node of a scene: it owns its components (the first is always its Transform) and its children.
class GameObject final : public Object {
 public:
  // Creates an object in the scene being built, or else in the active scene; under `parent` when given.
  // `rect` gives it a RectTransform (UI objects).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr, bool rect = false);
  static GameObject* CreateUI(std::string name, Transform* parent = nullptr) { return Create(std::move(name), parent, true); }

  ~GameObject() override;
  const std::string& name() const override { return name_; }
  void setName(std::string n) override { name_ = std::move(n); }
  Transform* transform() const { return transform_; }
  RectTransform* rectTransform() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }
  Scene scene() const;

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    T* raw = c.get();
    static_cast<Component*>(raw)->passes_ = ComponentType<T>::passes;
    Attach(std::move(c));
    return raw;
  }
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->pendingDestroy()) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->pendingDestroy()) out.push_back(t);
    return out;
  }
  template <class T> T* GetOrAddComponent() {
    if (auto* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  // Self first, then descendants depth-first in child order.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T> T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (includeInactive || g->activeInHierarchy_)
        if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const GameObject* g = this; g; g = g->parent_)
      if (includeInactive || g->activeInHierarchy_)
        for (auto* t : g->GetComponents<T>()) out.push_back(t);
    return out;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Hierarchy (Transform forwards here).
  GameObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  // Path from the scene root, "a/b/c".
  std::string path() const;

  // Finds an active object by name or "a/b/c" path in every loaded scene (active scene first).
  static GameObject* Find(std::string_view pathOrName);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Transform;
  friend class Player;
  friend class Object;
  friend class SceneManager;
  friend class StagingScope;
  friend class RootList;
  GameObject() = default;
  void Attach(std::shared_ptr<Component> c);
  friend GameObject* Instantiate(GameObject*, Transform*, bool);
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool staged_ = false;
  bool dying_ = false;  // built but not yet released into the world (template instantiation)
  int sceneHandle_ = 0;
  std::size_t rootSlot_ = 0;  // index in its scene's root list while it is a root
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

// Component lookups that need GameObject complete.
inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool i) const { return gameObject_->GetComponentInChildren<T>(i); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool i) const {
  return gameObject_->GetComponentsInChildren<T>(i);
}
template <class T> T* Component::GetComponentInParent(bool i) const { return gameObject_->GetComponentInParent<T>(i); }
template <class T> std::vector<T*> Component::GetComponentsInParent(bool i) const {
  return gameObject_->GetComponentsInParent<T>(i);
}

// Finds components of type T in every loaded scene (and the persistent one), in hierarchy order.
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T> T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine
