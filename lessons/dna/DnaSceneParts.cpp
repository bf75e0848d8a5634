/*
 * Links pointer input to physics hits through onHover and copies the resulting highlight state
 * into a property block; both components skip the frame when a needed camera, renderer or effect
 * is absent.
 */
#include "lessons/dna/DnaSceneParts.h"

#include "engine/core/GameObject.h"
#include "engine/fx/HighlightEffect.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

using namespace engine;

void DnaHoverRay::Update() {
  if (!Input::GetMouseButton(0)) return;
  Camera* cam = rayCamera.get();
  if (!cam || !cam->isActiveAndEnabled()) return;
  RaycastHit hit;
  if (Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) onHover.Invoke(hit);
}

void HighlightTint::LateUpdate() {
  auto* r = GetComponent<Renderer>();
  auto* h = GetComponent<HighlightEffect>();
  if (!r || !h) return;
  MaterialPropertyBlock block;
  // Loading the current block first keeps the renderer's other per-object properties when "_Color"
  // is replaced.
  r->GetPropertyBlock(block);
  Color c = baseColor;
  if (h->isActiveAndEnabled()) {
    if (h->isHovered()) c = h->hoverColor;
    else if (h->isConstant()) c = h->constantColor;
    else if (h->isPulsing()) c = LerpColor(baseColor, h->pulseColor, h->pulseIntensity());
  }
  block.SetColor("_Color", c);
  r->SetPropertyBlock(block);
}
