#pragma once
// Process-wide state of the framework belongs to the player that is running: when that player goes, the
// state is reset, so a later player (a test, the next run of the player) starts clean.
#include <functional>
#include <string>
#include <typeinfo>

#include "engine/core/Player.h"

namespace framework::detail {

// Calls `reset` once when the current player shuts down. `boundTo` remembers the player the caller is bound
// to; calling again for the same player does nothing. Without a current player nothing is bound.
void ResetWithPlayer(engine::Player*& boundTo, std::function<void()> reset);

// The type's full name as the module writes it: namespaces joined by '.', e.g. "Kem.PageController".
std::string FullTypeName(const std::type_info& type);

}  // namespace framework::detail
