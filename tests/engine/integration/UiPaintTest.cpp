/*
 * Paints UI canvases through the real engine and checks the resulting pixels. Most tests build a
 * scene, call Capture() to save a screenshot and decode it, then read single pixels or count those
 * that differ from the blue background with InkAround. The last test reads the painter's frame
 * buffer directly instead of a PNG. Positions are screen pixels with the origin at the bottom
 * left, so expected rectangles follow from the screen centre plus an element's offset, give or
 * take half its size. Capture() runs a frame itself, so scene changes must be made before it is
 * called.
 */
#include <stb/stb_image.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "IntegrationFixture.h"
#include "engine/input/Screen.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Glyphs.h"
#include "engine/render/Textures.h"

using namespace engine;
using namespace integrationtest;

namespace {

// A decoded picture. The rows in px run from the top down, as stb delivers them, while at() takes
// y from the bottom like the engine's screen.
struct Png {
  int w = 0, h = 0, channels = 0;
  std::vector<unsigned char> px;
  // Pixel at bottom-left-origin coordinates, as 0..255 RGB.
  std::array<int, 3> at(int x, int y) const {
    // Flips the row: in a 40-pixel-high image y 0 reads row 39 and y 39 reads row 0. There is no
    // bounds check, so x and y must lie within w and h, and the image needs at least three
    // channels; an alpha channel is stepped over by the stride.
    const unsigned char* p = &px[(std::size_t(h - 1 - y) * w + x) * channels];
    return {p[0], p[1], p[2]};
  }
};

// A file that cannot be opened or decoded raises no error here; it gives a Png whose px is empty.
Png LoadPng(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  Png png;
  // The final 0 keeps the file's own channel count, which is why at() multiplies by `channels`
  // rather than by a fixed 3.
  unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &png.w, &png.h, &png.channels, 0);
  if (data) {
    // The pixels are copied out because the buffer belongs to stb and is released on the next
    // line.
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
    // The process id keeps test processes running side by side from overwriting each other's
    // ui.png.
    dir = std::filesystem::temp_directory_path() / ("ui_paint_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Capture() asks for a bare file name and reads it back from `dir`, so the engine's data path
    // has to point there before the first capture.
    Application::s.persistentDataPath = dir.string();
    Screen::SetSize(80, 40);
    cam = MakeMainCamera();
    cam->setClearFlags(CameraClearFlags::SolidColor);
    // InkAround counts any pixel that is not exactly this blue as painted, so changing this colour
    // means changing the comparison there too.
    cam->setBackgroundColor(Color::blue());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The frame between the request and the load is what produces the file. Repeated calls reuse the
  // same name, so each result must be loaded before the next capture, as is done here.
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
  // An assertion rather than an expectation, because the pixel reads below would run outside the
  // buffer of a smaller image.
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
  // Sorting order 0 puts this canvas below "Top" with its 5, although it was created later.
  Canvas* bottom = MakeCanvas("Bottom", 0);
  MakeImage(top->transform(), "Green", {-20, 0}, {10, 10}, Color::green());  // x 15..25
  MakeImage(bottom->transform(), "Under", {-20, 0}, {30, 10}, Color::red());  // x 5..35
  // Within one canvas later siblings cover earlier ones.
  MakeImage(bottom->transform(), "Back", {20, 0}, {10, 10}, Color::red());   // x 55..65
  // Covers the middle of "Back" and leaves a rim of red on both sides: x 56 is still red, x 60 is
  // white.
  MakeImage(bottom->transform(), "Front", {20, 0}, {4, 4}, Color::white());  // x 58..62
  // Alphas multiply: colour, canvas renderer, canvas group.
  Image* faded = MakeImage(bottom->transform(), "Faded", {0, 15}, {10, 6}, Color{1, 1, 1, 0.5f});  // y 32..38
  // Together with the colour's alpha this gives 0.5 * 0.5 = 0.25.
  faded->canvasRenderer()->SetAlpha(0.5f);
  auto* groupGo = GameObject::CreateUI("Group", bottom->transform());
  // The alpha sits on the parent, so the white image added below it must inherit the fade without
  // any setting of its own.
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
  // Half of the 10-pixel width, counted from the left: x 65..70 is painted and 70..75 stays
  // background.
  bar->setFillAmount(0.5f);

  Png png = Capture();
  EXPECT_EQ(png.at(20, 20), (RGB{0, 255, 0}));
  EXPECT_EQ(png.at(8, 20), (RGB{255, 0, 0}));
  EXPECT_EQ(png.at(56, 20), (RGB{255, 0, 0}));
  EXPECT_EQ(png.at(60, 20), (RGB{255, 255, 255}));
  // 255 * 0.25 is 63.75, rounded to 64 in red and green; blue stays 255 because both the white and
  // the background have it full.
  EXPECT_EQ(png.at(40, 35), (RGB{64, 64, 255}));   // a quarter white over blue
  EXPECT_EQ(png.at(40, 5), (RGB{128, 128, 255}));  // half white over blue
  // These are the centres of the four unpainted images: 40 - 36, 40 - 30, 40 - 24 and 40 - 18, all
  // at y 20 - 16. The streamed x tells which one showed up.
  for (int x : {4, 10, 16, 22}) EXPECT_EQ(png.at(x, 4), (RGB{0, 0, 255})) << x;
  EXPECT_EQ(png.at(67, 5), (RGB{255, 255, 255}));
  EXPECT_EQ(png.at(73, 5), (RGB{0, 0, 255}));

  // A disabled canvas takes its graphics off the screen.
  top->setEnabled(false);
  png = Capture();
  // With the green image gone, the red "Under" image it had covered shows at the same pixel.
  EXPECT_EQ(png.at(20, 20), (RGB{255, 0, 0}));
}

// Pixels of the capture that differ from the blue background, split by whether they fall inside `r`.
struct Ink {
  int inside = 0, outside = 0;
};
// The rectangle is half open, x0 <= x < x1 and likewise for y, so neighbouring rectangles share no
// pixel. An empty rectangle puts all ink into `outside`, which turns the function into a test for
// a blank screen.
Ink InkAround(const Png& png, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = 0; y < png.h; ++y)
    for (int x = 0; x < png.w; ++x) {
      // The comparison is exact, so the faintest blended edge of a glyph counts as ink.
      if (png.at(x, y) == RGB{0, 0, 255}) continue;
      (x >= x0 && x < x1 && y >= y0 && y < y1 ? ink.inside : ink.outside)++;
    }
  return ink;
}

// A label of either kind in the rectangle x 40..160, y 35..65 of a 200 x 100 screen.
Graphic* MakeLabel(Transform* parent, bool mesh, const std::string& text, int size) {
  auto* go = GameObject::CreateUI("Label", parent);
  // Centred on a 200 x 100 screen, 120 x 30 spans 100 +- 60 by 50 +- 15, which is the rectangle
  // the tests hand to InkAround.
  go->rectTransform()->setSizeDelta({120, 30});
  if (mesh) {
    auto* l = go->AddComponent<TextMeshLabel>();
    l->setFontSize(float(size));
    l->setAlignment(TextAnchor::MiddleCenter);
    l->setText(text);
    return l;
  }
  auto* t = go->AddComponent<Text>();
  t->setFontSize(size);
  t->setAlignment(TextAnchor::MiddleCenter);
  t->setText(text);
  return t;
}

// Covers both label kinds with text that fits and text that does not: whatever the size or
// wrapping, something must be painted inside and not one pixel outside.
TEST_F(IntegrationUiPaintTest, GlyphsCoverPixelsInsideTheirLabelsRectangleAndNoneOutside) {
  Screen::SetSize(200, 100);
  struct Case {
    const char* what;
    bool mesh;
    std::string text;
    int size;
  } cases[] = {
      {"Chinese and Latin on one line", false, "花钟 AB", 20},
      {"a label of the same", true, "花钟 AB", 20},
      {"wrapped lines beyond the rectangle are cut", false, "一天中固定的时刻开放，花钟由此报时。它在一天中开放", 16},
      {"one word wider than the rectangle", true, "Flowerclockflowerclockflowerclock", 24},
      {"a glyph bigger than the rectangle", false, "花", 80},
  };
  for (const auto& c : cases) {
    Canvas* canvas = MakeCanvas();
    MakeLabel(canvas->transform(), c.mesh, c.text, c.size)->setColor(Color::white());
    Ink ink = InkAround(Capture(), 40, 35, 160, 65);
    EXPECT_GT(ink.inside, 60) << c.what;
    EXPECT_EQ(ink.outside, 0) << c.what;
    // Without this the previous case's label would still be on the screen and add its ink to the
    // next count.
    GameObject::DestroyImmediate(canvas->gameObject());
  }
}

TEST_F(IntegrationUiPaintTest, TextsDrawTheirGlyphsAsAlignedAndColoured) {
  Screen::SetSize(200, 100);
  Canvas* canvas = MakeCanvas();
  // The cast holds because `mesh` is false, for which MakeLabel creates a Text.
  auto* label = static_cast<Text*>(MakeLabel(canvas->transform(), false, "ABC", 20));
  label->setColor(Color::red());
  label->setAlignment(TextAnchor::MiddleLeft);
  Png png = Capture();
  // From the left edge at 40, three cells end at 70; the 4 extra pixels are the allowance for
  // overhang.
  Ink left = InkAround(png, 40, 35, 74, 65);  // three 10-pixel cells; a glyph may reach a little past its cell
  EXPECT_GT(left.inside, 30);
  EXPECT_EQ(left.outside, 0);  // nothing right of the first 30 pixels
  // Glyph edges blend with the blue, so it is enough that one pixel in the text's area is pure
  // red.
  bool red = false;
  for (int y = 35; y < 65; ++y)
    for (int x = 40; x < 70; ++x) red |= png.at(x, y) == RGB{255, 0, 0};
  EXPECT_TRUE(red);  // fully covered pixels show the text's own colour

  label->setAlignment(TextAnchor::MiddleRight);
  // The mirror image of the left-aligned check: 160 - 30 - 4 = 126 is the first column where ink
  // may appear.
  EXPECT_EQ(InkAround(Capture(), 126, 35, 160, 65).outside, 0);
  label->setText("");
  // The empty rectangle makes every painted pixel count as outside, so zero means that an empty
  // text paints nothing at all.
  EXPECT_EQ(InkAround(Capture(), 0, 0, 0, 0).outside, 0);
}

TEST_F(IntegrationUiPaintTest, WithoutTheFontTextsAreBoxesAndTheLogSaysSoOnce) {
  Screen::SetSize(200, 100);
  glyphs::SetFontPath("/nonexistent/font.ttc");
  Canvas* canvas = MakeCanvas();
  MakeLabel(canvas->transform(), true, "花钟", 20);
  Ink ink = InkAround(Capture(), 40, 35, 160, 65);
  // Paints the same text a second time without the font, so that the count of 1 below proves the
  // message is not repeated per frame.
  Capture();
  // The font path is set through a free function and is not tied to the fixture, so it is put back
  // before the checks and later tests get their glyphs again.
  glyphs::SetFontPath(glyphs::DefaultFontPath());
  EXPECT_GT(ink.inside, 20);
  EXPECT_EQ(ink.outside, 0);
  EXPECT_EQ(Debug::CountOf("Text: cannot load the font '/nonexistent/font.ttc'"), 1u);
}

TEST_F(IntegrationUiPaintTest, CameraCanvasPaintsThroughItsCamera) {
  Screen::SetSize(1920, 1080);
  Canvas* canvas = MakeCanvas();
  canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->setWorldCamera(cam);
  // The centre of the 1920 x 1080 screen is (960, 540); the offset moves the card's centre to
  // (1160, 640).
  MakeImage(canvas->transform(), "Card", {200, 100}, {200, 100}, Color::red());  // x 1060..1260, y 590..690
  Frame();
  const FrameBuffer& f = ScreenPainter::frame();
  EXPECT_EQ(f.GetPixel(1160, 640), Color::red());
  EXPECT_EQ(f.GetPixel(1062, 592), Color::red());
  EXPECT_EQ(f.GetPixel(1270, 640), Color::blue());

  // A camera that renders to a texture does not put its canvas on the screen.
  cam->setTargetTexture(RenderTexture::GetTemporary(64, 64, 16));
  // A second camera now fills the screen with black, so a black pixel where the card was red shows
  // that the card went with `cam` to its texture.
  auto* screenCam = GameObject::Create("Screen")->AddComponent<Camera>();
  screenCam->setClearFlags(CameraClearFlags::SolidColor);
  screenCam->setBackgroundColor(Color::black());
  Frame();
  EXPECT_EQ(ScreenPainter::frame().GetPixel(1160, 640), Color::black());
}

}  // namespace
