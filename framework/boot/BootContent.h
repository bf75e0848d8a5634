#pragma once
// Registers the boot scene "Boot" with the engine: the first scene of the module, started by the engine
// itself rather than through the asset catalogue (which it is about to bring up to date). The content
// registry calls it once at start-up and starts the player in "Boot".
void RegisterBootContent();
