#include "engine/integration/Wiring.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/integration/IntegrationInternal.h"
#include "engine/integration/ScenePainter.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine::integration {

namespace {

// A canvas may name any behaviour as its camera; only engine cameras project. Anything else maps as an
// overlay canvas would (world units are pixels), said once.
Camera* AsCamera(Behaviour* b) {
  auto* c = dynamic_cast<Camera*>(b);
  if (!c && b) {
    static bool told = false;
    if (!told) {
      told = true;
      Debug::LogErrorF("Canvas camera: {} on '{}' is not a Camera; its canvas maps as an overlay", b->TypeName(),
                       b->gameObject() ? b->gameObject()->path() : std::string("?"));
    }
  }
  return c;
}

Vector3 WorldToScreen(Behaviour* b, const Vector3& world) {
  if (Camera* c = AsCamera(b)) return c->WorldToScreenPoint(world);
  return world;
}

Vector3 ScreenToWorld(Behaviour* b, const Vector3& screen) {
  if (Camera* c = AsCamera(b)) return c->ScreenToWorldPoint(screen);
  return screen;
}

// The camera that shows an object: the main camera when its culling mask holds the object's layer, else the
// screen camera painted last (highest depth) that holds it, else the main camera.
Behaviour* CameraFor(GameObject* go) {
  Camera* main = Camera::main();
  if (!go) return main;
  int layer = go->layer();
  if (main && LayerMask::Contains(main->cullingMask(), layer)) return main;
  Camera* best = nullptr;
  for (Camera* c : Camera::allCameras())
    if (!c->targetTexture() && LayerMask::Contains(c->cullingMask(), layer) && (!best || c->depth() >= best->depth()))
      best = c;
  return best ? best : main;
}

std::optional<WorldRaycastHit> CastForPointer(Vector2 screenPoint) {
  Camera* cam = Camera::main();
  if (!cam) return std::nullopt;
  auto hit = physics::RaycastForPointer(screenPoint, cam);
  if (!hit || !hit->gameObject) return std::nullopt;
  // Measured from where the event system's camera rays start (the screen point at depth 0), so that world
  // hits and camera-canvas hits order by the same distance.
  Vector3 origin = cam->ScreenToWorldPoint(Vector3(screenPoint, 0));
  return WorldRaycastHit{hit->gameObject.get(), hit->worldPoint, glm::length(hit->worldPoint - origin), cam};
}

void InstallProcessWiring() {
  const CameraHooks& h = Canvas::cameraHooks();
  if (!h.worldToScreen && !h.screenToWorld && !h.mainCamera && !h.cameraFor)
    Canvas::SetCameraHooks(CameraHooks{WorldToScreen, ScreenToWorld, [] { return static_cast<Behaviour*>(Camera::main()); },
                                       CameraFor});
  if (!EventSystem::worldRaycaster()) EventSystem::SetWorldRaycaster(CastForPointer);
}

Player* g_cameraPlayer = nullptr;

}  // namespace

void EnsureCameraWiring() {
  InstallProcessWiring();
  Player* p = Player::TryCurrent();
  if (!p || p == g_cameraPlayer) return;
  g_cameraPlayer = p;
  p->OnShutdown([] { g_cameraPlayer = nullptr; });
  EventSystem::Current();  // the UI step: pointer events reach colliders without any canvas
  detail::EnsureMouseEvents();
  detail::EnsureSceneLayers();
}

void EnsureUiPainting() { detail::EnsureUiLayer(); }

}  // namespace engine::integration
