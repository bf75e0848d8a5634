#pragma once
// A callout: its guide lines grow one after another (together in `duration` seconds, each for its share of
// the total length), then the pop-up view is shown.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

class LinePopView : public engine::Behaviour {
 public:
  std::vector<engine::Handle<engine::Image>> lines;
  engine::Handle<engine::Transform> popView;
  float duration = 1;
  bool useX = true;  // lines grow in width (else in height)
  bool playOnEnable = true;
  std::vector<engine::Vector2> lineLengthArray;  // each line's full size, recorded with the scene
  float totalLength = 0;

  void Change(bool show);
  // Collapses the lines and grows them again, then shows the pop view.
  void Show();
  // Hides the pop view and collapses the lines (a running Show is not stopped).
  void Reset();
  // The end state of Show at once.
  void CheckShowState();
  // Records each line's current size and the total length along the growing axis.
  void RecordLength();

  const engine::tw::Sequence& sequence() const { return sequence_; }
  void OnEnable() override;
  std::string TypeName() const override { return "LinePopView"; }

 private:
  void SetPopView(bool active);
  // The recorded size of line i; false (logged) when none was recorded.
  bool Recorded(std::size_t i, engine::Vector2& size) const;
  // Line i's rectangle and recorded size; none when either is missing.
  engine::RectTransform* LineRect(std::size_t i, engine::Vector2& full) const;
  engine::Vector2 Collapsed(engine::Vector2 full) const { return useX ? engine::Vector2(0, full.y) : engine::Vector2(full.x, 0); }
  engine::tw::Sequence sequence_;
};
