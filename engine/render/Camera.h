#pragma once
// Camera stand-in: keeps the projection state and converts between world, viewport and screen space. The
// screen picture, when read, gets each screen camera's background and what it sees (see FrameBuffer.h).
//
// Conventions: left-handed world, the camera looks along its +Z with +Y up; screen and viewport origins are
// bottom-left; screen units are pixels and a point's z is its distance in world units in front of the camera.
// Matrices follow the usual GL layout: camera space looks down -Z, the projection maps to [-1, 1] clip space.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
 public:
  std::string TypeName() const override { return "Camera"; }

  // --- projection ---
  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool v) { orthographic_ = v; }
  // Vertical field of view in degrees, kept in [0.00001, 179].
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees);
  // Half the vertical size of the view volume when orthographic.
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float s) { orthographicSize_ = s; }
  float nearClipPlane() const { return near_; }
  void setNearClipPlane(float v) { near_ = v; }
  float farClipPlane() const { return far_; }
  void setFarClipPlane(float v) { far_ = v; }
  // Width over height of the pixel rectangle unless set; ResetAspect goes back to following the rectangle.
  float aspect() const;
  void setAspect(float a) { aspect_ = a; hasAspect_ = true; }
  void ResetAspect() { hasAspect_ = false; }

  // Built from the fields above unless a matrix was set; ResetProjectionMatrix goes back to the fields.
  Matrix4x4 projectionMatrix() const;
  void setProjectionMatrix(const Matrix4x4& m) { customProjection_ = m; hasCustomProjection_ = true; }
  void ResetProjectionMatrix() { hasCustomProjection_ = false; }
  bool usesCustomProjection() const { return hasCustomProjection_; }
  // World to camera space (position and rotation of the transform; scale plays no part), camera space -Z forward.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;

  // --- viewport and output ---
  // Normalised part of the target that the camera covers; (0, 0, 1, 1) by default.
  Rect rect() const { return rect_; }
  void setRect(const Rect& r) { rect_ = r; }
  // The covered rectangle in pixels of the target: the target texture when set, else the screen.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  std::shared_ptr<RenderTexture> targetTexture() const { return targetTexture_; }
  void setTargetTexture(std::shared_ptr<RenderTexture> t) { targetTexture_ = std::move(t); }
  // Cameras paint in increasing depth order.
  float depth() const { return depth_; }
  void setDepth(float d) { depth_ = d; }
  int cullingMask() const { return cullingMask_; }
  void setCullingMask(int m) { cullingMask_ = m; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void setClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const Color& c) { backgroundColor_ = c; }

  // --- conversions ---
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // Rays start on the near plane; z of the point is ignored.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ViewportPointToRay(const Vector2& viewport) const { return ViewportPointToRay(Vector3(viewport, 0)); }

  // The first enabled camera (in the order they were enabled) on an active object tagged "MainCamera".
  static Camera* main();
  // The camera painting right now during the render step; at any other time the main camera, so that code
  // which falls back to "the camera currently rendering" outside rendering still finds one.
  static Camera* current();
  // Every enabled camera on an active object, in the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  // View-space point for a viewport (x, y) at camera distance `distance` (through the inverse projection, so
  // a custom matrix is honoured).
  Vector3 ViewportToCameraSpace(float vx, float vy, float distance) const;

  bool orthographic_ = false;
  float fieldOfView_ = 60.0f;
  float orthographicSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float aspect_ = 1.0f;
  bool hasAspect_ = false;
  Matrix4x4 customProjection_{1.0f};
  bool hasCustomProjection_ = false;
  Rect rect_{0, 0, 1, 1};
  std::shared_ptr<RenderTexture> targetTexture_;
  float depth_ = 0.0f;
  int cullingMask_ = ~0;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color backgroundColor_{0.192f, 0.302f, 0.475f, 1.0f};
};

}  // namespace engine
