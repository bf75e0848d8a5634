/*
 * Scrolls by moving the content's anchored position, with both rectangles measured in the view's
 * local space. The cached bounds go stale whenever either rectangle moves, so UpdateBounds has to
 * run before they are read. A drag stores the pointer and content positions at its start, and
 * later drag events work from those two, clamp the result and hand it to
 * SetContentAnchoredPosition. Setting a normalized position takes a separate path that does not
 * clamp. Both paths invoke onValueChanged after the content has moved.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiInternal.h"

namespace engine {

void ScrollRect::Awake() { detail::EnsureEventSystem(); }

RectTransform* ScrollRect::viewRect() const {
  if (auto* v = viewport_.get()) return v;
  return gameObject() ? gameObject()->rectTransform() : nullptr;
}

// Without a view both bounds stay empty; without content only the content bounds do.
void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  RectTransform* content = content_.get();
  viewBounds_ = {};
  contentBounds_ = {};
  if (!view) return;
  Rect vr = view->rect();
  viewBounds_ = {vr.min(), vr.max()};
  if (!content) return;
  Vector3 corners[4];
  content->GetWorldCorners(corners);
  Vector2 mn(1e30f), mx(-1e30f);
  for (auto& c : corners) {
    Vector3 l = view->InverseTransformPoint(c);
    mn = glm::min(mn, Vector2(l));
    mx = glm::max(mx, Vector2(l));
  }
  // Content smaller than the view counts as view-sized, placed by the content's pivot.
  Vector2 size = mx - mn, center = (mn + mx) * 0.5f;
  Vector2 excess = viewBounds_.size() - size;
  Vector2 pivot = content->pivot();
  for (int i = 0; i < 2; ++i)
    if (excess[i] > 0) {
      // Keeps the pivot's edge in place. View 0..100, content 40..100 with pivot 1: excess 40
      // moves the centre from 70 to 50, and the size becomes 100, giving 0..100. With pivot 0 the
      // content grows upwards instead.
      center[i] -= excess[i] * (pivot[i] - 0.5f);
      size[i] = viewBounds_.size()[i];
    }
  contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction to add to a proposed move so that no gap opens at an edge. View 0..100,
// content 0..300 horizontally: a move of +20 would bare the left edge and gives -20; a move of
// -250 puts the right edge at 50 and gives +50, leaving -200.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0, 0);
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min + delta, mx = contentBounds_.max + delta;
  if (horizontal_) {
    float minOffset = viewBounds_.min.x - mn.x, maxOffset = viewBounds_.max.x - mx.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical_) {
    float minOffset = viewBounds_.min.y - mn.y, maxOffset = viewBounds_.max.y - mx.y;
    // The top edge wins when the content is too short to fill the view.
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* content = content_.get();
  if (!content) return;
  Vector2 cur = content->anchoredPosition();
  if (!horizontal_) p.x = cur.x;
  if (!vertical_) p.y = cur.y;
  // An unchanged position raises no event, for instance when a drag pushes against the end.
  if (p == cur) return;
  content->setAnchoredPosition(p);
  UpdateBounds();
  onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::NormalizedOn(int axis) {
  UpdateBounds();
  float contentSize = contentBounds_.size()[axis], viewSize = viewBounds_.size()[axis];
  // With nothing to scroll the division below would be by zero or a negative size, so the answer
  // is one of the two ends.
  if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize))
    return viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
  // View 0..100 and content -50..250 give 50 / 200 = 0.25.
  return (viewBounds_.min[axis] - contentBounds_.min[axis]) / (contentSize - viewSize);
}

Vector2 ScrollRect::normalizedPosition() { return {NormalizedOn(0), NormalizedOn(1)}; }
float ScrollRect::horizontalNormalizedPosition() { return NormalizedOn(0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedOn(1); }

// The axes are applied one after the other, so changing both can invoke onValueChanged twice, the
// first time with the old vertical position.
void ScrollRect::setNormalizedPosition(Vector2 v) {
  SetNormalized(v.x, 0);
  SetNormalized(v.y, 1);
}

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* content = content_.get();
  RectTransform* view = viewRect();
  if (!content || !view) return;
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  // Inverse of NormalizedOn: value 0.25 with 200 hidden and the view starting at 0 puts the
  // content's lower edge at -50.
  float contentMin = viewBounds_.min[axis] - value * hidden;
  // The view's local space may be scaled against the content's parent: convert the shift.
  float shiftView = contentMin - contentBounds_.min[axis];
  Vector3 shift(0);
  shift[axis] = shiftView;
  Vector3 worldShift = view->TransformVector(shift);
  Transform* parent = content->parent();
  Vector3 localShift = parent ? parent->InverseTransformVector(worldShift) : worldShift;
  Vector2 p = content->anchoredPosition();
  // Shifts of up to 0.01 are dropped, without an event.
  if (std::fabs(localShift[axis]) <= 0.01f) return;
  p[axis] += localShift[axis];
  content->setAnchoredPosition(p);
  UpdateBounds();
  onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::MayDrag(const PointerEventData& e) const {
  return isActiveAndEnabled() && content_.alive() && e.button == PointerEventData::InputButton::Left;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!MayDrag(e)) return;
  UpdateBounds();
  RectTransform* view = viewRect();
  if (!view) return;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, e.pressEventCamera(), pointerStart_);
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !MayDrag(e)) return;
  RectTransform* view = viewRect();
  Vector2 local;
  if (!view || !RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, e.pressEventCamera(), local))
    return;
  UpdateBounds();
  // The pointer moves in view units; the content is placed in its parent's units.
  Vector3 worldDelta = view->TransformVector(Vector3(local - pointerStart_, 0));
  Transform* parent = content_->parent();
  Vector3 d = parent ? parent->InverseTransformVector(worldDelta) : worldDelta;
  Vector2 position = contentStart_ + Vector2(d);
  // The bounds describe where the content is now, so the move passed in is measured from its
  // current position, not from the drag's start.
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  SetContentAnchoredPosition(position);
}

// Checks only the button, so the drag also ends when the content has gone or the component was
// disabled meanwhile.
void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

}  // namespace engine
