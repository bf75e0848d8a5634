/*
 * Checks how the Animation component plays its clips: what happens at a clip's end, which clip
 * plays, and how its time moves. The fixture offers a 1 s "swing" as the default clip and a 2 s
 * "lift"; each test activates the object, steps quarter-second frames and reads the clip's state.
 */
#include "AnimFixture.h"
#include "engine/anim/Animation.h"

using namespace engine;
using animtest::AnimTest;

namespace {

class AnimationTest : public AnimTest {
 protected:
  void SetUp() override {
    go = GameObject::Create("hammer");
    // Kept inactive because activation starts the default clip, and a test may want to change the
    // settings first.
    go->SetActive(false);
    legacy = go->AddComponent<Animation>();
    legacy->clip = AnimationClip::Make("swing", 1.0f);
    legacy->AddClip(AnimationClip::Make("lift", 2.0f));
  }
  GameObject* go = nullptr;
  Animation* legacy = nullptr;
};

// `time` runs on past the clip's end, while `sampleTime` is the point of the clip it maps to. At
// 1.5 s, Loop gives 1.5 - 1 = 0.5, PingPong on its way back gives 2 - 1.5 = 0.5, and ClampForever
// stays at 1.
struct WrapCase {
  WrapMode mode;
  bool playing;     // after 1.5 s of a 1 s clip
  float time;
  float sampleTime;
};

TEST_F(AnimationTest, WrapModesDecideWhatHappensAtTheClipEnd) {
  const WrapCase cases[] = {
      {WrapMode::Once, false, 0.0f, 0.0f},
      {WrapMode::Loop, true, 1.5f, 0.5f},
      {WrapMode::PingPong, true, 1.5f, 0.5f},
      {WrapMode::ClampForever, true, 1.5f, 1.0f},
  };
  go->SetActive(true);
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Play does not rewind a clip that is already playing, so without this stop a case would carry
    // on from the time of the one before.
    legacy->Stop();
    legacy->clip->wrapMode = c.mode;
    ASSERT_TRUE(legacy->Play("swing"));
    Frames(6);
    auto* s = legacy->state("swing");
    EXPECT_EQ(legacy->isPlaying(), c.playing);
    EXPECT_FLOAT_EQ(s->time, c.time);
    EXPECT_FLOAT_EQ(s->sampleTime(), c.sampleTime);
  }
}

TEST_F(AnimationTest, DefaultWrapModeFallsBackToTheComponentThenOnce) {
  go->SetActive(true);
  legacy->Stop();
  legacy->wrapMode = WrapMode::Loop;
  legacy->Play("lift");
  Frames(12);  // 3 s of 2 s
  EXPECT_TRUE(legacy->IsPlaying("lift"));
  EXPECT_FLOAT_EQ(legacy->state("lift")->normalizedTime(), 1.5f);
  legacy->wrapMode = WrapMode::Default;
  legacy->Stop("lift");
  legacy->Play("lift");
  Frames(8);
  EXPECT_FALSE(legacy->IsPlaying("lift"));
  EXPECT_EQ(legacy->state("lift")->time, 0.0f);  // played once: stopped and rewound
}

TEST_F(AnimationTest, PlayAutomaticallyPlaysTheDefaultClipAndPlayStopsTheOthers) {
  go->SetActive(true);
  EXPECT_TRUE(legacy->IsPlaying("swing"));
  Frames(2);
  legacy->Play("swing");  // already playing: not rewound
  EXPECT_FLOAT_EQ(legacy->state("swing")->time, 0.5f);
  legacy->Play("lift");
  EXPECT_FALSE(legacy->IsPlaying("swing"));
  EXPECT_EQ(legacy->state("swing")->time, 0.0f);
  EXPECT_TRUE(legacy->IsPlaying("lift"));

  legacy->state("lift")->speed = 2.0f;
  // Two frames at double speed cover 2 * 0.25 * 2 = 1 s, half of the 2 s clip.
  Frames(2);
  EXPECT_FLOAT_EQ(legacy->state("lift")->normalizedTime(), 0.5f);
  legacy->state("lift")->setNormalizedTime(0.25f);
  EXPECT_FLOAT_EQ(legacy->state("lift")->time, 0.5f);

  // An unknown name is refused and logged without disturbing the clip that is playing.
  EXPECT_FALSE(legacy->Play("drop"));
  EXPECT_TRUE(Debug::Contains("the clip 'drop' could not be found"));
  EXPECT_EQ(legacy->state("drop"), nullptr);
  EXPECT_TRUE(legacy->IsPlaying("lift"));
  EXPECT_EQ(legacy->GetClipCount(), 2);
}

TEST_F(AnimationTest, NoDefaultClipIsAWarningNotAPlay) {
  legacy->clip = nullptr;
  legacy->playAutomatically = true;
  go->SetActive(true);
  EXPECT_FALSE(legacy->isPlaying());
  EXPECT_FALSE(legacy->Play());
  EXPECT_TRUE(Debug::Contains("there is no default clip"));
}

}  // namespace
