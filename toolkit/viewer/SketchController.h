#pragma once
// The render-texture model viewer's groups and their registry.
//
// SketchController: one sketch group of a page scene: a camera and a set of models (found by object name)
// that the camera renders into the group's render texture; one model is shown at a time through Show.
// When the scene gives no texture, the group takes a 1024 x 1024 temporary one with a 16-bit depth buffer
// when it wakes and gives it back to the pool when it is destroyed, so a visit per page leaks none.
//
// SketchControllerMgr: the persistent registry of groups by name (a SingletonMono). Groups register when
// they wake and unregister when destroyed. A second group of a name already registered is refused with a
// warning, and when that duplicate goes the live group stays registered. The static operations go through
// the instance (made on first use); a group name that is not registered makes them do nothing or return
// nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Textures.h"
#include "engine/ui/Graphic.h"
#include "framework/core/SingletonMono.h"

class SketchController : public engine::Behaviour {
 public:
  // Name under which the group registers.
  std::string groupName;
  engine::Handle<engine::Camera> sketchCamera;
  // The models; each is found by its object name (the first of a name wins).
  std::vector<engine::Handle<engine::GameObject>> sketches;
  // Set in the scene, or taken from the temporary pool when the group wakes.
  std::shared_ptr<engine::RenderTexture> _texture;

  // The model named `key`, or nullptr.
  engine::GameObject* SketchObject(const std::string& key) const;
  // Hides the model shown so far and shows `key`'s (an empty key does nothing; an unknown one is
  // remembered as shown and activates nothing).
  void Show(const std::string& key);
  void Hide(const std::string& key);
  // The raw image shows the group's render texture.
  void SetTargetImage(engine::RawImage* image) const;
  const std::shared_ptr<engine::RenderTexture>& Texture() const { return _texture; }
  const std::string& showingKey() const { return _showingKey; }

  void Awake() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "SketchController"; }

 private:
  std::map<std::string, engine::Handle<engine::GameObject>> _objMap;
  std::string _showingKey;
  // The texture came from the temporary pool and goes back there.
  bool _pooledTexture = false;
};

class SketchControllerMgr : public SingletonMono<SketchControllerMgr> {
 public:
  // --- static forms, through the instance ---
  static void ShowSketch(const std::string& group, const std::string& key);
  static void HideSketch(const std::string& group, const std::string& key);
  static engine::GameObject* GetSketchObject(const std::string& group, const std::string& key);
  static void SetGroupTargetImage(const std::string& group, engine::RawImage* image);
  static std::shared_ptr<engine::RenderTexture> GetTexture(const std::string& group);
  // What the groups call; nothing once the instance is gone.
  static void Reg(SketchController* controller);
  static void UnReg(SketchController* controller);

  // --- the registry ---
  void Register(SketchController* controller);
  void UnRegister(SketchController* controller);
  SketchController* GetSketchController(const std::string& group);
  void SetTargetImage(const std::string& group, engine::RawImage* image);
  std::shared_ptr<engine::RenderTexture> Texture(const std::string& group);
  engine::Camera* GetSketchCamera(const std::string& group);

  void OnSingletonInit() override;
  std::string TypeName() const override { return "SketchControllerMgr"; }

 private:
  std::map<std::string, engine::Handle<SketchController>> _map;
};
