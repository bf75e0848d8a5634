/*
 * Creates tweeners that animate a Transform or RectTransform. Each DO function passes its
 * arguments to Make, which refuses a null transform, builds the matching core and hands it to
 * Adopt for registration. The plain value tweens only supply Get and Set to ValueTweener. Euler
 * rotations, punch and shake keys, and paths instead capture their start in ReadStart and compute
 * each frame in Apply from that start, the eased progress and the loop count, so no error builds
 * up from frame to frame. Punch and shake keys are worked out in full at creation; playback only
 * samples them.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine::tw {

namespace {

using detail::TweenerCore;
using detail::Value;
using detail::ValueTweener;

// The core checks the owner handle before every move, so the raw pointers below are alive whenever a
// tween method runs.

template <bool World>
class MoveTween final : public ValueTweener<Vector3> {
 public:
  MoveTween(Transform* t, Vector3 end) : ValueTweener(end), t_(t) {}

 protected:
  Vector3 Get() override { return World ? t_->position() : t_->localPosition(); }
  void Set(const Vector3& v) override {
    if constexpr (World) t_->setPosition(v);
    else t_->setLocalPosition(v);
  }

 private:
  Transform* t_;
};

// Axis indexes the vector: 0 is x, 1 is y, 2 is z.
template <bool World, int Axis>
class MoveAxisTween final : public ValueTweener<float> {
 public:
  MoveAxisTween(Transform* t, float end) : ValueTweener(end), t_(t) {}

 protected:
  float Get() override { return (World ? t_->position() : t_->localPosition())[Axis]; }
  void Set(const float& v) override {
    // The whole position is read again on each write so that just one component changes. With a
    // stored copy, a DOMoveX and a DOMoveY running on the same transform would undo each other's
    // movement.
    Vector3 p = World ? t_->position() : t_->localPosition();
    p[Axis] = v;
    if constexpr (World) t_->setPosition(p);
    else t_->setLocalPosition(p);
  }

 private:
  Transform* t_;
};

template <bool World>
class QuatTween final : public ValueTweener<Quaternion> {
 public:
  // A caller's quaternion need not have unit length, and only a unit one is a pure rotation, so
  // the end value is normalized before anything interpolates towards it.
  QuatTween(Transform* t, Quaternion end) : ValueTweener(glm::normalize(end)), t_(t) {}

 protected:
  Quaternion Get() override { return World ? t_->rotation() : t_->localRotation(); }
  void Set(const Quaternion& q) override {
    if constexpr (World) t_->setRotation(q);
    else t_->setLocalRotation(q);
  }

 private:
  Transform* t_;
};

class ScaleTween final : public ValueTweener<Vector3> {
 public:
  ScaleTween(Transform* t, Vector3 end) : ValueTweener(end), t_(t) {}

 protected:
  Vector3 Get() override { return t_->localScale(); }
  void Set(const Vector3& v) override { t_->setLocalScale(v); }

 private:
  Transform* t_;
};

class AnchorTween final : public ValueTweener<Vector2> {
 public:
  AnchorTween(RectTransform* t, Vector2 end) : ValueTweener(end), t_(t) {}

 protected:
  Vector2 Get() override { return t_->anchoredPosition(); }
  void Set(const Vector2& v) override { t_->setAnchoredPosition(v); }

 private:
  RectTransform* t_;
};

template <int Axis>
class AnchorAxisTween final : public ValueTweener<float> {
 public:
  AnchorAxisTween(RectTransform* t, float end) : ValueTweener(end), t_(t) {}

 protected:
  float Get() override { return t_->anchoredPosition()[Axis]; }
  void Set(const float& v) override {
    // Read afresh for the same reason as in MoveAxisTween: the other axis may be moving under
    // another tween.
    Vector2 p = t_->anchoredPosition();
    p[Axis] = v;
    t_->setAnchoredPosition(p);
  }

 private:
  RectTransform* t_;
};

class SizeDeltaTween final : public ValueTweener<Vector2> {
 public:
  SizeDeltaTween(RectTransform* t, Vector2 end) : ValueTweener(end), t_(t) {}

 protected:
  Vector2 Get() override { return t_->sizeDelta(); }
  void Set(const Vector2& v) override { t_->setSizeDelta(v); }

 private:
  RectTransform* t_;
};

// Brings an angle in degrees into -180..180 by whole turns: 270 becomes -90, 540 becomes 180. Both
// 180 and -180 are left as they are, so a half turn keeps its sign.
float WrapHalfTurn(float a) {
  // fmod keeps the sign of its argument and leaves a magnitude below 360, so a single correction
  // on either side is enough.
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

// Rotation given as Euler angles, interpolated in Euler space (Fast, FastBeyond360) or as an added
// rotation about world or local axes.
class EulerRotateTween final : public TweenerCore {
 public:
  // The end angles are stored as given. What they mean depends on the mode and on the relative
  // flag, so they are resolved only in ReadStart or SetFrom.
  EulerRotateTween(Transform* t, Vector3 end, RotateMode mode, bool world)
      : t_(t), endParam_(end), mode_(mode), world_(world) {}

  // Turns the tween round so that it ends at the rotation the object has now. Without a value in
  // `from`, the constructor's angles become the start. With the object at y 30 and 90 given, it
  // runs from 90 to 30; with `rel` it runs from 120 to 30.
  bool SetFrom(const Value* from, bool rel, bool setNow) override {
    if (startedUp) {
      Debug::LogWarning("Tween From ignored: the tween has already started (" + Describe() + ")");
      return false;
    }
    // Axis-add modes build on the captured quaternion with zero start angles, so they have no slot
    // for another start.
    if (AxisAdd()) {
      Debug::LogError("Tween From is not supported on axis-add rotations (" + Describe() + ")");
      return false;
    }
    Vector3 f = endParam_;
    if (from) {
      auto* v = std::get_if<Vector3>(from);
      if (!v) {
        Debug::LogError("Tween From: a rotation takes Euler angles as a Vector3 (" + Describe() + ")");
        return false;
      }
      f = *v;
    }
    Vector3 current = EulerAngles(Read());
    start_ = rel ? current + f : f;
    Vector3 end = current;
    MakeChange(end);
    // Makes Startup skip ReadStart, which would overwrite start_ and change_. startQ_ then stays
    // unread, which is fine because only the axis-add modes use it and they were refused above.
    fromSet = true;
    // Shows the start rotation at once instead of at the first rendered frame, which matters when
    // a delay is set.
    if (setNow) Write(QuaternionEuler(start_));
    return true;
  }

 protected:
  bool AxisAdd() const { return mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd; }
  Quaternion Read() const { return world_ ? t_->rotation() : t_->localRotation(); }
  void Write(const Quaternion& q) {
    if (world_) t_->setRotation(q);
    else t_->setLocalRotation(q);
  }
  // Needs start_ to be set first. Going from 350 to 10 degrees gives -340; Fast wraps that to 20,
  // while FastBeyond360 keeps it and turns the long way. In Fast mode a difference of exactly 360
  // becomes 0, so the object does not turn.
  void MakeChange(const Vector3& end) {
    change_ = end - start_;
    if (mode_ == RotateMode::Fast)
      change_ = {WrapHalfTurn(change_.x), WrapHalfTurn(change_.y), WrapHalfTurn(change_.z)};
  }
  bool ReadStart() override {
    startQ_ = Read();
    if (AxisAdd()) {
      // With zero start angles, the vector built in Apply is purely the rotation to add. endParam_
      // is already a difference here, so the relative flag plays no part.
      start_ = Vector3(0);
      change_ = endParam_;
    } else {
      start_ = EulerAngles(startQ_);
      MakeChange(relative ? start_ + endParam_ : endParam_);
    }
    return true;
  }
  // Measured in degrees as the length of the Euler difference. Startup divides it by the speed of
  // a speed-based tween: a change of 90 on one axis at speed 45 lasts 2 seconds.
  double Distance() override { return glm::length(change_); }
  // `inc` is the loop index of an incremental tween and 0 for other loop types. With a change of
  // 90, e = 0.5 and inc = 2, the angle lies 225 degrees past the start.
  void Apply(float e, long long inc) override {
    Vector3 v = start_ + change_ * (e + float(inc));
    Quaternion r = QuaternionEuler(v);
    switch (mode_) {
      case RotateMode::Fast:
      case RotateMode::FastBeyond360: Write(r); break;
      // Multiplying on the right turns about the object's own axes as they stood at the start;
      // multiplying on the left, below, turns about the fixed outer axes.
      case RotateMode::LocalAxisAdd: Write(startQ_ * r); break;
      case RotateMode::WorldAxisAdd:
        if (world_) Write(r * startQ_);
        else {
          // A local rotation has to be written, but the turn is about world axes. The wanted world
          // rotation is r * pq * startQ_, and taking the parent's rotation off the left gives the
          // local one. The parent is read on each call, so a parent that turns meanwhile is taken
          // into account. Without a parent, pq is the identity and the product shrinks to r *
          // startQ_.
          Transform* p = t_->parent();
          Quaternion pq = p ? p->rotation() : Quaternion(1, 0, 0, 0);
          Write(glm::inverse(pq) * r * pq * startQ_);
        }
        break;
    }
  }

 private:
  Transform* t_;
  Vector3 endParam_;
  RotateMode mode_;
  bool world_;
  Vector3 start_{0}, change_{0};
  Quaternion startQ_{1, 0, 0, 0};
};

enum class KeyProp { Position, Rotation, Scale };

// Punch and shake: offsets from the start value at evenly spaced key times, linearly interpolated; the
// first and last keys are zero.
class KeyframeTween final : public TweenerCore {
 public:
  KeyframeTween(Transform* t, KeyProp prop, std::vector<Vector3> keys)
      : t_(t), prop_(prop), keys_(std::move(keys)) {}

  bool SetFrom(const Value*, bool, bool) override {
    Debug::LogError("Tween From is not supported on punch and shake tweens (" + Describe() + ")");
    return false;
  }

 protected:
  bool ReadStart() override {
    switch (prop_) {
      case KeyProp::Position: startV_ = t_->localPosition(); break;
      case KeyProp::Rotation: startQ_ = t_->localRotation(); break;
      case KeyProp::Scale: startV_ = t_->localScale(); break;
    }
    return true;
  }
  // Adds up the way between neighbouring keys: 0, 1, -0.5, 0 on one axis gives 1 + 1.5 + 0.5 = 3.
  // With no keys or one key the loop does not run and the distance is 0.
  double Distance() override {
    double d = 0;
    for (std::size_t i = 1; i < keys_.size(); ++i) d += glm::length(keys_[i] - keys_[i - 1]);
    return d;
  }
  // The loop count is ignored because the last key is zero: each loop ends where it began, so
  // there is nothing to accumulate.
  void Apply(float e, long long) override {
    Vector3 off = Sample(e);
    switch (prop_) {
      case KeyProp::Position: {
        Vector3 p = startV_ + off;
        // Rounding is applied to the final position, not to the offset, so the transform receives
        // whole numbers even when the start was fractional.
        t_->setLocalPosition(snapping ? glm::round(p) : p);
        break;
      }
      // The offset holds Euler angles and is applied on the right, so the object swings about its
      // own axes as captured at the start.
      case KeyProp::Rotation: t_->setLocalRotation(startQ_ * QuaternionEuler(off)); break;
      case KeyProp::Scale: t_->setLocalScale(startV_ + off); break;
    }
  }

 private:
  // Finds the key segment for e and blends linearly inside it. With 5 keys and e = 0.6, x is 2.4,
  // so the result lies 0.4 of the way from key 2 to key 3.
  Vector3 Sample(float e) const {
    if (keys_.size() < 2) return Vector3(0);
    // An ease may overshoot and deliver values outside 0..1. Unclamped, those would index outside
    // the keys; clamped, they hold the first or last key.
    e = std::clamp(e, 0.0f, 1.0f);
    float x = e * float(keys_.size() - 1);
    // At e = 1, x equals the index of the last key. Capping i at the last segment makes f equal 1
    // there, which gives the last key without reading past the end.
    std::size_t i = std::min(static_cast<std::size_t>(x), keys_.size() - 2);
    float f = x - float(i);
    return keys_[i] + (keys_[i + 1] - keys_[i]) * f;
  }
  Transform* t_;
  KeyProp prop_;
  std::vector<Vector3> keys_;
  Vector3 startV_{0};
  Quaternion startQ_{1, 0, 0, 0};
};

// `vibrato` counts swings per second, so 10 over 0.25 seconds gives 2.5, rounded to 3. The lower
// bound of 1 protects the divisions by n in the key builders; the upper bound limits the memory
// the keys take.
int SwingCount(int vibrato, float duration) {
  long n = std::lround(double(vibrato) * double(duration));
  return int(std::clamp(n, 1L, 10000L));
}

std::vector<Vector3> PunchKeys(Vector3 punch, float duration, int vibrato, float elasticity) {
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  int n = SwingCount(vibrato, duration);
  std::vector<Vector3> keys;
  keys.reserve(n + 2);
  keys.push_back(Vector3(0));
  for (int k = 1; k <= n; ++k) {
    float a = float(n - k + 1) / float(n);
    // With elasticity 0 the even keys are zero: the object returns to its start between swings but
    // does not pass it.
    keys.push_back(k % 2 == 1 ? punch * a : -punch * (a * elasticity));
  }
  keys.push_back(Vector3(0));
  return keys;
}

// Clears the axes that have no strength. Otherwise a unit direction could spend its length on an
// axis that the later multiplication by strength wipes out, and the offset would come out too
// short.
Vector3 Masked(Vector3 d, const Vector3& strength) {
  for (int i = 0; i < 3; ++i)
    if (strength[i] == 0) d[i] = 0;
  return d;
}

// Draws a random unit vector using just the axes that have strength. Points of the cube outside
// the unit ball are thrown away, since keeping them would favour directions towards the corners;
// very short ones are thrown away so that the division stays stable.
Vector3 RandomUnit(const Vector3& strength) {
  for (int tries = 0; tries < 16; ++tries) {
    Vector3 v = Masked({Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)},
                       strength);
    float len = glm::length(v);
    if (len > 1e-3f && len <= 1) return v / len;
  }
  // Reached when 16 draws gave nothing usable. The first axis with strength is used instead. If
  // strength is zero on all axes the result is a zero vector, which ShakeKeys carries through as
  // zero offsets.
  for (int i = 0; i < 3; ++i)
    if (strength[i] != 0) {
      Vector3 v(0);
      v[i] = 1;
      return v;
    }
  return Vector3(0);
}

std::vector<Vector3> ShakeKeys(Vector3 strength, float duration, int vibrato, float randomness, bool fadeOut) {
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  int n = SwingCount(vibrato, duration);
  std::vector<Vector3> keys;
  keys.reserve(n + 2);
  keys.push_back(Vector3(0));
  Vector3 dir = RandomUnit(strength);
  for (int k = 1; k <= n; ++k) {
    if (k > 1) {
      // Roughly back the way it came, turned by up to `randomness` degrees about a random perpendicular axis.
      Vector3 back = -dir;
      // The cross product is perpendicular to `back` but vanishes when both vectors are nearly
      // parallel. The y axis is tried next, and if `back` runs along y, the x axis serves, so
      // AngleAxis always gets a usable axis.
      Vector3 axis = glm::cross(back, RandomUnit(Vector3(1)));
      if (glm::length(axis) < 1e-4f) axis = glm::cross(back, Vector3(0, 1, 0));
      if (glm::length(axis) < 1e-4f) axis = Vector3(1, 0, 0);
      Vector3 turned = AngleAxis(Random::Range(-randomness, randomness), axis) * back;
      // Masking can shorten the vector, so it is normalized again. With strength only on x, a
      // `back` of -1 turned by 120 degrees leaves 0.5 on x, which becomes 1: the shake stays on
      // the same side. If masking leaves almost nothing, the exact reverse is used instead of
      // normalizing a near-zero vector.
      Vector3 m = Masked(turned, strength);
      dir = glm::length(m) > 1e-4f ? glm::normalize(m) : back;
    }
    // With n = 4 the fading factors are 1, 0.75, 0.5 and 0.25. Without fading they stay at 1, and
    // only the closing zero key brings the object back.
    float a = fadeOut ? float(n - k + 1) / float(n) : 1.0f;
    keys.push_back(dir * strength * a);
  }
  keys.push_back(Vector3(0));
  return keys;
}

// A path through the start position and the waypoints, walked at constant speed.
class PathTween final : public TweenerCore {
 public:
  // The resolution must be at least 1 because BuildTable and PointAt divide by it; the upper bound
  // limits the size of the length table.
  PathTween(Transform* t, std::vector<Vector3> wps, PathType type, int resolution, bool world)
      : t_(t), wps_(std::move(wps)), type_(type), res_(std::clamp(resolution, 1, 1000)), world_(world) {}

  bool SetFrom(const Value*, bool, bool) override {
    Debug::LogError("Tween From is not supported on path tweens (" + Describe() + ")");
    return false;
  }
  bool SupportsLookAt() const override { return true; }
  // The lower limit stays above zero because a lookAhead_ of 0 means in Apply that the object is
  // not oriented at all.
  void SetLookAt(float lookAhead) override { lookAhead_ = std::clamp(lookAhead, 0.0001f, 1.0f); }

 protected:
  // The path begins where the object is when the tween starts up, not where it was at creation.
  // The waypoints are kept apart in wps_, so the point list can be rebuilt from a new start.
  bool ReadStart() override {
    pts_.clear();
    pts_.push_back(world_ ? t_->position() : t_->localPosition());
    pts_.insert(pts_.end(), wps_.begin(), wps_.end());
    BuildTable();
    return true;
  }
  double Distance() override { return length_; }
  void Apply(float e, long long inc) override {
    // Each incremental loop is moved on by the vector from the first to the last point: a path
    // from 0 to 10 is shifted by 20 in loop 2.
    Vector3 offset = inc > 0 ? (pts_.back() - pts_.front()) * float(inc) : Vector3(0);
    Vector3 p = PointAt(e) + offset;
    if (snapping) p = glm::round(p);
    if (world_) t_->setPosition(p);
    else t_->setLocalPosition(p);
    if (lookAhead_ > 0) {
      // Looks from the current point to the one lookAhead_ further on. Near the end that point
      // would lie beyond the path, so the direction of the last stretch is held: with 0.1, e =
      // 0.95 looks from 0.9 to 1. The loop offset is left out because it would cancel in the
      // difference.
      Vector3 dir = e + lookAhead_ <= 1 ? PointAt(e + lookAhead_) - PointAt(e)
                                        : PointAt(1) - PointAt(std::max(0.0f, 1 - lookAhead_));
      // Where the two points coincide there is no direction to look in, and the rotation is left
      // as it was.
      if (glm::length(dir) > 1e-6f) {
        Quaternion q = LookRotation(dir);
        if (world_) t_->setRotation(q);
        else t_->setLocalRotation(q);
      }
    }
  }

 private:
  // Position within one segment for u in 0..1; `seg` must have a point after it.
  Vector3 Eval(std::size_t seg, float u) const {
    const std::size_t n = pts_.size();
    const Vector3& p1 = pts_[seg];
    const Vector3& p2 = pts_[seg + 1];
    if (type_ == PathType::Linear) return p1 + (p2 - p1) * u;
    // The curve needs a neighbour on each side. At the ends of the path one is mirrored: for p1 =
    // 0 and p2 = 10, p0 becomes -10. With just two points the curve is then a straight line at
    // even speed.
    Vector3 p0 = seg > 0 ? pts_[seg - 1] : p1 + (p1 - p2);
    Vector3 p3 = seg + 2 < n ? pts_[seg + 2] : p2 + (p2 - p1);
    float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
  }
  // Fills cum_ with the length walked up to each sample. Entry j belongs to path parameter j /
  // res_, a relation PointAt relies on. Three points at resolution 10 give 21 entries, the first
  // being 0.
  void BuildTable() {
    cum_.assign(1, 0.0);
    length_ = 0;
    if (pts_.size() < 2) return;
    const std::size_t segs = pts_.size() - 1;
    Vector3 prev = pts_[0];
    for (std::size_t s = 0; s < segs; ++s)
      for (int k = 1; k <= res_; ++k) {
        Vector3 p = Eval(s, float(k) / float(res_));
        length_ += glm::length(p - prev);
        cum_.push_back(length_);
        prev = p;
      }
  }
  // Turns a share of the length into a point. For points at 0, 10 and 30 on a line with resolution
  // 1, the table is 0, 10, 30. e = 0.5 gives d = 15, which lies 0.25 into the second stretch, so g
  // is 1.25 and the point is 15.
  Vector3 PointAt(float e) const {
    if (pts_.size() < 2) return pts_.empty() ? Vector3(0) : pts_[0];
    e = std::clamp(e, 0.0f, 1.0f);
    const std::size_t segs = pts_.size() - 1;
    double g;  // path parameter: segment index plus position within it
    // If all samples coincide the length is zero and the table cannot be searched by distance, so
    // e is spread evenly over the segments.
    if (length_ <= 0) g = double(e) * double(segs);
    else {
      double d = double(e) * length_;
      // Finds the first entry greater than d; the one before it is the last sample already
      // reached. Equal entries left by repeated waypoints are skipped this way. At full length
      // there is no greater entry, and g becomes the end of the path.
      auto it = std::upper_bound(cum_.begin(), cum_.end(), d);
      std::size_t j = it == cum_.begin() ? 0 : std::size_t(it - cum_.begin()) - 1;
      if (j + 1 >= cum_.size()) g = double(segs);
      else {
        double span = cum_[j + 1] - cum_[j];
        double f = span > 0 ? (d - cum_[j]) / span : 0;
        g = (double(j) + f) / double(res_);
      }
    }
    // At the very end g equals the number of segments. The cap keeps it in the last segment with a
    // position of 1.
    std::size_t seg = std::min(static_cast<std::size_t>(g), segs - 1);
    return Eval(seg, float(g - double(seg)));
  }

  Transform* t_;
  std::vector<Vector3> wps_;
  PathType type_;
  int res_;
  bool world_;
  float lookAhead_ = 0;
  std::vector<Vector3> pts_;
  std::vector<double> cum_;
  double length_ = 0;
};

// Common entry for all creators. `name` serves only the error message. The transform is passed to
// Adopt as owner, so the core can notice when it is gone. Note that the caller's arguments are
// evaluated before the null check here runs.
template <class C, class T, class... A>
Tweener Make(const char* name, T* t, float duration, bool snapping, A&&... args) {
  if (!t) {
    Debug::LogError(std::string(name) + ": tween not created, the transform is null");
    return {};
  }
  auto core = std::make_shared<C>(t, std::forward<A>(args)...);
  core->snapping = snapping;
  return Adopt(std::move(core), duration, t);
}

}  // namespace

Tweener DOMove(Transform* t, Vector3 end, float d, bool s) { return Make<MoveTween<true>>("DOMove", t, d, s, end); }
Tweener DOMoveX(Transform* t, float end, float d, bool s) { return Make<MoveAxisTween<true, 0>>("DOMoveX", t, d, s, end); }
Tweener DOMoveY(Transform* t, float end, float d, bool s) { return Make<MoveAxisTween<true, 1>>("DOMoveY", t, d, s, end); }
Tweener DOMoveZ(Transform* t, float end, float d, bool s) { return Make<MoveAxisTween<true, 2>>("DOMoveZ", t, d, s, end); }
Tweener DOLocalMove(Transform* t, Vector3 end, float d, bool s) {
  return Make<MoveTween<false>>("DOLocalMove", t, d, s, end);
}
Tweener DOLocalMoveX(Transform* t, float end, float d, bool s) {
  return Make<MoveAxisTween<false, 0>>("DOLocalMoveX", t, d, s, end);
}
Tweener DOLocalMoveY(Transform* t, float end, float d, bool s) {
  return Make<MoveAxisTween<false, 1>>("DOLocalMoveY", t, d, s, end);
}
Tweener DOLocalMoveZ(Transform* t, float end, float d, bool s) {
  return Make<MoveAxisTween<false, 2>>("DOLocalMoveZ", t, d, s, end);
}

Tweener DORotate(Transform* t, Vector3 end, float d, RotateMode mode) {
  return Make<EulerRotateTween>("DORotate", t, d, false, end, mode, true);
}
Tweener DOLocalRotate(Transform* t, Vector3 end, float d, RotateMode mode) {
  return Make<EulerRotateTween>("DOLocalRotate", t, d, false, end, mode, false);
}
Tweener DORotateQuaternion(Transform* t, Quaternion end, float d) {
  return Make<QuatTween<true>>("DORotateQuaternion", t, d, false, end);
}
Tweener DOLocalRotateQuaternion(Transform* t, Quaternion end, float d) {
  return Make<QuatTween<false>>("DOLocalRotateQuaternion", t, d, false, end);
}

Tweener DOScale(Transform* t, float end, float d) { return Make<ScaleTween>("DOScale", t, d, false, Vector3(end)); }
Tweener DOScale(Transform* t, Vector3 end, float d) { return Make<ScaleTween>("DOScale", t, d, false, end); }

Tweener DOPunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity, bool snapping) {
  return Make<KeyframeTween>("DOPunchPosition", t, d, snapping, KeyProp::Position,
                             PunchKeys(punch, d, vibrato, elasticity));
}
Tweener DOPunchRotation(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
  return Make<KeyframeTween>("DOPunchRotation", t, d, false, KeyProp::Rotation,
                             PunchKeys(punch, d, vibrato, elasticity));
}
Tweener DOPunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
  return Make<KeyframeTween>("DOPunchScale", t, d, false, KeyProp::Scale, PunchKeys(punch, d, vibrato, elasticity));
}

Tweener DOShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool snapping,
                        bool fadeOut) {
  // Checked here because ShakeKeys would otherwise draw random numbers while the arguments are
  // evaluated, before Make could refuse. Going through Make with empty keys still logs its usual
  // error.
  if (!t) return Make<KeyframeTween>("DOShakePosition", t, d, snapping, KeyProp::Position, std::vector<Vector3>{});
  return Make<KeyframeTween>("DOShakePosition", t, d, snapping, KeyProp::Position,
                             ShakeKeys(strength, d, vibrato, randomness, fadeOut));
}
Tweener DOShakePosition(Transform* t, float d, float strength, int vibrato, float randomness, bool snapping,
                        bool fadeOut) {
  return DOShakePosition(t, d, Vector3(strength), vibrato, randomness, snapping, fadeOut);
}
Tweener DOShakeRotation(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  if (!t) return Make<KeyframeTween>("DOShakeRotation", t, d, false, KeyProp::Rotation, std::vector<Vector3>{});
  return Make<KeyframeTween>("DOShakeRotation", t, d, false, KeyProp::Rotation,
                             ShakeKeys(strength, d, vibrato, randomness, fadeOut));
}
Tweener DOShakeScale(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  if (!t) return Make<KeyframeTween>("DOShakeScale", t, d, false, KeyProp::Scale, std::vector<Vector3>{});
  return Make<KeyframeTween>("DOShakeScale", t, d, false, KeyProp::Scale,
                             ShakeKeys(strength, d, vibrato, randomness, fadeOut));
}

Tweener DOPath(Transform* t, std::vector<Vector3> wps, float d, PathType type, int resolution) {
  // A null transform is let through so that Make reports it; only one of the two errors is logged.
  if (t && wps.empty()) {
    Debug::LogError("DOPath: tween not created, no waypoints");
    return {};
  }
  return Make<PathTween>("DOPath", t, d, false, std::move(wps), type, resolution, true);
}
Tweener DOLocalPath(Transform* t, std::vector<Vector3> wps, float d, PathType type, int resolution) {
  if (t && wps.empty()) {
    Debug::LogError("DOLocalPath: tween not created, no waypoints");
    return {};
  }
  return Make<PathTween>("DOLocalPath", t, d, false, std::move(wps), type, resolution, false);
}

Tweener DOAnchorPos(RectTransform* t, Vector2 end, float d, bool s) {
  return Make<AnchorTween>("DOAnchorPos", t, d, s, end);
}
Tweener DOAnchorPosX(RectTransform* t, float end, float d, bool s) {
  return Make<AnchorAxisTween<0>>("DOAnchorPosX", t, d, s, end);
}
Tweener DOAnchorPosY(RectTransform* t, float end, float d, bool s) {
  return Make<AnchorAxisTween<1>>("DOAnchorPosY", t, d, s, end);
}
Tweener DOSizeDelta(RectTransform* t, Vector2 end, float d, bool s) {
  return Make<SizeDeltaTween>("DOSizeDelta", t, d, s, end);
}

}  // namespace engine::tw
