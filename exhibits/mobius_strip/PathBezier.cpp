/*
 * Evaluates position, rotation and field of view along a chain of control points and keeps the
 * chain's list and length tables up to date. A query hands t to Segment, which picks a segment and
 * a local u; GetPoint then fetches the neighbouring points and pathmath blends them. Adding or
 * deleting a point ends by rebuilding the length tables, which themselves sample the position
 * query. Those tables do not influence the queries, so equal steps of t are not equal distances.
 */
#include "exhibits/mobius_strip/PathBezier.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using namespace engine;

// --- pathmath ---

namespace pathmath {

// Takes w last, whereas the Quaternion constructor takes it first, as in the identity
// Quaternion(1, 0, 0, 0). Setting the fields by name keeps the two orders apart.
Quaternion Q(float x, float y, float z, float w) {
  Quaternion q;
  q.x = x, q.y = y, q.z = z, q.w = w;
  return q;
}

namespace {
float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
}  // namespace

Quaternion Log(Quaternion q) {
  const float len2 = Dot(q, q);
  if (!std::isfinite(len2) || len2 <= 0) return Q(0, 0, 0, 0);
  // Only a rotation that is visibly off unit length is rescaled, so unit input keeps its exact value.
  if (std::fabs(len2 - 1) > 1e-4f) {
    const float len = std::sqrt(len2);
    q = Q(q.x / len, q.y / len, q.z / len, q.w / len);
  }
  const float r = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // Dividing by a vanishing r would blow up, so the tiny vector part is returned as it stands.
  if (r < 0.000001f) return Q(q.x, q.y, q.z, 0);
  // Rounding can put w a hair outside -1..1, where acos has no value.
  const float s = std::acos(std::clamp(q.w, -1.0f, 1.0f)) / r;
  // The result is the axis times half the rotation angle. For 90 degrees about x, x and w are both
  // 0.7071, s is 0.7854 / 0.7071, and x comes out as 0.7854.
  return Q(q.x * s, q.y * s, q.z * s, 0);
}

// Undoes Log and ignores the incoming w: (0.7854, 0, 0) gives x = sin 0.7854 = 0.7071 and w = cos
// 0.7854 = 0.7071.
Quaternion Exp(Quaternion q) {
  const float r = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (r < 0.000001f) return Q(q.x, q.y, q.z, std::cos(r));
  const float s = std::sin(r) / r;
  return Q(q.x * s, q.y * s, q.z * s, std::cos(r));
}

Quaternion lnDif(Quaternion a, Quaternion b) { return Log(glm::inverse(a) * b); }

Quaternion SquadTangent(Quaternion before, Quaternion center, Quaternion after) {
  // Both logs are taken relative to center. When the neighbours lie evenly on either side the logs
  // cancel, and the tangent is center itself.
  const Quaternion l1 = lnDif(center, before), l2 = lnDif(center, after);
  const Quaternion e = Q(-0.25f * (l1.x + l2.x), -0.25f * (l1.y + l2.y), -0.25f * (l1.z + l2.z), -0.25f * (l1.w + l2.w));
  return center * Exp(e);
}

Quaternion Slerp(Quaternion p, Quaternion q, float u) {
  const float d = Dot(p, q);
  if (1 + d > 0.00001f) {
    float w0, w1;
    // This test and the one around it keep d clear of 1 and -1, so acos has a value and sinOmega
    // is not zero in the divisions below.
    if (1 - d > 0.00001f) {
      const float omega = std::acos(d);
      const float sinOmega = std::sin(omega);
      w0 = std::sin((1 - u) * omega) / sinOmega;
      w1 = std::sin(u * omega) / sinOmega;
    } else {
      w0 = 1 - u;
      w1 = u;
    }
    return Q(w0 * p.x + w1 * q.x, w0 * p.y + w1 * q.y, w0 * p.z + w1 * q.z, w0 * p.w + w1 * q.w);
  }
  // (-y, x, -w, z) is perpendicular to p and as long as p, so these sine and cosine weights keep
  // p's length, where dividing by a sinOmega near zero would not.
  const float e = std::sin((1 - u) * Mathf::PI / 2), f = std::sin(u * Mathf::PI / 2);
  return Q(p.x * e - p.y * f, p.y * e + p.x * f, p.z * e - p.w * f, p.w * e + p.z * f);
}

Quaternion CalculateCubicRotation(Quaternion p, Quaternion a, Quaternion b, Quaternion q, float t) {
  const Quaternion outer = Slerp(p, q, t);
  const Quaternion inner = Slerp(SquadTangent(a, p, q), SquadTangent(p, q, b), t);
  // The weight is 0 at t = 0 and t = 1, so the curve passes through p and q exactly; at t = 0.5 it
  // peaks at 0.5, the strongest pull from the tangents.
  return Slerp(outer, inner, 2 * t * (1 - t));
}

Vector3 CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
  const float v = 1 - u;
  // The four weights sum to 1; at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
  return v * v * v * p0 + 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u * p3;
}

}  // namespace pathmath

// --- PathPoint ---

Vector3 PathPoint::position() const { return transform()->position(); }
Quaternion PathPoint::rotation() const { return transform()->rotation(); }

Quaternion PathPoint::PathRotation() const {
  const PathBezier* path = bezier.get();
  // Without a path the identity is used, so the handle is then read as an offset along the world
  // axes.
  return path ? path->transform()->rotation() : Quaternion(1, 0, 0, 0);
}

Vector3 PathPoint::worldControlPoint() const { return PathRotation() * controlPoint + position(); }
void PathPoint::setWorldControlPoint(const Vector3& value) {
  controlPoint = glm::inverse(PathRotation()) * (value - position());
}
Vector3 PathPoint::reverseWorldControlPoint() const { return PathRotation() * -controlPoint + position(); }
void PathPoint::setReverseWorldControlPoint(const Vector3& value) {
  // Both handles share controlPoint, so moving one mirrors the other. With an unrotated path and
  // the point at the origin, placing this handle at (0, 0, -2) stores (0, 0, 2).
  controlPoint = glm::inverse(PathRotation()) * (position() - value);
}

void PathPoint::OnDestroy() {
  // Passes false because the object is already being destroyed; only the list entry has to go.
  if (PathBezier* path = bezier.get()) path->DeletePoint(this, false);
}

// --- PathBezier ---

int PathBezier::numberOfUseablePoints() const { return numberOfControlPoints() + (isLoop ? 1 : 0) - 1; }

PathPoint* PathBezier::GetPoint(int index) const {
  const int count = numberOfControlPoints();
  if (count == 0) return nullptr;
  // A true modulo: on loops of one or two points the squad reaches more than one count past the end.
  if (isLoop) index = ((index % count) + count) % count;
  else index = std::clamp(index, 0, count - 1);
  // The entry can be null when its point is gone, so callers have to test the result.
  return _controlPoints[index].get();
}

void PathBezier::WarnShort(const char* what) const {
  if (warnedShort_) return;
  // The flag is mutable so that const queries can set it; RecalculateStoredValues clears it once
  // there are two points.
  warnedShort_ = true;
  Debug::LogWarning(fmt::format("PathBezier '{}': {} control point(s), no segment to follow; {}", gameObject()->name(),
                                numberOfControlPoints(), what));
}

bool PathBezier::Segment(float t, int& i, float& u, PathPoint*& fallback) const {
  const int n = numberOfUseablePoints();
  fallback = nullptr;
  if (n < 1) {
    fallback = GetPoint(0);
    WarnShort(fallback ? "staying on its one point" : "staying at the path object");
    return false;
  }
  // NaN has to be caught first, since clamp lets it through and converting it to int is undefined.
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  const float w = 1.0f / n;
  // With n = 4 and t = 0.6, w is 0.25, i is 2 and u is (0.6 - 0.5) * 4 = 0.4. At t = 1, i can
  // equal n with u = 0, and GetPoint's wrapping or clamping absorbs that index.
  i = static_cast<int>(std::floor(t / w));
  u = std::clamp((t - w * i) * n, 0.0f, 1.0f);
  return true;
}

Vector3 PathBezier::GetPathPosition(float t) const {
  int i;
  float u;
  PathPoint* one;
  if (!Segment(t, i, u, one)) return one ? one->position() : transform()->position();
  PathPoint* a = GetPoint(i);
  PathPoint* b = GetPoint(i + 1);
  if (!a || !b) return transform()->position();
  return pathmath::CubicBezier(a->position(), a->worldControlPoint(), b->reverseWorldControlPoint(), b->position(), u);
}

Quaternion PathBezier::GetPathRotation(float t) const {
  int i;
  float u;
  PathPoint* one;
  if (!Segment(t, i, u, one)) return one ? one->rotation() : transform()->rotation();
  // On the first segment of an open path this clamps to the same point as p, so its log in the
  // squad tangent is zero. The last segment does the same with after and q.
  PathPoint* before = GetPoint(i - 1);
  PathPoint* p = GetPoint(i);
  PathPoint* q = GetPoint(i + 1);
  PathPoint* after = GetPoint(i + 2);
  if (!before || !p || !q || !after) return transform()->rotation();
  return pathmath::CalculateCubicRotation(p->rotation(), before->rotation(), after->rotation(), q->rotation(), u);
}

float PathBezier::GetPathFieldOfView(float t) const {
  int i;
  float u;
  PathPoint* one;
  if (!Segment(t, i, u, one)) return one ? one->fieldOfView : 0.0f;
  PathPoint* a = GetPoint(i);
  PathPoint* b = GetPoint(i + 1);
  if (!a || !b) return 0;
  // The slope of k is zero at both ends, so the zoom eases in and out at each point. Going from 60
  // to 40 degrees, u = 0.25 gives k = 0.15625 and 56.875 degrees.
  const float k = u * u * (3 - 2 * u);
  return a->fieldOfView + (b->fieldOfView - a->fieldOfView) * k;
}

// Moving a point or its handle does not trigger this, so the stored lengths, and the animator
// speed computed from them, stay as they were until the next call.
void PathBezier::RecalculateStoredValues() {
  if (numberOfControlPoints() < 2) return;
  warnedShort_ = false;
  if (storedArcLengthArraySize < 1) {
    Debug::LogWarning(fmt::format("PathBezier '{}': arc-length table size {} taken as 1", gameObject()->name(),
                                  storedArcLengthArraySize));
    // Written back to the field, so S is a valid divisor and table size below and the warning does
    // not repeat on the next rebuild.
    storedArcLengthArraySize = 1;
  }
  const int S = storedArcLengthArraySize;
  const int n = numberOfUseablePoints();
  _storedArcLengths.assign(n, 0.0f);
  _storedArcLengthsFull.assign(S, 0.0f);
  float sum = 0;
  for (int k = 1; k < S; ++k) {
    const float t0 = float(k) / S, t1 = float(k + 1) / S;
    const float d = Distance(GetPathPosition(t0), GetPathPosition(t1));
    // (k/S) / (1/n) can round up to n for the last sample.
    const int seg = std::min(n - 1, static_cast<int>(std::floor(t0 / (1.0f / n))));
    // A chord belongs to the segment of its starting sample even if it crosses into the next. With
    // S = 750 and n = 4, k = 187 spans t 0.2493 to 0.2507 and counts for segment 0.
    _storedArcLengths[seg] += d;
    sum += d;
    _storedArcLengthsFull[k] = sum;
  }
  _storedTotalArcLength = sum;
}

PathPoint* PathBezier::AddPoint() { return AddPoint(numberOfControlPoints()); }

PathPoint* PathBezier::AddPoint(int index) {
  const int count = numberOfControlPoints();
  index = std::clamp(index, 0, count);
  // The name uses the clamped index, and existing points are not renamed, so inserting in the
  // middle can produce two objects with the same name.
  auto* go = GameObject::Create(fmt::format("control point {}", index), transform());
  auto* point = go->AddComponent<PathPoint>();
  point->bezier = Handle<PathBezier>(this);
  Transform* t = go->transform();
  // Needs at least one point, as the clamp range would otherwise be upside down; the empty path is
  // handled before the first call.
  auto at = [&](int k) { return _controlPoints[std::clamp(k, 0, count - 1)].get(); };
  if (count == 0) {
    t->setLocalPosition({0, 0, 0});
  } else if (count == 1) {
    PathPoint* first = at(0);
    t->setLocalPosition((first ? first->rotation() : Quaternion(1, 0, 0, 0)) * Vector3(0, 0, 1) * 5.0f);
  } else if (index < count) {
    PathPoint *prev = at(index - 1), *next = at(index);
    PathPoint *p = at(index - 2), *a = at(index), *b = at(index + 1), *q = at(index - 1);
    if (prev && next && p && a && b && q) {
      t->setPosition(pathmath::CubicBezier(prev->position(), prev->worldControlPoint(), next->worldControlPoint(),
                                           next->position(), 0.5f));
      t->setRotation(pathmath::CalculateCubicRotation(p->rotation(), a->rotation(), b->rotation(), q->rotation(), 0.5f));
    }
  } else {
    PathPoint* last = at(count - 1);
    Vector3 dir = GetPathPosition(1) - GetPathPosition(0.95f);
    const float len = glm::length(dir);
    // If the end of the path has no measurable direction, as with coinciding points, the z axis
    // stands in for a division by almost zero.
    dir = len > 1e-6f ? dir / len : Vector3(0, 0, 1);
    if (last) {
      t->setPosition(last->position() + dir * 5.0f);
      t->setRotation(last->rotation());
    }
  }
  // Inserted only after placement, because the code above reads the old list through at() and
  // GetPathPosition.
  _controlPoints.insert(_controlPoints.begin() + index, Handle<PathPoint>(point));
  RecalculateStoredValues();
  return point;
}

void PathBezier::DeletePoint(PathPoint* deletePoint, bool destroy) {
  const std::size_t before = _controlPoints.size();
  // Handles of points already gone with their object leave as well.
  std::erase_if(_controlPoints, [&](const Handle<PathPoint>& h) { return !h || h.get() == deletePoint; });
  // The entry is already out of the list, so the DeletePoint call made from the point's OnDestroy
  // finds nothing of it left to remove.
  if (destroy && deletePoint) Object::DestroyImmediate(deletePoint->gameObject());
  if (_controlPoints.size() != before) RecalculateStoredValues();
}

void PathBezier::DeletePoint(int index, bool destroy) {
  if (index < 0 || index >= numberOfControlPoints()) {
    Debug::LogWarning(fmt::format("PathBezier '{}': no control point {} to delete", gameObject()->name(), index));
    return;
  }
  // If the entry's point is already gone this passes null, and the other overload then just drops
  // the dead handles.
  DeletePoint(_controlPoints[index].get(), destroy);
}

std::vector<std::pair<Vector3, Vector3>> PathBezier::GizmoLines() const {
  std::vector<std::pair<Vector3, Vector3>> lines;
  // Returning early also avoids sampling a path that is too short, which would use up its one
  // warning.
  if (numberOfUseablePoints() < 1) return lines;
  // Computing t from an integer avoids accumulated rounding. k runs from 0 to 66, and the last
  // line starts at 0.99 and ends at 1.003, which the query clamps to 1.
  for (int k = 0; k * 0.015f < 1.0f; ++k) {
    const float t = k * 0.015f;
    lines.emplace_back(GetPathPosition(t), GetPathPosition(t + 0.013f));
  }
  return lines;
}
