// A UI element following its 3D marker (and the reverse), and turning the marker by drags. A camera at the
// origin looks along +Z at a 1920 x 1080 screen; the element sits on an overlay canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "toolkit/markers/ObjectMarker.h"
#include "toolkit/markers/ObjectMarkerUISync.h"

using namespace engine;

namespace {

class ObjectMarkerUISyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* camGo = GameObject::Create("Camera");
    cam = camGo->AddComponent<Camera>();
    canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
    auto* el = GameObject::CreateUI("Handle", canvas->transform());
    el->rectTransform()->setSizeDelta({80, 80});
    el->AddComponent<Image>();
    sync = el->AddComponent<ObjectMarkerUISync>();
    sync->worldCamera = cam;
    sync->group = 4;
    sync->index = 2;
    sync->onDragBegin.AddListener([this](Vector2 p) { events.push_back("begin " + Str(p)); });
    sync->onDrag.AddListener([this](Vector2 p) { events.push_back("drag " + Str(p)); });
    sync->onDragEnd.AddListener([this](Vector2 p) { events.push_back("end " + Str(p)); });
  }

  static std::string Str(Vector2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }

  ObjectMarker* MakeMarker(Vector3 pos, Vector3 euler = {0, 0, 0}) {
    auto* go = GameObject::Create("Model");
    go->transform()->setPosition(pos);
    go->transform()->setEulerAngles(euler);
    auto* m = go->AddComponent<ObjectMarker>();
    ObjectMarker::Remove(0, m);
    m->group = 4;
    m->index = 2;
    ObjectMarker::Add(4, m);
    return m;
  }

  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }

  Vector2 ScreenOfElement() { return UiProbe::ScreenCenter(sync->gameObject()); }

  void Begin(Vector2 p) { Send(&ObjectMarkerUISync::OnBeginDrag, p); }
  void Drag(Vector2 p) { Send(&ObjectMarkerUISync::OnDrag, p); }
  void End(Vector2 p) { Send(&ObjectMarkerUISync::OnEndDrag, p); }
  void Send(void (ObjectMarkerUISync::*fn)(PointerEventData&), Vector2 p) {
    PointerEventData e;
    e.position = p;
    (sync->*fn)(e);
  }

  static float AngleBetween(const Quaternion& a, const Quaternion& b) { return QuaternionAngle(a, b); }

  Player player;
  Camera* cam = nullptr;
  Canvas* canvas = nullptr;
  ObjectMarkerUISync* sync = nullptr;
  std::vector<std::string> events;
};

TEST_F(ObjectMarkerUISyncTest, ElementFollowsTheMarkerRegisteredLaterWhoseRotationThenBecomesHome) {
  Frame(3);  // nothing to follow yet: the element keeps its place, no message
  EXPECT_EQ(sync->marker(), nullptr);
  auto* m = MakeMarker({0, 0, 10}, {0, 30, 0});
  Frame();
  ASSERT_EQ(sync->marker(), m);
  EXPECT_LT(AngleBetween(sync->homeRotation(), QuaternionEuler({0, 30, 0})), 0.01f);
  EXPECT_NEAR(ScreenOfElement().x, 960, 0.5f);
  EXPECT_NEAR(ScreenOfElement().y, 540, 0.5f);
  m->transform()->setPosition({2, 1, 10});
  Frame();
  Vector3 expected = cam->WorldToScreenPoint({2, 1, 10});
  EXPECT_NEAR(ScreenOfElement().x, expected.x, 0.5f);
  EXPECT_NEAR(ScreenOfElement().y, expected.y, 0.5f);
  // A destroyed marker unbinds; the next one registered is bound.
  Object::Destroy(m->gameObject());
  Frame();
  EXPECT_EQ(sync->marker(), nullptr);
}

TEST_F(ObjectMarkerUISyncTest, PositionIsWrittenOnChangeOrEveryFrameWithForceSync) {
  MakeMarker({0, 0, 10});
  Frame();
  for (bool force : {false, true}) {
    SCOPED_TRACE(force ? "UseForceSync" : "on change only");
    sync->UseForceSync = force;
    Frame();
    sync->transform()->setLocalPosition({100, 100, 0});  // moved by someone else; the marker stays
    Frame();
    EXPECT_EQ(sync->transform()->localPosition() == Vector3(100, 100, 0), !force);
  }
  // ForceSync writes now, even though nothing moved.
  sync->UseForceSync = false;
  Frame();
  sync->transform()->setLocalPosition({100, 100, 0});
  sync->ForceSync();
  EXPECT_NEAR(ScreenOfElement().x, 960, 0.5f);
  // Asked for while syncing is off, it stays pending and is carried out when syncing resumes.
  sync->isSyncing = false;
  sync->ForceSync();
  sync->transform()->setLocalPosition({100, 100, 0});
  Frame(3);
  EXPECT_EQ(sync->transform()->localPosition(), Vector3(100, 100, 0));
  sync->isSyncing = true;
  Frame();
  EXPECT_NEAR(ScreenOfElement().x, 960, 0.5f);
}

TEST_F(ObjectMarkerUISyncTest, ForceSyncRunsTheTurningStepToo) {
  auto* m = MakeMarker({0, 0, 10}, {0, 10, 0});
  sync->supportRotate = true;
  sync->AutoRotate = true;
  sync->AutoRotateSpeed = {0, 3, 0};
  Frame();
  Begin({0, 0});
  End({0, 0});  // auto-rotation from now on, 3 degrees a sync
  Frame();
  const Quaternion before = m->transform()->rotation();
  int rotates = 0;
  sync->onRotate.AddListener([&](Quaternion) { ++rotates; });
  sync->ForceSync();
  EXPECT_EQ(rotates, 1);
  EXPECT_NEAR(AngleBetween(m->transform()->rotation(), before), 3.0f, 0.01f);
}

TEST_F(ObjectMarkerUISyncTest, ReverseMovesTheMarkerUnderTheElementAtTheDistanceMeasuredOnce) {
  auto* m = MakeMarker({0, 0, 10});
  sync->reverse = true;
  Frame();
  sync->transform()->setLocalPosition({200, 0, 0});
  Frame();
  Vector3 screen = cam->WorldToScreenPoint(m->Position());
  EXPECT_NEAR(screen.x, 1160, 0.5f);
  EXPECT_NEAR(screen.y, 540, 0.5f);
  const float d = Distance(m->Position(), cam->ScreenPointToRay(Vector2(1160, 540)).origin);
  EXPECT_NEAR(d, 10, 1e-3f);
  // The camera moves back: the distance stays the one measured first.
  cam->transform()->setPosition({0, 0, -5});
  sync->transform()->setLocalPosition({0, 0, 0});
  Frame();
  Ray ray = cam->ScreenPointToRay(Vector2(960, 540));
  EXPECT_NEAR(Distance(m->Position(), ray.origin), 10, 1e-3f);
}

TEST_F(ObjectMarkerUISyncTest, DragStepsKeepTheRemainderSignAndSumTheAbsoluteTurns) {
  MakeMarker({0, 0, 10});
  sync->supportRotate = true;
  sync->speed = 1;
  Frame();
  struct Step {
    Vector2 pointer;
    Vector3 delta;  // _deltaRotation right after the step (no frame in between)
    Vector3 sum;
  };
  // Each step adds speed x movement since the previous pointer; remainders by 180 keep the sign.
  const Step steps[] = {
      {{0, 250}, {70, 0, 0}, {70, 0, 0}},                // 250 -> 70
      {{0, -150}, {-150, 0, 0}, {220, 0, 0}},            // 70 - 400 = -330 -> -150
      {{100, -150}, {-150, -100, 0}, {370, 100, 0}},     // rightward: negative about y
      {{-300, -150}, {-150, 120, 0}, {520, 220, 0}},     // -100 + 400 = 300 -> 120
  };
  Begin({0, 0});
  for (const Step& s : steps) {
    Drag(s.pointer);
    EXPECT_NEAR(sync->deltaRotation().x, s.delta.x, 1e-3f);
    EXPECT_NEAR(sync->deltaRotation().y, s.delta.y, 1e-3f);
    EXPECT_NEAR(sync->GetSumRotate().x, s.sum.x, 1e-3f);
    EXPECT_NEAR(sync->GetSumRotate().y, s.sum.y, 1e-3f);
  }
  sync->ResetRotate();
  EXPECT_EQ(sync->GetSumRotate(), Vector3(0));
  EXPECT_EQ(sync->deltaRotation(), Vector3(0));
}

TEST_F(ObjectMarkerUISyncTest, AxisFlagsAndTurnDirection) {
  struct Case {
    bool rotateX, rotateY;
    Vector2 move;
    Vector3 axisSign;  // expected sign of the turn about world x and y
  };
  const Case cases[] = {
      {true, true, {40, 0}, {0, -1, 0}},   // right: negative about y
      {true, true, {0, 40}, {1, 0, 0}},    // up: positive about x
      {false, true, {0, 40}, {0, 0, 0}},   // vertical with x off: no turn
      {true, false, {40, 0}, {0, 0, 0}},   // horizontal with y off: no turn
  };
  auto* m = MakeMarker({0, 0, 10});
  sync->supportRotate = true;
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotateX << c.rotateY << " " << c.move.x << "," << c.move.y);
    sync->ResetRotate();
    sync->isRotateX = c.rotateX;
    sync->isRotateY = c.rotateY;
    Begin({500, 500});
    Drag(Vector2(500, 500) + c.move);
    Frame();
    End(Vector2(500, 500) + c.move);
    Frame(30);  // smoothing is off after the end: the marker holds its turn
    Vector3 fwd = m->transform()->forward();  // starts as +Z
    Vector3 up = m->transform()->up();
    if (c.axisSign.y != 0) EXPECT_GT(fwd.x * c.axisSign.y, 0) << "turn about y";   // y<0 turns +Z toward -X
    if (c.axisSign.x != 0) EXPECT_LT(fwd.y * c.axisSign.x, 0) << "turn about x";   // x>0 turns +Z toward -Y
    if (c.axisSign == Vector3(0)) {
      EXPECT_NEAR(fwd.z, 1, 1e-5f);
      EXPECT_NEAR(up.y, 1, 1e-5f);
    }
  }
}

TEST_F(ObjectMarkerUISyncTest, WithoutRotationDragsOnlyRaiseTheirEventsAndWithoutAMarkerNothing) {
  Begin({1, 2});  // no marker bound yet: nothing at all
  Drag({3, 4});
  End({5, 6});
  EXPECT_TRUE(events.empty());
  auto* m = MakeMarker({0, 0, 10});
  Frame();
  Begin({1, 2});
  Drag({300, 4});
  Frame(5);
  End({300, 6});
  EXPECT_EQ(events, (std::vector<std::string>{"begin 1,2", "drag 300,4", "end 300,6"}));
  EXPECT_LT(AngleBetween(m->transform()->rotation(), Quaternion(1, 0, 0, 0)), 1e-3f);
  events.clear();
  sync->interactable = false;
  Begin({1, 2});
  EXPECT_TRUE(events.empty());
}

TEST_F(ObjectMarkerUISyncTest, LerpResetTurnsBackHomeOverTheRecoverDurationOnce) {
  auto* m = MakeMarker({0, 0, 10}, {0, 10, 0});
  sync->supportRotate = true;
  sync->recoverDuration = 0.5f;
  int rotates = 0;
  sync->onRotate.AddListener([&](Quaternion) { ++rotates; });
  Frame();
  const Quaternion home = sync->homeRotation();
  Begin({0, 0});
  Drag({120, 0});
  Frame(10);
  End({120, 0});
  const Quaternion turned = m->transform()->rotation();
  ASSERT_GT(AngleBetween(turned, home), 5.0f);
  sync->LerpReset();
  Frame(15);  // a quarter second: half way
  EXPECT_NEAR(AngleBetween(m->transform()->rotation(), home), AngleBetween(turned, home) / 2, 1.0f);
  Frame(16);
  EXPECT_LT(AngleBetween(m->transform()->rotation(), home), 0.01f);
  EXPECT_FALSE(sync->recovering());
  rotates = 0;
  sync->LerpReset();  // already home: turns nothing
  Frame(40);
  EXPECT_LT(AngleBetween(m->transform()->rotation(), home), 0.01f);
}

TEST_F(ObjectMarkerUISyncTest, ForcedRecoverySnapsHomeOnBeginAndAutoRotationTakesOverAfterTheReturn) {
  auto* m = MakeMarker({0, 0, 10});
  sync->supportRotate = true;
  sync->forceRotateRecovery = true;
  sync->AutoRotate = true;
  sync->AutoRotateSpeed = {0, 2, 0};
  Frame();
  m->transform()->setEulerAngles({0, 45, 0});
  Begin({0, 0});
  EXPECT_LT(AngleBetween(m->transform()->rotation(), sync->homeRotation()), 1e-3f);
  End({0, 0});
  EXPECT_TRUE(sync->recovering());
  Frame(20);  // 0.2 s of return, then auto-rotation at 2 degrees a frame
  EXPECT_FALSE(sync->recovering());
  const Quaternion before = m->transform()->rotation();
  Frame(10);
  EXPECT_NEAR(AngleBetween(before, m->transform()->rotation()), 20, 0.1f);
  sync->SetTargetRotate(QuaternionEuler({0, 90, 0}));
  Frame(5);
  EXPECT_FALSE(sync->autoRotating());
  EXPECT_LT(AngleBetween(m->transform()->rotation(), QuaternionEuler({0, 90, 0})), 1e-3f);
}

}  // namespace
