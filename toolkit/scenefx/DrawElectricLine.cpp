/*
 * Samples a curve through the node positions and hands it to the line renderer. Nodes gathers the
 * positions, CurvePoints turns them into samples, and tempVecs holds the latest result. DrawLine
 * shows all of it at once, while DrawMoveLine starts a coroutine that adds one point at a time.
 */
#include "toolkit/scenefx/DrawElectricLine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::Vector3;

std::vector<Vector3> DrawElectricLine::CurvePoints(const std::vector<Vector3>& p) {
  const int n = static_cast<int>(p.size());
  if (n < 2) return {};
  std::vector<Vector3> c;
  c.reserve(n + 2);
  // Each section needs a neighbour on both sides, so the ends are mirrored outwards: nodes at 0
  // and 1 get extra points at -1 and 2.
  c.push_back(p[0] + (p[0] - p[1]));
  c.insert(c.end(), p.begin(), p.end());
  c.push_back(p[n - 1] + (p[n - 1] - p[n - 2]));
  if (p.front() == p.back()) {
    // A closed loop: the ends lean on the nodes on the other side of the join.
    const Vector3 first = c[c.size() - 3], last = c[2];
    c.front() = first;
    c.back() = last;
  }
  // Three nodes make five control points, two sections and 61 samples. Sample 30 has t 0.5, so s
  // is 1 and u is 0, exactly the middle node.
  const int sections = static_cast<int>(c.size()) - 3;
  const int count = n * 20;
  std::vector<Vector3> out;
  out.reserve(count + 1);
  for (int k = 0; k <= count; ++k) {
    const float t = static_cast<float>(k) / count;
    // At t 1 the floor equals `sections`, one too many; the cap keeps the last section with u 1,
    // its end node.
    const int s = std::min(static_cast<int>(std::floor(t * sections)), sections - 1);
    const float u = t * sections - s;
    const Vector3 &a = c[s], &b = c[s + 1], &cc = c[s + 2], &d = c[s + 3];
    out.push_back(0.5f * ((-a + 3.0f * b - 3.0f * cc + d) * (u * u * u) + (2.0f * a - 5.0f * b + 4.0f * cc - d) * (u * u) +
                          (-a + cc) * u + 2.0f * b));
  }
  return out;
}

void DrawElectricLine::Awake() {
  line_.reset(GetComponent<engine::LineRenderer>());
  if (!line_) engine::Debug::LogError("DrawElectricLine on '" + gameObject()->path() + "': there is no line renderer");
}

bool DrawElectricLine::Nodes(std::vector<Vector3>& out) {
  out.clear();
  // Empty slots are skipped and the order kept, so the curve joins the nodes on either side of a
  // gap.
  for (auto& h : tranNodes)
    if (auto* t = h.get()) out.push_back(t->position());
  if (out.size() >= 2) return true;
  if (!warned_)
    engine::Debug::LogWarning("DrawElectricLine on '" + gameObject()->path() + "': " + std::to_string(out.size()) +
                              " node(s) set; a line needs at least two");
  warned_ = true;
  return false;
}

void DrawElectricLine::DrawLine() {
  auto* line = line_.get();
  std::vector<Vector3> nodes;
  if (!line || !Nodes(nodes)) return;
  tempVecs = CurvePoints(nodes);
  line->SetPositions(tempVecs);
  // Pins both ends to the nodes themselves, without rounding from the curve sum.
  line->SetPosition(0, nodes.front());
  line->SetPosition(line->positionCount() - 1, nodes.back());
}

void DrawElectricLine::DrawMoveLine() {
  std::vector<Vector3> nodes;
  if (!line_ || !Nodes(nodes)) return;
  tempVecs = CurvePoints(nodes);
  StopCoroutine("MoveLine");  // one reveal at a time
  StartCoroutine(MoveLine(), "MoveLine");
}

engine::Routine DrawElectricLine::MoveLine() {
  // A copy, because DrawLine or a new reveal may replace tempVecs while this routine waits.
  const std::vector<Vector3> points = tempVecs;
  const float step = 1.0f / static_cast<float>(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto* line = line_.get();
    if (!line) co_return;
    // The count grows first so that index i exists when it is set.
    line->setPositionCount(static_cast<int>(i) + 1);
    line->SetPosition(static_cast<int>(i), points[i]);
    co_await engine::WaitForSeconds{step};
  }
}

void DrawElectricLine::Start() {
  if (isStatic) DrawLine();
}

void DrawElectricLine::Update() {
  if (isNeedMove) DrawLine();
}
