#pragma once
namespace museum {
// Registers every scene and object template of the module's content folders with the engine.
void RegisterAllContent();
}  // namespace museum
