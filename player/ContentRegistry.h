#pragma once
#include <string>

namespace museum {
// Registers every scene and object template of the module's content folders with the engine.
void RegisterAllContent();
// The scene the module boots into.
std::string FirstScene();
}  // namespace museum
