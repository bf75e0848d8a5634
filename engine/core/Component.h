#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Behaviour;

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
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
};

}  // namespace engine
