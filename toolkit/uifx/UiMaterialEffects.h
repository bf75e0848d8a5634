#pragma once
// Small effects that drive a UI graphic's texture rectangle or material every frame: the scrolling texture
// of a raw image, a float of an image's own material, and the two magnifying-glass materials.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Canvas;
}

// Scrolls the texture rectangle of the raw image on its object by `speed` per second; the offset starts
// over once it has moved a whole texture on its faster axis.
class UVRoll : public engine::Behaviour {
 public:
  engine::Vector2 speed{0, 0};
  float width = 1, height = 1;
  float _time = 0;
  void Awake() override;
  void Update() override;
  std::string TypeName() const override { return "UVRoll"; }

 private:
  engine::Handle<engine::RawImage> image_;
};

// Writes `hd` into the float "_op_jb" of the image's own material every frame. An image on the shared default
// material is left alone (the write would reach every UI graphic), with one log line.
class Metan : public engine::Behaviour {
 public:
  float hd = 0;
  void Awake() override;
  void Update() override;
  std::string TypeName() const override { return "Metan"; }

 private:
  engine::Handle<engine::Image> image_;
  bool warned_ = false;
};

// A magnifying glass on a raw image: a material of "MvlShader/Magnifier" that is told, after every frame's
// updates, where on screen the glass is (normalised), its radius and its magnification.
class Magnifier : public engine::Behaviour {
 public:
  static constexpr const char* kShader = "MvlShader/Magnifier";
  // The toolkit's magnifier shader; a scene that uses the glass registers it with its content.
  static void RegisterShader();

  float radius = 0.1f;
  float magnification = 2;
  std::shared_ptr<engine::Material> material() const { return material_; }

  void Awake() override;
  void LateUpdate() override;
  std::string TypeName() const override { return "Magnifier"; }

 private:
  engine::Handle<engine::RawImage> image_;
  std::shared_ptr<engine::Material> material_;
  engine::Handle<engine::Canvas> canvas_;
  bool canvasLooked_ = false;
  std::string screenPositionId_ = "_ScreenPosition", circleRadiusId_ = "_CircleRadius",
              magnificationId_ = "_Magnification";
};

// A magnifier on an image that follows a world object: a material of `_shader` told every frame the object's
// screen position in pixels (through the main camera), radius 0.48 and magnification 1.2.
class UIMagnifier : public engine::Behaviour {
 public:
  std::string _shader;  // shader name, set in the scene
  engine::Handle<engine::GameObject> pingzi;
  std::shared_ptr<engine::Material> material() const { return material_; }

  void Awake() override;
  void Update() override;
  std::string TypeName() const override { return "UIMagnifier"; }

 private:
  engine::Handle<engine::Image> image_;
  std::shared_ptr<engine::Material> material_;
  bool warned_ = false;
};
