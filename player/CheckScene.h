#pragma once
namespace museum {
// Registers "PlayerCheck": a small canvas of the player's own (a counter button, a pop-up over a button, a
// toggle) that its end-to-end visit clicks through to prove the pointer road from command to handler.
void RegisterPlayerCheckScene();
}  // namespace museum
