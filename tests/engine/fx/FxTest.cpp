/*
 * Runs the effect components inside a real Player, in quarter-second frames, and checks what they
 * expose after a known amount of time. Highlight, rotation and gyro tests create an object, set
 * the component up, step frames and read back colours or directions. The joystick is driven by
 * hand-made pointer events or SetValue, with no frames at all. The spectrum tests feed a generated
 * tone or a hand-filled spectrum through the analyser and compare its bands. Components are set up
 * before the frames that are meant to show the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/AudioSpectrumAnalyser.h"
#include "engine/fx/ConstantRotation.h"
#include "engine/fx/GyroCameraLook.h"
#include "engine/fx/HighlightEffect.h"
#include "engine/fx/VirtualJoystick.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// A quarter second is exact in binary, so four frames add up to one second without rounding.
constexpr float kDt = 0.25f;

// The Player member is built before each test body and torn down after it, so objects created in a
// test live within one player's lifetime.
class FxTest : public ::testing::Test {
 protected:
  void Frames(int n) { player.StepFrames(n, kDt); }
  Player player;
};

// Compares by component with a tolerance, because directions that come out of quaternions and
// trigonometry seldom land exactly on 0 or 1.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

using FxHighlightTest = FxTest;

// Pulse, constant and hover are separate layers, so turning a higher one off uncovers the one
// below. The pulse is never turned off until Off, which is why isPulsing still holds after the
// hover and constant layers are gone.
TEST_F(FxHighlightTest, FlagsColoursAndWhatShows) {
  auto* h = GameObject::Create("pipe")->AddComponent<HighlightEffect>();
  EXPECT_FALSE(h->IsHighlighted());
  EXPECT_EQ(h->currentColor(), Color::clear());
  h->PulseOn(Color::red(), 1.0f);
  EXPECT_TRUE(h->IsHighlighted());
  Frames(2);
  EXPECT_NEAR(h->pulseIntensity(), 1.0f, 1e-5f);  // half a period in
  EXPECT_NEAR(h->currentColor().a, 1.0f, 1e-5f);
  // One pulse takes a second here: two frames (0.5 s) reach full strength and two more bring it
  // back to zero.
  Frames(2);
  EXPECT_NEAR(h->pulseIntensity(), 0.0f, 1e-5f);

  h->ConstantOn(Color::blue());
  EXPECT_EQ(h->currentColor(), Color::blue());
  h->HoverOn(Color::green());
  EXPECT_EQ(h->currentColor(), Color::green());  // hover over constant over pulse
  h->HoverOff();
  h->ConstantOff();
  EXPECT_TRUE(h->isPulsing());
  // Disabling hides the highlight although the pulse layer was still on.
  h->setEnabled(false);
  EXPECT_FALSE(h->IsHighlighted());
  h->setEnabled(true);
  h->Off();
  EXPECT_FALSE(h->IsHighlighted());
  EXPECT_EQ(h->pulseIntensity(), 0.0f);
}

using FxRotationTest = FxTest;

TEST_F(FxRotationTest, TurnsAtItsSpeedWhileRotating) {
  auto* go = GameObject::Create("wheel");
  auto* r = go->AddComponent<ConstantRotation>();
  r->degreesPerSecond = {0, 90, 0};
  // 90 degrees a second for 4 x 0.25 s is a quarter turn about y, which takes forward from +z to
  // +x.
  Frames(4);
  ExpectNear(go->transform()->forward(), {1, 0, 0});
  r->isRotating = false;
  Frames(4);
  ExpectNear(go->transform()->forward(), {1, 0, 0});
  r->isRotating = true;
  // At half speed the same four frames add only 45 degrees. From the earlier 90 that makes 135, so
  // forward is (sin 135, 0, cos 135), about (0.707, 0, -0.707).
  Time::setTimeScale(0.5f);
  Frames(4);
  // The time scale is set through a static call, so it is put back before the check rather than
  // left at half speed.
  Time::setTimeScale(1.0f);
  ExpectNear(go->transform()->forward(), {std::sqrt(0.5f), 0, -std::sqrt(0.5f)});
}

class FxJoystickTest : public FxTest {
 protected:
  void SetUp() override {
    auto* go = GameObject::CreateUI("stick");
    // The 200 px square puts full deflection 100 px from its centre at (300, 200), so a press at x
    // = 350 reads 0.5.
    go->rectTransform()->setSizeDelta({200, 200});
    go->transform()->setPosition({300, 200, 0});
    stick = go->AddComponent<VirtualJoystick>();
    auto* knob = GameObject::CreateUI("knob", go->transform());
    stick->handle = knob->rectTransform();
    // Records each notice, which lets a test count how often the value was announced as well as
    // read the value.
    stick->onValueChanged.AddListener([this](Vector2 v) { changes.push_back(v); });
  }
  PointerEventData At(float x, float y) {
    PointerEventData e;
    e.position = {x, y};
    return e;
  }
  VirtualJoystick* stick = nullptr;
  std::vector<Vector2> changes;
};

TEST_F(FxJoystickTest, DraggingTheHandleGivesTheDeflectionAtMostOneLong) {
  auto down = At(350, 200);
  stick->OnPointerDown(down);
  EXPECT_TRUE(stick->isHeld());
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
  EXPECT_EQ(stick->handle->anchoredPosition(), Vector2(50, 0));

  auto far = At(600, 500);  // far outside: the direction, length 1
  stick->OnDrag(far);
  EXPECT_NEAR(glm::length(stick->Direction()), 1.0f, 1e-5f);
  EXPECT_NEAR(stick->Horizontal(), stick->Vertical(), 1e-5f);

  auto up = At(600, 500);
  stick->OnPointerUp(up);
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  EXPECT_EQ(stick->handle->anchoredPosition(), Vector2(0, 0));
  // One notice each for the press, the drag and the release.
  EXPECT_EQ(changes.size(), 3u);
  auto drag = At(250, 200);
  stick->OnDrag(drag);  // not held: ignored
  EXPECT_EQ(stick->Horizontal(), 0.0f);
}

TEST_F(FxJoystickTest, SetValueAppliesDeadZoneAxisOptionsAndClamping) {
  // (3, 4) has length 5 and is scaled to (0.6, 0.8), while (0.1, 0.1) has length of about 0.14 and
  // falls inside the 0.2 dead zone. The last row fixes the order: the unused axis is dropped
  // before the length is limited, giving -1. Limiting (0.5, -2) first would leave about -0.97.
  struct Case {
    JoystickAxisOptions axis;
    float deadZone;
    Vector2 in, out;
  } cases[] = {
      {JoystickAxisOptions::Both, 0.0f, {0.3f, -0.4f}, {0.3f, -0.4f}},
      {JoystickAxisOptions::Both, 0.0f, {3, 4}, {0.6f, 0.8f}},
      {JoystickAxisOptions::Both, 0.2f, {0.1f, 0.1f}, {0, 0}},
      {JoystickAxisOptions::Horizontal, 0.0f, {0.5f, 0.5f}, {0.5f, 0}},
      {JoystickAxisOptions::Vertical, 0.0f, {0.5f, -2}, {0, -1}},
  };
  for (auto& c : cases) {
    stick->axisOptions = c.axis;
    stick->deadZone = c.deadZone;
    stick->SetValue(c.in);
    EXPECT_NEAR(stick->Horizontal(), c.out.x, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), c.out.y, 1e-5f);
  }
}

using FxGyroTest = FxTest;

TEST_F(FxGyroTest, CameraFollowsTheDeviceAttitude) {
  auto* cam = GameObject::Create("camera");
  cam->AddComponent<GyroCameraLook>();
  // Adding the component is enough to switch the gyroscope on; the test does not do it itself.
  EXPECT_TRUE(Input::gyro().enabled());
  Frames(1);
  ExpectNear(cam->transform()->forward(), {0, -1, 0});  // lying face up: the camera looks down
  // Raised upright (turned 90° about the device's x axis): it looks ahead.
  InputInjector::SetGyroAttitude(Quaternion(std::cos(Mathf::PI / 4), std::sin(Mathf::PI / 4), 0, 0));
  Frames(1);
  ExpectNear(cam->transform()->forward(), {0, 0, 1});
  ExpectNear(cam->transform()->up(), {0, 1, 0});

  cam->GetComponent<GyroCameraLook>()->setEnabled(false);
  InputInjector::SetGyroAttitude(Quaternion(1, 0, 0, 0));
  Frames(1);
  ExpectNear(cam->transform()->forward(), {0, 0, 1});  // switched off: left where it was
}

class FxSpectrumTest : public FxTest {
 protected:
  // Starts a looping one-second mono sine on a new object. At a whole-number frequency the clip
  // holds whole cycles, so the loop joins without a jump that would spread energy into other
  // bands.
  AudioSource* Tone(float freq) {
    const int rate = 44100;
    auto clip = AudioClip::Create("tone", rate, 1, rate);
    std::vector<float> v(rate);
    for (int i = 0; i < rate; ++i) v[i] = static_cast<float>(std::sin(2 * std::numbers::pi * freq * i / rate));
    clip->SetData(v.data(), rate, 0);
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->loop = true;
    s->setClip(clip);
    s->Play();
    return s;
  }
};

TEST_F(FxSpectrumTest, BandsShowTheLoudestBandAndPeaksFallAfterSilence) {
  auto* src = Tone(1000.0f);
  auto* an = GameObject::Create("analyser")->AddComponent<AudioSpectrumAnalyser>();
  an->bandCount = 10;  // octave bands: band 5 is centred near 1 kHz
  Frames(2);
  ASSERT_EQ(an->levels.size(), 10u);
  int loudest = static_cast<int>(std::max_element(an->levels.begin(), an->levels.end()) - an->levels.begin());
  EXPECT_EQ(loudest, 5);
  EXPECT_NEAR(an->BandFrequency(5), 1000.0f, 50.0f);
  // Band 1 lies four octaves below the tone, so next to nothing may leak into it.
  EXPECT_LT(an->levels[1], 0.01f);
  EXPECT_GT(an->meanLevels[5], 0.0f);
  EXPECT_LE(an->meanLevels[5], an->levels[5]);

  const float peak = an->peakLevels[5];
  src->Stop();
  Frames(1);
  EXPECT_EQ(an->levels[5], 0.0f);
  // Levels drop to zero at once, but the held peak sinks by fallSpeed times the 0.25 s of this
  // single frame.
  EXPECT_NEAR(an->peakLevels[5], peak - an->fallSpeed * kDt, 1e-5f);

  // From one source only: another, silent source gives nothing.
  an->audioSource = GameObject::Create("quiet")->AddComponent<AudioSource>();
  // A second audible tone is started on purpose: the zero below then shows that the analyser reads
  // its assigned source and not the whole mix.
  Tone(1000.0f);
  Frames(1);
  EXPECT_EQ(an->levels[5], 0.0f);
}

// Replaces the audio input with a fixed spectrum and counts the requests, so the test sees both
// the band calculation and whether a frame asked for data.
class CountingAnalyser : public AudioSpectrumAnalyser {
 public:
  int fills = 0;

 protected:
  void FillSpectrum() override {
    ++fills;
    // Clears the whole buffer first, so that bin 10 is the sole source of any level.
    std::fill(rawSpectrum.begin(), rawSpectrum.end(), 0.0f);
    rawSpectrum[10] = 0.5f;  // ≈ 215 Hz at 1024 bins
  }
};

TEST_F(FxSpectrumTest, SubclassFillsTheSpectrumItsOwnWayAndBadSizesAreReportedOnce) {
  auto* an = GameObject::Create("mic")->AddComponent<CountingAnalyser>();
  Frames(2);
  EXPECT_EQ(an->fills, 2);
  // A band shows the strongest bin in it unscaled, so the 0.5 comes through as it is.
  EXPECT_FLOAT_EQ(*std::max_element(an->levels.begin(), an->levels.end()), 0.5f);
  // 1000 is not a power of two. The size is checked before FillSpectrum is called, so fills stays
  // at 2, and two bad frames give one message.
  an->numberOfSamples = 1000;
  Frames(2);
  EXPECT_EQ(Debug::CountOf("1000 samples in 8 bands cannot be analysed"), 1u);
  EXPECT_EQ(an->fills, 2);
}

}  // namespace
