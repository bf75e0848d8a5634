#pragma once
#include "player/Scenario.h"

namespace museum {
// Connects the player's commands to the engine's simulated host app, camera, input and screen.
Hooks MakeHooks();
// Called once before the first frame and once after the last, around the whole run.
void StartSimulatedWorld();
void StopSimulatedWorld();
// Download speed of the asset catalogue, bytes per second.
void SetBandwidth(double bytesPerSecond);
}  // namespace museum
