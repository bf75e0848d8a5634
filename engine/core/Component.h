#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Behaviour;

// The per-frame passes a component type takes part in; a behaviour is listed only in the passes its type has.
enum PassBits : std::uint8_t { kPassUpdate = 1, kPassLateUpdate = 2, kPassFixedUpdate = 4, kAllPasses = 7 };

// A component sits on one game object, which owns it. The lookups forward to the object.
class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  void setName(std::string n) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

  // Life-cycle hooks; the engine calls them on the main thread (see Player for the order).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The application gained or lost focus, or went to the background (paused) and came back; sent to every
  // enabled behaviour when the host app tells the player (Player::SendApplicationFocus / Pause).
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }

  // The passes this component's type overrides (set when the type is registered by AddComponent).
  std::uint8_t passes() const { return passes_; }

  // Only behaviours can be switched off on their own; other components follow their object.
  virtual bool isBehaviour() const { return false; }
  // A short type name for log lines.
  virtual std::string TypeName() const;
  // A copy of this component's fields for Instantiate; components that cannot be copied return nullptr.
  virtual std::shared_ptr<Component> Clone() const { return nullptr; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Player;
  friend GameObject* Instantiate(GameObject*, Transform*, bool);
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  std::uint8_t passes_ = kAllPasses;  // a type not registered is visited in every pass
};

namespace detail {
// Whether T overrides a pass hook: naming the hook through T gives a member of Component exactly when no class
// between them declares it. A hook T hides from outside (private override) counts as present.
#define ENGINE_PASS_OVERRIDDEN(hook)                                                      \
  template <class T>                                                                     \
  constexpr bool Overrides##hook() {                                                     \
    if constexpr (requires { &T::hook; })                                                \
      return !std::is_same_v<decltype(&T::hook), void (Component::*)()>;                 \
    else                                                                                 \
      return true;                                                                       \
  }
ENGINE_PASS_OVERRIDDEN(Update)
ENGINE_PASS_OVERRIDDEN(LateUpdate)
ENGINE_PASS_OVERRIDDEN(FixedUpdate)
#undef ENGINE_PASS_OVERRIDDEN
}  // namespace detail

// Registration of a component type: the passes it has, worked out once per type.
template <class T>
struct ComponentType {
  static constexpr std::uint8_t passes =
      (detail::OverridesUpdate<T>() ? kPassUpdate : 0) | (detail::OverridesLateUpdate<T>() ? kPassLateUpdate : 0) |
      (detail::OverridesFixedUpdate<T>() ? kPassFixedUpdate : 0);
};

}  // namespace engine
