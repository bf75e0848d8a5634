/*
 * Answers geometric questions about world-space shapes: whether two overlap, where a ray first
 * enters one, and what bounds enclose it. The public functions pick a test by shape kind and rely
 * on the small distance helpers at the top, so a capsule is handled as a segment with a radius.
 * Nothing is stored between calls. Ray directions must have unit length, because the sphere and
 * circle formulas leave out the squared direction term and distances are compared with maxDistance
 * directly. Touching shapes are meant to count as overlapping, hence the inclusive comparisons.
 */
#include "engine/physics/Shapes.h"

#include <limits>

namespace engine::physics_detail {

namespace {
constexpr float kEps = 1e-9f;

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // Too short to divide by its squared length, so the segment is treated as the point a.
  if (len2 < kEps) return a;
  // Projects p on the line and clamps to the ends: for a=(0,0,0), b=(10,0,0), p=(12,3,0), t is
  // 1.2, becomes 1 and gives b.
  float t = Mathf::Clamp01(glm::dot(p - a, ab) / len2);
  return a + ab * t;
}

// Squared distance between segments p1-q1 and p2-q2 (closest points of two segments).
float SegmentSegmentDist2(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
  Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s, t;
  // A squared length within kEps marks a segment as a point; these cases come first because the
  // general formulas divide by a and e.
  if (a <= kEps && e <= kEps) return glm::dot(r, r);
  if (a <= kEps) {
    s = 0;
    t = Mathf::Clamp01(f / e);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      t = 0;
      s = Mathf::Clamp01(-c / a);
    } else {
      float b = glm::dot(d1, d2), denom = a * e - b * b;
      // Parallel segments make denom zero; s = 0 is then as good a start as another, and t is
      // derived from it.
      s = denom > kEps ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
      // Best t for this s on the endless second line. If it falls outside 0..1 it is clamped and s
      // must be solved again for that end. Example: (0,0,0)-(2,0,0) against (5,1,0)-(5,3,0) gives
      // s = 1, t = -0.5, then t = 0, s = 1 and a squared distance of 10.
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = Mathf::Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Mathf::Clamp01((b - c) / a);
      }
    }
  }
  Vector3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
  return glm::dot(c1 - c2, c1 - c2);
}

float PointBoxDistance(const Vector3& p, const Shape3D& box) {
  // The conjugate undoes the rotation only for a unit quaternion. In box space the nearest point
  // is a plain clamp, and a point inside clamps to itself, giving distance 0.
  Vector3 local = glm::conjugate(box.rotation) * (p - box.center);
  Vector3 clamped = glm::clamp(local, -box.half, box.half);
  return glm::length(local - clamped);
}

// Distance to a convex set is convex along a segment, so a ternary search finds its minimum.
float SegmentBoxDistance(const Vector3& a, const Vector3& b, const Shape3D& box) {
  float lo = 0, hi = 1;
  // Each round keeps two thirds of the range, so 60 rounds narrow it beyond float precision.
  for (int i = 0; i < 60; ++i) {
    float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (PointBoxDistance(a + (b - a) * m1, box) <= PointBoxDistance(a + (b - a) * m2, box)) hi = m2;
    else lo = m1;
  }
  float t = (lo + hi) / 2;
  // The ends are measured as well, so the result is never worse than either of them.
  return std::min({PointBoxDistance(a + (b - a) * t, box), PointBoxDistance(a, box), PointBoxDistance(b, box)});
}

// Separating axis test: the boxes are apart if their projections on some axis leave a gap. The
// candidates are the three face normals of each box and the nine cross products of their edges.
bool BoxBox(const Shape3D& A, const Shape3D& B) {
  glm::mat3 ra = glm::mat3_cast(A.rotation), rb = glm::mat3_cast(B.rotation);
  Vector3 t = B.center - A.center;
  auto separated = [&](Vector3 L) {
    float len = glm::length(L);
    // Parallel edges give a cross product near zero, which has no direction to test; the face
    // normals cover that case.
    if (len < 1e-6f) return false;
    L /= len;
    float pa = 0, pb = 0;
    for (int i = 0; i < 3; ++i) {
      pa += std::fabs(glm::dot(ra[i], L)) * A.half[i];
      pb += std::fabs(glm::dot(rb[i], L)) * B.half[i];
    }
    // There is a gap when the centers lie further apart along L than both half extents together;
    // the small margin keeps rounding from separating touching boxes.
    return std::fabs(glm::dot(t, L)) > pa + pb + 1e-6f;
  };
  for (int i = 0; i < 3; ++i)
    if (separated(ra[i]) || separated(rb[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (separated(glm::cross(ra[i], rb[j]))) return false;
  return true;
}

bool RaySphere(const Vector3& c, float r, const Ray& ray, float& t) {
  Vector3 oc = ray.origin - c;
  float b = glm::dot(oc, ray.direction), cc = glm::dot(oc, oc) - r * r;
  float disc = b * b - cc;
  if (disc < 0) return false;
  // Takes the nearer root only, so callers rule out a start inside first. From (0,0,-5) along +z
  // at a unit sphere in the origin, b = -5, cc = 24, disc = 1 and t = 4.
  t = -b - std::sqrt(disc);
  return t >= 0;
}

float Cross2(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

float PointSegmentDistance2D(const Vector2& p, const Vector2& a, const Vector2& b) {
  Vector2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 < kEps ? 0.0f : Mathf::Clamp01(glm::dot(p - a, ab) / len2);
  return glm::length(p - (a + ab * t));
}

bool SegmentsIntersect2D(const Vector2& p, const Vector2& p2, const Vector2& q, const Vector2& q2) {
  Vector2 r = p2 - p, s = q2 - q;
  float denom = Cross2(r, s);
  Vector2 qp = q - p;
  if (std::fabs(denom) < 1e-12f) {
    // Parallel: touching only when collinear and overlapping.
    if (std::fabs(Cross2(qp, r)) > 1e-9f) return false;
    float rr = glm::dot(r, r);
    if (rr < kEps) return glm::length(qp) < 1e-6f;
    // Places both ends of the second segment along the first, where 0..1 is the first itself. For
    // (0,0)-(4,0) and (6,0)-(3,0) they are 1.5 and 0.75; once swapped, 0.75..1.5 meets 0..1.
    float t0 = glm::dot(qp, r) / rr, t1 = t0 + glm::dot(s, r) / rr;
    if (t0 > t1) std::swap(t0, t1);
    return t1 >= 0 && t0 <= 1;
  }
  float t = Cross2(qp, s) / denom, u = Cross2(qp, r) / denom;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}
}  // namespace

// --- 3D ---

bool Raycast(const Shape3D& s, const Ray& ray, float maxDistance, RayHit& hit) {
  switch (s.kind) {
    case Shape3D::Kind::Sphere: {
      if (glm::length(ray.origin - s.center) <= s.radius) return false;
      float t;
      if (!RaySphere(s.center, s.radius, ray, t) || t > maxDistance) return false;
      hit.distance = t;
      hit.point = ray.GetPoint(t);
      hit.normal = glm::normalize(hit.point - s.center);
      return true;
    }
    case Shape3D::Kind::Box: {
      Quaternion inv = glm::conjugate(s.rotation);
      // In box space the faces line up with the axes. Rotation keeps lengths, so distances found
      // here hold in world space.
      Vector3 o = inv * (ray.origin - s.center), d = inv * ray.direction;
      if (std::fabs(o.x) <= s.half.x && std::fabs(o.y) <= s.half.y && std::fabs(o.z) <= s.half.z) return false;
      float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
      int axis = 0;
      float sign = -1;
      for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the ray misses if it starts outside them, otherwise they
        // set no limit.
        if (std::fabs(d[i]) < 1e-12f) {
          if (std::fabs(o[i]) > s.half[i]) return false;
          continue;
        }
        float t1 = (-s.half[i] - o[i]) / d[i], t2 = (s.half[i] - o[i]) / d[i];
        float tn = std::min(t1, t2), tf = std::max(t1, t2);
        // The latest entry among the three face pairs is where the ray gets into the box, so its
        // axis and side give the normal. t1 < t2 means travel towards positive, entering through
        // the negative face.
        if (tn > tmin) {
          tmin = tn;
          axis = i;
          sign = t1 < t2 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, tf);
      }
      // tmin > tmax means the ray leaves one face pair before entering another; as the start is
      // outside, a negative tmin means the box lies behind.
      if (tmin > tmax || tmin < 0 || tmin > maxDistance) return false;
      Vector3 n(0);
      n[axis] = sign;
      hit.distance = tmin;
      hit.point = ray.GetPoint(tmin);
      hit.normal = s.rotation * n;
      return true;
    }
    case Shape3D::Kind::Capsule: {
      if (glm::length(ray.origin - ClosestOnSegment(ray.origin, s.p0, s.p1)) <= s.radius) return false;
      float best = std::numeric_limits<float>::infinity();
      Vector3 normal(0);
      float t;
      // The end spheres are tried first, then the side. Keeping the smallest t discards hits on
      // sphere parts buried in the capsule, as the ray meets the outer surface earlier.
      for (const Vector3& c : {s.p0, s.p1})
        if (RaySphere(c, s.radius, ray, t) && t < best) {
          best = t;
          normal = glm::normalize(ray.GetPoint(t) - c);
        }
      Vector3 axis = s.p1 - s.p0;
      float len = glm::length(axis);
      if (len > 1e-6f) {
        Vector3 u = axis / len, oc = ray.origin - s.p0;
        // Removing the part along the axis turns the side into a circle test. dp is no longer of
        // unit length, so the quadratic needs its factor a.
        Vector3 dp = ray.direction - u * glm::dot(ray.direction, u), op = oc - u * glm::dot(oc, u);
        float a = glm::dot(dp, dp), b = glm::dot(op, dp), c = glm::dot(op, op) - s.radius * s.radius;
        float disc = b * b - a * c;
        if (a > 1e-12f && disc >= 0) {
          t = (-b - std::sqrt(disc)) / a;
          float y = glm::dot(oc + ray.direction * t, u);
          // The formula describes an endless cylinder; y keeps only hits between the two ends.
          if (t >= 0 && y >= 0 && y <= len && t < best) {
            best = t;
            normal = glm::normalize(op + dp * t);
          }
        }
      }
      if (best > maxDistance) return false;
      hit.distance = best;
      hit.point = ray.GetPoint(best);
      hit.normal = normal;
      return true;
    }
  }
  return false;
}

bool Overlap(const Shape3D& a, const Shape3D& b) {
  using K = Shape3D::Kind;
  // The switch handles only pairs with a.kind <= b.kind, so it depends on the enum order. After
  // one swap the condition is false and the call cannot recurse again.
  if (a.kind > b.kind) return Overlap(b, a);  // order: Box, Sphere, Capsule
  switch (a.kind) {
    case K::Box:
      if (b.kind == K::Box) return BoxBox(a, b);
      if (b.kind == K::Sphere) return PointBoxDistance(b.center, a) <= b.radius;
      return SegmentBoxDistance(b.p0, b.p1, a) <= b.radius;
    case K::Sphere:
      if (b.kind == K::Sphere) return glm::length(a.center - b.center) <= a.radius + b.radius;
      return glm::length(a.center - ClosestOnSegment(a.center, b.p0, b.p1)) <= a.radius + b.radius;
    case K::Capsule: {
      float r = a.radius + b.radius;
      return SegmentSegmentDist2(a.p0, a.p1, b.p0, b.p1) <= r * r;
    }
  }
  return false;
}

Bounds ShapeBounds(const Shape3D& s) {
  switch (s.kind) {
    case Shape3D::Kind::Box: {
      glm::mat3 r = glm::mat3_cast(s.rotation);
      Vector3 e(0);
      for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) e[row] += std::fabs(r[col][row]) * s.half[col];
      Bounds b;
      b.center = s.center;
      b.extents = e;
      return b;
    }
    // The constructor is given the full size here, whereas extents above are half sizes.
    case Shape3D::Kind::Sphere: return Bounds(s.center, Vector3(s.radius * 2));
    case Shape3D::Kind::Capsule:
      return Bounds::FromMinMax(glm::min(s.p0, s.p1) - Vector3(s.radius), glm::max(s.p0, s.p1) + Vector3(s.radius));
  }
  return {};
}

// --- 2D ---

bool Contains(const Shape2D& s, const Vector2& p) {
  if (s.kind == Shape2D::Kind::Circle) return glm::length(p - s.center) <= s.radius;
  const auto& pts = s.points;
  if (pts.size() < 3) return false;
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vector2 &a = pts[i], &b = pts[j];
    if (PointSegmentDistance2D(p, a, b) < 1e-6f) return true;  // on the outline counts
    // Even-odd rule: each outline crossing to the right of p flips the answer, so winding and
    // concave corners don't matter. Comparing with > on both ends counts a shared corner once and
    // skips level edges, which would divide by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

bool Raycast(const Shape2D& s, const Vector2& o, const Vector2& d, float maxDistance, float& distance,
             Vector2& normal) {
  if (s.kind == Shape2D::Kind::Polygon && s.points.size() < 3) return false;
  if (Contains(s, o)) {
    distance = 0;
    normal = -d;
    return true;
  }
  if (s.kind == Shape2D::Kind::Circle) {
    Vector2 oc = o - s.center;
    float b = glm::dot(oc, d), cc = glm::dot(oc, oc) - s.radius * s.radius;
    float disc = b * b - cc;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    distance = t;
    normal = glm::normalize(o + d * t - s.center);
    return true;
  }
  float best = std::numeric_limits<float>::infinity();
  const auto& pts = s.points;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    Vector2 a = pts[i], e = pts[(i + 1) % pts.size()] - a;
    float denom = Cross2(d, e);
    if (std::fabs(denom) < 1e-12f) continue;
    Vector2 ao = a - o;
    // Solves o + d*t = a + e*u. From (0,0) along (1,0), the edge from (2,-1) to (2,1) gives t = 2
    // and u = 0.5, the middle of the edge.
    float t = Cross2(ao, e) / denom, u = Cross2(ao, d) / denom;
    if (t < 0 || u < 0 || u > 1 || t >= best) continue;
    best = t;
    Vector2 n = glm::normalize(Vector2(e.y, -e.x));
    // The side the perpendicular points to depends on the winding, so it is flipped to face the
    // ray.
    normal = glm::dot(n, d) > 0 ? -n : n;
  }
  if (best > maxDistance) return false;
  distance = best;
  return true;
}

bool Overlap(const Shape2D& a, const Shape2D& b) {
  using K = Shape2D::Kind;
  // An outline needs three points to enclose an area; this also protects the access to points[0]
  // below.
  if (a.kind == K::Polygon && a.points.size() < 3) return false;
  if (b.kind == K::Polygon && b.points.size() < 3) return false;
  if (a.kind == K::Circle && b.kind == K::Circle) return glm::length(a.center - b.center) <= a.radius + b.radius;
  if (a.kind == K::Circle || b.kind == K::Circle) {
    const Shape2D& c = a.kind == K::Circle ? a : b;
    const Shape2D& p = a.kind == K::Circle ? b : a;
    // Catches a small circle well inside the polygon, which reaches no edge.
    if (Contains(p, c.center)) return true;
    for (std::size_t i = 0; i < p.points.size(); ++i)
      if (PointSegmentDistance2D(c.center, p.points[i], p.points[(i + 1) % p.points.size()]) <= c.radius) return true;
    return false;
  }
  for (std::size_t i = 0; i < a.points.size(); ++i)
    for (std::size_t j = 0; j < b.points.size(); ++j)
      if (SegmentsIntersect2D(a.points[i], a.points[(i + 1) % a.points.size()], b.points[j],
                              b.points[(j + 1) % b.points.size()]))
        return true;
  // With no edges crossing, one outline lies wholly inside the other or they are apart, so one
  // corner of each decides.
  return Contains(b, a.points[0]) || Contains(a, b.points[0]);
}

}  // namespace engine::physics_detail
