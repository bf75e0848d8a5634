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
  virtual void setLocalPosition(const Vector3& p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(const Vector3& s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void setLocalEulerAngles(const Vector3& e) { localRotation_ = QuaternionEuler(e); }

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

 protected:
  friend class GameObject;
  // Parent-space position of this transform's local origin; RectTransform overrides.
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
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
  void setAnchorMin(Vector2 v) { anchorMin_ = v; }
  void setAnchorMax(Vector2 v) { anchorMax_ = v; }
  void setAnchors(Vector2 mn, Vector2 mx) { anchorMin_ = mn; anchorMax_ = mx; }
  void setPivot(Vector2 v);  // keeps the rectangle where it is, as an editor would not: plain setter semantics
  void setSizeDelta(Vector2 v) { sizeDelta_ = v; }
  void setAnchoredPosition(Vector2 p) { anchoredPosition_.x = p.x; anchoredPosition_.y = p.y; }
  void setAnchoredPosition3D(Vector3 p) { anchoredPosition_ = p; }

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
  void SetRootRect(const Rect& r) { rootRect_ = r; hasRootRect_ = true; }
  bool hasRootRect() const { return hasRootRect_; }
  std::string TypeName() const override { return "RectTransform"; }

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100, 100};
  Vector3 anchoredPosition_{0, 0, 0};
  Rect rootRect_;
  bool hasRootRect_ = false;
};

}  // namespace engine
