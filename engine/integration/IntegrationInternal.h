#pragma once
// Shared between the integration sources; not part of the public API.

namespace engine::integration::detail {

// Registers the mouse-event system with the current player (once per player).
void EnsureMouseEvents();
// Adds the UI layer to the current player's screen painter (once per player).
void EnsureUiLayer();

}  // namespace engine::integration::detail
