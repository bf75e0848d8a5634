/*
 * Checks tweens that animate materials, cameras, sprites and lines. A table pairs each tween with
 * a test for its end value, and one parameterised test runs every row through the same timeline.
 * The other tests cover colours changed while a fade runs, targets that disappear under a running
 * tween, and null targets or unknown properties. They all share one set of freshly made targets
 * and rely on the fixture's fixed step of 1/60 second, so frame counts convert directly into tween
 * progress.
 */
#include <functional>
#include <memory>

#include "IntegrationFixture.h"
#include "engine/render/Renderer.h"
#include "engine/tween/RenderTweens.h"

using namespace engine;
using namespace integrationtest;

namespace {

// The tolerance is absolute and applies to each channel, alpha included, so a fade that has not
// finished does not count as reached.
bool Near(const Color& a, const Color& b) {
  return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
         std::fabs(a.a - b.a) < 1e-4f;
}
bool Near(const Vector4& a, const Vector4& b) { return glm::length(a - b) < 1e-4f; }
bool Near(const Vector2& a, const Vector2& b) { return glm::length(a - b) < 1e-4f; }
bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// The material is owned here through the shared pointer, while the other three are plain pointers
// to components owned by their game objects. That difference decides how each target is made to
// disappear in the lifetime test.
struct Targets {
  std::shared_ptr<Material> material;
  Camera* camera = nullptr;
  SpriteRenderer* sprite = nullptr;
  LineRenderer* line = nullptr;
};

// The start function creates the tween, and the reached function must be false at the halfway
// point and true at the end. An end value equal to the starting value would fail the halfway
// check.
struct Case {
  const char* name;
  std::function<tw::Tweener(Targets&)> start;
  std::function<bool(Targets&)> reached;
};

// gtest finds this by overload lookup and prints the row's name for a parameter instead of its raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Color kTeal{0, 0.5f, 0.5f, 1};

// The rows use a duration of 0.5 seconds, which the frame counts in the parameterised test depend
// on. A row with a longer duration would not be finished when the end value is checked.
const Case kCases[] = {
    {"MaterialColor", [](Targets& t) { return tw::DOColor(t.material, kTeal, 0.5f); },
     [](Targets& t) { return Near(t.material->color(), kTeal); }},
    {"MaterialNamedColor", [](Targets& t) { return tw::DOColor(t.material, kTeal, "_TintColor", 0.5f); },
     [](Targets& t) { return Near(t.material->GetColor("_TintColor"), kTeal); }},
    {"MaterialFade", [](Targets& t) { return tw::DOFade(t.material, 0.25f, 0.5f); },
     [](Targets& t) { return Near(t.material->color(), Color{1, 0, 0, 0.25f}); }},
    {"MaterialFloat", [](Targets& t) { return tw::DOFloat(t.material, 2, "_subtract", 0.5f); },
     [](Targets& t) { return Near(t.material->GetFloat("_subtract"), 2); }},
    {"MaterialVector", [](Targets& t) { return tw::DOVector(t.material, {1, 2, 3, 4}, "_Wave", 0.5f); },
     [](Targets& t) { return Near(t.material->GetVector("_Wave"), Vector4(1, 2, 3, 4)); }},
    {"MaterialOffset", [](Targets& t) { return tw::DOOffset(t.material, {0.5f, -1}, 0.5f); },
     [](Targets& t) { return Near(t.material->GetTextureOffset("_MainTex"), Vector2(0.5f, -1)); }},
    {"MaterialNamedOffset", [](Targets& t) { return tw::DOOffset(t.material, {0, 3}, "_BumpMap", 0.5f); },
     [](Targets& t) { return Near(t.material->GetTextureOffset("_BumpMap"), Vector2(0, 3)); }},
    {"CameraFieldOfView", [](Targets& t) { return tw::DOFieldOfView(t.camera, 58, 0.5f); },
     [](Targets& t) { return Near(t.camera->fieldOfView(), 58); }},
    {"CameraOrthoSize", [](Targets& t) { return tw::DOOrthoSize(t.camera, 2.5f, 0.5f); },
     [](Targets& t) { return Near(t.camera->orthographicSize(), 2.5f); }},
    {"CameraBackground", [](Targets& t) { return tw::DOColor(t.camera, kTeal, 0.5f); },
     [](Targets& t) { return Near(t.camera->backgroundColor(), kTeal); }},
    {"SpriteColor", [](Targets& t) { return tw::DOColor(t.sprite, kTeal, 0.5f); },
     [](Targets& t) { return Near(t.sprite->color, kTeal); }},
    {"SpriteFade", [](Targets& t) { return tw::DOFade(t.sprite, 0, 0.5f); },
     [](Targets& t) { return Near(t.sprite->color, Color{1, 1, 1, 0}); }},
    {"LineColor",
     [](Targets& t) {
       // The line overload takes a pair of start colours and a pair of end colours, one for each
       // end of the line, so the start does not depend on the renderer's current colours.
       return tw::DOColor(t.line, {Color::white(), Color::white()}, {Color::red(), kTeal}, 0.5f);
     },
     [](Targets& t) { return Near(t.line->startColor, Color::red()) && Near(t.line->endColor, kTeal); }},
};

class IntegrationRenderTweenTest : public IntegrationTest {
 protected:
  void SetUp() override {
    IntegrationTest::SetUp();
    t.material = std::make_shared<Material>();
    t.material->name = "Water";
    // The material fade row expects this red to survive with only its alpha changed to 0.25.
    t.material->setColor(Color::red());
    // Setting these two properties makes them exist on the material, so their tweens have a known
    // start of zero. "_Opacity" is left unset for the missing property test.
    t.material->SetFloat("_subtract", 0);
    t.material->SetVector("_Wave", Vector4(0));
    t.camera = MakeMainCamera();
    t.sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    t.line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  }
  Targets t;
};

class IntegrationRenderTweenCases : public IntegrationRenderTweenTest, public ::testing::WithParamInterface<Case> {};

TEST_P(IntegrationRenderTweenCases, ReachesItsEndValueAndCompletes) {
  const Case& c = GetParam();
  bool completed = false;
  // Linear easing ties progress to time: 15 frames of a 0.5 second tween are exactly half way, so
  // a fade from 1 to 0.25 stands at about 0.625.
  tw::Tweener tween = c.start(t).SetEase(tw::Ease::Linear).OnComplete([&] { completed = true; });
  ASSERT_TRUE(tween.IsActive());
  Frame(15);  // a quarter second: on the way
  EXPECT_FALSE(c.reached(t));
  EXPECT_FALSE(completed);
  // That makes 35 frames, about 0.583 seconds, which leaves five frames of margin past the end.
  Frame(20);
  EXPECT_TRUE(c.reached(t));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(tween.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Integration, IntegrationRenderTweenCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntegrationRenderTweenTest, FadesKeepAColourChangedMidway) {
  tw::DOFade(t.material, 0, 1).SetEase(tw::Ease::Linear);
  tw::DOFade(t.sprite, 0, 1).SetEase(tw::Ease::Linear);
  Frame(30);
  // The current alpha, about 0.5 after 30 of 60 frames, is kept so that only the colour channels
  // change.
  t.material->setColor({0, 1, 0, t.material->color().a});
  t.sprite->color = {0, 0, 1, t.sprite->color.a};
  Frame(15);
  // After 45 of 60 frames a linear fade from 1 to 0 stands at 0.25. The new green and blue survive
  // only if the fade writes nothing but alpha.
  EXPECT_NEAR(t.material->color().a, 0.25f, 1e-3f);
  EXPECT_EQ(t.material->color().g, 1);
  EXPECT_EQ(t.sprite->color.b, 1);
  EXPECT_EQ(t.sprite->color.r, 0);
}

TEST_F(IntegrationRenderTweenTest, TweensDieWithTheirTarget) {
  bool called = false;
  auto note = [&] { called = true; };
  // The same callback is attached to both completion and kill here, so the final check also shows
  // that losing the target does not call OnKill.
  tw::Tweener fov = tw::DOFieldOfView(t.camera, 10, 1).OnComplete(note).OnKill(note);
  tw::Tweener line = tw::DOColor(t.line, {}, {Color::black(), Color::black()}, 1).OnComplete(note);
  tw::Tweener sprite = tw::DOFade(t.sprite, 0, 1).OnComplete(note);
  Frame(10);
  // From here on the camera and line pointers are not used again; the sprite's object stays alive,
  // so its colour can still be read.
  Object::Destroy(t.camera->gameObject());
  Object::Destroy(t.line->gameObject());
  // The result is the number of tweens stopped. After 10 of 60 frames the alpha is about 0.83, and
  // it stays there, between 0 and 1.
  EXPECT_EQ(tw::Kill(t.sprite), 1);  // filed under the component
  Frame(2);
  EXPECT_FALSE(fov.IsActive());
  EXPECT_FALSE(line.IsActive());
  EXPECT_FALSE(sprite.IsActive());
  EXPECT_LT(t.sprite->color.a, 1);
  EXPECT_GT(t.sprite->color.a, 0);

  // A material goes once its last owner lets it go.
  std::weak_ptr<Material> watch = t.material;
  tw::Tweener mat = tw::DOFloat(t.material, 5, "_subtract", 1).OnComplete(note);
  Frame(10);
  t.material.reset();
  // This holds only if the running tween keeps no owning reference to the material.
  ASSERT_TRUE(watch.expired());
  Frame(2);
  EXPECT_FALSE(mat.IsActive());
  // Sixty frames are the full duration of these tweens, so a surviving one would have completed
  // and called back by now.
  Frame(60);
  EXPECT_FALSE(called);
  EXPECT_EQ(Debug::CountOf("", LogLevel::Error), 0u);
}

TEST_F(IntegrationRenderTweenTest, BadTargetsAreRefusedWithALogLine) {
  EXPECT_FALSE(tw::DOFieldOfView(nullptr, 10, 1).IsActive());
  EXPECT_TRUE(Debug::Contains("DOFieldOfView: tween not created, the camera is null"));
  EXPECT_FALSE(tw::DOColor(std::shared_ptr<Material>(), kTeal, 1).IsActive());
  EXPECT_TRUE(Debug::Contains("DOColor: tween not created, the material is null"));
  // The cast selects the sprite overload, because DOFade also accepts a material.
  EXPECT_FALSE(tw::DOFade(static_cast<SpriteRenderer*>(nullptr), 0, 1).IsActive());
  EXPECT_TRUE(Debug::Contains("DOFade: tween not created, the sprite renderer is null"));

  // A property the material lacks is tweened from 0, with a warning.
  tw::DOFloat(t.material, 1, "_Opacity", 0.5f).SetEase(tw::Ease::Linear);
  EXPECT_TRUE(Debug::Contains("DOFloat: material 'Water' has no property '_Opacity'"));
  Frame(15);
  // Half of the 0.5 second tween has run, so the value is about 0.5. One frame moves it by about
  // 0.033, so the tolerance allows for a shift of one frame.
  EXPECT_NEAR(t.material->GetFloat("_Opacity"), 0.5f, 0.05f);
}

}  // namespace
