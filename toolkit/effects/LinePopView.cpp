/*
 * Grows guide lines in a tween sequence and then shows the pop-up view. The recorded sizes are the
 * reference for everything: Show, Reset and CheckShowState read them by line index, so
 * RecordLength has to run while the lines have their full size. Recording collapsed lines would
 * make zero the full length.
 */
#include "toolkit/effects/LinePopView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"

using engine::Vector2;

void LinePopView::OnEnable() {
  if (playOnEnable) Show();
}

void LinePopView::Change(bool show) {
  if (show) Show();
  else Reset();
}

void LinePopView::SetPopView(bool active) {
  if (auto* p = popView.get()) p->gameObject()->SetActive(active);
}

// Null covers both a missing line and a missing record; callers skip that line and carry on with
// the rest.
engine::RectTransform* LinePopView::LineRect(std::size_t i, Vector2& full) const {
  engine::Image* line = lines[i].get();
  engine::RectTransform* rt = line ? line->rectTransform() : nullptr;
  if (!rt || !Recorded(i, full)) return nullptr;
  return rt;
}

bool LinePopView::Recorded(std::size_t i, Vector2& size) const {
  if (i >= lineLengthArray.size()) {
    engine::Debug::LogError(fmt::format("LinePopView on '{}': no recorded size for line {}; it is left as it is",
                                        gameObject()->path(), i));
    return false;
  }
  size = lineLengthArray[i];
  return true;
}

void LinePopView::Show() {
  // A sequence still running would go on resizing the same lines and show the view too early.
  if (sequence_.IsActive()) sequence_.Kill(false);
  SetPopView(false);
  sequence_ = engine::tw::NewSequence();
  sequence_.SetTarget(this);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Vector2 full;
    engine::RectTransform* rt = LineRect(i, full);
    if (!rt) continue;
    // Every line collapses now, during the loop, while its growth waits for its turn in the
    // sequence.
    rt->setSizeDelta(Collapsed(full));
    const float length = useX ? full.x : full.y;
    // Without a recorded total the lines appear at once rather than never.
    const float d = totalLength > 0 ? duration * (length / totalLength) : 0.0f;
    // With a duration of 1 and lengths 30 and 70, the lines take 0.3 s and 0.7 s.
    sequence_.Append(engine::tw::DOSizeDelta(rt, full, d));
  }
  // The callback runs later, when this component may be gone, so it holds a handle and checks it.
  engine::Handle<LinePopView> self(this);
  sequence_.AppendCallback([self] {
    if (self) self->SetPopView(true);
  });
}

void LinePopView::Reset() {
  SetPopView(false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Vector2 full;
    if (auto* rt = LineRect(i, full)) rt->setSizeDelta(Collapsed(full));
  }
}

void LinePopView::CheckShowState() {
  SetPopView(true);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Vector2 full;
    if (auto* rt = LineRect(i, full)) rt->setSizeDelta(full);
  }
}

void LinePopView::RecordLength() {
  lineLengthArray.clear();
  totalLength = 0;
  for (auto& h : lines) {
    engine::Image* line = h.get();
    engine::RectTransform* rt = line ? line->rectTransform() : nullptr;
    Vector2 size = rt ? rt->sizeDelta() : Vector2(0);
    // A missing line still gets a zero entry, which keeps the indices of both lists aligned.
    lineLengthArray.push_back(size);
    totalLength += useX ? size.x : size.y;
  }
}
