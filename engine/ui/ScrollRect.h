#pragma once
// A scroll view: dragging moves its content inside the viewport (its own rectangle when none is set).
// Movement is clamped to the content's bounds (elastic movement is taken as clamped; there is no
// inertia). The normalized position is 0 at the left/bottom end and 1 at the right/top end.
#include "engine/core/Events.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventData.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  EventList<Vector2> onValueChanged;

  RectTransform* content() const { return content_.get(); }
  void setContent(RectTransform* c) { content_.reset(c); }
  RectTransform* viewport() const { return viewport_.get(); }
  void setViewport(RectTransform* v) { viewport_.reset(v); }
  bool horizontal() const { return horizontal_; }
  void setHorizontal(bool h) { horizontal_ = h; }
  bool vertical() const { return vertical_; }
  void setVertical(bool v) { vertical_ = v; }
  MovementType movementType() const { return movementType_; }
  void setMovementType(MovementType m) { movementType_ = m; }
  Vector2 velocity() const { return {0, 0}; }
  void StopMovement() {}
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition();
  void setNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition();
  void setHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
  float verticalNormalizedPosition();
  void setVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void Awake() override;
  std::string TypeName() const override { return "ScrollRect"; }

 private:
  struct Bounds {
    Vector2 min{0, 0}, max{0, 0};
    Vector2 size() const { return max - min; }
  };
  RectTransform* viewRect() const;
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  float NormalizedOn(int axis);
  void SetNormalized(float v, int axis);
  bool MayDrag(const PointerEventData& e) const;

  Handle<RectTransform> content_, viewport_;
  bool horizontal_ = true, vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  bool dragging_ = false;
  Vector2 pointerStart_{0, 0}, contentStart_{0, 0};
  Bounds viewBounds_, contentBounds_;
};

}  // namespace engine
