// Rectangle maths, canvas placement and screen <-> canvas conversions.
#include "UiFixture.h"

using namespace engine;
using uitest::Journal;

namespace {

// Anchors, offsets and the scaler are checked against a 1920 x 1080 screen, so hand-worked pixel
// positions below start from its centre, (960, 540), or from its lower left corner.
class UiRectTest : public uitest::UiTest {};

void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(UiRectTest, AnchorsPivotAndOffsetsPlaceRectanglesOnAnOverlayCanvas) {
  auto* canvas = MakeCanvas();
  auto* panel = GameObject::CreateUI("Panel", canvas->transform())->rectTransform();
  panel->setAnchors({0, 0}, {1, 1});
  panel->setSizeDelta({0, 0});
  // Offsets are measured from the anchors, here the canvas corners. The panel therefore runs from
  // (10, 20) to (1920 - 30, 1080 - 40) = (1890, 1040), which is 1880 x 1020.
  panel->setOffsetMin({10, 20});
  panel->setOffsetMax({-30, -40});
  auto* box = GameObject::CreateUI("Box", panel)->rectTransform();
  box->setAnchors({1, 1}, {1, 1});
  box->setPivot({1, 1});
  box->setSizeDelta({100, 50});
  // Anchor and pivot are both top right, so the box's own top right corner lands at (1890 - 5,
  // 1040 - 5) = (1885, 1035). Its 100 x 50 size then reaches back to (1785, 985).
  box->setAnchoredPosition({-5, -5});
  Frame();

  EXPECT_EQ(canvas->gameObject()->rectTransform()->rect(), (Rect{-960, -540, 1920, 1080}));
  EXPECT_EQ(panel->rect().size(), Vector2(1880, 1020));
  // rect() is in local units counted from the pivot, not from the parent. With the pivot in the
  // top right corner, the lower left one is at (-100, -50).
  EXPECT_EQ(box->rect(), (Rect{-100, -50, 100, 50}));
  Vector3 c[4];
  panel->GetWorldCorners(c);
  ExpectNear(c[0], {10, 20, 0});
  ExpectNear(c[2], {1890, 1040, 0});
  box->GetWorldCorners(c);
  // Corners run clockwise from the lower left: lower left, upper left, upper right, lower right.
  // Code that indexes the array depends on this order.
  ExpectNear(c[0], {1785, 985, 0});
  ExpectNear(c[1], {1785, 1035, 0});
  ExpectNear(c[2], {1885, 1035, 0});
  ExpectNear(c[3], {1885, 985, 0});

  Vector2 local;
  // The point is the box's centre. Relative to the pivot at (1885, 1035) it is (-50, -25). An
  // overlay canvas takes a null camera because its world units are screen pixels.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {1835, 1010}, nullptr, local));
  ExpectNear(local, {-50, -25});
  // Half a pixel inside the top right corner counts as a hit, while the next two points miss: one
  // lies 1 px right of x = 1885, the other 1 px below y = 985.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {1884.5f, 1034.5f}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {1886, 1000}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {1800, 984}));
  ExpectNear(UiProbe::ScreenCenter(box->gameObject()), {1835, 1010});
}

TEST_F(UiRectTest, ScaledAndRotatedRectanglesMapScreenPointsThroughTheirTransform) {
  auto* canvas = MakeCanvas();
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {960, 540};
  auto* box = MakeImage(canvas->transform(), "Box", {0, 0}, {100, 100})->rectTransform();
  Frame();
  // 1920 / 960 and 1080 / 540 both give 2, so the canvas measures 960 x 540 units and each unit
  // covers two pixels.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  EXPECT_EQ(canvas->gameObject()->rectTransform()->rect().size(), Vector2(960, 540));
  Vector2 local;
  // 100 px right of the centre is 50 canvas units, exactly the box's right edge. On screen the box
  // spans x 860 to 1060 and y 440 to 640, which the next two checks probe from either side.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {1060, 540}, nullptr, local));
  ExpectNear(local, {50, 0});
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {1059, 639}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {1061, 540}));

  box->setLocalEulerAngles({0, 0, 90});
  // After a quarter turn the box's local x axis points up the screen, so 50 px up, or 25 units,
  // comes back as x = 25 and y = 0.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {960, 590}, nullptr, local));
  ExpectNear(local, {25, 0});
  // Tilted away about y: a screen point still lands on the rectangle's plane.
  box->setLocalEulerAngles({0, 60, 0});
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {1010, 540}, nullptr, local));
  ExpectNear(local, {50, 0}, 1e-2f);  // 50 screen px / (2 x cos 60)
}

TEST_F(UiRectTest, RootCanvasFollowsTheScreenSize) {
  auto* canvas = MakeCanvas();
  auto* item = MakeImage(canvas->transform(), "Item", {0, 0}, {10, 10});
  Frame();
  Screen::SetSize(1080, 1920);
  // The canvas is read only after another frame, which gives it the chance to take up the new
  // size. The item is anchored to the centre, so it moves to (1080 / 2, 1920 / 2).
  Frame();
  EXPECT_EQ(canvas->gameObject()->rectTransform()->rect().size(), Vector2(1080, 1920));
  ExpectNear(UiProbe::ScreenCenter(item->gameObject()), {540, 960});
}

// A pinhole camera at the origin looking along +z with a 1000 px focal length.
class FakeCamera : public Behaviour {};
// At depth 100 one pixel covers 100 / 1000 = 0.1 world units. The scale and positions expected
// from the camera canvas all follow from this.
constexpr float kFocal = 1000;

class UiCameraCanvasTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    uitest::UiTest::SetUp();
    // The first hook projects world to screen and keeps the depth in z. The second is its inverse
    // and needs that depth: (1160 - 960) * 100 / 1000 = 20. The two must stay in step, or
    // projected points will not convert back. Both ignore the camera they are given, and the third
    // hook is left empty.
    Canvas::SetCameraHooks(CameraHooks{
        [](Behaviour*, const Vector3& p) {
          return Vector3(960 + kFocal * p.x / p.z, 540 + kFocal * p.y / p.z, p.z);
        },
        [](Behaviour*, const Vector3& s) {
          return Vector3((s.x - 960) * s.z / kFocal, (s.y - 540) * s.z / kFocal, s.z);
        },
        {}});
  }
  // The hooks are set through a static call and belong to no single test, so they are cleared here
  // to keep this camera out of the tests that run next.
  void TearDown() override { Canvas::SetCameraHooks({}); }
};

TEST_F(UiCameraCanvasTest, CameraCanvasFillsTheViewAtItsPlaneDistance) {
  auto* camGo = GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<FakeCamera>();
  auto* canvas = MakeCanvas();
  canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->setWorldCamera(cam);
  auto* button = MakeButton(canvas->transform(), "Button", {200, 100});
  Frame();

  auto* root = canvas->gameObject()->rectTransform();
  // With no distance set, the canvas sits 100 units in front of the camera. At 0.1 units per pixel
  // its scale makes it fill the view, and the button's (200, 100) offset becomes (20, 10) in the
  // world.
  ExpectNear(root->position(), {0, 0, 100});
  ExpectNear(root->lossyScale(), {0.1f, 0.1f, 0.1f});
  ExpectNear(button->transform()->position(), {20, 10, 100});
  // Projecting back gives 960 + 1000 * 20 / 100 = 1160 and 540 + 1000 * 10 / 100 = 640, the same
  // pixel an overlay canvas would use.
  ExpectNear(UiProbe::ScreenCenter(button->gameObject()), {1160, 640});
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(button->gameObject()->rectTransform(),
                                                                       {1250, 680}, cam, local));
  // Local units equal pixels here as well: (1250 - 1160, 680 - 640) = (90, 40).
  ExpectNear(local, {90, 40});

  auto hits = EventSystem::Current()->RaycastAll({1160, 640});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].eventCamera.get(), cam);
  // The distance is measured along the ray from the camera to the hit point, about 102.47, and not
  // as the plane depth of 100.
  EXPECT_NEAR(hits[0].distance, Distance(Vector3(0), Vector3(20, 10, 100)), 1e-3f);
  Tap(Vector2(1160, 640));
  EXPECT_TRUE(Logged("Button.onClick"));
}

TEST_F(UiCameraCanvasTest, WorldHitsNearerThanACameraCanvasComeFirst) {
  auto* cam = GameObject::Create("Camera")->AddComponent<FakeCamera>();
  auto* canvas = MakeCanvas();
  canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->setWorldCamera(cam);
  MakeButton(canvas->transform(), "Button", {0, 0});
  auto* box = GameObject::Create("Box");
  float boxDistance = 50;
  Handle<GameObject> boxH(box);
  // boxDistance is captured by reference, so changing it below moves the box for the next raycast
  // without installing a new callback. The box itself is held through a handle copied into the
  // lambda.
  EventSystem::SetWorldRaycaster([&, boxH](Vector2) -> std::optional<WorldRaycastHit> {
    return WorldRaycastHit{boxH.get(), {0, 0, boxDistance}, boxDistance, nullptr};
  });
  Frame();
  auto hits = EventSystem::Current()->RaycastAll({960, 540});
  ASSERT_EQ(hits.size(), 2u);
  // The canvas hit lies 100 units away. A world hit at 50 sorts before it, and one at 150 sorts
  // after it.
  EXPECT_EQ(hits[0].gameObject->name(), "Box");
  boxDistance = 150;
  hits = EventSystem::Current()->RaycastAll({960, 540});
  EXPECT_EQ(hits[0].gameObject->name(), "Button");
  // The raycaster is installed statically and refers to a local variable, so it has to be removed
  // before this function returns.
  EventSystem::SetWorldRaycaster({});
}

TEST_F(UiCameraCanvasTest, CameraCanvasWithoutACameraBehavesAsOverlay) {
  auto* canvas = MakeCanvas();
  canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
  auto* button = MakeButton(canvas->transform(), "Button", {200, 100});
  Frame();
  // Without a camera, world coordinates are screen pixels at z = 0: the centre plus the button's
  // offset, (960 + 200, 540 + 100).
  ExpectNear(button->transform()->position(), {1160, 640, 0});
  Tap(Vector2(1160, 640));
  EXPECT_TRUE(Logged("Button.onClick"));
}

// --- canvas groups ---

struct GroupCase {
  // Each row holds the settings of the outer and inner group first, then the three results
  // expected for a button below both.
  const char* name;
  float outerAlpha;
  bool outerInteractable, outerBlocks;
  float innerAlpha;
  bool innerInteractable, innerBlocks, innerIgnoresParents, innerEnabled;
  float alpha;
  bool interactable, blocks;
};
// GoogleTest finds this by overload lookup and prints the case's name when a test fails, instead
// of the raw bytes of the struct.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

// Alphas multiply up the chain (0.5 * 0.5 = 0.25), while a flag holds only if no counted group
// clears it. A group that ignores its parents ends the walk, so 0.8 stays 0.8 under an outer 0.5.
// A disabled group is skipped altogether, so its 0.1 has no effect and the outer 0.5 remains.
const GroupCase kGroups[] = {
    {"AlphasMultiply", 0.5f, true, true, 0.5f, true, true, false, true, 0.25f, true, true},
    {"OuterNotInteractable", 1, false, true, 1, true, true, false, true, 1, false, true},
    {"OuterNotBlocking", 1, true, false, 1, true, true, false, true, 1, true, false},
    {"InnerIgnoresParents", 0.5f, false, false, 0.8f, true, true, true, true, 0.8f, true, true},
    {"DisabledInnerDoesNotCount", 0.5f, false, false, 0.1f, true, true, true, false, 0.5f, false, false},
    {"InnerOffOuterOn", 1, true, true, 0.3f, false, false, false, true, 0.3f, false, false},
};

class UiCanvasGroupTest : public uitest::UiTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(UiCanvasGroupTest, NestedGroupsCombine) {
  const auto& p = GetParam();
  auto* canvas = MakeCanvas();
  auto* outer = GameObject::CreateUI("Outer", canvas->transform());
  auto* og = outer->AddComponent<CanvasGroup>();
  og->setAlpha(p.outerAlpha);
  og->setInteractable(p.outerInteractable);
  og->setBlocksRaycasts(p.outerBlocks);
  auto* inner = GameObject::CreateUI("Inner", outer->transform());
  auto* ig = inner->AddComponent<CanvasGroup>();
  ig->setAlpha(p.innerAlpha);
  ig->setInteractable(p.innerInteractable);
  ig->setBlocksRaycasts(p.innerBlocks);
  ig->setIgnoreParentGroups(p.innerIgnoresParents);
  ig->setEnabled(p.innerEnabled);
  // The leaf has no group of its own, so what is measured below comes from its ancestors. The
  // static lookups are then compared with what the renderer, the button and the event system
  // really use.
  auto* button = MakeButton(inner->transform(), "Leaf", {0, 0});
  Frame();

  EXPECT_FLOAT_EQ(CanvasGroup::AlphaFor(button->gameObject()), p.alpha);
  EXPECT_FLOAT_EQ(button->GetComponent<Image>()->canvasRenderer()->GetInheritedAlpha(), p.alpha);
  EXPECT_EQ(CanvasGroup::InteractableFor(button->gameObject()), p.interactable);
  EXPECT_EQ(button->IsInteractable(), p.interactable);
  EXPECT_EQ(CanvasGroup::BlocksRaycastsFor(button->gameObject()), p.blocks);
  // The leaf sits at the screen centre. When raycasts are not blocked the list is empty, so the
  // pointer passes through the leaf completely.
  EXPECT_EQ(EventSystem::Current()->RaycastAll({960, 540}).size(), p.blocks ? 1u : 0u);
}

// The row's name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ui, UiCanvasGroupTest, ::testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
