/*
 * Checks that a camera maps points between world, screen and viewport space and back, and that its
 * aspect, field of view and place as main camera follow the state they depend on. The fixture
 * holds a Player and sets an 800 by 600 screen before a test body runs, so the expected pixels
 * come from that size. Tests build cameras through one helper, change the transform or projection,
 * then compare projected points with values worked out by hand. The round-trip test repeats its
 * checks over a table of poses, both perspective and orthographic.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "TestPrinters.h"
#include "engine/render/Textures.h"

using namespace engine;

namespace {

// Compares by component, so a failure shows which axis is off. The default tolerance suits world
// units; callers pass a looser one for pixels or a tighter one for unit directions.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(800, 600); }
  // The tag is set before the component is added, so the camera is already eligible as main when
  // it appears. The returned pointer does not own the camera.
  Camera* MakeCamera(const char* name = "cam", bool main = false) {
    auto* go = GameObject::Create(name);
    if (main) go->setTag("MainCamera");
    return go->AddComponent<Camera>();
  }
  Player player;
};

// One camera placement for the round trip; euler is in degrees, and label only appears in failure
// messages.
struct Pose {
  const char* label;
  Vector3 position;
  Vector3 euler;
  bool ortho;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraRoundTrip, WorldToScreenToWorldReturnsThePointAndViewportAgrees) {
  const Pose& pose = GetParam();
  Camera* cam = MakeCamera();
  cam->transform()->setPosition(pose.position);
  cam->transform()->setEulerAngles(pose.euler);
  cam->setOrthographic(pose.ortho);
  cam->setOrthographicSize(3);
  Transform* t = cam->transform();
  // The points have positive z, so they lie in front of the camera. They are given in camera space
  // and turned into world space below, which makes local.z the expected screen depth whatever the
  // pose.
  for (Vector3 local : {Vector3(0, 0, 5), Vector3(1.5f, -0.7f, 2), Vector3(-2, 1, 12), Vector3(0.3f, 0.2f, 0.5f)}) {
    Vector3 world = t->position() + t->rotation() * local;
    Vector3 screen = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, local.z, 1e-3f) << pose.label;  // z is the distance in front of the camera
    ExpectNear(cam->ScreenToWorldPoint(screen), world);
    Vector3 vp = cam->WorldToViewportPoint(world);
    // Screen values run to hundreds of pixels, where float rounding is larger than in world units,
    // hence the wider tolerance.
    ExpectNear(cam->ViewportToScreenPoint(vp), screen, 1e-2f);
    ExpectNear(cam->ViewportToWorldPoint(vp), world);
  }
}

// Test names may hold only letters, digits and underscores, so the labels with spaces can't serve
// as names. The generator yields Persp0, Persp1, Ortho2 and Ortho3.
INSTANTIATE_TEST_SUITE_P(CameraPoses, CameraRoundTrip,
                         ::testing::Values(Pose{"perspective at origin", {0, 0, 0}, {0, 0, 0}, false},
                                           Pose{"perspective turned", {3, 2, -7}, {20, 135, 10}, false},
                                           Pose{"orthographic at origin", {0, 0, 0}, {0, 0, 0}, true},
                                           Pose{"orthographic turned", {-4, 1, 2}, {-30, 60, 0}, true}),
                         [](const auto& info) { return std::string(info.param.ortho ? "Ortho" : "Persp") +
                                                       std::to_string(info.index); });

TEST_F(CameraTest, PerspectiveProjectionFollowsLeftHandedScreenConventions) {
  Camera* cam = MakeCamera();
  cam->setFieldOfView(90);
  // Straight ahead lands in the middle; +X is right and +Y is up on a bottom-left-origin screen.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {400, 300, 10});
  // tan(45 deg) = 1: at distance 10 the top edge is y = 10 and the right edge x = 10 * aspect.
  ExpectNear(cam->WorldToScreenPoint({0, 10, 10}), {400, 600, 10});
  // The half width at distance 10 is 10 * 800 / 600 = 13.33, which lands on the right edge, x =
  // 800.
  ExpectNear(cam->WorldToScreenPoint({10 * 800.0f / 600.0f, 0, 10}), {800, 300, 10});
  // The opposite corner gives viewport (0, 0); z stays a distance in world units and is not scaled
  // to 0..1.
  ExpectNear(cam->WorldToViewportPoint({-10 * 800.0f / 600.0f, -10, 10}), {0, 0, 10});
  // A camera turned to look along +X sees +Z on its left.
  cam->transform()->setEulerAngles({0, 90, 0});
  // The point is 10 ahead and 2 to the left. With a half width of 13.33 that is 2 / 13.33 * 400 =
  // 60 pixels left of centre, so x is about 340.
  Vector3 s = cam->WorldToScreenPoint({10, 0, 2});
  EXPECT_LT(s.x, 400);
  EXPECT_NEAR(s.z, 10, 1e-3f);
}

TEST_F(CameraTest, OrthographicProjectionSpansSizeTimesAspect) {
  Camera* cam = MakeCamera();
  cam->setOrthographic(true);
  cam->setOrthographicSize(2);
  cam->transform()->setPosition({1, 1, -5});
  // Orthographic size is half the height: 2 up and down, and 2 * 800 / 600 = 2.67 to each side.
  // Around the camera at (1, 1), the top is y = 3 and the bottom y = -1.
  float halfWidth = 2 * 800.0f / 600.0f;
  ExpectNear(cam->WorldToScreenPoint({1 + halfWidth, 3, 0}), {800, 600, 5});
  // Depth changes only z here: 40 - (-5) = 45, while the point still lands exactly on the corner.
  ExpectNear(cam->WorldToScreenPoint({1 - halfWidth, -1, 40}), {0, 0, 45});
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughTheScreenPoint) {
  Camera* cam = MakeCamera();
  cam->transform()->setPosition({2, 1, -3});
  cam->transform()->setEulerAngles({10, -40, 0});
  for (Vector2 sp : {Vector2(400, 300), Vector2(0, 0), Vector2(800, 600), Vector2(123, 456)}) {
    Ray ray = cam->ScreenPointToRay(sp);
    Vector3 along = ray.origin - cam->transform()->position();
    // The distance is measured along forward, not along the ray. A corner ray's origin is farther
    // from the camera than nearClipPlane, yet still on the plane.
    EXPECT_NEAR(glm::dot(along, cam->transform()->forward()), cam->nearClipPlane(), 1e-4f);
    // A second point on the same pixel, at depth 20, must lie along the ray from its origin.
    Vector3 far = cam->ScreenToWorldPoint({sp.x, sp.y, 20});
    Vector3 toFar = glm::normalize(far - ray.origin);
    ExpectNear(toFar, ray.direction, 1e-4f);
  }
  ExpectNear(cam->ScreenPointToRay(Vector2(400, 300)).direction, cam->transform()->forward(), 1e-5f);
  ExpectNear(cam->ViewportPointToRay(Vector2(0.5f, 0.5f)).direction, cam->transform()->forward(), 1e-5f);

  cam->setOrthographic(true);
  // Orthographic rays are parallel, so opposite corners differ in origin and not in direction.
  Ray a = cam->ScreenPointToRay(Vector2(0, 0)), b = cam->ScreenPointToRay(Vector2(800, 600));
  ExpectNear(a.direction, cam->transform()->forward(), 1e-5f);
  ExpectNear(b.direction, cam->transform()->forward(), 1e-5f);
  EXPECT_GT(glm::length(a.origin - b.origin), 1.0f);
}

TEST_F(CameraTest, CustomProjectionIsUsedUntilReset) {
  Camera* cam = MakeCamera();
  cam->setOrthographic(true);
  float s = cam->orthographicSize(), a = cam->aspect();
  // Starts from a plain orthographic matrix with the camera's own size, aspect and clip planes, so
  // the shear terms below are the only difference.
  Matrix4x4 m = glm::ortho(-s * a, s * a, -s, s, cam->nearClipPlane(), cam->farClipPlane());
  // An oblique projection: depth shifts the picture sideways (glm is column-major: m[col][row]).
  m[2][0] = 0.5f / s * std::sin(-45 * Mathf::Deg2Rad);
  m[2][1] = -(0.5f / s * std::cos(-45 * Mathf::Deg2Rad));
  cam->setProjectionMatrix(m);
  EXPECT_TRUE(cam->usesCustomProjection());
  // Both points lie on the camera's axis. Eight units of depth shift x by 8 * 0.5 / s * 0.707 *
  // 400, or about 1131 / s pixels, so the two must separate.
  Vector3 near = cam->WorldToScreenPoint({0, 0, 1}), far = cam->WorldToScreenPoint({0, 0, 9});
  EXPECT_GT(std::fabs(near.x - far.x), 1.0f);
  // The way back has to invert the custom matrix too, otherwise the sideways shift would remain in
  // the result.
  ExpectNear(cam->ScreenToWorldPoint(far), {0, 0, 9});
  cam->ResetProjectionMatrix();
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 9}).x, cam->WorldToScreenPoint({0, 0, 1}).x, 1e-3f);
}

TEST_F(CameraTest, AspectAndPixelRectFollowScreenTargetAndViewportRect) {
  Camera* cam = MakeCamera();
  EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
  Screen::SetSize(1080, 1920);
  EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
  // The rect is a fraction of the screen: half of 1080 is 540 pixels, starting at x = 540, so the
  // centre lies at 540 + 270 = 810.
  cam->setRect({0.5f, 0, 0.5f, 1});
  EXPECT_EQ(cam->pixelWidth(), 540);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 4}).x, 810, 1e-2f);
  // With a target texture, sizes come from the texture and no longer from the screen: 256 / 128
  // gives aspect 2 once the rect is full again.
  cam->setTargetTexture(std::make_shared<RenderTexture>(256, 128, 16));
  cam->setRect({0, 0, 1, 1});
  EXPECT_EQ(cam->pixelWidth(), 256);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  // A set aspect overrides the computed one until ResetAspect.
  cam->setAspect(1.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(CameraTest, FieldOfViewIsKeptInItsRange) {
  Camera* cam = MakeCamera();
  cam->setFieldOfView(500);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 179);
  cam->setFieldOfView(-3);
  EXPECT_GT(cam->fieldOfView(), 0);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera("plain");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera("first", true);
  Camera* second = MakeCamera("second", true);
  EXPECT_EQ(Camera::main(), first);
  // Disabling takes the camera out of the order and enabling puts it at the end, so main depends
  // on when cameras were enabled, not on when they were created.
  first->setEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->setEnabled(true);  // enabled again: now after the second
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  first->gameObject()->setTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  untagged->gameObject()->setTag("MainCamera");
  EXPECT_EQ(Camera::main(), untagged);
  Object::DestroyImmediate(untagged->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
  // The count ignores tags: `first` is now "Untagged" but is still enabled on an active object.
  EXPECT_EQ(Camera::allCamerasCount(), 1);  // `first`; `second` is inactive
  // Outside rendering the current camera falls back to the main one.
  second->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::current(), second);
}

}  // namespace
