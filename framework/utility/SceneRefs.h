#pragma once
// Null-safe showing and hiding, and checked list elements, for controllers whose scene references may be
// missing from the content or already destroyed: a missing object is a no-op, never a crash.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace scene_refs {

// Shows or hides a game object, or the object of a component; nothing for none.
template <class T>
void SetOn(T* obj, bool on) {
  if (!obj) return;
  if constexpr (std::is_base_of_v<engine::GameObject, T>) obj->SetActive(on);
  else obj->gameObject()->SetActive(on);
}
template <class T>
void SetOn(const engine::Handle<T>& h, bool on) {
  SetOn(h.get(), on);
}

// The list's element i, or nullptr when i is outside the list or the element is gone.
template <class T>
T* At(const std::vector<engine::Handle<T>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}
// The same, with an error line naming the owner and the list when the element is missing.
template <class T>
T* At(const std::vector<engine::Handle<T>>& list, int i, const char* owner, const char* what) {
  if (T* t = At(list, i)) return t;
  engine::Debug::LogError(std::string(owner) + ": " + what + "[" + std::to_string(i) + "] is missing in the scene");
  return nullptr;
}

}  // namespace scene_refs
