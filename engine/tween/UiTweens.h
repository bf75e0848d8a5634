#pragma once
// Tween shortcuts of UI graphics. Each returns a playing tweener filed under the component it animates
// (Kill(component) stops it) and dies with it; a null component gives an empty handle and an error line.
// Fades change only the alpha of a colour: red, green and blue are read again at every write, so a colour
// changed while the fade runs keeps its new hue.
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace engine::tw {

// --- colour of any graphic (Image, RawImage, Text, TextMeshLabel...) ---
Tweener DOFade(Graphic* graphic, float endAlpha, float duration);
Tweener DOColor(Graphic* graphic, Color end, float duration);

// --- canvas group and canvas renderer alpha ---
Tweener DOFade(CanvasGroup* group, float endAlpha, float duration);
Tweener DOFade(CanvasRenderer* renderer, float endAlpha, float duration);

// --- outline effect colour ---
Tweener DOFade(Outline* outline, float endAlpha, float duration);
Tweener DOColor(Outline* outline, Color end, float duration);

// --- image fill (0..1) ---
Tweener DOFillAmount(Image* image, float end, float duration);

// --- scroll view: normalised position, 0 at the left/bottom end, 1 at the right/top end ---
Tweener DONormalizedPos(ScrollRect* scroll, Vector2 end, float duration, bool snapping = false);

// --- anchored position with its z (DOAnchorPos of TransformTweens.h moves x and y only) ---
Tweener DOAnchorPos3D(RectTransform* rect, Vector3 end, float duration, bool snapping = false);

}  // namespace engine::tw
