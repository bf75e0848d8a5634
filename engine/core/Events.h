#pragma once
// Event lists: the listener lists that a scene builder fills (scene-bound listeners) and that code adds to.
// Removing all listeners removes only the code-added ones, as a scene's wiring must survive.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

using ListenerId = int;

template <class... A>
class EventList {
 public:
  using Fn = std::function<void(A...)>;

  ListenerId AddListener(Fn fn) { return Add(std::move(fn), false, nullptr); }
  // Bound to `owner`: skipped once the owner is destroyed.
  ListenerId AddListener(Object* owner, Fn fn) { return Add(std::move(fn), false, owner); }
  ListenerId AddPersistentListener(Fn fn, Object* target = nullptr) { return Add(std::move(fn), true, target); }
  void RemoveListener(ListenerId id) {
    for (auto& e : entries_)
      if (e->id == id) e->removed = true;
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_)
      if (!e->persistent) e->removed = true;
    Compact();
  }
  // Drops every listener, scene-bound ones too (a new player starts clean).
  void Clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  int GetPersistentEventCount() const {
    int n = 0;
    for (auto& e : entries_) n += e->persistent && !e->removed;
    return n;
  }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += !e->removed;
    return n;
  }
  // Scene-bound listeners first, then code-added ones, each in the order added. A listener added during
  // the call runs from the next call; one removed before its turn is skipped.
  void Invoke(A... args) {
    auto snapshot = entries_;
    for (int pass = 0; pass < 2; ++pass)
      for (auto& e : snapshot) {
        if (e->removed || e->persistent != (pass == 0)) continue;
        if (e->hasTarget && !e->target) continue;
        Guarded([] { return "event listener"; }, [&] { e->fn(args...); });
      }
  }

 private:
  struct Entry {
    ListenerId id;
    Fn fn;
    bool persistent;
    bool hasTarget;
    Handle<Object> target;
    bool removed = false;
  };
  ListenerId Add(Fn fn, bool persistent, Object* target) {
    auto e = std::make_shared<Entry>(Entry{++next_, std::move(fn), persistent, target != nullptr, Handle<Object>(target)});
    entries_.push_back(std::move(e));
    return next_;
  }
  void Compact() {
    std::erase_if(entries_, [](auto& e) { return e->removed; });
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId next_ = 0;
};

using UnityEvent = EventList<>;

}  // namespace engine
