#pragma once
// Flashes an outline around a UI element until switched off: the outline's alpha fades to 1 over 0.6 s,
// holds, fades to 0 over 0.6 s, holds, and so on.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

class UIHighlighter : public engine::Behaviour {
 public:
  engine::Handle<engine::Outline> outline;  // found or added on first use

  // (Re)starts the flash loop from a rising fade.
  void FlashingOn();
  // Stops the loop and fades the outline out over 1 s.
  void FlashingOff();

  std::string TypeName() const override { return "UIHighlighter"; }

 private:
  // The outline on this object, added when missing (with the highlight colour when `colourNew`).
  engine::Outline* FindOutline(bool colourNew);
  engine::Routine Flash();
  void StopFlash();
  engine::RoutineHandle flash_;
  engine::tw::Tweener fadeTween_;
};

namespace GameUtility {
// Gives the image's object a UIHighlighter when it has none and switches it off; returns image. isDele is not
// used.
engine::Image* OffUIHightligher(engine::Image* image, bool isDele);
}  // namespace GameUtility
