// The Bezier path and its animator: segment lookup and end points, closed paths, the arc-length tables,
// the squad's quaternion pieces and slerp branches, the field of view, and the play modes' timing and
// events; short paths, zero path times and rotations off unit length never give NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "exhibits/mobius_strip/PathAnimator.h"
#include "exhibits/mobius_strip/PathBezier.h"

using namespace engine;
using pathmath::Q;

namespace {

// Components are compared one by one, so a failure names the axis that is off. A NaN component
// fails as well, since EXPECT_NEAR needs the difference to lie within the tolerance.
void ExpectVec(Vector3 got, Vector3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
// Signs count here: q and -q are the same rotation but fail this comparison. The slerp tests rely
// on that, because the blend depends on which sign is stored.
void ExpectQuat(Quaternion got, Quaternion want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
  EXPECT_NEAR(got.w, want.w, tol);
}
// Rejects infinities as well as NaN, so it also catches a division by zero that has not yet turned
// into NaN.
bool Finite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Quaternion AboutY(float degrees) { return AngleAxis(degrees, {0, 1, 0}); }

class PathTest : public ::testing::Test {
 protected:
  struct P {
    Vector3 pos;
    Vector3 handle{0, 0, 0};
    // Quaternion's constructor takes w first, so this is the identity. pathmath's Q takes w last,
    // as in Q(0, 0, 0, 1); mixing the two up gives a half turn instead of no turn.
    Quaternion rot{1, 0, 0, 0};
    float fov = 0;
  };
  // Builds the path from plain rows and keeps it in the fixture's member, so a second call in one
  // test replaces the pointer the other checks use. Positions and rotations are set in world
  // space, while the handle is stored as given, in the path's frame.
  PathBezier* MakePath(const std::vector<P>& points, bool loop = false) {
    path = GameObject::Create("Path")->AddComponent<PathBezier>();
    path->isLoop = loop;
    for (const P& p : points) {
      PathPoint* pt = path->AddPoint();
      pt->transform()->setPosition(p.pos);
      pt->transform()->setRotation(p.rot);
      pt->controlPoint = p.handle;
      pt->fieldOfView = p.fov;
    }
    // The points are moved and given their handles after AddPoint has returned, so lengths
    // measured before this call need not fit the final layout.
    path->RecalculateStoredValues();
    return path;
  }
  Player player;
  PathBezier* path = nullptr;
};

// --- positions ---

TEST_F(PathTest, AnOpenPathPassesEveryPointAtEqualSharesOfTAndEndsOnItsLastPoint) {
  const Vector3 a(0, 0, 0), b(4, 0, 0), c(4, 0, 8);
  const Vector3 ha(1, 0, 1), hb(0, 0, 2), hc(0, 1, 0);
  MakePath({{a, ha}, {b, hb}, {c, hc}});
  EXPECT_EQ(path->numberOfUseablePoints(), 2);
  ExpectVec(path->GetPathPosition(0), a);
  ExpectVec(path->GetPathPosition(0.5f), b);  // the second segment starts at half, whatever the lengths
  ExpectVec(path->GetPathPosition(1), c);
  // Inside a segment: leaving handle of one point, mirrored handle of the next.
  const float u = 0.5f;
  const Vector3 want = pathmath::CubicBezier(b, b + hb, c - hc, c, u);
  // With two segments t = 0.75 scales to 1.5: the second segment, halfway along.
  ExpectVec(path->GetPathPosition(0.75f), want);
  // Checks the helper itself against the cubic weights at one half, 1/8, 3/8, 3/8 and 1/8. Here
  // that gives (4, -0.375, 4.75); without this line the path would be compared with a helper that
  // might share its mistake.
  ExpectVec(want, 0.125f * b + 0.375f * (b + hb) + 0.375f * (c - hc) + 0.125f * c);
}

TEST_F(PathTest, TwoPointsMakeOneSegmentAndTOutsideTheRangeIsClamped) {
  MakePath({{{0, 0, 0}, {10.0f / 3, 0, 0}}, {{10, 0, 0}, {10.0f / 3, 0, 0}}});
  EXPECT_EQ(path->numberOfUseablePoints(), 1);
  ExpectVec(path->GetPathPosition(0.3f), {3, 0, 0});  // handles at thirds: a straight, even line
  ExpectVec(path->GetPathPosition(1), {10, 0, 0});
  ExpectVec(path->GetPathPosition(7), {10, 0, 0});
  ExpectVec(path->GetPathPosition(-1), {0, 0, 0});
  // NaN compares false with both ends of the range, so an ordinary clamp could let it through; the
  // path answers with its start.
  ExpectVec(path->GetPathPosition(std::nanf("")), {0, 0, 0});
}

TEST_F(PathTest, AClosedPathHasOneMoreSegmentBackToItsFirstPoint) {
  const Vector3 a(0, 0, 0), b(6, 0, 0), c(3, 0, 6);
  const Vector3 hc(-1, 0, 0), ha(1, 0, -1);
  MakePath({{a, ha}, {b, {1, 0, 1}}, {c, hc}}, true);
  EXPECT_EQ(path->numberOfUseablePoints(), 3);
  ExpectVec(path->GetPathPosition(2.0f / 3), c);
  ExpectVec(path->GetPathPosition(1), a);
  // Three segments put t = 5/6 at 2.5, halfway along the closing segment from c to a. It arrives
  // through a's mirrored handle, just as an inner segment does.
  ExpectVec(path->GetPathPosition(5.0f / 6), pathmath::CubicBezier(c, c + hc, a - ha, a, 0.5f));
  // The same points open end on the last one.
  path->isLoop = false;
  // The flag takes effect at the next query, without rebuilding the tables: the same t = 1 moves
  // from the first point to the last.
  ExpectVec(path->GetPathPosition(1), c);
}

// Fewer points than a segment needs: the path stays put (logged once), nothing is NaN.
TEST_F(PathTest, PathsTooShortForASegmentStayOnTheirPointAndWarnOnce) {
  MakePath({});
  path->transform()->setPosition({1, 2, 3});
  const std::size_t before = Debug::Count();
  ExpectVec(path->GetPathPosition(0.5f), {1, 2, 3});
  EXPECT_TRUE(Finite(path->GetPathRotation(0.5f)));
  EXPECT_EQ(path->GetPathFieldOfView(0.5f), 0.0f);
  EXPECT_EQ(path->GetPoint(0), nullptr);
  // Position, rotation and field of view have each been asked for by now, yet there is one
  // warning; a path queried every frame must not flood the log.
  EXPECT_EQ(Debug::CountOf("no segment to follow", LogLevel::Warning), 1u);
  EXPECT_NE(Debug::FindFrom(before, "0 control point(s)", LogLevel::Warning), Debug::npos);

  PathPoint* one = path->AddPoint();
  one->transform()->setPosition({5, 0, 0});
  one->fieldOfView = 40;
  for (float t : {0.0f, 0.5f, 1.0f}) {
    ExpectVec(path->GetPathPosition(t), {5, 0, 0});
    EXPECT_TRUE(Finite(path->GetPathRotation(t)));
    EXPECT_FLOAT_EQ(path->GetPathFieldOfView(t), 40);
  }
  path->RecalculateStoredValues();  // nothing to measure with one point
  EXPECT_EQ(path->storedTotalArcLength(), 0.0f);

  // One point closed is one segment from the point back to itself; two closed reach two past the end.
  path->isLoop = true;
  // Halfway, the handle cancels out whatever its value: 0.375 (p + h) + 0.375 (p - h) plus the two
  // eighths of p is p again.
  ExpectVec(path->GetPathPosition(0.5f), {5, 0, 0});
  EXPECT_TRUE(Finite(path->GetPathRotation(0.9f)));
  path->AddPoint()->transform()->setPosition({5, 0, 5});
  // With two closed points the neighbours needed for the tangents lie beyond the end of the list,
  // so these queries also exercise the wrapping of indices.
  for (float t : {0.0f, 0.4f, 0.75f, 1.0f}) {
    EXPECT_TRUE(Finite(path->GetPathPosition(t)));
    EXPECT_TRUE(Finite(path->GetPathRotation(t)));
  }
}

TEST_F(PathTest, GetPointWrapsOnAClosedPathAndClampsOnAnOpenOne) {
  MakePath({{{0, 0, 0}}, {{1, 0, 0}}, {{2, 0, 0}}});
  PathPoint* first = path->controlPoints()[0].get();
  PathPoint* last = path->controlPoints()[2].get();
  EXPECT_EQ(path->GetPoint(-1), first);
  EXPECT_EQ(path->GetPoint(5), last);
  path->isLoop = true;
  EXPECT_EQ(path->GetPoint(-1), last);
  EXPECT_EQ(path->GetPoint(3), first);
  // Wrapping must hold for more than one round: 7 over three points leaves 1, and -1 above becomes
  // 2.
  EXPECT_EQ(path->GetPoint(7), path->controlPoints()[1].get());
}

TEST_F(PathTest, HandlesLiveInThePathsRotationFrame) {
  MakePath({{{0, 0, 0}, {0, 0, 2}}, {{10, 0, 0}}});
  path->transform()->setRotation(AboutY(90));
  PathPoint* p = path->controlPoints()[0].get();
  const Vector3 at = p->position();
  ExpectVec(p->worldControlPoint(), at + Vector3(2, 0, 0));
  ExpectVec(p->reverseWorldControlPoint(), at - Vector3(2, 0, 0));
  // The setter has to undo the path's rotation. A quarter turn about y carries local x to world
  // -z, so a world offset of (0, 0, -3) is stored as (3, 0, 0); the reverse setter below stores
  // the negative of that.
  p->setWorldControlPoint(at + Vector3(0, 0, -3));
  ExpectVec(p->controlPoint, {3, 0, 0});
  p->setReverseWorldControlPoint(at + Vector3(0, 0, -3));
  ExpectVec(p->controlPoint, {-3, 0, 0});
}

// --- arc lengths ---

TEST_F(PathTest, ArcLengthTablesSkipTheFirstSampleAndSplitBySegment) {
  const float third = 10.0f / 3;
  MakePath({{{0, 0, 0}, {third, 0, 0}}, {{10, 0, 0}, {third, 0, 0}}, {{20, 0, 0}, {third, 0, 0}}});
  // The table holds 750 samples, and handles at thirds make the 20 units even, so each step covers
  // 20 / 750, about 0.0267. The first step is not counted, which leaves 749 steps and a total of
  // about 19.973 instead of 20.
  const float piece = 20.0f / 750;
  EXPECT_NEAR(path->storedTotalArcLength(), 749 * piece, 1e-3f);
  ASSERT_EQ(path->_storedArcLengths.size(), 2u);
  EXPECT_NEAR(path->_storedArcLengths[0], 374 * piece, 1e-3f);  // samples 1..374 start in the first half
  // The second half keeps all of its 375 steps, 10 units; the uncounted step is missing from the
  // first segment, which has 374.
  EXPECT_NEAR(path->_storedArcLengths[1], 375 * piece, 1e-3f);
  ASSERT_EQ(path->_storedArcLengthsFull.size(), 750u);
  EXPECT_EQ(path->_storedArcLengthsFull[0], 0.0f);
  // The full table is a running sum, not a list of step lengths: entry 100 holds the distance
  // covered by 100 steps.
  EXPECT_NEAR(path->_storedArcLengthsFull[100], 100 * piece, 1e-3f);

  path->storedArcLengthArraySize = 0;  // a table of no samples would be written out of bounds
  path->RecalculateStoredValues();
  // The corrected size is written back to the field. The total is then zero, because the single
  // sample left is the one that is not counted.
  EXPECT_EQ(path->storedArcLengthArraySize, 1);
  EXPECT_EQ(path->storedTotalArcLength(), 0.0f);
  EXPECT_EQ(Debug::CountOf("arc-length table size 0 taken as 1", LogLevel::Warning), 1u);
}

TEST_F(PathTest, EditingInsertsAppendsAndDeletesPointsAndRebuildsTheTables) {
  MakePath({});
  PathPoint* first = path->AddPoint();
  EXPECT_EQ(first->gameObject()->name(), "control point 0");
  ExpectVec(first->transform()->localPosition(), {0, 0, 0});
  PathPoint* second = path->AddPoint();  // one point: five units along its forward
  ExpectVec(second->transform()->localPosition(), {0, 0, 5});
  EXPECT_NEAR(path->storedTotalArcLength(), 5, 1e-3f);  // flat handles: the first sample's piece is tiny
  PathPoint* third = path->AddPoint();  // appended: five more along the path's last direction
  ExpectVec(third->position(), {0, 0, 10});
  // Inserting at 1 pushes the former second point to index 2 and places the new one midway between
  // its neighbours, at 2.5 between 0 and 5. Deleting index 1 afterwards brings the old point back
  // to its place.
  PathPoint* mid = path->AddPoint(1);
  EXPECT_EQ(path->controlPoints()[1].get(), mid);
  EXPECT_EQ(mid->gameObject()->name(), "control point 1");
  ExpectVec(mid->position(), {0, 0, 2.5f});
  path->DeletePoint(1, true);
  EXPECT_EQ(path->numberOfControlPoints(), 3);
  EXPECT_EQ(path->controlPoints()[1].get(), second);
  EXPECT_NEAR(path->storedTotalArcLength(), 10, 1e-3f);
  // No DeletePoint call is made here: destroying the game object alone must take the point out of
  // the list, or the path would keep a dead entry.
  Object::DestroyImmediate(third->gameObject());  // a destroyed point leaves its path
  EXPECT_EQ(path->numberOfControlPoints(), 2);
  path->DeletePoint(9, false);
  EXPECT_EQ(Debug::CountOf("no control point 9 to delete", LogLevel::Warning), 1u);
  EXPECT_EQ(path->GizmoLines().size(), 67u);
}

// --- rotations ---

TEST(PathMath, LogAndExpAreInversesOnUnitQuaternions) {
  const Quaternion q = AngleAxis(70, glm::normalize(Vector3(1, 2, 3)));
  ExpectQuat(pathmath::Exp(pathmath::Log(q)), q);
  const Quaternion l = pathmath::Log(q);
  EXPECT_EQ(l.w, 0.0f);
  // The log's vector part has the length of half the turn: 70 degrees gives 35, about 0.611
  // radians. Its w is zero.
  EXPECT_NEAR(glm::length(Vector3(l.x, l.y, l.z)), 35 * Mathf::Deg2Rad, 1e-5f);
  ExpectQuat(pathmath::Log(Quaternion(1, 0, 0, 0)), Q(0, 0, 0, 0));
  // Exp ignores w. With a zero vector part there is no axis to divide by, and the result must be
  // the identity.
  ExpectQuat(pathmath::Exp(Q(0, 0, 0, 5)), Q(0, 0, 0, 1));
}

TEST(PathMath, RotationsOffUnitLengthAreNormalisedBeforeTheirLogNeverNaN) {
  const Quaternion q = AngleAxis(50, {0, 0, 1});
  struct Case {
    const char* name;
    Quaternion in;
    Quaternion want;
  };
  // Scaled inputs must give the log of the unit rotation they stand for. A w just above one
  // matters because acos is NaN there, and rounding alone can produce it. Zero and infinite inputs
  // have no direction to normalise to and give a zero log.
  const Case cases[] = {
      {"scaled up", Q(q.x * 3, q.y * 3, q.z * 3, q.w * 3), pathmath::Log(q)},
      {"scaled down", Q(q.x * 0.2f, q.y * 0.2f, q.z * 0.2f, q.w * 0.2f), pathmath::Log(q)},
      {"w a hair above one", Q(0.0001f, 0, 0, 1.00001f), Q(0.0001f, 0, 0, 0)},
      {"zero", Q(0, 0, 0, 0), Q(0, 0, 0, 0)},
      {"not finite", Q(INFINITY, 0, 0, 1), Q(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quaternion got = pathmath::Log(c.in);
    ASSERT_TRUE(Finite(got));
    ExpectQuat(got, c.want, 2e-4f);
  }
  // Lengths of about 2.83 and 0.14, so neither input is a unit rotation; the tangent and the cubic
  // blend must stay finite for both, and for the zero quaternion used as a tangent below.
  const Quaternion big = Q(0, 2, 0, 2), small = Q(0.1f, 0, 0, 0.1f);
  EXPECT_TRUE(Finite(pathmath::SquadTangent(big, small, big)));
  EXPECT_TRUE(Finite(pathmath::CalculateCubicRotation(big, small, Q(0, 0, 0, 0), big, 0.3f)));
}

TEST(PathMath, SlerpTakesItsThreeBranches) {
  // Apart: the great-circle blend (here of unit rotations about one axis, so the halfway turn).
  ExpectQuat(pathmath::Slerp(Quaternion(1, 0, 0, 0), AboutY(90), 0.5f), AboutY(45));
  // Nearly equal: a plain linear blend, not normalised.
  const Quaternion p = AboutY(10), q = AboutY(10.1f);
  // The half angles differ by 0.05 degrees, so the sine of the angle between them is almost zero
  // and dividing by it would lose precision; the linear weights avoid the division.
  const Quaternion lin = pathmath::Slerp(p, q, 0.25f);
  ExpectQuat(lin, Q(0.75f * p.x + 0.25f * q.x, 0.75f * p.y + 0.25f * q.y, 0.75f * p.z + 0.25f * q.z, 0.75f * p.w + 0.25f * q.w), 1e-6f);
  // Nearly opposite (the same rotation stored with the other sign): the quarter-turn construction.
  const Quaternion r = AngleAxis(40, {1, 0, 0});
  const Quaternion neg = Q(-r.x, -r.y, -r.z, -r.w);
  // At 0.3 the weights are sin 63 = 0.891 and sin 27 = 0.454 degrees. The second term is (-y, x,
  // -w, z), which is perpendicular to r whatever r is, so the expected value is built from r alone
  // and never uses neg.
  const float e = std::sin(0.7f * Mathf::PI / 2), f = std::sin(0.3f * Mathf::PI / 2);
  ExpectQuat(pathmath::Slerp(r, neg, 0.3f), Q(r.x * e - r.y * f, r.y * e + r.x * f, r.z * e - r.w * f, r.w * e + r.z * f));
  // No sign flip: rotations 300 degrees apart the short way round stay the long way.
  const Quaternion far = pathmath::Slerp(Quaternion(1, 0, 0, 0), Q(0, std::sin(Mathf::PI * 5 / 6), 0, std::cos(Mathf::PI * 5 / 6)), 0.5f);
  // The stored half angle is 150 degrees, so the middle lies at 75, a turn of 150. A slerp that
  // flipped the sign would take the 60 degree way and give 30 here.
  EXPECT_NEAR(QuaternionAngle(glm::normalize(far), Quaternion(1, 0, 0, 0)), 150, 0.01f);
}

TEST_F(PathTest, SquadMeetsEachPointsRotationAndIsEvenForEvenTurns) {
  MakePath({{{0, 0, 0}, {}, AboutY(0)}, {{1, 0, 0}, {}, AboutY(30)}, {{2, 0, 0}, {}, AboutY(60)}, {{3, 0, 0}, {}, AboutY(90)}});
  // The points sit at k / 3, where the blend towards the tangents has weight zero, so each stored
  // rotation must come out exactly.
  for (int k = 0; k < 4; ++k) ExpectQuat(path->GetPathRotation(k / 3.0f), AboutY(30.0f * k));
  // Equal turns about one axis: the tangents equal the points, so squad is the plain even turn.
  ExpectQuat(path->GetPathRotation(0.5f), AboutY(45));
  // At the open end the missing neighbour is the point itself: its tangent leans back 7.5 degrees, and
  // halfway the blend of 15 and 11.25 is 13.125.
  ExpectQuat(path->GetPathRotation(1.0f / 6), AboutY(13.125f));
}

// Angle between two rotations, accurate for small ones.
float SmallAngle(Quaternion a, Quaternion b) {
  const Quaternion d = glm::normalize(glm::inverse(glm::normalize(a)) * glm::normalize(b));
  // Uses asin of the vector part, since acos of w is flat near one and would lose small angles in
  // float. The min keeps rounding from pushing the argument above one, where asin is NaN.
  return 2 * std::asin(std::min(1.0f, glm::length(Vector3(d.x, d.y, d.z)))) * Mathf::Rad2Deg;
}

TEST_F(PathTest, UnevenTurnsBendSmoothlyThroughAPoint) {
  MakePath({{{0, 0, 0}, {}, AboutY(0)}, {{1, 0, 0}, {}, AboutY(10)}, {{2, 0, 0}, {}, AboutY(80)}, {{3, 0, 0}, {}, AboutY(90)}});
  for (float at : {1.0f / 3, 2.0f / 3}) {
    SCOPED_TRACE(at);
    const Quaternion here = path->GetPathRotation(at);
    // The rate of turn on either side of the point agrees better the closer one looks (no kink).
    float gap[2];
    int i = 0;
    // The larger step must come first: gap[0] belongs to 0.004 and gap[1] to 0.001, and the checks
    // below expect the second to be smaller. Dividing each angle by e turns it into a rate, so the
    // two steps can be compared.
    for (float e : {0.004f, 0.001f}) {
      const float left = SmallAngle(path->GetPathRotation(at - e), here) / e;
      const float right = SmallAngle(here, path->GetPathRotation(at + e)) / e;
      gap[i++] = std::fabs(left - right) / std::max(left, right);
    }
    EXPECT_LT(gap[1], 0.05f);
    EXPECT_LT(gap[1], gap[0]);
  }
}

TEST_F(PathTest, EqualRotationsOfOppositeSignTakeTheNearlyOppositeBranch) {
  const Quaternion q = Quaternion(1, 0, 0, 0);
  MakePath({{{0, 0, 0}, {}, q}, {{1, 0, 0}, {}, q}});
  // The orientation is unchanged, but its dot product with the first point is -1. The path
  // therefore swings through a quarter turn between two equal rotations, so neighbouring points
  // need matching signs if the path is to hold still.
  path->controlPoints()[1]->transform()->setLocalRotation(Q(0, 0, 0, -1));
  // Halfway both blends agree on the quarter-turn construction at 0.5: a quarter turn about z.
  ExpectQuat(path->GetPathRotation(0.5f), Q(0, 0, -std::sqrt(0.5f), std::sqrt(0.5f)));
}

// --- field of view ---

TEST_F(PathTest, FieldOfViewBlendsWithSmoothstep) {
  MakePath({{{0, 0, 0}, {}, {1, 0, 0, 0}, 30}, {{1, 0, 0}, {}, {1, 0, 0, 0}, 90}, {{2, 0, 0}, {}, {1, 0, 0, 0}, 50}});
  struct Case {
    float t, want;
  };
  // t = 0.125 is u = 0.25 in the first of two segments, and 0.0625 * (3 - 0.5) = 0.15625 of the
  // way from 30 to 90 gives 39.375. Halfway through a segment the blend is the plain mean: 60,
  // then 70.
  for (Case c : {Case{0, 30}, Case{0.125f, 30 + 60 * 0.15625f}, Case{0.25f, 60}, Case{0.5f, 90}, Case{0.75f, 70}, Case{1, 50}}) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(path->GetPathFieldOfView(c.t), c.want, 1e-3f);
  }
}

// --- the animator ---

class AnimatorTest : public PathTest {
 protected:
  void SetUp() override {
    // Handles of one third of the length make x = 3t. With a path time of 1 and frames of 0.25 s,
    // each frame moves a quarter of the path, and the tests below count frames on that basis.
    MakePath({{{0, 0, 0}, {1, 0, 0}}, {{3, 0, 0}, {1, 0, 0}}});
    target = GameObject::Create("Target")->transform();
    anim = path->gameObject()->AddComponent<PathAnimator>();
    anim->animationTarget = target;
    anim->pathTime = 1;
    anim->AnimationFinished.AddListener([this] { ++finished; });
    anim->AnimationLooped.AddListener([this] { ++looped; });
    anim->AnimationStopped.AddListener([this] { ++stopped; });
    anim->AnimationPaused.AddListener([this] { ++paused; });
    anim->AnimationStarted.AddListener([this] { ++started; });
  }
  void Frame() { player.Step(0.25f); }
  Transform* target = nullptr;
  PathAnimator* anim = nullptr;
  int finished = 0, looped = 0, stopped = 0, paused = 0, started = 0;
};

TEST_F(AnimatorTest, AOnceRunEndsOnItsEndPoseAndFinishesOnTheNextFrame) {
  anim->Play();
  EXPECT_EQ(started, 1);
  for (int k = 1; k <= 4; ++k) {
    Frame();
    EXPECT_FLOAT_EQ(anim->percentage(), 0.25f * k);
  }
  ExpectVec(target->position(), {3, 0, 0});
  // Reaching 1 does not end the run. The target is shown at the end pose for a frame while
  // isPlaying stays true, and the event follows on the next step; code waiting for the finish must
  // allow for that extra frame.
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_EQ(finished, 0);
  target->setPosition({9, 9, 9});
  Frame();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(anim->isPlaying());
  ExpectVec(target->position(), {9, 9, 9});  // the finishing step poses nothing
  Frame();
  EXPECT_EQ(finished, 1);
  anim->Play();
  EXPECT_EQ(anim->percentage(), 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(anim->percentage(), 0.25f);
}

TEST_F(AnimatorTest, EachModeStepsAndRaisesItsEvents) {
  struct Case {
    PathAnimator::Modes mode;
    std::vector<float> positions;  // after each frame
    int finished, looped;
    bool playing;
  };
  using M = PathAnimator::Modes;
  // Loops show the end position for a frame, then step from the other end and raise the looped
  // event. PingPong turns at 0.99 and 0.01 instead of the ends: 0.75 + 0.25 becomes 0.99, and 0.24
  // - 0.25 becomes 0.01. It raises neither event.
  const Case cases[] = {
      {M::Once, {0.25f, 0.5f, 0.75f, 1, 1, 1}, 1, 0, false},
      {M::Loop, {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f}, 0, 1, true},
      {M::Reverse, {0.75f, 0.5f, 0.25f, 0, 0, 0}, 1, 0, false},
      {M::ReverseLoop, {0.75f, 0.5f, 0.25f, 0, 0.75f, 0.5f}, 0, 1, true},
      {M::PingPong, {0.25f, 0.5f, 0.75f, 0.99f, 0.74f, 0.49f, 0.24f, 0.01f, 0.26f}, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    finished = looped = 0;
    anim->mode = c.mode;
    anim->Play();
    for (float want : c.positions) {
      Frame();
      EXPECT_NEAR(anim->percentage(), want, 1e-5f);
    }
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(looped, c.looped);
    EXPECT_EQ(anim->isPlaying(), c.playing);
    // The looping modes are still playing at this point. The next Play must begin at its own
    // mode's start, 0 or 1, and not where this case stopped.
    anim->Stop();
  }
}

TEST_F(AnimatorTest, PauseStopAndSeekKeepOrSetThePositionWithoutPlaying) {
  anim->Play();
  Frame();
  anim->Pause();
  EXPECT_EQ(paused, 1);
  Frame();
  EXPECT_FLOAT_EQ(anim->percentage(), 0.25f);
  anim->Seek(0.5f);  // poses while stopped, does not play
  ExpectVec(target->position(), path->GetPathPosition(0.5f));
  EXPECT_FALSE(anim->isPlaying());
  Frame();
  EXPECT_FLOAT_EQ(anim->percentage(), 0.5f);
  anim->Seek(3);
  EXPECT_EQ(anim->percentage(), 1.0f);
  anim->Seek(std::nanf(""));
  // The clamped 3 left the position at 1, and the NaN must leave it there instead of being stored
  // or taken as 0.
  EXPECT_EQ(anim->percentage(), 1.0f);
  EXPECT_EQ(Debug::CountOf("seek to NaN ignored", LogLevel::Warning), 1u);
  anim->Play();
  anim->Stop();
  EXPECT_EQ(stopped, 1);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimatorTest, AMissingTargetStopsTheRun) {
  anim->Play();
  Object::DestroyImmediate(target->gameObject());
  Frame();
  EXPECT_FALSE(anim->isPlaying());
  // Losing the target counts as a stop, so the stopped event is raised; the run does not go on
  // without anything to pose.
  EXPECT_EQ(stopped, 1);
}

TEST_F(AnimatorTest, ReverseSwapsTheModesAndTurnsPingPongRound) {
  using M = PathAnimator::Modes;
  for (auto [from, to] : {std::pair{M::Once, M::Reverse}, {M::Reverse, M::Once}, {M::Loop, M::ReverseLoop},
                          {M::ReverseLoop, M::Loop}}) {
    anim->mode = from;
    anim->Reverse();
    EXPECT_EQ(anim->mode, to);
  }
  anim->mode = M::PingPong;
  EXPECT_TRUE(anim->pingPongGoingForward());
  EXPECT_FALSE(anim->isReversed());
  // PingPong has no mirrored mode to swap to, so Reverse flips its direction and leaves the mode
  // alone; isReversed follows the direction.
  anim->Reverse();
  EXPECT_FALSE(anim->pingPongGoingForward());
  EXPECT_TRUE(anim->isReversed());
  anim->Play();  // going back: from the end
  EXPECT_EQ(anim->percentage(), 1.0f);
  anim->Reverse();
  EXPECT_TRUE(anim->pingPongGoingForward());
}

TEST_F(AnimatorTest, PathSpeedIsLengthOverTimeAndZeroSpeedGivesTheLongestTime) {
  const float length = path->storedTotalArcLength();
  EXPECT_GT(length, 2.9f);
  anim->pathTime = 2;
  EXPECT_FLOAT_EQ(anim->pathSpeed(), length / 2);
  anim->setPathSpeed(length / 4);
  EXPECT_FLOAT_EQ(anim->pathTime, 4);
  anim->setPathSpeed(0);
  // A speed of zero is raised to 0.000001 before the division, giving a very long but finite time,
  // about three million seconds for this path.
  EXPECT_FLOAT_EQ(anim->pathTime, length / 0.000001f);
}

// A zero, negative or NaN path time would fill the position with NaN or run it backwards.
TEST_F(AnimatorTest, ABadPathTimeIsTakenAsTheShortestAndTheRunEndsAtOnce) {
  for (float bad : {0.0f, -2.0f, std::nanf("")}) {
    SCOPED_TRACE(bad);
    finished = 0;
    anim->pathTime = bad;
    anim->Play();
    // The shortest time is 1e-06 s, so a frame of 0.25 s overshoots the end by far and the
    // position is clamped to 1.
    Frame();
    EXPECT_EQ(anim->percentage(), 1.0f);
    ExpectVec(target->position(), {3, 0, 0});
    Frame();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(std::isfinite(anim->pathSpeed()));
    // The good time must be set before pathSpeed reads it, as that read re-arms the warning. Each
    // bad value is read several times but logged once, which makes three warnings for three
    // values.
    anim->pathTime = 1;
    anim->pathSpeed();  // a good time again re-arms the warning
  }
  EXPECT_EQ(Debug::CountOf("taken as 1e-06 s", LogLevel::Warning), 3u);
}

TEST_F(AnimatorTest, TheNextAnimationStartsOnceAfterAOnceRunEnds) {
  auto* other = GameObject::Create("Other")->AddComponent<PathBezier>();
  other->AddPoint();
  other->AddPoint();
  auto* next = other->gameObject()->AddComponent<PathAnimator>();
  next->animationTarget = target;
  // Long enough that the follower cannot finish by itself while the test is checking whether it
  // plays.
  next->pathTime = 100;
  anim->nextAnimation = next;
  anim->Play();
  player.StepFrames(5, 0.25f);  // four to the end, one to finish
  EXPECT_FALSE(next->isPlaying());
  // The follower starts on the sixth frame, one after the finish, and the link is cleared so that
  // it fires a single time.
  Frame();
  EXPECT_TRUE(next->isPlaying());
  EXPECT_FALSE(anim->nextAnimation);
  next->Stop();
  anim->Play();
  // One frame more than the first run needed to start the follower, so a link that was still set
  // would show.
  player.StepFrames(7, 0.25f);
  EXPECT_FALSE(next->isPlaying());  // the link was used up
}

TEST_F(AnimatorTest, WakeUpKeepsACameraOnlyOnACameraTargetAndStartsReversedRunsAtTheEnd) {
  auto* camGo = GameObject::Create("Cam");
  auto* cam = camGo->AddComponent<Camera>();
  auto* holder = GameObject::Create("Holder");
  // Adding components to an inactive object delays their wake-up until SetActive(true), so the
  // target, mode and camera flag set in between are already there when it runs.
  holder->SetActive(false);
  auto* camPath = holder->AddComponent<PathBezier>();
  for (float fov : {20.0f, 80.0f}) {
    PathPoint* p = camPath->AddPoint();
    p->fieldOfView = fov;
  }
  auto* camAnim = holder->AddComponent<PathAnimator>();
  camAnim->isCamera = true;
  camAnim->animationTarget = camGo->transform();
  camAnim->mode = PathAnimator::Modes::Reverse;
  camAnim->pathTime = 1;
  auto* plain = holder->AddComponent<PathAnimator>();
  plain->isCamera = true;
  plain->animationTarget = target;
  plain->playOnStart = true;
  holder->SetActive(true);
  EXPECT_TRUE(camAnim->isCamera);
  EXPECT_EQ(camAnim->percentage(), 1.0f);
  // This animator's target has no Camera, so its flag is cleared on waking, while the first
  // animator keeps its own.
  EXPECT_FALSE(plain->isCamera);
  camAnim->Play();
  player.Step(0.5f);
  EXPECT_TRUE(plain->isPlaying());
  // The reversed run goes from 1 to 0.5 in half a second, where the smoothstep between 20 and 80
  // is the mean, 50.
  EXPECT_NEAR(cam->fieldOfView(), camPath->GetPathFieldOfView(0.5f), 1e-4f);
  EXPECT_NEAR(cam->fieldOfView(), 50, 1e-3f);
}

}  // namespace
