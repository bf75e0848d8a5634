#include "player/Wiring.h"

namespace museum {

Hooks MakeHooks() {
  Hooks h;
  return h;
}

void StartSimulatedWorld() {}
void StopSimulatedWorld() {}
void SetBandwidth(double) {}

}  // namespace museum
