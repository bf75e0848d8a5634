/*
 * Turns local position, rotation and scale into world-space values along the parent chain, and
 * edits the hierarchy itself. Matrices are computed on demand and cached; changes only mark the
 * caches stale through MarkDirty, which passes the mark down to children. The RectTransform half
 * derives its rectangle and local position from anchors, pivot and the parent's rectangle, and
 * feeds that position into the same matrix code through the virtual localPosition(). Code that
 * writes a field directly has to call MarkDirty afterwards, or reads can keep returning old
 * values.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <limits>

#include "engine/core/Player.h"

namespace engine {

// Composes translation * rotation * scale, so a point is scaled first and moved last.
Matrix4x4 Transform::localMatrix() const {
  Matrix4x4 m = glm::translate(Matrix4x4(1.0f), localPosition());
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

void Transform::MarkDirty(bool rect) const {
  if (!isRect_) rect = false;  // the rectangles below a plain transform do not depend on it
  // A stale world matrix alone does not stop a rect mark: if the rectangle cache is still fresh,
  // the walk goes on so that rectangles below are marked too.
  if (worldDirty_ && (!rect || rectDirty_)) return;
  worldDirty_ = true;
  inverseDirty_ = true;
  if (rect) rectDirty_ = true;
  GameObject* go = gameObject();
  if (!go) return;
  for (auto& c : go->children_) c->transform_->MarkDirty(rect);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    Transform* p = parent();
    // The parent refreshes itself first, recursively, so a fresh transform does not end up below a
    // stale one; MarkDirty's early return depends on that.
    world_ = p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
    worldDirty_ = false;
    inverseDirty_ = true;
  }
  return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
  if (worldDirty_ || inverseDirty_) {
    // localToWorldMatrix() may set inverseDirty_ while refreshing, so the flag can be cleared only
    // after this call.
    inverse_ = glm::inverse(localToWorldMatrix());
    inverseDirty_ = false;
  }
  return inverse_;
}

// Needs only the parent's matrix, so this transform's own cache may stay stale.
Vector3 Transform::position() const {
  Transform* p = parent();
  if (!p) return localPosition();
  return Vector3(p->localToWorldMatrix() * Vector4(localPosition(), 1.0f));
}

void Transform::setPosition(const Vector3& w) {
  Transform* p = parent();
  if (!p) {
    setLocalPosition(w);
    return;
  }
  setLocalPosition(Vector3(p->worldToLocalMatrix() * Vector4(w, 1.0f)));
}

// Multiplies the local rotations up the chain instead of reading them out of the matrix, so scale
// cannot distort the result. Normalizing removes accumulated rounding.
Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
  return glm::normalize(q);
}

void Transform::setRotation(const Quaternion& q) {
  Transform* p = parent();
  // Solves world = parent * local for local, hence the parent's inverse on the left.
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
  MarkDirty(false);
}

// A componentwise product that ignores rotation. With a rotated child below a non-uniformly scaled
// parent it only approximates what the matrix does.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
// w = 0 drops the translation but keeps rotation and scale, whereas TransformDirection only
// rotates.
Vector3 Transform::TransformVector(const Vector3& v) const {
  return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& d, Space space) {
  setPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

// A Self rotation multiplies on the right, about the transform's own axes; a World rotation
// multiplies on the left, about the fixed axes.
void Transform::Rotate(const Vector3& euler, Space space) {
  Quaternion r = QuaternionEuler(euler);
  if (space == Space::Self) setLocalRotation(localRotation_ * r);
  else setRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self) setLocalRotation(localRotation_ * AngleAxis(degrees, axis));
  else setRotation(AngleAxis(degrees, axis) * rotation());
}

// Swings the offset from the pivot point, then turns the transform by the same amount. At (3,0,0),
// 180 degrees about z around (1,0,0) turns the offset (2,0,0) into (-2,0,0) and lands at (-1,0,0).
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = AngleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
  Vector3 d = target - position();
  // With the target at this position there is no direction to face, so the rotation stays as it
  // is.
  if (glm::length(d) < 1e-9f) return;
  setRotation(LookRotation(d, up));
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

// Moves the object between owners. Parenting to itself or to a descendant would form a cycle and
// is ignored, as are the current parent and a destroyed one. Without worldPositionStays the local
// values are kept, so the world pose follows the new parent.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* go = gameObject();
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;
  if (parent() == newParent) return;
  if (newParent && newParent->destroyed()) return;
  // The world pose must be read before Detach, while the old parent chain still applies.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  auto& p = Player::Current();
  std::shared_ptr<GameObject> self = p.Detach(go);
  if (!self) return;
  int sceneHandle = go->sceneHandle_;
  if (newParent) {
    GameObject* pg = newParent->gameObject();
    go->parent_ = pg;
    sceneHandle = pg->sceneHandle_;
    pg->children_.push_back(std::move(self));
  } else {
    go->parent_ = nullptr;
    p.AddRoot(sceneHandle, std::move(self));
  }
  // The new parent's matrices and rectangle apply from here on.
  worldDirty_ = false;
  // MarkDirty returns early on a transform that is already stale, so both flags are cleared to
  // force the walk through the children.
  rectDirty_ = false;
  MarkDirty(true);
  // Children follow their root's scene.
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->sceneHandle_ = sceneHandle;
    for (auto& c : g->children_) stack.push_back(c.get());
  }
  if (worldPositionStays) {
    setRotation(wr);
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
    // Divides out the new parent's scale per axis: world 6 under parent 2 gives local 3. On an
    // axis where the parent's scale is 0, the world value is used as it is.
    localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                          ps.z != 0 ? ws.z / ps.z : ws.z);
    setPosition(wp);
  }
  MarkDirty(true);
  p.RefreshActive(go);
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children_.size()); }

Transform* Transform::GetChild(int index) const {
  auto& kids = gameObject()->children_;
  if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
  return kids[index]->transform();
}

int Transform::GetSiblingIndex() const {
  GameObject* go = gameObject();
  if (!go->parent_) {
    auto* scene = Player::Current().FindScene(go->sceneHandle_);
    if (!scene) return 0;
    scene->roots.Compact();
    return static_cast<int>(go->rootSlot_);
  }
  const auto& list = go->parent_->children_;
  // From the back: the usual callers move a child just added, so this stays cheap for long child lists.
  for (std::size_t i = list.size(); i-- > 0;)
    if (list[i].get() == go) return static_cast<int>(i);
  return 0;
}

// The index counts positions with this object already taken out. Moving A to 2 in [A,B,C,D] leaves
// [B,C,D] and then gives [B,C,A,D]. For a root only the lower bound is clamped here, and
// SetAsLastSibling passes the largest int, so Insert has to accept a slot past the end.
void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  if (!go->parent_) {
    auto* scene = Player::Current().FindScene(go->sceneHandle_);
    if (!scene) return;
    auto self = scene->roots.Remove(go);
    if (!self) return;
    scene->roots.Insert(static_cast<std::size_t>(std::max(index, 0)), std::move(self));
    return;
  }
  auto& list = go->parent_->children_;
  int cur = GetSiblingIndex();
  if (cur >= static_cast<int>(list.size())) return;
  // This copy of the owning pointer keeps the object alive across the erase.
  auto self = list[cur];
  list.erase(list.begin() + cur);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() {
  GameObject* go = gameObject();
  if (!go->parent_) {
    SetSiblingIndex(std::numeric_limits<int>::max());
    return;
  }
  SetSiblingIndex(static_cast<int>(go->parent_->children_.size()));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform*>(t);
}

// The walk starts at this transform, so it counts as a child of itself; SetParent's cycle test
// builds on the same walk.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

// Each SetParent call takes child 0 out of the list, so the next one moves to the front.
void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

// Empty parts are skipped, so "a//b" equals "a/b", and a path with no names gives nullptr. The
// first matching sibling is taken without backtracking: if two children are called "a" and only
// the second has "b", "a/b" finds nothing.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (auto& c : cur->gameObject()->children_)
      if (c->name() == part && !c->pendingDestroy()) {
        next = c->transform();
        break;
      }
    cur = next;
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// --- RectTransform ---

Rect RectTransform::ParentRect() const {
  if (hasRootRect_) return rootRect_;
  Transform* p = parent();
  if (p && p->isRect()) return static_cast<RectTransform*>(p)->rect();
  return Rect{};
}

Rect RectTransform::rect() const {
  if (!rectDirty_) return rect_;
  if (hasRootRect_) {
    rect_ = Rect{-pivot_.x * rootRect_.width, -pivot_.y * rootRect_.height, rootRect_.width, rootRect_.height};
  } else {
    Rect pr = ParentRect();
    // Anchors set a share of the parent and sizeDelta adds to it. With parent width 200, anchors 0
    // to 1 and sizeDelta -20, the width is 180, and pivot 0.5 puts x at -90.
    Vector2 size = Vector2(pr.width, pr.height) * (anchorMax_ - anchorMin_) + sizeDelta_;
    rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  }
  rectDirty_ = false;
  return rect_;
}

// The point in the parent's space from which anchoredPosition is measured: the pivot's share of
// the way between the anchors. A parent rectangle with x -100 and width 200, anchors 0 to 1 and
// pivot 0.5 gives 0.
Vector2 RectTransform::AnchorReference() const {
  if (hasRootRect_) return {0, 0};
  Rect pr = ParentRect();
  Vector2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return Vector2(pr.x, pr.y) + Vector2(pr.width, pr.height) * a;
}

Vector3 RectTransform::localPosition() const {
  Vector2 ref = AnchorReference();
  return {anchoredPosition_.x + ref.x, anchoredPosition_.y + ref.y, anchoredPosition_.z};
}

// Stores only the distance from the anchor reference, so a later change to the anchors or the
// parent's rectangle moves the local position.
void RectTransform::setLocalPosition(const Vector3& p) {
  Vector2 ref = AnchorReference();
  setAnchoredPosition3D({p.x - ref.x, p.y - ref.y, p.z});
}

// anchoredPosition and sizeDelta stay as they are. With both anchors together and width 100, going
// from pivot 0.5 to 0 changes rect().x from -50 to 0.
void RectTransform::setPivot(Vector2 v) { SetRectField(pivot_, v); }

Vector2 RectTransform::offsetMin() const {
  Rect r = rect();
  Rect pr = ParentRect();
  // Distance of the lower-left corner from the lower-left anchor.
  Vector2 anchorPos = Vector2(pr.x, pr.y) + Vector2(pr.width, pr.height) * anchorMin_;
  Vector3 lp = localPosition();
  return Vector2(lp.x + r.x, lp.y + r.y) - anchorPos;
}

Vector2 RectTransform::offsetMax() const {
  Rect r = rect();
  Rect pr = ParentRect();
  Vector2 anchorPos = Vector2(pr.x, pr.y) + Vector2(pr.width, pr.height) * anchorMax_;
  Vector3 lp = localPosition();
  return Vector2(lp.x + r.x + r.width, lp.y + r.y + r.height) - anchorPos;
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5 and a change
// of 10, the size drops by 10 and the position rises by 5: the left edge moves 10, the right edge
// 0.
void RectTransform::setOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_.x += d.x * (1 - pivot_.x);
  anchoredPosition_.y += d.y * (1 - pivot_.y);
  // offsetMin() has just refreshed the cached rectangle, so it has to be marked stale again after
  // the writes.
  MarkDirty(true);
}

// The mirror case: the size grows by the change and the position moves by the pivot's share, which
// holds the lower-left corner still.
void RectTransform::setOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_.x += d.x * pivot_.x;
  anchoredPosition_.y += d.y * pivot_.y;
  MarkDirty(true);
}

// Solves the size formula in rect() for sizeDelta. For size 150 in a parent of 200 with anchors 0
// to 0.5, sizeDelta becomes 150 - 100 = 50. A transform with a root rectangle keeps that
// rectangle's size.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect pr = ParentRect();
  int i = axis == Axis::Horizontal ? 0 : 1;
  float parentSize = i == 0 ? pr.width : pr.height;
  sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  MarkDirty(true);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  Rect r = rect();
  out[0] = {r.x, r.y, 0};
  out[1] = {r.x, r.y + r.height, 0};
  out[2] = {r.x + r.width, r.y + r.height, 0};
  out[3] = {r.x + r.width, r.y, 0};
}

// Uses the caller's array, which must hold four elements, for the local corners and then
// transforms them in place.
void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  Matrix4x4 m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(out[i], 1.0f));
}

}  // namespace engine
