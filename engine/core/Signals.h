#pragma once
// Typed publish/subscribe signals: one shared instance per signal class, fetched by type.
//   class ARScanSignal : public Signal<bool> {};
//   Signals::Get<ARScanSignal>().AddListener(this, &GameMain::OnScan);
// A handler is held at most once (keyed by its object and member, or an explicit key); lower orders run
// first and equal orders run newest first; a handler added during a dispatch runs from the next one, and one
// removed during a dispatch before its turn is not called.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct SignalKey {
  const void* object = nullptr;
  std::string member;  // bytes of a member-function pointer, or a caller's tag
  bool operator==(const SignalKey&) const = default;
};

template <class... A>
class Signal {
 public:
  using Fn = std::function<void(A...)>;
  virtual ~Signal() = default;

  template <class T>
  bool AddListener(T* obj, void (T::*m)(A...), int order = 0) {
    return AddListener(KeyOf(obj, m), [obj, m](A... a) { (obj->*m)(a...); }, order);
  }
  bool AddListener(void (*f)(A...), int order = 0) { return AddListener(KeyOf(f), Fn(f), order); }
  // Returns false (and changes nothing) when the key is already held.
  bool AddListener(SignalKey key, Fn fn, int order = 0) {
    for (auto& e : entries_)
      if (!e->removed && e->key == key) return false;
    auto e = std::make_shared<Entry>(Entry{std::move(key), std::move(fn), order, false});
    // Before the first entry of a greater or equal order: lower first, equal newest first.
    auto it = entries_.begin();
    while (it != entries_.end() && (*it)->order < order) ++it;
    entries_.insert(it, std::move(e));
    return true;
  }
  template <class T>
  bool RemoveListener(T* obj, void (T::*m)(A...)) { return RemoveListener(KeyOf(obj, m)); }
  bool RemoveListener(void (*f)(A...)) { return RemoveListener(KeyOf(f)); }
  bool RemoveListener(const SignalKey& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (!(*it)->removed && (*it)->key == key) {
        (*it)->removed = true;
        entries_.erase(it);
        return true;
      }
    return false;
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  std::size_t listenerCount() const { return entries_.size(); }

  void Dispatch(A... args) {
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (e->removed) continue;
      Guarded([this] { return std::string("signal ") + typeid(*this).name(); }, [&] { e->fn(args...); });
    }
  }

  template <class T>
  static SignalKey KeyOf(T* obj, void (T::*m)(A...)) {
    std::string bytes(sizeof(m), '\0');
    std::memcpy(bytes.data(), &m, sizeof(m));
    return {obj, bytes};
  }
  static SignalKey KeyOf(void (*f)(A...)) {
    std::string bytes(sizeof(f), '\0');
    std::memcpy(bytes.data(), &f, sizeof(f));
    return {nullptr, bytes};
  }

 private:
  struct Entry {
    SignalKey key;
    Fn fn;
    int order;
    bool removed;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
};

class Signals {
 public:
  template <class S>
  static S& Get() {
    auto& slot = Registry()[std::type_index(typeid(S))];
    if (!slot) slot = std::shared_ptr<void>(std::make_shared<S>());
    return *static_cast<S*>(slot.get());
  }
  // Drops every signal instance (a new player starts clean).
  static void Reset() { Registry().clear(); }

 private:
  static std::unordered_map<std::type_index, std::shared_ptr<void>>& Registry() {
    static std::unordered_map<std::type_index, std::shared_ptr<void>> r;
    return r;
  }
};

}  // namespace engine
