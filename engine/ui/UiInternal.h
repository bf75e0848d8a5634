#pragma once
// Shared between the UI sources; not part of the public API.
#include <functional>

namespace engine::detail {

// Registers the UI step (canvas refresh, then pointer events) with the current player, after the input
// step; safe to call often.
void EnsureEventSystem();
// Runs fn when the current player shuts down (once per player and key).
void OnUiShutdown(const void* key, std::function<void()> fn);

}  // namespace engine::detail
