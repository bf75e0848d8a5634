/*
 * Feeds per-frame values to UI graphics from four independent behaviours. Each finds its image in
 * Awake and logs an error if there is none; the frame methods then return early. UVRoll moves a
 * texture rectangle and Metan writes to a material the image already has. The two magnifiers
 * create their own material in Awake, so their writes stay with that material, and a null
 * material_ afterwards means the setup failed.
 */
#include "toolkit/uifx/UiMaterialEffects.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

using engine::Debug;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// --- UVRoll ---

void UVRoll::Awake() {
  image_.reset(GetComponent<engine::RawImage>());
  if (!image_) Debug::LogError("UVRoll on '" + gameObject()->path() + "': there is no raw image to scroll");
}

void UVRoll::Update() {
  auto* img = image_.get();
  if (!img) return;
  _time += engine::Time::deltaTime();
  img->setUvRect({_time * speed.x, _time * speed.y, width, height});
  // Tested after the write, so the frame that passes 1 is still shown. At speed (0.5, 0) the
  // restart comes just after two seconds, which keeps _time small.
  if (std::fabs(_time * std::max(std::fabs(speed.x), std::fabs(speed.y))) > 1) _time = 0;
}

// --- Metan ---

void Metan::Awake() {
  image_.reset(GetComponent<engine::Image>());
  if (!image_) Debug::LogError("Metan on '" + gameObject()->path() + "': there is no image");
}

void Metan::Update() {
  auto* img = image_.get();
  if (!img) return;
  // Checked every frame, so an image given its own material later starts to receive the value.
  if (!img->hasOwnMaterial()) {
    if (!warned_)
      Debug::LogWarning("Metan on '" + gameObject()->path() +
                        "': the image has no material of its own; \"_op_jb\" is not written");
    warned_ = true;
    return;
  }
  img->material()->SetFloat("_op_jb", hd);
}

// --- Magnifier ---

void Magnifier::RegisterShader() { engine::Shader::Register(kShader); }

void Magnifier::Awake() {
  image_.reset(GetComponent<engine::RawImage>());
  if (!image_) {
    Debug::LogError("Magnifier on '" + gameObject()->path() + "': there is no raw image");
    return;
  }
  // RegisterShader has to run before this Awake, because the lookup is not repeated later.
  if (!engine::Shader::Find(kShader)) {
    Debug::LogError(std::string("Magnifier on '") + gameObject()->path() + "': shader \"" + kShader +
                    "\" is not registered");
    return;
  }
  material_ = std::make_shared<engine::Material>(kShader);
  image_->setMaterial(material_);
}

void Magnifier::LateUpdate() {
  if (!material_) return;
  // The root canvas is searched for once, on the first frame with a material; a miss is not
  // retried, and p then stays at (0, 0), the screen's centre.
  if (!canvasLooked_) {
    canvasLooked_ = true;
    if (auto* c = image_ ? image_->canvas() : nullptr) canvas_.reset(c->rootCanvas());
  }
  Vector2 p{0, 0};
  if (auto* c = canvas_.get()) {
    if (c->renderMode() == engine::RenderMode::ScreenSpaceOverlay) {
      p = Vector2(c->transform()->InverseTransformPoint(transform()->position()));
    } else {
      auto* cam = c->worldCamera();
      const Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(cam, transform()->position());
      engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(c->gameObject()->rectTransform(), screen, cam,
                                                                        p);
    }
  }
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // Moves the origin from the centre to a corner and flips y. On a 1920 by 1080 screen, p = (480,
  // 270) gives (0.75, 0.25). A screen without size keeps the previous position rather than
  // dividing by zero.
  if (w > 0 && h > 0) material_->SetVector(screenPositionId_, Vector4(p.x / w + 0.5f, 0.5f - p.y / h, 0, 0));
  material_->SetFloat(circleRadiusId_, radius);
  material_->SetFloat(magnificationId_, magnification);
}

// --- UIMagnifier ---

void UIMagnifier::Awake() {
  image_.reset(GetComponent<engine::Image>());
  if (!image_) {
    Debug::LogError("UIMagnifier on '" + gameObject()->path() + "': there is no image");
    return;
  }
  if (_shader.empty() || !engine::Shader::Find(_shader)) {
    Debug::LogError("UIMagnifier on '" + gameObject()->path() + "': shader \"" + _shader + "\" is not registered");
    return;
  }
  material_ = std::make_shared<engine::Material>(_shader);
  image_->setMaterial(material_);
}

void UIMagnifier::Update() {
  if (!material_) return;
  auto* target = pingzi.get();
  auto* cam = engine::Camera::main();
  // The material keeps its last values while the target or camera is missing. One flag serves both
  // cases, so only the first of them is logged.
  if (!target || !cam) {
    if (!warned_)
      Debug::LogWarning("UIMagnifier on '" + gameObject()->path() + "': " +
                        (target ? "there is no main camera" : "there is no object to follow"));
    warned_ = true;
    return;
  }
  const Vector3 s = cam->WorldToScreenPoint(target->transform()->position());
  // These are the camera's screen coordinates as they come, not the 0 to 1 range that Magnifier
  // sends.
  material_->SetVector("_ScreenPosition", Vector4(s.x, s.y, 0, 1));
  material_->SetFloat("_CircleRadius", 0.48f);
  material_->SetFloat("_Magnification", 1.2f);
}
