#pragma once
// Canvases: the roots of UI drawing. A root canvas sizes its RectTransform to the screen: in overlay mode
// one world unit is one screen pixel (times the scale factor) with the lower-left corner at the origin; in
// camera mode the canvas stands planeDistance in front of its camera, filling the view. Cameras belong to
// the rendering layer, which plugs its projection in through Canvas::SetCameraHooks.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// How UI maths reaches cameras. The camera argument is the canvas' camera (an opaque Behaviour).
struct CameraHooks {
  // World point to screen pixels (bottom-left origin); z = depth in front of the camera.
  std::function<Vector3(Behaviour* camera, const Vector3& world)> worldToScreen;
  // Screen pixels plus depth (z) to a world point.
  std::function<Vector3(Behaviour* camera, const Vector3& screen)> screenToWorld;
  // The main camera (event camera of world-space canvases without one); may be empty.
  std::function<Behaviour*()> mainCamera;
  // The camera that shows a non-UI object (UiProbe); may be empty, then the main camera is used.
  std::function<Behaviour*(GameObject* go)> cameraFor;
};

class Canvas : public Behaviour {
 public:
  RenderMode renderMode() const { return renderMode_; }
  void setRenderMode(RenderMode m) { renderMode_ = m; Refresh(); }
  Behaviour* worldCamera() const { return worldCamera_.get(); }
  void setWorldCamera(Behaviour* cam) { worldCamera_.reset(cam); Refresh(); }
  float planeDistance() const { return planeDistance_; }
  void setPlaneDistance(float d) { planeDistance_ = d; Refresh(); }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int o) { sortingOrder_ = o; }
  bool overrideSorting() const { return overrideSorting_; }
  void setOverrideSorting(bool o) { overrideSorting_ = o; }
  // Set by a CanvasScaler on the same object when there is one.
  float scaleFactor() const;
  void setScaleFactor(float f);
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void setReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

  // No active canvas above it.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Camera that maps this canvas to the screen: nullptr for overlay canvases (and for camera canvases
  // without a camera, which behave as overlay ones).
  Behaviour* eventCamera() const;
  // True when screen <-> world goes through a camera (a camera is set and hooks are installed).
  bool usesCamera() const;

  // Sizes and places a root canvas for the current screen; the UI step does this every frame.
  void Refresh();
  static void ForceUpdateCanvases();

  static void SetCameraHooks(CameraHooks hooks);
  static const CameraHooks& cameraHooks();

  // Enabled canvases in the world, in the order they were enabled.
  static std::vector<Canvas*> EnabledCanvases();
  // Enabled root canvases in hierarchy order: scenes in load order (the persistent one last), then sibling
  // indices from the root down.
  static std::vector<Canvas*> RootCanvasesInHierarchyOrder();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  std::string TypeName() const override { return "Canvas"; }

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Handle<Behaviour> worldCamera_;
  float planeDistance_ = 100.0f;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
};

// Scales a canvas with the screen: constant pixel size (scale factor as set) or scale with screen size,
// matching width (0) or height (1) or a log-space blend between them.
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;
  // The factor for the current screen.
  float ComputeScaleFactor() const;
  std::string TypeName() const override { return "CanvasScaler"; }
};

}  // namespace engine
