#pragma once
// Base of everything that lives in a scene, and the weak handle through which any reference that outlives a
// call is kept: a handle reads as null once its object is destroyed, so code can always ask "still alive?".
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& name() const = 0;
  virtual void setName(std::string n) = 0;
  std::int64_t GetInstanceID() const { return id_; }

  // True once destroyed (immediately for DestroyImmediate, at the end of the frame for Destroy).
  bool destroyed() const { return destroyed_; }
  bool pendingDestroy() const { return pendingDestroy_; }

  // Destroys a game object (with its children and components) or a single component at the end of the
  // frame, or after `delay` seconds of game time.
  static void Destroy(Object* obj, float delay = 0.0f);
  static void DestroyImmediate(Object* obj);
  // Moves a root object (or the root of the given object) into the persistent scene.
  static void DontDestroyOnLoad(Object* obj);

 protected:
  friend class GameObject;
  friend class Player;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;

 private:
  std::int64_t id_;
};

// Weak reference to a scene object or component.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) { reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& o) : weak_(o.weak_), raw_(o.raw_) {}

  void reset(T* p = nullptr) {
    raw_ = p;
    if (p) weak_ = static_cast<const Object*>(p)->weak_from_this();
    else weak_.reset();
  }
  T* get() const {
    if (!raw_) return nullptr;
    if (weak_.expired()) return nullptr;
    if (static_cast<const Object*>(raw_)->destroyed()) return nullptr;
    return raw_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  // True when the handle once pointed at something (even if now destroyed).
  bool wasSet() const { return raw_ != nullptr; }
  template <class U>
  bool operator==(const Handle<U>& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  template <class U>
  friend class Handle;
  std::weak_ptr<const Object> weak_;
  T* raw_ = nullptr;
};

template <class T>
Handle<T> MakeHandle(T* p) { return Handle<T>(p); }

}  // namespace engine
