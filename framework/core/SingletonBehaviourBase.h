#pragma once
// Base of the scene-local page controllers: a page component publishes itself when it wakes, and the other
// components of the same page reach it through T::_current (or T::Instance()). Nothing is created, locked or
// kept across scene changes. _current is a weak handle: once the component is gone with its scene it reads
// as none until the next component of the type wakes.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Kem {

template <class T>
class SingletonBehaviourBase : public engine::Behaviour {
 public:
  // The component of type T that woke last; none once it has been destroyed.
  static inline engine::Handle<T> _current;
  static T* Instance() { return _current.get(); }

  // Wake-up step. A derived page component that overrides it calls it first.
  void Awake() override { _current = GetComponent<T>(); }

 protected:
  SingletonBehaviourBase() = default;
};

}  // namespace Kem
