#pragma once
// A piecewise cubic Bezier path through an ordered list of control points (each a scene object with a
// position, a rotation, a tangent handle and a camera field of view).
//
// The path parameter t runs 0..1 and every segment takes the same share of it, whatever its length:
// n = points + (1 on a closed path) - 1 segments, segment i = floor(t * n), local u = t * n - i.
// Position is the cubic Bezier from point i over its handle and the mirrored handle of point i+1 to point
// i+1; rotation is Shoemake's squad over the rotations of points i-1 .. i+2; the field of view blends
// from point i to i+1 with smoothstep. Point indexes wrap on a closed path and clamp on an open one, so
// t = 1 on an open path is the last point and on a closed one the first.
//
// Short paths never yield NaN: with no points the path object's own pose is returned, an open path of one
// point is that point, and either is logged once (a warning) until the path has enough points again.
// Rotations are taken as they are stored and the squad's slerps are not normalised, as the path's users
// expect; a rotation that is not of unit length is normalised before its logarithm.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class PathBezier;

// Quaternion pieces of the squad, exactly as the path uses them (x, y, z, w components).
namespace pathmath {
using engine::Quaternion;
using engine::Vector3;

Quaternion Q(float x, float y, float z, float w);
// The log of a unit quaternion: (x, y, z) * acos(w) / |(x, y, z)|, 0; a vector part shorter than 1e-6 is
// kept as it is. A quaternion of another length is normalised first (zero or not finite: all zero).
Quaternion Log(Quaternion q);
// The exp of (x, y, z, .): ((x, y, z) * sin r / r, cos r) with r = |(x, y, z)|; below 1e-6 (x, y, z, cos r).
Quaternion Exp(Quaternion q);
// log(a^-1 * b).
Quaternion lnDif(Quaternion a, Quaternion b);
// center * exp(-1/4 * (lnDif(center, before) + lnDif(center, after))), summed component by component.
Quaternion SquadTangent(Quaternion before, Quaternion center, Quaternion after);
// The path's slerp: no sign flip and no normalisation; a linear blend when p and q nearly agree, a quarter
// turn construction when they are nearly opposite (1 + dot <= 1e-5).
Quaternion Slerp(Quaternion p, Quaternion q, float u);
// slerp(slerp(p, q, t), slerp(SquadTangent(a, p, q), SquadTangent(p, q, b), t), 2t(1 - t)).
Quaternion CalculateCubicRotation(Quaternion p, Quaternion a, Quaternion b, Quaternion q, float t);
// (1-u)^3 p0 + 3(1-u)^2 u p1 + 3(1-u) u^2 p2 + u^3 p3.
Vector3 CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u);
}  // namespace pathmath

// One control point; its object's world position and rotation are the point's.
class PathPoint : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "PathPoint"; }

  engine::Handle<PathBezier> bezier;  // the path the point belongs to
  // Tangent handle relative to the point, in the path object's rotation frame.
  engine::Vector3 controlPoint{0, 0, 0};
  float fieldOfView = 0;  // degrees

  engine::Vector3 position() const;
  engine::Quaternion rotation() const;
  // The handle leaving the point: path rotation * controlPoint + position.
  engine::Vector3 worldControlPoint() const;
  void setWorldControlPoint(const engine::Vector3& value);
  // The mirrored handle arriving at the point: path rotation * -controlPoint + position.
  engine::Vector3 reverseWorldControlPoint() const;
  void setReverseWorldControlPoint(const engine::Vector3& value);

  // A point destroyed while it belongs to a path leaves that path.
  void OnDestroy() override;

 private:
  engine::Quaternion PathRotation() const;
};

class PathBezier : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "PathBezier"; }

  std::vector<engine::Handle<PathPoint>> _controlPoints;  // in path order
  bool isLoop = false;
  int storedArcLengthArraySize = 750;
  engine::Color lineColour = engine::Color::white();
  std::vector<float> _storedArcLengths;      // per segment
  std::vector<float> _storedArcLengthsFull;  // cumulative per sample
  float _storedTotalArcLength = 0;

  const std::vector<engine::Handle<PathPoint>>& controlPoints() const { return _controlPoints; }
  int numberOfControlPoints() const { return static_cast<int>(_controlPoints.size()); }
  // Segments: points + (1 if closed) - 1.
  int numberOfUseablePoints() const;
  float storedTotalArcLength() const { return _storedTotalArcLength; }

  // t is taken in 0..1 (outside values and NaN are clamped, NaN to 0).
  engine::Vector3 GetPathPosition(float t) const;
  engine::Quaternion GetPathRotation(float t) const;
  float GetPathFieldOfView(float t) const;
  // By index, wrapped on a closed path and clamped on an open one; none when the path has no points.
  PathPoint* GetPoint(int index) const;

  // Rebuilds the arc-length tables (nothing with fewer than two points).
  void RecalculateStoredValues();

  // --- editing ---
  PathPoint* AddPoint();
  // A new object "control point <index>" under the path, inserted at `index` (clamped to 0..count).
  PathPoint* AddPoint(int index);
  void DeletePoint(PathPoint* deletePoint, bool destroy);
  void DeletePoint(int index, bool destroy);
  // What the editing view draws in lineColour: short lines from t to t + 0.013 at every 0.015 of t.
  std::vector<std::pair<engine::Vector3, engine::Vector3>> GizmoLines() const;

  void OnEnable() override { RecalculateStoredValues(); }
  void Start() override { RecalculateStoredValues(); }

 private:
  // Segment lookup: the index i and local u of t; false (logged once) when the path is too short for a
  // segment, and then `fallback` is the one point to use (null: the path has none).
  bool Segment(float t, int& i, float& u, PathPoint*& fallback) const;
  void WarnShort(const char* what) const;
  mutable bool warnedShort_ = false;
};
