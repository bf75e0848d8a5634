#pragma once
// Tween shortcuts of materials, cameras, sprite renderers and line renderers. Each returns a playing
// tweener; a null target gives an empty handle and an error line.
//  - Components (Camera, SpriteRenderer, LineRenderer): the tween is filed under the component
//    (Kill(component) stops it) and dies with it.
//  - Materials are shared assets, not scene objects: the tween holds its material weakly and dies, without
//    callbacks, at its first update after the last owner let the material go. SetTarget(obj) on the result
//    also binds it to an object (and files it under it).
// Fades change only the alpha of a colour: red, green and blue are read again at every write. A float or
// vector property the material does not have is logged as a warning and tweened from 0.
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace engine::tw {

// --- materials ---
// The main colour ("_Color") or a named colour.
Tweener DOColor(const std::shared_ptr<Material>& material, Color end, float duration);
Tweener DOColor(const std::shared_ptr<Material>& material, Color end, const std::string& property, float duration);
Tweener DOFade(const std::shared_ptr<Material>& material, float endAlpha, float duration);
Tweener DOFade(const std::shared_ptr<Material>& material, float endAlpha, const std::string& property,
               float duration);
Tweener DOFloat(const std::shared_ptr<Material>& material, float end, const std::string& property, float duration);
Tweener DOVector(const std::shared_ptr<Material>& material, Vector4 end, const std::string& property,
                 float duration);
// Texture offset of the main texture ("_MainTex") or a named one.
Tweener DOOffset(const std::shared_ptr<Material>& material, Vector2 end, float duration);
Tweener DOOffset(const std::shared_ptr<Material>& material, Vector2 end, const std::string& property,
                 float duration);

// --- cameras ---
Tweener DOFieldOfView(Camera* camera, float end, float duration);
Tweener DOOrthoSize(Camera* camera, float end, float duration);
// The background colour.
Tweener DOColor(Camera* camera, Color end, float duration);

// --- sprite renderers ---
Tweener DOColor(SpriteRenderer* sprite, Color end, float duration);
Tweener DOFade(SpriteRenderer* sprite, float endAlpha, float duration);

// --- line renderers: start and end colours together, from `from` to `to` ---
struct Color2 {
  Color ca = Color::white();  // start colour of the line
  Color cb = Color::white();  // end colour of the line
};
Tweener DOColor(LineRenderer* line, Color2 from, Color2 to, float duration);

}  // namespace engine::tw
