/*
 * Checks that canvas placement, screen positions and pointer hits agree when they go through a
 * real camera. The tests build cameras and an object, then compare the screen position from
 * UiProbe with the camera's own projection or with pixels worked out by hand. The two canvas tests
 * also tap the object and read the shared journal. They step a frame after building or moving
 * things and before measuring, while the last test queries its cameras without a step.
 */
#include <cmath>

#include "IntegrationFixture.h"

using namespace engine;
using namespace integrationtest;

using IntegrationCameraTest = IntegrationTest;

TEST_F(IntegrationCameraTest, CameraCanvasMapsThroughARealCamera) {
  Camera* cam = MakeMainCamera();
  Canvas* canvas = MakeCanvas();
  canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->setWorldCamera(cam);
  Image* button = MakeImage(canvas->transform(), "Button", {200, 100}, {200, 100});
  button->gameObject()->AddComponent<PointerRecorder>();
  Frame();

  // The canvas fills the view 100 units in front of the camera: one pixel is the view height over 1080.
  RectTransform* root = canvas->gameObject()->rectTransform();
  // Half of the 60 degree view is 30 degrees, so the height is about 115.47 units and a pixel
  // about 0.107 units.
  const float pixel = 2 * 100 * std::tan(30 * Mathf::Deg2Rad) / 1080;
  EXPECT_NEAR(glm::length(root->position() - Vector3(0, 0, 100)), 0, 1e-3f);
  EXPECT_NEAR(root->lossyScale().x, pixel, 1e-5f);
  Vector3 onScreen = cam->WorldToScreenPoint(button->transform()->position());
  // The screen centre is (960, 540), so an offset of (200, 100) lands on (1160, 640).
  ExpectNear({onScreen.x, onScreen.y}, {1160, 640});
  ExpectNear(UiProbe::ScreenCenter(button->gameObject()), {1160, 640});
  Rect r = UiProbe::ScreenRect(button->gameObject());
  EXPECT_NEAR(r.width, 200, 0.05f);
  EXPECT_NEAR(r.height, 100, 0.05f);

  // The button spans x 1060..1260 and y 590..690, so this point is 10 pixels inside both edges and
  // the later x of 1270 is 10 pixels outside.
  Tap({1250, 680});  // inside, near the upper-right corner
  EXPECT_EQ(Journal(), (Lines{"Button.Down", "Button.Enter", "Button.Up", "Button.Click"}));
  Journal().clear();
  Tap({1270, 640});  // just right of it
  // The pointer was left on the button by the first tap, so moving away gives the exit; the press
  // itself reaches no recorder.
  EXPECT_EQ(Journal(), (Lines{"Button.Exit"}));

  // The canvas follows its camera.
  cam->transform()->setPosition({5, 0, 0});
  Frame();
  EXPECT_NEAR(glm::length(root->position() - Vector3(5, 0, 100)), 0, 1e-3f);
  ExpectNear(UiProbe::ScreenCenter(button->gameObject()), {1160, 640});
}

TEST_F(IntegrationCameraTest, WorldSpaceCanvasIsHitThroughTheMainCamera) {
  Camera* cam = MakeMainCamera();
  Canvas* canvas = MakeCanvas("WorldCanvas");
  canvas->setRenderMode(RenderMode::WorldSpace);
  RectTransform* root = canvas->gameObject()->rectTransform();
  root->setSizeDelta({400, 200});
  root->setPosition({0, 0, 10});
  // At this scale the 400 x 200 canvas is 4 x 2 world units and the panel below is 1 x 1.
  root->setLocalScale({0.01f, 0.01f, 0.01f});
  Image* panel = MakeImage(canvas->transform(), "Panel", {0, 0}, {100, 100});
  panel->gameObject()->AddComponent<PointerRecorder>();
  Frame();

  // No world camera was set on this canvas, so the main camera has to be found for it.
  EXPECT_EQ(canvas->eventCamera(), cam);
  ExpectNear(UiProbe::ScreenCenter(panel->gameObject()), {960, 540});
  Tap({960, 540});
  EXPECT_TRUE(std::find(Journal().begin(), Journal().end(), "Panel.Click") != Journal().end());
  const PointerEventData* d = EventSystem::Current()->pointerData(-1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->pointerCurrentRaycast.eventCamera.get(), cam);
}

TEST_F(IntegrationCameraTest, ScreenCenterOfA3DObjectGoesThroughTheCameraThatShowsIt) {
  Camera* main = MakeMainCamera();
  GameObject* box = MakeBox("Box", {2, 1, 10});
  const Vector3 pos = box->transform()->position();
  auto screenOf = [pos](Camera* c) { return Vector2(c->WorldToScreenPoint(pos)); };
  ExpectNear(UiProbe::ScreenCenter(box), screenOf(main));

  // On a layer the main camera does not show: the camera that shows it, painted last when several do.
  box->setLayer(9);
  main->setCullingMask(~(1 << 9));
  auto* sideGo = GameObject::Create("Side");
  sideGo->transform()->setPosition({0, 0, -10});
  auto* side = sideGo->AddComponent<Camera>();
  side->setCullingMask(1 << 9);
  side->setDepth(1);
  auto* under = GameObject::Create("Under")->AddComponent<Camera>();
  under->setCullingMask(1 << 9);
  under->setDepth(-1);
  ExpectNear(UiProbe::ScreenCenter(box), screenOf(side));
  // Keeps the check above meaningful: the main camera puts the box near (1147, 634), the side
  // camera, twice as far away, near (1054, 587). If the two were close, picking the wrong camera
  // would still pass.
  EXPECT_GT(glm::length(screenOf(side) - screenOf(main)), 10.0f);

  // Shown by no camera: the main camera still places it.
  side->setCullingMask(0);
  under->setCullingMask(0);
  ExpectNear(UiProbe::ScreenCenter(box), screenOf(main));
}
