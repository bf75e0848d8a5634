/*
 * Drives an outline's alpha with a coroutine that starts one fade after another. The current loop
 * and fade are kept in members so that switching on or off can stop both before starting something
 * new.
 */
#include "toolkit/effects/UIHighlighter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/UiTweens.h"

// The cached outline comes first, then one already on the object, then a new one. An existing
// outline keeps its colour.
engine::Outline* UIHighlighter::FindOutline(bool colourNew) {
  if (auto* o = outline.get()) return o;
  if (auto* o = GetComponent<engine::Outline>()) {
    outline = o;
    return o;
  }
  auto* o = gameObject()->AddComponent<engine::Outline>();
  // Green and blue far beyond the displayable 1, so that the outline reads as bright cyan-green; alpha 0.
  if (colourNew) o->setEffectColor(engine::Color{0, 255, 25, 0});
  outline = o;
  return o;
}

void UIHighlighter::StopFlash() {
  StopCoroutine(flash_);
  flash_ = {};
  // A fade of the stopped loop would fight the next one.
  if (fadeTween_.IsActive()) fadeTween_.Kill(false);
}

void UIHighlighter::FlashingOn() {
  // Has to come before the loop starts, because Flash reads only the cached handle and never
  // searches.
  FindOutline(true);
  StopFlash();
  flash_ = StartCoroutine(Flash());
}

void UIHighlighter::FlashingOff() {
  engine::Outline* o = FindOutline(false);
  StopFlash();
  // Fades from whatever alpha the stopped loop left, so there is no jump.
  fadeTween_ = engine::tw::DOFade(o, 0.0f, 1.0f);
}

engine::Routine UIHighlighter::Flash() {
  while (true) {
    if (auto* o = outline.get()) fadeTween_ = engine::tw::DOFade(o, 1.0f, 0.6f);
    // The wait matches the fade's length; a shorter one would let two fades run on the same alpha.
    co_await engine::WaitForSeconds{0.6f};
    if (auto* o = outline.get()) fadeTween_ = engine::tw::DOFade(o, 0.0f, 0.6f);
    co_await engine::WaitForSeconds{0.6f};
  }
}

namespace GameUtility {

engine::Image* OffUIHightligher(engine::Image* image, bool isDele) {
  (void)isDele;
  if (!image) {
    engine::Debug::LogError("GameUtility.OffUIHightligher: the image is null");
    return nullptr;
  }
  image->gameObject()->GetOrAddComponent<UIHighlighter>()->FlashingOff();
  return image;
}

}  // namespace GameUtility
