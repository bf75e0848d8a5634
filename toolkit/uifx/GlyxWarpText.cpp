/*
 * Lifts and turns the laid-out characters of a text label so that they follow a curve. Awake finds
 * the label and Start launches the WarpText coroutine, which polls the label, the scale and the
 * curve until something differs. It then rebuilds the layout, lets Warp move the fresh vertices
 * and uploads them. Warp changes positions in place, so the rebuild has to come first or bends
 * would pile up.
 */
#include "toolkit/uifx/GlyxWarpText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::Vector3;

void GlyxWarpText::Awake() {
  m_TextComponent.reset(GetComponent<engine::TextMeshLabel>());
  if (!m_TextComponent)
    engine::Debug::LogError("GlyxWarpText on '" + gameObject()->path() + "': there is no text-mesh label to bend");
}

void GlyxWarpText::Start() {
  if (m_TextComponent) StartCoroutine(WarpText(), "WarpText");
}

bool GlyxWarpText::Warp(engine::TextInfo& info, const engine::AnimationCurve& curve, float scale, float minX,
                        float maxX) {
  const float span = maxX - minX;
  // The negated test also turns away a NaN width.
  if (!(span > 0)) return false;
  for (const auto& ch : info.characterInfo) {
    if (!ch.isVisible) continue;
    if (ch.materialReferenceIndex < 0 || ch.materialReferenceIndex >= static_cast<int>(info.meshInfo.size())) continue;
    auto& verts = info.meshInfo[ch.materialReferenceIndex].vertices;
    const int vi = ch.vertexIndex;
    if (vi < 0 || vi + 3 >= static_cast<int>(verts.size())) continue;
    // Corners vi and vi + 2 are opposite, so their mean x is the middle of the quad. Taking this
    // point off makes the turn below pivot on the baseline.
    const Vector3 mid((verts[vi].x + verts[vi + 2].x) / 2, ch.baseLine, 0);
    for (int k = 0; k < 4; ++k) verts[vi + k] -= mid;
    const float x0 = (mid.x - minX) / span, x1 = x0 + 0.0001f;
    const float y0 = curve.Evaluate(x0) * scale, y1 = curve.Evaluate(x1) * scale;
    const Vector3 t = Vector3(x1 * span + minX, y1, 0) - Vector3(mid.x, y0, 0);
    // acos gives only 0 to 180 degrees, so the sign of the cross product picks the direction: a
    // slope of (1, -1) has a = 45 and z = -1, hence 315.
    const float a = std::acos(std::clamp(glm::normalize(t).x, -1.0f, 1.0f)) * 57.29578f;
    const float angle = glm::cross(Vector3(1, 0, 0), t).z > 0 ? a : 360 - a;
    const engine::Quaternion q = engine::QuaternionEuler({0, 0, angle});
    for (int k = 0; k < 4; ++k) verts[vi + k] = q * verts[vi + k] + Vector3(0, y0, 0) + mid;
  }
  return true;
}

engine::Routine GlyxWarpText::WarpText() {
  VertexCurve.preWrapMode = engine::WrapMode::Once;
  VertexCurve.postWrapMode = engine::WrapMode::Once;
  // Makes the first pass bend although nothing has changed yet.
  m_TextComponent->setHavePropertiesChanged(true);
  CurveScale *= 10;
  float oldScale = CurveScale;
  engine::AnimationCurve oldCurve = VertexCurve;
  // The label also lays itself out again on its own (a new rectangle), which drops the bend.
  int bentLayout = -1;
  while (true) {
    auto* label = m_TextComponent.get();
    if (!label) co_return;
    // Index 1 is read only when both curves have at least two keys; otherwise their key counts are
    // compared.
    const bool keyOneSame = VertexCurve.length() < 2 || oldCurve.length() < 2
                                ? VertexCurve.length() == oldCurve.length()
                                : VertexCurve[1].value == oldCurve[1].value;
    if (!label->havePropertiesChanged() && oldScale == CurveScale && keyOneSame &&
        (bentLayout < 0 || label->layoutCount() == bentLayout)) {
      co_await engine::NextFrame{};
      continue;
    }
    oldScale = CurveScale;
    oldCurve = VertexCurve;
    label->ForceMeshUpdate();
    bentLayout = label->layoutCount();
    auto& info = label->textInfo();
    if (info.characterCount == 0) continue;
    const engine::Rect b = label->bounds();
    if (Warp(info, VertexCurve, CurveScale, b.x, b.x + b.width)) ++warps_;
    label->UpdateVertexData();
    co_await engine::WaitForSeconds{0.025f};
  }
}
