/*
 * Steps either alpha or scale back and forth between two limits in a coroutine. Awake caches the
 * components that the fade writes to, and the enable and disable callbacks start and stop the
 * loop. Both loops add to the same elapsed count, which decides after each step whether another
 * follows.
 */
#include "toolkit/effects/FlashingModule.h"

#include "engine/core/GameObject.h"

using engine::Vector3;

void FlashingModule::Awake() {
  image_ = GetComponent<engine::Image>();
  rawImage_ = GetComponent<engine::RawImage>();
  canvasGroup_ = GetComponent<engine::CanvasGroup>();
  rect_ = gameObject()->rectTransform();
}

void FlashingModule::OnEnable() {
  if (PlayOnAwake) Open();
}

void FlashingModule::OnDisable() { StopAllCoroutines(); }

void FlashingModule::Open() {
  if (flashingModuleType == FlashingModuleType::Fade) OpenFlashing();
  else OpenChangeScale();
}

void FlashingModule::OpenFlashing() { StartCoroutine(FadeRoutine()); }

void FlashingModule::OpenChangeScale() { StartCoroutine(ScaleRoutine()); }

engine::Routine FlashingModule::FadeRoutine() {
  do {
    // White replaces the whole colour, so a tint on the image or raw image is lost; the canvas
    // group only takes the alpha.
    const engine::Color c = engine::Color::white().withAlpha(fade);
    if (auto* img = image_.get()) img->setColor(c);
    if (auto* raw = rawImage_.get()) raw->setColor(c);
    if (auto* cg = canvasGroup_.get()) cg->setAlpha(fade);
    // A FlashingTime of 0.2 moves alpha by 0.02 per step, so 0 to 1 takes about 50 steps.
    const float step = isAddFade ? FlashingTime / 10 : -FlashingTime / 10;
    fade = engine::Mathf::Clamp(fade + step, MinFade, MaxFade);
    co_await engine::WaitForSeconds{0.02f};
    if (isAddFade && fade >= MaxFade) isAddFade = false;
    else if (!isAddFade && fade <= MinFade) isAddFade = true;
    _FlashingAllTime += 0.02f;
  } while (Continues());
}

engine::Routine FlashingModule::ScaleRoutine() {
  do {
    engine::Transform* t = transform();
    const float step = isAddScale ? ChangeScaleSpeed / 10 : -ChangeScaleSpeed / 10;
    Vector3 s = t->localScale();
    for (int i = 0; i < 3; ++i) s[i] = engine::Mathf::Clamp(s[i] + step, MinScale[i], MaxScale[i]);
    t->setLocalScale(s);
    co_await engine::WaitForSeconds{0.02f};
    s = t->localScale();
    // Exact comparison works because the clamp lands on the limit itself. An axis that arrives
    // early waits there until all three have.
    if (isAddScale && s == MaxScale) isAddScale = false;
    else if (!isAddScale && s == MinScale) isAddScale = true;
    _FlashingAllTime += 0.02f;
  } while (Continues());
}
