#include <stb/stb_image.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "IntegrationFixture.h"
#include "engine/input/Screen.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Textures.h"

using namespace engine;
using namespace integrationtest;

namespace {

struct Png {
  int w = 0, h = 0, channels = 0;
  std::vector<unsigned char> px;
  // Pixel at bottom-left-origin coordinates, as 0..255 RGB.
  std::array<int, 3> at(int x, int y) const {
    const unsigned char* p = &px[(std::size_t(h - 1 - y) * w + x) * channels];
    return {p[0], p[1], p[2]};
  }
};

Png LoadPng(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  Png png;
  unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &png.w, &png.h, &png.channels, 0);
  if (data) {
    png.px.assign(data, data + std::size_t(png.w) * png.h * png.channels);
    stbi_image_free(data);
  }
  return png;
}

using RGB = std::array<int, 3>;

class IntegrationUiPaintTest : public IntegrationTest {
 protected:
  void SetUp() override {
    IntegrationTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("ui_paint_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Application::s.persistentDataPath = dir.string();
    Screen::SetSize(80, 40);
    cam = MakeMainCamera();
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor(Color::blue());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  Png Capture() {
    ScreenCapture::CaptureScreenshot("ui.png");
    Frame();
    return LoadPng(dir / "ui.png");
  }

  std::filesystem::path dir;
  Camera* cam = nullptr;
};

TEST_F(IntegrationUiPaintTest, CaptureShowsTheImageInItsRectangleAndTheBackgroundElsewhere) {
  Canvas* canvas = MakeCanvas();
  MakeImage(canvas->transform(), "Red", {0, 0}, {20, 10}, Color::red());  // x 30..50, y 15..25
  Png png = Capture();
  ASSERT_EQ(png.w, 80);
  ASSERT_EQ(png.h, 40);
  EXPECT_EQ(png.at(40, 20), (RGB{255, 0, 0}));
  EXPECT_EQ(png.at(30, 15), (RGB{255, 0, 0}));   // first pixel inside
  EXPECT_EQ(png.at(49, 24), (RGB{255, 0, 0}));   // last pixel inside
  EXPECT_EQ(png.at(50, 20), (RGB{0, 0, 255}));   // just right of it
  EXPECT_EQ(png.at(40, 25), (RGB{0, 0, 255}));   // just above it
  EXPECT_EQ(png.at(2, 2), (RGB{0, 0, 255}));
}

TEST_F(IntegrationUiPaintTest, DrawOrderAlphaAndVisibility) {
  // Made first, drawn last: the higher sorting order wins over hierarchy order.
  Canvas* top = MakeCanvas("Top", 5);
  Canvas* bottom = MakeCanvas("Bottom", 0);
  MakeImage(top->transform(), "Green", {-20, 0}, {10, 10}, Color::green());  // x 15..25
  MakeImage(bottom->transform(), "Under", {-20, 0}, {30, 10}, Color::red());  // x 5..35
  // Within one canvas later siblings cover earlier ones.
  MakeImage(bottom->transform(), "Back", {20, 0}, {10, 10}, Color::red());   // x 55..65
  MakeImage(bottom->transform(), "Front", {20, 0}, {4, 4}, Color::white());  // x 58..62
  // Alphas multiply: colour, canvas renderer, canvas group.
  Image* faded = MakeImage(bottom->transform(), "Faded", {0, 15}, {10, 6}, Color{1, 1, 1, 0.5f});  // y 32..38
  faded->canvasRenderer()->SetAlpha(0.5f);
  auto* groupGo = GameObject::CreateUI("Group", bottom->transform());
  groupGo->AddComponent<CanvasGroup>()->setAlpha(0.5f);
  MakeImage(groupGo->transform(), "Grouped", {0, -15}, {10, 6}, Color::white());  // y 2..8
  // Not painted: inactive, disabled, culled, fully transparent.
  MakeImage(bottom->transform(), "Inactive", {-36, -16}, {4, 4})->gameObject()->SetActive(false);
  MakeImage(bottom->transform(), "Disabled", {-30, -16}, {4, 4})->setEnabled(false);
  MakeImage(bottom->transform(), "Culled", {-24, -16}, {4, 4})->canvasRenderer()->setCull(true);
  MakeImage(bottom->transform(), "Clear", {-18, -16}, {4, 4}, Color{1, 1, 1, 0});
  // A horizontal fill covers only its filled part.
  Image* bar = MakeImage(bottom->transform(), "Bar", {30, -15}, {10, 4});  // x 65..75
  bar->setType(Image::Type::Filled);
  bar->setFillMethod(Image::FillMethod::Horizontal);
  bar->setFillAmount(0.5f);

  Png png = Capture();
  EXPECT_EQ(png.at(20, 20), (RGB{0, 255, 0}));
  EXPECT_EQ(png.at(8, 20), (RGB{255, 0, 0}));
  EXPECT_EQ(png.at(56, 20), (RGB{255, 0, 0}));
  EXPECT_EQ(png.at(60, 20), (RGB{255, 255, 255}));
  EXPECT_EQ(png.at(40, 35), (RGB{64, 64, 255}));   // a quarter white over blue
  EXPECT_EQ(png.at(40, 5), (RGB{128, 128, 255}));  // half white over blue
  for (int x : {4, 10, 16, 22}) EXPECT_EQ(png.at(x, 4), (RGB{0, 0, 255})) << x;
  EXPECT_EQ(png.at(67, 5), (RGB{255, 255, 255}));
  EXPECT_EQ(png.at(73, 5), (RGB{0, 0, 255}));

  // A disabled canvas takes its graphics off the screen.
  top->setEnabled(false);
  png = Capture();
  EXPECT_EQ(png.at(20, 20), (RGB{255, 0, 0}));
}

TEST_F(IntegrationUiPaintTest, TextPaintsItsGlyphBoxAtHalfAlpha) {
  Canvas* canvas = MakeCanvas();
  auto* go = GameObject::CreateUI("Label", canvas->transform());
  go->rectTransform()->setSizeDelta({60, 30});  // x 10..70, y 5..35
  auto* text = go->AddComponent<Text>();
  text->setFontSize(10);
  text->setAlignment(TextAnchor::MiddleCenter);
  text->setColor(Color::white());
  text->setText("AB");  // two glyphs 5 wide, 10 high, around the centre

  Png png = Capture();
  EXPECT_EQ(png.at(40, 20), (RGB{128, 128, 255}));
  EXPECT_EQ(png.at(12, 20), (RGB{0, 0, 255}));  // inside the rectangle, beyond the glyphs
  EXPECT_EQ(png.at(40, 33), (RGB{0, 0, 255}));

  text->setText("");
  png = Capture();
  EXPECT_EQ(png.at(40, 20), (RGB{0, 0, 255}));
}

TEST_F(IntegrationUiPaintTest, CameraCanvasPaintsThroughItsCamera) {
  Screen::SetSize(1920, 1080);
  Canvas* canvas = MakeCanvas();
  canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->setWorldCamera(cam);
  MakeImage(canvas->transform(), "Card", {200, 100}, {200, 100}, Color::red());  // x 1060..1260, y 590..690
  Frame();
  const FrameBuffer& f = ScreenPainter::frame();
  EXPECT_EQ(f.GetPixel(1160, 640), Color::red());
  EXPECT_EQ(f.GetPixel(1062, 592), Color::red());
  EXPECT_EQ(f.GetPixel(1270, 640), Color::blue());

  // A camera that renders to a texture does not put its canvas on the screen.
  cam->setTargetTexture(RenderTexture::GetTemporary(64, 64, 16));
  auto* screenCam = GameObject::Create("Screen")->AddComponent<Camera>();
  screenCam->setClearFlags(CameraClearFlags::SolidColor);
  screenCam->setBackgroundColor(Color::black());
  Frame();
  EXPECT_EQ(ScreenPainter::frame().GetPixel(1160, 640), Color::black());
}

}  // namespace
