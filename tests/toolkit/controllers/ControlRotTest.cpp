// The orbit camera from injected mouse input: the pitch clamp, the zoom limits and rate, the pan along
// one locked axis within its limits, the timed pose and the recorded pose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "toolkit/controllers/ControlRot.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class ControlRotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pivot = GameObject::Create("Pivot")->transform();
    pivot->setPosition({1, 2, 3});
    auto* camGo = GameObject::Create("Main Camera");
    camGo->AddComponent<Camera>();
    rot = camGo->AddComponent<Tavo::ControlRot>();
    rot->target = pivot;
    rot->distance = 5;
    cam = camGo->transform();
    Frame();
  }

  void Frame(int n = 1) { player.StepFrames(n, kDt); }
  // A primary (or secondary) button drag by `step` pixels a frame for `frames` frames, held afterwards.
  void Drag(int button, Vector2 step, int frames) {
    Vector2 p(960, 540);
    InputInjector::PointerDown(p.x, p.y, button);
    Frame();
    for (int i = 0; i < frames; ++i) {
      p += step;
      InputInjector::PointerMove(p.x, p.y);
      Frame();
    }
  }
  void Release(int button) {
    InputInjector::PointerUp(button);
    Frame();
  }
  float Pitch() const { return Tavo::ControlRot::TiaoZhengJiaoDu(cam->eulerAngles().x); }

  Player player;
  Transform* pivot = nullptr;
  Transform* cam = nullptr;
  Tavo::ControlRot* rot = nullptr;
};

TEST_F(ControlRotTest, TheCameraSitsDistanceInFrontOfThePivotAndIsTheInstance) {
  EXPECT_EQ(Tavo::ControlRot::Instance(), rot);
  EXPECT_NEAR(Distance(cam->position(), pivot->position()), 5, 1e-4f);
  EXPECT_NEAR(glm::dot(glm::normalize(pivot->position() - cam->position()), cam->forward()), 1, 1e-5f);
  EXPECT_EQ(rot->mJiLuShiYan.InitPos, Vector3(1, 2, 3));
  EXPECT_EQ(rot->mJiLuShiYan.InitDistance, 5);
}

TEST_F(ControlRotTest, OrbitingKeepsThePitchWithinItsLimits) {
  struct Case {
    Vector2 step;  // pixels a frame, 20 frames
    float pitch, yaw;
  };
  const Case cases[] = {
      {{0, -100}, 80, 0},     // pointer down: pitch goes up to the upper limit
      {{0, 100}, -20, 0},     // pointer up: down to the lower limit
      {{10, 0}, 0, 10},       // "Mouse X" 1 a frame x 0.5 degrees
      {{0, -3}, 3, 0},        // within the limits: "Mouse Y" -0.3 x 0.5 a frame, 20 frames
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step.x << "," << c.step.y);
    rot->targetAng = {0, 0, 0};
    cam->setRotation(Quaternion(1, 0, 0, 0));
    pivot->setRotation(Quaternion(1, 0, 0, 0));
    Drag(0, c.step, 20);
    Release(0);
    Frame(240);  // the camera eases toward the goal
    EXPECT_NEAR(rot->targetAng.x, c.pitch, 1e-3f);
    EXPECT_NEAR(Pitch(), c.pitch, 0.05f);
    EXPECT_NEAR(Tavo::ControlRot::TiaoZhengJiaoDu(cam->eulerAngles().y), c.yaw, 0.05f);
    // The pivot turns with the camera, and the camera keeps looking at it from its distance.
    EXPECT_LT(QuaternionAngle(pivot->rotation(), cam->rotation()), 0.05f);
    EXPECT_NEAR(Distance(cam->position(), pivot->position()), 5, 1e-3f);
  }
}

TEST_F(ControlRotTest, ZoomFollowsItsGoalAtItsRateWithinTheLimits) {
  // suoFangSpeed 0: the wheel sets the goal, the distance stays.
  InputInjector::Scroll(2);
  Frame();
  EXPECT_NEAR(rot->distance1, 5 - 2 * 0.1f * 5 * 0.5f, 1e-4f);
  EXPECT_EQ(rot->distance, 5);
  struct Case {
    float notches;
    float distance;
  };
  const Case cases[] = {{-100, 10}, {100, 0.3f}, {-4, 1.3f}};
  rot->suoFangSpeed = 60;  // x 1/60 s: the distance takes the goal within the frame
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notches);
    InputInjector::Scroll(c.notches);
    Frame();
    EXPECT_NEAR(rot->distance, c.distance, 1e-4f);
    EXPECT_NEAR(Distance(cam->position(), pivot->position()), c.distance, 1e-3f);
  }
}

TEST_F(ControlRotTest, PanningMovesThePivotAlongTheLockedAxisWithinItsLimits) {
  rot->mLockAix = Tavo::ControlRot::LockAix::y;
  rot->MinLockAix = 0;
  rot->MaxLockAix = 2.5f;
  pivot->setLocalPosition({1, 1, 3});
  Drag(1, {-50, -100}, 3);  // down and left: "Mouse Y" -10 a frame -> +1 along y
  EXPECT_NEAR(pivot->localPosition().y, 2.5f, 1e-4f);
  EXPECT_EQ(pivot->localPosition().x, 1);
  EXPECT_EQ(pivot->localPosition().z, 3);
  Release(1);
  Drag(1, {0, 100}, 5);
  EXPECT_NEAR(pivot->localPosition().y, 0, 1e-4f);
  Release(1);
  // Null: the whole move applies.
  rot->mLockAix = Tavo::ControlRot::LockAix::Null;
  Drag(1, {-20, 0}, 2);
  EXPECT_NEAR(pivot->localPosition().x, 1 + 2 * 0.2f, 1e-4f);
  Release(1);
  // Panning switched off.
  rot->isLockMouseButton = false;
  const Vector3 before = pivot->localPosition();
  Drag(1, {-20, -20}, 2);
  EXPECT_EQ(pivot->localPosition(), before);
}

TEST_F(ControlRotTest, RotInitTweensThePoseWhileOrbitingWaitsAndANewerOneReplacesIt) {
  int first = 0, second = 0;
  rot->RotInit({10, 30, 0}, 3, 1, [&] { ++first; });
  EXPECT_FALSE(rot->isRotInit);
  rot->RotInit({20, -90, 0}, 2, 1, [&] { ++second; });
  Drag(0, {0, -100}, 10);  // orbiting input is ignored meanwhile
  Release(0);
  player.StepSeconds(1.2f, kDt);
  EXPECT_TRUE(rot->isRotInit);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_NEAR(rot->distance, 2, 1e-4f);
  EXPECT_NEAR(Pitch(), 20, 0.01f);
  EXPECT_NEAR(cam->localEulerAngles().y, 270, 0.01f);
  EXPECT_NEAR(rot->targetAng.x, 20, 0.01f);
  EXPECT_NEAR(Distance(cam->position(), pivot->position()), 2, 1e-3f);
  // The test pose: distance 2 in 3 s.
  rot->Text();
  player.StepSeconds(3.1f, kDt);
  EXPECT_TRUE(rot->isRotInit);
  EXPECT_NEAR(rot->distance, 2, 1e-4f);
}

TEST_F(ControlRotTest, InitRecordsAtItsFirstCallAndPutsThePivotBackAtEveryCall) {
  pivot->setLocalPosition({4, 0, 0});
  rot->SetDis(3);
  rot->Init();  // records this pose
  EXPECT_TRUE(rot->isInit);
  EXPECT_EQ(rot->mJiLuShiYan.InitPos, Vector3(4, 0, 0));
  pivot->setLocalPosition({9, 9, 9});
  rot->SetDis(7);
  rot->Init();
  EXPECT_EQ(pivot->localPosition(), Vector3(4, 0, 0));
  EXPECT_EQ(rot->distance, 3);
  EXPECT_EQ(rot->distance1, 3);
  EXPECT_NEAR(Distance(cam->position(), pivot->position()), 3, 1e-4f);
  const Tavo::JiLuShiYan data = rot->GetControlRotData();
  EXPECT_EQ(data.InitPos, Vector3(4, 0, 0));
  EXPECT_EQ(data.InitDistance, 3);
  EXPECT_TRUE(data.ObservePosName.empty());
}

TEST(ControlRotAngles, TiaoZhengJiaoDuTakesOneStepOf360) {
  const std::pair<float, float> cases[] = {{190, -170}, {-190, 170}, {180, 180}, {-180, -180}, {540, 180}, {45, 45}};
  for (auto [in, out] : cases) EXPECT_EQ(Tavo::ControlRot::TiaoZhengJiaoDu(in), out) << in;
}

TEST(ControlRotWithoutTarget, WarnsOnceAndLeavesTheCamera) {
  Player player;
  auto* go = GameObject::Create("Main Camera");
  go->transform()->setPosition({0, 1, 0});
  go->AddComponent<Tavo::ControlRot>();
  player.StepFrames(5);
  EXPECT_EQ(go->transform()->position(), Vector3(0, 1, 0));
  EXPECT_EQ(Debug::CountOf("no target to orbit", LogLevel::Warning), 1u);
}

}  // namespace
