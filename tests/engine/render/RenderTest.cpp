/*
 * Checks materials, meshes, renderers and textures through their public calls, then the painted
 * screen and its captures. The plain fixture only holds a Player; the capture fixture adds a 40 by
 * 20 screen, a temporary folder and a red main camera. In capture tests, cameras and painter
 * layers are set up first, and player.Step then paints the frame that pixels are read from.
 * Rejected input is checked twice where possible: by the logged message and by the old data still
 * being in place.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "TestPrinters.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Textures.h"

using namespace engine;

namespace {

class RenderTest : public ::testing::Test {
 protected:
  Player player;
};

// --- materials ---

TEST_F(RenderTest, MaterialIsCopiedOnceOnFirstAccessAndSharedMaterialIsLeftAlone) {
  auto shared = std::make_shared<Material>("Unlit/Color");
  shared->name = "Wall";
  shared->SetFloat("_xianshi", -1);
  auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
  a->setSharedMaterial(shared);
  b->setSharedMaterial(shared);

  // The first call to material() clones the shared material into this renderer's slot; later calls
  // return that clone. Code that only wants to read should use sharedMaterial(), which makes no
  // copy.
  auto own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own);
  EXPECT_EQ(a->sharedMaterial(), own);  // the copy took the slot
  EXPECT_EQ(own->name, "Wall (Instance)");
  EXPECT_EQ(own->shader, "Unlit/Color");
  own->SetFloat("_xianshi", 0.154f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_xianshi"), -1);
  // The other renderer still points at the original, so the write of 0.154 on the copy can't reach
  // it.
  EXPECT_EQ(b->sharedMaterial(), shared);

  // Changing the shared material reaches every renderer that still shares it.
  shared->SetColor("_Color", Color::red());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::red());

  // A material given with setMaterial is the renderer's own: not copied again.
  auto given = std::make_shared<Material>("Standard");
  b->setMaterial(given);
  // The same pointer comes back, with no "(Instance)" copy in between.
  EXPECT_EQ(b->material(), given);

  // No material at all: a default one is made rather than nothing.
  auto* c = GameObject::Create("c")->AddComponent<MeshRenderer>();
  ASSERT_NE(c->material(), nullptr);
  EXPECT_EQ(c->material()->shader, "Standard");
}

TEST_F(RenderTest, PropertyBlocksAreCopiedInAndOut) {
  auto* r = GameObject::Create("wall")->AddComponent<MeshRenderer>();
  MaterialPropertyBlock block;
  // Reading from a renderer that has no block set leaves an empty block, not an error.
  r->GetPropertyBlock(block);
  EXPECT_TRUE(block.isEmpty());
  block.SetFloat("_xianshi", 0.1f);
  block.SetColor("_Color", Color::green());
  r->SetPropertyBlock(block);
  block.SetFloat("_xianshi", 0.9f);  // the renderer kept its own copy
  MaterialPropertyBlock read;
  // A value already in the destination must vanish: GetPropertyBlock replaces the whole block and
  // doesn't merge into it.
  read.SetVector("_junk", Vector4(1));
  r->GetPropertyBlock(read);
  EXPECT_FLOAT_EQ(read.GetFloat("_xianshi"), 0.1f);
  EXPECT_EQ(read.GetColor("_Color"), Color::green());
  EXPECT_FALSE(read.HasProperty("_junk"));
  EXPECT_TRUE(r->HasPropertyBlock());
}

TEST_F(RenderTest, ShadersAreFoundByRegisteredNameOnly) {
  for (const char* n : {"Standard", "Unlit/Color", "Unlit/Texture", "UI/Default", "Sprites/Default",
                        "MvlShader/Magnifier"})
    EXPECT_NE(Shader::Find(n), nullptr) << n;
  // Lookup is case-sensitive, and an unknown name gives null instead of a fallback shader.
  EXPECT_EQ(Shader::Find("standard"), nullptr);
  EXPECT_EQ(Shader::Find("Custom/Glass"), nullptr);
  auto glass = Shader::Register("Custom/Glass");
  EXPECT_EQ(Shader::Find("Custom/Glass"), glass);
  // Registering a name again returns the existing shader, so pointers already handed out keep
  // matching.
  EXPECT_EQ(Shader::Register("Custom/Glass"), glass);
  Material m("Custom/Glass");
  EXPECT_EQ(Shader::Of(m), glass);
}

// --- meshes and renderers ---

TEST_F(RenderTest, MeshRecalculatesBoundsAndClockwiseNormalsAndRejectsBadTriangles) {
  Mesh mesh;
  mesh.name = "quad";
  mesh.setVertices({{0, 0, 0}, {0, 2, 0}, {3, 2, 0}, {3, 0, 0}});
  // The first triangle has edges (0, 2, 0) and (3, 2, 0); their cross product is (0, 0, -6), which
  // normalises to (0, 0, -1), facing the viewer at -Z. Reversing the winding would flip it.
  mesh.setTriangles({0, 1, 2, 0, 2, 3});  // clockwise seen from -Z
  EXPECT_EQ(mesh.bounds().center, Vector3(1.5f, 1, 0));
  EXPECT_EQ(mesh.bounds().size(), Vector3(3, 2, 0));
  mesh.RecalculateNormals();
  ASSERT_EQ(mesh.normals().size(), 4u);
  for (auto& n : mesh.normals()) EXPECT_EQ(n, Vector3(0, 0, -1));

  // With four vertices the highest valid index is 3. The whole list is refused, so the six earlier
  // indices remain.
  mesh.setTriangles({0, 1, 7});
  EXPECT_TRUE(Debug::Contains("triangle index 7"));
  EXPECT_EQ(mesh.triangles().size(), 6u);
  // One UV for four vertices is a count mismatch, and nothing is stored.
  mesh.setUV({{0, 0}});
  EXPECT_TRUE(mesh.uv().empty());
  // Going from four vertices to two drops triangles and normals, since the old indices up to 3
  // would point past the end.
  mesh.setVertices({{0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(mesh.triangles().empty());
  EXPECT_TRUE(mesh.normals().empty());
  mesh.Clear();
  EXPECT_EQ(mesh.vertexCount(), 0);
  EXPECT_EQ(mesh.bounds().size(), Vector3(0));
}

TEST_F(RenderTest, MeshFilterGivesItsOwnCopyAndRendererBoundsAreInWorldSpace) {
  auto shared = std::make_shared<Mesh>();
  // Two opposite corners give a local box of size 2 around the origin. Scale (2, 3, 4) makes it
  // (4, 6, 8), and the position moves its centre to x = 10.
  shared->setVertices({{-1, -1, -1}, {1, 1, 1}});
  shared->RecalculateBounds();
  auto* go = GameObject::Create("model");
  go->transform()->setPosition({10, 0, 0});
  go->transform()->setLocalScale({2, 3, 4});
  auto* filter = go->AddComponent<MeshFilter>();
  auto* renderer = go->AddComponent<MeshRenderer>();
  filter->setSharedMesh(shared);
  Bounds b = renderer->bounds();
  EXPECT_EQ(b.center, Vector3(10, 0, 0));
  EXPECT_EQ(b.size(), Vector3(4, 6, 8));

  // Like material(), mesh() copies on first access and then keeps returning the copy, so clearing
  // it leaves the shared mesh with its two vertices.
  auto own = filter->mesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(filter->mesh(), own);
  own->Clear();
  EXPECT_EQ(shared->vertexCount(), 2);
}

TEST_F(RenderTest, BlendShapeWeightsAreKeptByIndexAndBadIndicesLogged) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "tube";
  mesh->AddBlendShapeFrame("wind", 100);
  auto* r = GameObject::Create("tube")->AddComponent<SkinnedMeshRenderer>();
  // Without a mesh there are no shapes to index: the weight reads as 0 and a message is logged.
  EXPECT_EQ(r->GetBlendShapeWeight(0), 0);
  EXPECT_TRUE(Debug::Contains("without a mesh"));
  r->setSharedMesh(mesh);
  r->SetBlendShapeWeight(0, 100);
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), 100);
  // The mesh has a single shape, so index 0 is the only valid one.
  r->SetBlendShapeWeight(1, 5);
  EXPECT_TRUE(Debug::Contains("blend shape 1 out of range"));
  EXPECT_EQ(mesh->GetBlendShapeIndex("wind"), 0);
  EXPECT_EQ(mesh->GetBlendShapeIndex("none"), -1);
}

TEST_F(RenderTest, LinePositionsResizeAndFollowTheObjectInLocalSpace) {
  auto* go = GameObject::Create("line");
  auto* line = go->AddComponent<LineRenderer>();
  EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 1));  // a new line runs from the origin along +Z
  line->setPositionCount(3);
  // Points added by growing the count start at zero.
  EXPECT_EQ(line->GetPosition(2), Vector3(0));
  line->SetPosition(2, {4, 0, 0});
  // An index equal to the count is already out of range, and writing there does not grow the line.
  line->SetPosition(3, {1, 1, 1});
  EXPECT_TRUE(Debug::Contains("SetPosition index 3 out of bounds"));
  EXPECT_EQ(line->positionCount(), 3);
  // SetPositions takes the count from the list, here 3 to 5, whereas shrinking afterwards keeps
  // the leading points.
  line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}});
  EXPECT_EQ(line->positionCount(), 5);
  line->setPositionCount(2);
  EXPECT_EQ(line->GetPosition(1), Vector3(1, 0, 0));

  go->transform()->setPosition({0, 5, 0});
  // A new line uses world space, so moving the object has no effect on its points until
  // useWorldSpace is turned off.
  EXPECT_EQ(line->WorldPositions()[1], Vector3(1, 0, 0));
  line->useWorldSpace = false;
  EXPECT_EQ(line->WorldPositions()[1], Vector3(1, 5, 0));
  line->startWidth = line->endWidth = 0.5f;
  // The points span 1 along X; half the width, 0.25, is added on each side of each axis, giving
  // 1.5 by 0.5 by 0.5.
  EXPECT_EQ(line->bounds().size(), Vector3(1.5f, 0.5f, 0.5f));
}

TEST_F(RenderTest, SpriteBoundsFollowPixelsPerUnitPivotAndFlip) {
  auto* r = GameObject::Create("bud")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(r->sharedMaterial()->shader, "Sprites/Default");
  // 200 by 100 pixels become 2 by 1 units, so the default is 100 pixels per unit.
  r->sprite = Sprite::Make("bud", 200, 100);
  r->sprite->pivot = {0, 0};
  EXPECT_EQ(r->bounds().min(), Vector3(0, 0, 0));
  EXPECT_EQ(r->bounds().max(), Vector3(2, 1, 0));
  // The flip mirrors around the pivot, not the sprite's middle: with the pivot at the left edge, x
  // from 0 to 2 becomes -2 to 0.
  r->flipX = true;
  EXPECT_EQ(r->bounds().min(), Vector3(-2, 0, 0));
}

// --- textures ---

TEST_F(RenderTest, TemporaryRenderTexturesAreCountedAndReusedBySize) {
  auto a = RenderTexture::GetTemporary(1024, 1024, 16);
  auto b = RenderTexture::GetTemporary(1024, 1024, 16);
  EXPECT_NE(a, b);
  RenderTexture::ReleaseTemporary(a);
  auto other = RenderTexture::GetTemporary(512, 512, 16);  // another size: not the released one
  EXPECT_NE(other, a);
  auto deeper = RenderTexture::GetTemporary(1024, 1024, 24);  // another depth: not the released one
  EXPECT_NE(deeper, a);
  // Size and depth both match the released texture, so the pool hands back that same object.
  auto again = RenderTexture::GetTemporary(1024, 1024, 16);
  EXPECT_EQ(again, a);
  auto s = RenderTexture::temporaryStats();
  // Five gets were four creations plus one reuse. Five taken less one returned leaves four in use,
  // and the reuse emptied the pool.
  EXPECT_EQ(s.gets, 5);
  EXPECT_EQ(s.releases, 1);
  EXPECT_EQ(s.created, 4);
  EXPECT_EQ(s.reused, 1);
  EXPECT_EQ(s.inUse, 4);
  EXPECT_EQ(s.pooled, 0);

  RenderTexture::ReleaseTemporary(b);
  // A second release is logged and not counted. Pooling the texture twice could hand it to two
  // users at once.
  RenderTexture::ReleaseTemporary(b);
  EXPECT_TRUE(Debug::Contains("is not in use"));
  RenderTexture::ReleaseTemporary(std::make_shared<RenderTexture>(8, 8));
  EXPECT_TRUE(Debug::Contains("was not taken with GetTemporary"));
  s = RenderTexture::temporaryStats();
  // Only the releases of `a` and the first of `b` count; the repeat and the foreign texture change
  // no counter.
  EXPECT_EQ(s.releases, 2);
  EXPECT_EQ(s.pooled, 1);
  EXPECT_EQ(s.inUse, 3);
}

TEST_F(RenderTest, TexturePixelsAreEightBitAndFormatsWithoutAlphaStayOpaque) {
  Texture2D rgba(4, 2);
  rgba.SetPixel(1, 1, {1, 0.5f, 0, 0.25f});
  Color c = rgba.GetPixel(1, 1);
  // Channels are rounded to the nearest of 256 steps: 0.5 * 255 = 127.5 is stored as 128, and 0.25
  // * 255 = 63.75 as 64.
  EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(c.a, 64 / 255.0f, 1e-6f);
  EXPECT_EQ(rgba.GetPixel(9, 9), rgba.GetPixel(3, 1));  // clamped to the edge
  rgba.SetPixel(-1, 0, Color::red());                    // ignored
  // Writes mark the texture as pending, and Apply clears the mark.
  EXPECT_TRUE(rgba.pendingApply());
  rgba.Apply();
  EXPECT_FALSE(rgba.pendingApply());

  Texture2D rgb(2, 2, TextureFormat::RGB24);
  // The colours carry alpha 0, but the format has no alpha channel, so they read back opaque.
  rgb.SetPixels(std::vector<Color>(4, Color{0, 0, 1, 0}));
  EXPECT_EQ(rgb.GetPixel(0, 0), Color::blue());
  // A 2 by 2 texture needs four colours; with three, nothing is written, not even the first
  // pixels.
  rgb.SetPixels(std::vector<Color>(3, Color::red()));
  EXPECT_TRUE(Debug::Contains("SetPixels got 3 colours"));
  EXPECT_EQ(rgb.GetPixel(0, 0), Color::blue());
}

// --- screen frame and capture ---

struct Decoded {
  int w = 0, h = 0, channels = 0;
  std::vector<unsigned char> px;
  // Pixel in bottom-left-origin coordinates.
  std::array<int, 4> at(int x, int y) const {
    // PNG rows are stored from the top down, so y is flipped: with height 20, y = 3 is stored row
    // 16. There is no range check, so callers assert the size or channel count first.
    const unsigned char* p = &px[(std::size_t(h - 1 - y) * w + x) * channels];
    return {p[0], p[1], p[2], channels == 4 ? p[3] : 255};
  }
};

Decoded DecodePng(const std::vector<std::uint8_t>& bytes) {
  Decoded d;
  // The final 0 keeps the file's own channel count, which lets tests tell RGB from RGBA. On
  // failure the result is null and px stays empty.
  unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &d.w, &d.h, &d.channels, 0);
  if (data) {
    d.px.assign(data, data + std::size_t(d.w) * d.h * d.channels);
    // stb owns the buffer, so it is freed once the pixels are copied.
    stbi_image_free(data);
  }
  return d;
}

class RenderCaptureTest : public RenderTest {
 protected:
  void SetUp() override {
    Screen::SetSize(40, 20);
    // The process id in the name keeps test processes running at the same time from sharing, or
    // deleting, each other's folder.
    dir = std::filesystem::temp_directory_path() / ("render_capture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // File captures with a relative name are written below this path.
    Application::s.persistentDataPath = dir.string();
    auto* go = GameObject::Create("Main Camera");
    go->setTag("MainCamera");
    cam = go->AddComponent<Camera>();
    cam->setClearFlags(CameraClearFlags::SolidColor);
    cam->setBackgroundColor({1, 0, 0, 0});  // alpha plays no part in a clear
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  Camera* cam = nullptr;
};

TEST_F(RenderCaptureTest, CapturedPngDecodesToTheCameraBackgroundAndThePaintedLayers) {
  // A half-transparent blue panel over the left half, and an opaque white square above it.
  ScreenPainter::AddLayer([](FrameBuffer& f) { f.FillRect(10, 2, 4, 4, Color::white()); }, 5);
  // Added second but with the lower order, so it is painted first and the white square of order 5
  // ends up on top.
  ScreenPainter::AddLayer([](FrameBuffer& f) { f.FillRect(0, 0, 20, 20, {0, 0, 1, 0.5f}); }, 1);
  // Layers run only while a frame is painted, so the capture needs this step first.
  player.Step(1 / 60.0f);

  auto tex = ScreenCapture::CaptureScreenshotAsTexture();
  ASSERT_EQ(tex->width, 40);
  ASSERT_EQ(tex->height, 20);
  Decoded png = DecodePng(tex->EncodeToPNG());
  ASSERT_EQ(png.w, 40);
  ASSERT_EQ(png.h, 20);
  ASSERT_EQ(png.channels, 4);
  EXPECT_EQ(png.at(30, 10), (std::array<int, 4>{255, 0, 0, 255}));   // background only
  // Half blue over red gives 0.5 * 255 = 127.5, rounded to 128, in both channels; the result stays
  // opaque.
  EXPECT_EQ(png.at(5, 15), (std::array<int, 4>{128, 0, 128, 255}));  // blue blended over red
  EXPECT_EQ(png.at(11, 3), (std::array<int, 4>{255, 255, 255, 255}));
  // The square covers y from 2 to 5. If rows were upside down, these two checks would fail.
  EXPECT_EQ(png.at(11, 7), (std::array<int, 4>{128, 0, 128, 255}));  // above the square: rows run upward

  // The file capture is written when the frame is painted, as RGB.
  ScreenCapture::CaptureScreenshot("shot.png");
  // The call only queues the request; the file appears during the next step.
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
  player.Step(1 / 60.0f);
  std::ifstream in(dir / "shot.png", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  Decoded file = DecodePng(bytes);
  // The file has no alpha channel, so at() supplies the 255 in the comparisons below.
  ASSERT_EQ(file.channels, 3);
  EXPECT_EQ(file.at(11, 3), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(file.at(39, 0), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(RenderCaptureTest, CamerasPaintInDepthOrderAndOnlyOntoTheScreen) {
  auto* second = GameObject::Create("overlay")->AddComponent<Camera>();
  second->setClearFlags(CameraClearFlags::SolidColor);
  second->setBackgroundColor(Color::green());
  second->setRect({0.5f, 0, 0.5f, 1});
  second->setDepth(1);
  auto* offscreen = GameObject::Create("sketch")->AddComponent<Camera>();
  offscreen->setClearFlags(CameraClearFlags::SolidColor);
  offscreen->setBackgroundColor(Color::blue());
  // The highest depth paints last. If this camera reached the screen, blue would cover both
  // others, so the red and green below show that its target texture kept it away.
  offscreen->setDepth(5);
  offscreen->setTargetTexture(RenderTexture::GetTemporary(64, 64, 16));
  cam->setDepth(-1);
  player.Step(1 / 60.0f);
  const FrameBuffer& f = ScreenPainter::frame();
  EXPECT_EQ(f.GetPixel(5, 5), Color::red());
  // The second camera's rect starts at x = 20, half of 40, so its clear leaves the left half red.
  EXPECT_EQ(f.GetPixel(25, 5), Color::green());

  // A camera clearing depth only paints nothing; with no camera painting, the screen is black.
  second->setClearFlags(CameraClearFlags::Depth);
  // With the red camera off and the other not clearing colour, leftover green from the previous
  // frame would show up here.
  cam->setEnabled(false);
  player.Step(1 / 60.0f);
  EXPECT_EQ(ScreenPainter::frame().GetPixel(25, 5), Color::black());
}

class HidesThenCaptures : public Behaviour {
 public:
  Handle<GameObject> button;
  std::shared_ptr<Texture2D> photo;
  // The order matters: the button is hidden before the frame is painted, and the wait resumes
  // after painting, so ReadPixels copies a picture without it. Reading before the wait would still
  // find the previous frame.
  Routine Capture() {
    button->SetActive(false);
    co_await WaitForEndOfFrame{};
    photo = std::make_shared<Texture2D>(Screen::width(), Screen::height(), TextureFormat::RGB24, false);
    photo->ReadPixels(Rect{0, 0, float(Screen::width()), float(Screen::height())}, 0, 0);
    photo->Apply();
  }
};

TEST_F(RenderCaptureTest, ReadPixelsAtTheEndOfTheFrameSeesThatFramesPicture) {
  auto* button = GameObject::Create("TakePhoto");
  // Stands in for the UI layer: paints the button while it is active.
  Handle<GameObject> hb(button);
  // The layer holds a handle by value and tests it on each paint, so it paints nothing once the
  // object is gone or inactive.
  ScreenPainter::AddLayer([hb](FrameBuffer& f) {
    if (hb && hb->activeInHierarchy()) f.FillRect(0, 0, 10, 10, Color::white());
  });
  // This first frame shows the button, proving that the red pixel found later comes from the new
  // frame and not from a layer that never painted.
  player.Step(1 / 60.0f);
  EXPECT_EQ(ScreenPainter::frame().GetPixel(1, 1), Color::white());

  auto* capturer = GameObject::Create("page")->AddComponent<HidesThenCaptures>();
  capturer->button = button;
  capturer->StartCoroutine(capturer->Capture());
  // A single step both paints the frame and resumes the coroutine, so the photo is ready when it
  // returns.
  player.Step(1 / 60.0f);
  ASSERT_NE(capturer->photo, nullptr);
  EXPECT_EQ(capturer->photo->GetPixel(1, 1), Color::red());

  // The area ends at x = 50 and y = 30, beyond the 40 by 20 screen, and is reported in the log.
  capturer->photo->ReadPixels(Rect{30, 10, 20, 20}, 0, 0);
  EXPECT_TRUE(Debug::Contains("reaches outside"));
}

}  // namespace
