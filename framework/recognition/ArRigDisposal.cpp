/*
 * Shuts an AR rig down in a fixed order, display and worker first, skipping parts the rig lacks
 * and ignoring a null rig.
 */
#include "framework/recognition/ArRigDisposal.h"

#include "engine/ar/Tracking.h"
#include "engine/core/GameObject.h"

void DisposeArRig(engine::GameObject* rig) {
  if (!rig) return;
  if (auto* controller = rig->GetComponentInChildren<engine::ar::ARController>(true)) {
    controller->display().Dispose();
    controller->worker().Dispose();
  }
  if (auto* session = rig->GetComponentInChildren<engine::ar::ARSession>(true)) session->assembly().Dispose();
  rig->SetActive(false);
}
