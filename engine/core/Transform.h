#pragma once
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
 public:
  // Local state. RectTransform derives the local position from its anchors.
  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty(false);
  }
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty(false);
  }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty(false);
  }
  Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void setLocalEulerAngles(const Vector3& e) {
    localRotation_ = QuaternionEuler(e);
    MarkDirty(false);
  }

  // World state, through the parent chain.
  Vector3 position() const;
  void setPosition(const Vector3& p);
  Quaternion rotation() const;
  void setRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  void setEulerAngles(const Vector3& e) { setRotation(QuaternionEuler(e)); }
  Vector3 lossyScale() const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Matrix4x4 localMatrix() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;
  void Translate(const Vector3& d, Space space = Space::Self);
  void Rotate(const Vector3& euler, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& target, const Vector3& up = {0, 1, 0});
  void LookAt(const Transform* target) { if (target) LookAt(target->position()); }

  // Hierarchy.
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  void setParent(Transform* p) { SetParent(p, true); }
  int childCount() const;
  Transform* GetChild(int index) const;  // nullptr when out of range
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;
  void DetachChildren();
  // Direct child by name, or a "a/b/c" path below this transform; inactive children included.
  Transform* Find(std::string_view pathOrName) const;

  std::string TypeName() const override { return "Transform"; }
  // A RectTransform (known without a type test).
  bool isRect() const { return isRect_; }

 protected:
  friend class GameObject;
  friend class Player;
  // Something this transform's world matrix (and with `rect`, its rectangle) depends on has changed: the
  // caches of it and of everything below it are stale.
  void MarkDirty(bool rect) const;
  // Parent-space position of this transform's local origin; RectTransform overrides.
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  bool isRect_ = false;
  // Caches. A stale transform's descendants are all stale too, so marking stops at one already marked.
  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;
  mutable bool rectDirty_ = true;  // RectTransform only
  mutable Matrix4x4 world_{1.0f};
  mutable Matrix4x4 inverse_{1.0f};
};

// A transform laid out inside its parent's rectangle by anchors and pivot (UI).
class RectTransform : public Transform {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const { return {anchoredPosition_.x, anchoredPosition_.y}; }
  Vector3 anchoredPosition3D() const { return anchoredPosition_; }
  RectTransform() { isRect_ = true; }
  void setAnchorMin(Vector2 v) { SetRectField(anchorMin_, v); }
  void setAnchorMax(Vector2 v) { SetRectField(anchorMax_, v); }
  void setAnchors(Vector2 mn, Vector2 mx) {
    SetRectField(anchorMin_, mn);
    SetRectField(anchorMax_, mx);
  }
  void setPivot(Vector2 v);  // keeps the rectangle where it is, as an editor would not: plain setter semantics
  void setSizeDelta(Vector2 v) { SetRectField(sizeDelta_, v); }
  void setAnchoredPosition(Vector2 p) { setAnchoredPosition3D({p.x, p.y, anchoredPosition_.z}); }
  void setAnchoredPosition3D(Vector3 p) {
    if (p == anchoredPosition_) return;
    anchoredPosition_ = p;
    MarkDirty(false);
  }

  // The rectangle in local space: position is its lower-left corner relative to the pivot.
  Rect rect() const;
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void setOffsetMin(Vector2 v);
  void setOffsetMax(Vector2 v);
  enum class Axis { Horizontal, Vertical };
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Four corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 out[4]) const;
  void GetLocalCorners(Vector3 out[4]) const;

  Vector3 localPosition() const override;
  void setLocalPosition(const Vector3& p) override;

  // Overrides the parent rectangle (the root of a canvas sizes itself to the screen).
  void SetRootRect(const Rect& r) {
    if (hasRootRect_ && r.x == rootRect_.x && r.y == rootRect_.y && r.width == rootRect_.width &&
        r.height == rootRect_.height)
      return;  // canvases set it every frame
    rootRect_ = r;
    hasRootRect_ = true;
    MarkDirty(true);
  }
  bool hasRootRect() const { return hasRootRect_; }
  std::string TypeName() const override { return "RectTransform"; }

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  void SetRectField(Vector2& field, Vector2 v) {
    if (field == v) return;
    field = v;
    MarkDirty(true);
  }
  mutable Rect rect_;
  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100, 100};
  Vector3 anchoredPosition_{0, 0, 0};
  Rect rootRect_;
  bool hasRootRect_ = false;
};

}  // namespace engine
