// A scene of the scene effects built with the scene kit: an oblique camera, a static electric bolt between
// three posts, a microphone meter listening to a tone, and the debug keys. It plays in process with a log
// free of warnings.
#include "engine/audio/Microphone.h"
#include "engine/device/Permission.h"
#include "tests/toolkit/KitScene.h"
#include "toolkit/scenefx/DrawElectricLine.h"
#include "toolkit/scenefx/MicroPhoneSpectrum.h"
#include "toolkit/scenefx/ObliqueProjection.h"
#include "toolkit/scenefx/TimeControl.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

// The scene is registered as a builder that runs when SetUp loads it by name, and the test then
// finds its objects by path and reads their state after stepping frames. The microphone tone and
// the permission state are global, as is the time scale the debug keys change, so they are set
// before loading or put back in TearDown.
void RegisterSceneFxScene() {
  SceneManager::RegisterScene("SceneFxCheck", [](Scene) {
    auto* cam = scenekit::MakeCamera("Main Camera", {0, 0, -10});
    cam->gameObject()->AddComponent<ObliqueProjection>()->angle = 30;
    auto* bolt = scenekit::Node("Bolt", nullptr, {0, 0, 0});
    bolt->AddComponent<LineRenderer>();
    auto* line = bolt->AddComponent<DrawElectricLine>();
    line->isStatic = true;
      const Vector3 posts[] = {{-3, 0, 0}, {0, 2, 0}, {3, 0, 0}};
    // Only the first three slots are filled; the empty ones are passed over, which gives 3 * 20 +
    // 1 = 61 points.
    for (int i = 0; i < 3; ++i)
      line->tranNodes[i].reset(scenekit::Node("Post" + std::to_string(i + 1), bolt->transform(), posts[i])->transform());
    auto* meter = scenekit::Node("Meter", nullptr, {0, 0, 0});
    auto* source = meter->AddComponent<AudioSource>();
    source->playOnAwake = false;
    meter->AddComponent<MicroPhoneSpectrum>()->audioSource.reset(source);
    scenekit::Node("Debug", nullptr, {0, 0, 0})->AddComponent<TimeControl>();
  });
}

class SceneFxSceneTest : public kittest::KitSceneTest {
 protected:
  // Permission and tone come before Load because the meter asks for the microphone as soon as it
  // becomes active.
  void SetUp() override {
    device::Permission::Reset();
    Microphone::SetInputTone(2000, 0.5f);
    RegisterSceneFxScene();
    Load("SceneFxCheck");
  }
  void TearDown() override {
    KitSceneTest::TearDown();
    // The key test leaves time running at 4, which would speed up whatever test runs next in the
    // process.
    Time::setTimeScale(1);
    Microphone::SetInputSilence();
  }
};

TEST_F(SceneFxSceneTest, TheEffectsRunTogether) {
  auto* cam = Find("Main Camera")->GetComponent<Camera>();
  EXPECT_TRUE(cam->usesCustomProjection());
  EXPECT_TRUE(cam->orthographic());

  auto* line = Find("Bolt")->GetComponent<LineRenderer>();
  ASSERT_EQ(line->positionCount(), 61);
  EXPECT_EQ(line->GetPosition(0), Vector3(-3, 0, 0));
  EXPECT_EQ(line->GetPosition(60), Vector3(3, 0, 0));
  Find("Bolt/Post2")->transform()->setPosition({0, 5, 0});
  Frame();
  // Point 30 is the middle post's place on the curve. It keeps the height of 2 it was drawn with,
  // although the post is now at 5.
  EXPECT_NEAR(line->GetPosition(30).y, 2, 1e-4f) << "drawn once: it does not follow";

  // Leaves time for the permission dialog to be answered and for the recording to fill the
  // spectrum.
  Seconds(1);
  auto* meter = Find("Meter")->GetComponent<MicroPhoneSpectrum>();
  const float binHz = 44100.0f / 2 / meter->numberOfSamples;
  int peak = 0;
  for (int b = 0; b < meter->numberOfSamples; ++b)
    if (meter->rawSpectrum[b] > meter->rawSpectrum[peak]) peak = b;
  // A peak can only be located to one bin, so the tolerance is the bin width, 22050 /
  // numberOfSamples Hz.
  EXPECT_NEAR(peak * binHz, 2000, binHz);

  InputInjector::KeyDown("left alt");
  // The digit acts together with the held modifier, so both stay down while the frames run.
  InputInjector::KeyDown("4");
  Frame(2);
  EXPECT_EQ(Time::timeScale(), 4);
  InputInjector::KeyUp("4");
  InputInjector::KeyUp("left alt");
  Frame(2);
}

}  // namespace
