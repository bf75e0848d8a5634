/*
 * Checks how pointer events and mouse events reach objects with colliders through the main camera.
 * The parameterised tests run the same steps on a 3D box and a 2D circle, covering hits, misses,
 * disabled colliders and an overlay that covers the target. The two plain tests at the end create
 * their own Player and clear the journal themselves, since they do not use the fixture. They cover
 * a camera without the main tag, several players one after another, and a ray-cast hook installed
 * by the test.
 */
#include <optional>

#include "IntegrationFixture.h"
#include "engine/render/FrameBuffer.h"

using namespace engine;
using namespace integrationtest;

namespace {

enum class Shape { Box3D, Circle2D };

class IntegrationPointerTest : public IntegrationTest, public ::testing::WithParamInterface<Shape> {
 protected:
  GameObject* MakeTarget(Vector3 pos) {
    return GetParam() == Shape::Box3D ? MakeBox("Target", pos) : MakeCircle("Target", pos);
  }
};

TEST_P(IntegrationPointerTest, PointerEventsAndTriggerEntriesReachACollider) {
  MakeMainCamera();
  GameObject* target = MakeTarget({0, 0, 10});
  target->AddComponent<PointerRecorder>();
  auto* trigger = target->AddComponent<EventTrigger>();
  // The recorder was added before the trigger, and the expected list has its line ahead of the
  // trigger's for each event.
  for (auto [type, label] : {std::pair{EventTriggerType::PointerEnter, "entry.Enter"},
                             std::pair{EventTriggerType::PointerClick, "entry.Click"},
                             std::pair{EventTriggerType::PointerExit, "entry.Exit"}})
    trigger->AddEntry(type).callback.AddListener([l = std::string(label)](PointerEventData& e) {
      // The suffix records whether the event carried a camera. Enter and Click hit the target and
      // have one; the Exit comes from moving onto empty space, so its line has no suffix.
      Journal().push_back(l + (e.pointerCurrentRaycast.eventCamera ? "@camera" : ""));
    });

  // Hovering for a frame first puts Enter before Down; a tap without it gives Down, then Enter.
  InputInjector::PointerMove(960, 540);
  Frame();
  Tap({965, 545});
  InputInjector::PointerMove(100, 100);
  Frame();
  EXPECT_EQ(Journal(), (Lines{"Target.Enter", "entry.Enter@camera", "Target.Down", "Target.Up", "Target.Click",
                              "entry.Click@camera", "Target.Exit", "entry.Exit"}));

  // Beside it, or with its collider off: nothing.
  Journal().clear();
  // The target's edge is roughly 100 pixels from the screen centre, and this point is 540 pixels
  // from it.
  Tap({1500, 540});
  // The target has just one of the two collider kinds, depending on the parameter, so one of these
  // lookups finds nothing.
  if (auto* c = target->GetComponent<Collider>()) c->setEnabled(false);
  if (auto* c = target->GetComponent<Collider2D>()) c->setEnabled(false);
  Tap({960, 540});
  EXPECT_TRUE(Journal().empty());
}

TEST_P(IntegrationPointerTest, OverlayUiBlocksPointerEventsButNotMouseEvents) {
  MakeMainCamera();
  GameObject* target = MakeTarget({0, 0, 10});
  target->AddComponent<PointerRecorder>();
  target->AddComponent<MouseRecorder>();
  Image* hud = MakeImage(MakeCanvas()->transform(), "Hud", {0, 0}, {400, 400});
  Frame();

  Tap({960, 540});
  // The 400 x 400 image covers the tapped point and takes the pointer events, but it has no
  // recorder, so only the target's mouse events are logged.
  EXPECT_EQ(Journal(), (Lines{"Target.MouseEnter", "Target.MouseDown", "Target.MouseUp", "Target.MouseUpAsButton"}));

  // With the overlay no longer a ray-cast target, pointer events come through too.
  Journal().clear();
  hud->setRaycastTarget(false);
  Tap({960, 540});
  // MouseEnter is missing because the mouse has been over the target since the first tap. For
  // pointer events the target is newly entered, so Enter does appear.
  EXPECT_EQ(Journal(), (Lines{"Target.Down", "Target.Enter", "Target.MouseDown", "Target.Up", "Target.Click",
                              "Target.MouseUp", "Target.MouseUpAsButton"}));
}

INSTANTIATE_TEST_SUITE_P(Integration, IntegrationPointerTest, ::testing::Values(Shape::Box3D, Shape::Circle2D),
                         [](const auto& info) { return info.param == Shape::Box3D ? "Box3D" : "Circle2D"; });

TEST(IntegrationPointerNoCamera, AnUntaggedCameraIsNotTheEventCamera) {
  Player player;
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  auto* box = GameObject::Create("Box");
  box->transform()->setPosition({0, 0, 10});
  box->AddComponent<BoxCollider>();
  box->AddComponent<PointerRecorder>();
  box->AddComponent<MouseRecorder>();
  Journal().clear();
  InputInjector::PointerDown(960, 540);
  player.StepFrames(2);
  EXPECT_TRUE(Journal().empty());

  cam->gameObject()->setTag("MainCamera");
  // The pointer is still held from the first half of the test, so it is released before a new
  // press can be made.
  InputInjector::PointerUp(960, 540);
  InputInjector::PointerDown(960, 540);
  player.StepFrames(3);
  EXPECT_FALSE(Journal().empty());
}

// The wiring outlives a player: a second player in the same process gets pointer and mouse events and a
// painted UI without any set-up, and hooks set by somebody else are left alone.
TEST(IntegrationWiring, SecondPlayerIsWiredAndForeignHooksAreKept) {
  // The player lives inside the loop body, so the first is destroyed before the second is
  // constructed. Round 1 therefore shows that the wiring works again without set-up.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Player player;
    Journal().clear();
    auto* camGo = GameObject::Create("Main Camera");
    camGo->setTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Color::black());
    auto* box = GameObject::Create("Box");
    box->transform()->setPosition({0, 0, 10});
    box->AddComponent<BoxCollider>();
    box->AddComponent<PointerRecorder>();
    box->AddComponent<MouseRecorder>();
    auto* canvasGo = GameObject::CreateUI("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* imgGo = GameObject::CreateUI("Corner", canvasGo->transform());
    imgGo->rectTransform()->setAnchorMin({0, 0});
    imgGo->rectTransform()->setAnchorMax({0, 0});
    // With both anchors in the corner, the 100 x 100 image spans 0..100 on each axis. Pixel (50,
    // 50) is therefore inside it and (150, 50) shows the camera's background.
    imgGo->rectTransform()->setAnchoredPosition({50, 50});
    imgGo->rectTransform()->setSizeDelta({100, 100});
    imgGo->AddComponent<Image>()->setRaycastTarget(false);

    InputInjector::PointerDown(960, 540);
    player.Step(1 / 60.0f);
    InputInjector::PointerUp(960, 540);
    player.Step(1 / 60.0f);
    // Pointer events (the UI step) come before mouse events within a frame.
    EXPECT_EQ(Journal(), (Lines{"Box.Down", "Box.Enter", "Box.MouseEnter", "Box.MouseDown", "Box.Up", "Box.Click",
                                "Box.MouseUp", "Box.MouseUpAsButton"}));
    EXPECT_EQ(ScreenPainter::frame().GetPixel(50, 50), Color::white());
    EXPECT_EQ(ScreenPainter::frame().GetPixel(150, 50), Color::black());
  }

  Player player;
  Handle<GameObject> stand;
  EventSystem::SetWorldRaycaster({});
  // The hook holds a reference to the local handle and reports no hit while that handle is empty.
  // It must be removed before the handle goes out of scope.
  EventSystem::SetWorldRaycaster([&stand](Vector2) -> std::optional<WorldRaycastHit> {
    if (!stand) return std::nullopt;
    return WorldRaycastHit{stand.get(), {0, 0, 0}, 1, nullptr};
  });
  stand.reset(GameObject::Create("Stand-in"));
  auto* camGo = GameObject::Create("Main Camera");
  camGo->setTag("MainCamera");
  camGo->AddComponent<Camera>();
  // The scene has no collider, so a hit at (10, 10) can only come from the hook above. An empty
  // result would mean that creating the camera had replaced it.
  auto hits = EventSystem::Current()->RaycastAll({10, 10});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.get(), stand.get());
  // Drops the lambda before the local handle it refers to is destroyed.
  EventSystem::SetWorldRaycaster({});
}

}  // namespace
