// The camera layers of the screen picture: the device camera picture behind an AR scene and the 3D
// renderers where their camera projects them, and painting only when the frame is read.
#include <array>
#include <cmath>
#include <memory>

#include "IntegrationFixture.h"
#include "engine/ar/PictureGen.h"
#include "engine/ar/Tracking.h"
#include "engine/device/CameraFeed.h"
#include "engine/input/Screen.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"

using namespace engine;
using namespace integrationtest;

namespace {

using RGB = std::array<int, 3>;

RGB PixelAt(Vector2 p) {
  Color c = ScreenPainter::frame().GetPixel(int(p.x), int(p.y));
  return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

class IntegrationScenePaintTest : public IntegrationTest {
 protected:
  void SetUp() override {
    IntegrationTest::SetUp();
    Screen::SetSize(320, 180);
    cam = MakeMainCamera();
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Color::blue());
  }
  void TearDown() override { device::CameraFeed::Clear(); }

  // An AR rig as the pages build it: the session opens its camera device in its first frame.
  ar::ARSession* MakeRig() {
    auto* rig = GameObject::Create("ARRig");
    rig->AddComponent<ar::ARController>();
    auto* sessionGo = GameObject::Create("ARSession", rig->transform());
    auto* session = sessionGo->AddComponent<ar::ARSession>();
    GameObject::Create("CameraDevice", sessionGo->transform())->AddComponent<ar::CameraDevice>();
    return session;
  }

  Camera* cam = nullptr;
};

TEST_F(IntegrationScenePaintTest, TheCameraPictureShowsBehindAnArScenesUi) {
  // Left half green, right half white: the picture is scaled to cover the screen, centred.
  ar::Image pic = ar::MakeBlank(0x20C040, 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 64; ++x)
      for (int k = 0; k < 3; ++k) pic.rgba[(std::size_t(y) * 64 + x) * 4 + k] = 255;
  ASSERT_TRUE(device::CameraFeed::SetPicture(pic, "halves"));
  ar::ARSession* session = MakeRig();
  Canvas* canvas = MakeCanvas();
  MakeImage(canvas->transform(), "Button", {0, 0}, {40, 20}, Color::red());  // x 140..180, y 80..100
  Frame(2);

  EXPECT_EQ(PixelAt({160, 90}), (RGB{255, 0, 0}));      // the UI on top
  EXPECT_EQ(PixelAt({20, 10}), (RGB{0x20, 0xC0, 0x40}));  // the picture's left half behind it
  EXPECT_EQ(PixelAt({300, 170}), (RGB{255, 255, 255}));   // and its right half

  // The camera sees nothing: a dark frame. The session stopped: the camera's own background.
  device::CameraFeed::Clear();
  Frame();
  EXPECT_EQ(PixelAt({20, 10}), (RGB{0, 0, 0}));
  session->StopSession();
  Frame();
  EXPECT_EQ(PixelAt({20, 10}), (RGB{0, 0, 255}));
  EXPECT_EQ(PixelAt({160, 90}), (RGB{255, 0, 0}));
}

std::shared_ptr<Mesh> Cube() {
  auto m = std::make_shared<Mesh>();
  std::vector<Vector3> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  m->setVertices(v);
  m->setTriangles({0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                   2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5});
  return m;
}

TEST_F(IntegrationScenePaintTest, ThreeDObjectsAppearWhereTheirCameraProjectsThemInDepthOrder) {
  // Made first, nearer on the ray to the cube: a green sprite that must cover the red cube behind it.
  auto* near = GameObject::Create("Near");
  near->transform()->setPosition(Vector3(2, 1, 10) * 0.6f);
  auto* sprite = near->AddComponent<SpriteRenderer>();
  sprite->sprite = Sprite::Make("square", 50, 50);  // 0.5 x 0.5 world units
  sprite->color = Color::green();

  auto* cube = GameObject::Create("Cube");
  cube->transform()->setPosition({2, 1, 10});
  cube->AddComponent<MeshFilter>()->setSharedMesh(Cube());
  cube->AddComponent<MeshRenderer>()->material()->setColor(Color::red());

  // A textured sprite: its left half yellow, right half white, tinted by nothing.
  auto tex = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, x < 2 ? Color{1, 1, 0, 1} : Color::white());
  auto pictured = std::make_shared<Sprite>();
  pictured->texture = tex;
  pictured->rect = Rect{0, 0, 4, 4};
  pictured->pixelsPerUnit = 4;  // one world unit
  auto* picture = GameObject::Create("Picture");
  picture->transform()->setPosition({-2, -1, 8});
  picture->AddComponent<SpriteRenderer>()->sprite = pictured;

  // Not seen: behind the camera, or on a layer the camera leaves out.
  auto* behind = GameObject::Create("Behind");
  behind->transform()->setPosition({0, 0, -5});
  behind->AddComponent<MeshFilter>()->setSharedMesh(Cube());
  behind->AddComponent<MeshRenderer>();
  Frame();

  const Vector3 cubeAt = cam->WorldToScreenPoint({2, 1, 10});
  const Vector3 cubeEdge = cam->WorldToScreenPoint({2.45f, 1, 9.5f});  // inside the near face, off the sprite
  EXPECT_EQ(PixelAt(cubeAt), (RGB{0, 255, 0}));
  EXPECT_EQ(PixelAt(cubeEdge), (RGB{255, 0, 0}));
  EXPECT_EQ(PixelAt(cam->WorldToScreenPoint({2, 2, 10})), (RGB{0, 0, 255}));  // above the cube
  EXPECT_EQ(PixelAt(cam->WorldToScreenPoint({-2.25f, -1, 8})), (RGB{255, 255, 0}));
  EXPECT_EQ(PixelAt(cam->WorldToScreenPoint({-1.75f, -1, 8})), (RGB{255, 255, 255}));
  EXPECT_EQ(PixelAt(cam->WorldToScreenPoint({0, 0, 1})), (RGB{0, 0, 255}));  // nothing of the one behind

  // Moved behind the cube, the sprite is covered; on another layer, it is not drawn at all.
  near->transform()->setPosition(Vector3(2, 1, 10) * 1.4f);
  Frame();
  EXPECT_EQ(PixelAt(cubeAt), (RGB{255, 0, 0}));
  cube->setLayer(3);
  cam->setCullingMask(~(1 << 3));
  Frame();
  EXPECT_EQ(PixelAt(cubeAt), (RGB{0, 255, 0}));
}

TEST_F(IntegrationScenePaintTest, AFrameNobodyReadsIsNotPainted) {
  Canvas* canvas = MakeCanvas();
  MakeImage(canvas->transform(), "Panel", {0, 0}, {40, 20}, Color::red());
  Frame();
  const auto before = ScreenPainter::paintCount();
  Frame(30);
  EXPECT_EQ(ScreenPainter::paintCount(), before);
  // Read twice after one step: painted once, showing that step's world.
  ScreenPainter::frame();
  EXPECT_EQ(PixelAt({160, 90}), (RGB{255, 0, 0}));
  EXPECT_EQ(ScreenPainter::paintCount(), before + 1);
  canvas->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(PixelAt({160, 90}), (RGB{0, 0, 255}));
  EXPECT_EQ(ScreenPainter::paintCount(), before + 2);
}

}  // namespace
