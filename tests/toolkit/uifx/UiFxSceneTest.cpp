// A scene of the UI graphic effects built with the scene kit: a gradient banner, a bent title, a scrolling
// strip, a glowing badge, a magnifying glass and a lens that follows a bottle. The scene plays in process and
// its log stays free of warnings.
#include <cmath>
#include <string>

#include "engine/render/Shader.h"
#include "tests/toolkit/KitScene.h"
#include "toolkit/scenekit/SceneKit.h"
#include "toolkit/uifx/GlyxWarpText.h"
#include "toolkit/uifx/SpriteGradient.h"
#include "toolkit/uifx/UiMaterialEffects.h"

using namespace engine;

namespace {

// Registers one scene holding each effect, loads it for every fixture test, then steps frames and
// reads back meshes, UV rectangles and material values. The shaders and the scene are registered
// before the load, since the scene names them. Tests find their objects by path, so the names in
// the builder are part of the contract. The last test needs no scene and makes its own player.
// Frame counts matter throughout, as the effects do their work while frames pass.
constexpr const char* kLensShader = "MvlShader/UILens";

void RegisterUiFxScene() {
  Magnifier::RegisterShader();
  Shader::Register(kLensShader);
  Shader::Register("MvlShader/Glow");
  SceneManager::RegisterScene("UiFxCheck", [](Scene) {
    scenekit::MakeCamera("Main Camera", {0, 0, -10});
    // A world object outside the canvas; the lens has to project it through the main camera to
    // find its place on the screen.
    auto* bottle = scenekit::Node("Bottle", nullptr, {1, 0.5f, 0});
    auto* root = scenekit::MakeCanvas("Canvas")->transform();

    auto* banner = scenekit::Picture("Banner", root, {0, 400}, {800, 100});
    auto* gradient = banner->gameObject()->AddComponent<SpriteGradient>();
    gradient->m_Direction = SpriteGradient::Direction::Vertical;
    gradient->m_Color1 = {1, 0, 0, 1};
    gradient->m_Color2 = {0, 0, 1, 1};

    auto* title = scenekit::MeshLabel("Title", root, {0, 250}, {900, 120}, "地球内部的结构", 60);
    title->gameObject()->AddComponent<GlyxWarpText>();
    // Starts with no text on purpose: its warp has nothing to bend until a test sets some.
    auto* empty = scenekit::MeshLabel("Caption", root, {0, 120}, {900, 80}, "", 40);
    empty->gameObject()->AddComponent<GlyxWarpText>();

    auto* strip = scenekit::Rect("Strip", root, {0, -50}, {600, 80});
    strip->AddComponent<RawImage>();
    strip->AddComponent<UVRoll>()->speed = {0.5f, 0};

    auto* badge = scenekit::Picture("Badge", root, {-500, -250}, {120, 120});
    // Gives the badge a material of its own. Metan writes into the image's material, and on the
    // shared default it would refuse and warn.
    badge->setMaterial(std::make_shared<Material>("MvlShader/Glow"));
    badge->gameObject()->AddComponent<Metan>()->hd = 0.75f;

    auto* glass = scenekit::Rect("Glass", root, {300, -250}, {200, 200});
    glass->AddComponent<RawImage>();
    auto* m = glass->AddComponent<Magnifier>();
    m->radius = 0.15f;
    m->magnification = 2.5f;

    auto* lens = scenekit::Picture("Lens", root, {0, -400}, {160, 160});
    auto* follow = lens->gameObject()->AddComponent<UIMagnifier>();
    follow->_shader = kLensShader;
    follow->pingzi.reset(bottle);
  });
}

class UiFxSceneTest : public kittest::KitSceneTest {
 protected:
  void SetUp() override {
    RegisterUiFxScene();
    Load("UiFxCheck");
  }
};

TEST_F(UiFxSceneTest, TheBannerIsRedAtTheTopAndBlueAtTheBottom) {
  auto mesh = Find("Canvas/Banner")->GetComponent<Image>()->GenerateMesh();
  ASSERT_EQ(mesh.size(), 4u);
  // Exact equality is possible here because these corners lie at the very ends of the gradient.
  EXPECT_EQ(mesh[0].color, (Color{0, 0, 1, 1}));  // lower-left
  EXPECT_EQ(mesh[1].color, (Color{1, 0, 0, 1}));  // upper-left
}

TEST_F(UiFxSceneTest, TheTitleBendsAndBendsAgainWhenItsTextChanges) {
  auto* label = Find("Canvas/Title")->GetComponent<TextMeshLabel>();
  auto* warp = label->GetComponent<GlyxWarpText>();
  Frame(2);
  ASSERT_GE(warp->warpCount(), 1);
  EXPECT_FLOAT_EQ(warp->CurveScale, 10);
  // The default curve lifts the characters at a quarter and three quarters, not the middle one.
  auto& info = label->textInfo();
  // Height of the middle of a glyph's bottom edge over its baseline. Taking the mean of the two
  // lower corners cancels the tilt between them. The quad is found through vertexIndex, since a
  // hidden character need not have one.
  auto lift = [&](int i) {
    const auto& v = info.meshInfo[0].vertices;
    const int k = info.characterInfo[i].vertexIndex;
    return (v[k].y + v[k + 3].y) / 2 - info.characterInfo[i].baseLine;
  };
  // For size 60 that is -12, the value of a glyph the curve does not lift.
  const float unbentLift = -0.2f * 60;  // a glyph box reaches 0.2 font sizes below the baseline
  EXPECT_GT(lift(1), unbentLift + 5);
  // Character 3 is the middle one of seven, at 3.5 / 7 = 0.5 of the span.
  EXPECT_NEAR(lift(3), unbentLift, 3);
  const int bent = warp->warpCount();
  Frame(10);
  EXPECT_EQ(warp->warpCount(), bent) << "nothing changed: no new bend";
  label->setText("地核");
  Frame(3);
  // Three frames but one new bend: the change is handled once, not on each frame after it.
  EXPECT_EQ(warp->warpCount(), bent + 1);
  EXPECT_EQ(label->textInfo().characterCount, 2);
  // A plain field with no setter, so the component has to notice the new value itself while frames
  // pass.
  warp->CurveScale = 0;  // flattened by the scene
  Frame(3);
  EXPECT_EQ(warp->warpCount(), bent + 2);
  EXPECT_NEAR(lift(0), unbentLift, 1e-3f);
}

TEST_F(UiFxSceneTest, AnEmptyLabelKeepsWaitingUntilItHasText) {
  auto* label = Find("Canvas/Caption")->GetComponent<TextMeshLabel>();
  auto* warp = label->GetComponent<GlyxWarpText>();
  Seconds(0.5f);
  // Still no bend after half a second of frames: an empty label does not use up the first one.
  EXPECT_EQ(warp->warpCount(), 0);
  EXPECT_EQ(label->textInfo().meshInfo[0].vertexCount, 0);
  label->setText("岩石圈");
  Frame(2);
  EXPECT_EQ(warp->warpCount(), 1);
}

TEST_F(UiFxSceneTest, TheStripScrollsAWholeTextureAndStartsOver) {
  auto* strip = Find("Canvas/Strip")->GetComponent<RawImage>();
  // Restarts the strip's clock, so that the loop below counts from zero and not from the frames
  // the load took.
  strip->GetComponent<UVRoll>()->_time = 0;
  float last = -1;
  int resets = 0, resetFrame = -1;
  for (int i = 1; i <= 150; ++i) {  // 2.5 s
    Frame();
    const float x = strip->uvRect().x;
    // The offset falls only when it starts over. `last` begins at -1, so the first frame cannot
    // count as a reset.
    if (x < last) ++resets, resetFrame = i;
    // A frame moves the strip by 0.5 · kDt, so this leaves room for three frames of overshoot past
    // a whole texture.
    EXPECT_LE(x, 1.0f + 1.5f * kDt);
    EXPECT_EQ(strip->uvRect().y, 0);
    EXPECT_EQ(strip->uvRect().width, 1);
    last = x;
  }
  EXPECT_EQ(resets, 1);
  // At 0.5 a second a whole texture takes 2 s, 120 frames of 1/60 s; the reset follows once that
  // is passed.
  EXPECT_NEAR(resetFrame, 122, 1) << "back to the start after about 2 s";
  // The reset frame already scrolls one step, hence the + 1. With a reset at 122 this is 0.5 · 29
  // / 60 ≈ 0.242.
  EXPECT_NEAR(strip->uvRect().x, 0.5f * (150 - resetFrame + 1) * kDt, 1e-4f);
}

TEST_F(UiFxSceneTest, TheMaterialsFollowTheirValues) {
  auto* badge = Find("Canvas/Badge")->GetComponent<Image>();
  EXPECT_FLOAT_EQ(badge->material()->GetFloat("_op_jb"), 0.75f);
  badge->GetComponent<Metan>()->hd = 0.25f;
  // The new value reaches the material during a frame, not at the assignment.
  Frame();
  EXPECT_FLOAT_EQ(badge->material()->GetFloat("_op_jb"), 0.25f);
  EXPECT_FALSE(Graphic::defaultMaterial()->HasProperty("_op_jb"));

  auto* glass = Find("Canvas/Glass")->GetComponent<RawImage>();
  auto mat = glass->material();
  EXPECT_EQ(mat->shader, Magnifier::kShader);
  EXPECT_FLOAT_EQ(mat->GetFloat("_CircleRadius"), 0.15f);
  EXPECT_FLOAT_EQ(mat->GetFloat("_Magnification"), 2.5f);
  // 300 px right of and 250 px below the middle of a 1920 × 1080 screen.
  const Vector4 p = mat->GetVector("_ScreenPosition");
  // The glass gets its place as a fraction of the screen: 0.15625 + 0.5 ≈ 0.656 across. Down it is
  // 0.5 + 0.231 ≈ 0.731, because y grows downward here while the canvas position of -250 lies
  // below the middle.
  EXPECT_NEAR(p.x, 300.0f / 1920 + 0.5f, 1e-3f);
  EXPECT_NEAR(p.y, 0.5f + 250.0f / 1080, 1e-3f);

  auto* lens = Find("Canvas/Lens")->GetComponent<Image>();
  const Vector3 s = Camera::main()->WorldToScreenPoint({1, 0.5f, 0});
  // The lens, unlike the glass, gets the bottle's place in screen pixels, not its own place and
  // not a fraction.
  EXPECT_EQ(lens->material()->GetVector("_ScreenPosition"), Vector4(s.x, s.y, 0, 1));
  // The scene sets neither this radius nor the magnification below; both are the component's own
  // values.
  EXPECT_FLOAT_EQ(lens->material()->GetFloat("_CircleRadius"), 0.48f);
  EXPECT_FLOAT_EQ(lens->material()->GetFloat("_Magnification"), 1.2f);
  Find("Bottle")->transform()->setPosition({-2, 0, 0});
  Frame();
  EXPECT_LT(lens->material()->GetVector("_ScreenPosition").x, s.x);
}

// An image on the shared default material gets no "_op_jb" (it would reach every UI graphic).
TEST(MetanTest, AnImageWithoutItsOwnMaterialIsLeftAloneWithOneWarning) {
  Player player;
  auto* img = GameObject::CreateUI("Badge")->AddComponent<Image>();
  img->gameObject()->AddComponent<Metan>()->hd = 1;
  player.StepFrames(3, 1.0f / 60);
  EXPECT_FALSE(Graphic::defaultMaterial()->HasProperty("_op_jb"));
  int warnings = 0;
  for (const auto& e : Debug::Entries()) warnings += e.level == LogLevel::Warning;
  // One in total over three frames, counting warnings of any text, so the message is not repeated
  // per frame.
  EXPECT_EQ(warnings, 1);
}

}  // namespace
