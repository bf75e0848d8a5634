// The lessons' shared sound rules and helpers, on an audio manager built from a small database.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;

namespace {

// Sound: 2 channels, Sfx: 3.
const char* kDatabase = R"({
  "database": {
    "_keys": ["Sound", "Sfx", "Music"],
    "_values": [
      {"channel": 2, "items": [{"name": "点击", "length": 0.3}, {"name": "错误", "length": 0.5}]},
      {"channel": 3, "items": [{"name": "搓泥条", "length": 2.0}, {"name": "拖动正确", "length": 0.5},
                               {"name": "火燃烧", "length": 3.0}]},
      {"channel": 1, "items": []}
    ]
  }
})";

// Fixture for the lesson helpers. The audio manager gets its database only through Ready, so a
// test that leaves that call out runs against a manager that has nothing loaded. The helpers Sfx
// and Sound read the channels back directly, which lets a test check the effect of a LessonKit
// call on the audio sources themselves.
class LessonKitTest : public ::testing::Test {
 protected:
  SimpleAudioMgr* Ready() {
    auto* go = GameObject::Create("SimpleAudioMgr");
    // Kept inactive until audioDB is set, because the manager must find its database when it
    // wakes. Activating the object is enough to load it: _resLoaded is expected true without a
    // single frame stepped.
    go->SetActive(false);
    auto* mgr = go->AddComponent<SimpleAudioMgr>();
    mgr->audioDB = std::make_shared<AudioDateBase>(AudioDateBase::Parse(kDatabase).value());
    go->SetActive(true);
    EXPECT_TRUE(SimpleAudioMgr::_resLoaded);
    return mgr;
  }
  // The index is the same number that PlaySfx returns, valid from 0 to 2 for the three Sfx
  // channels.
  AudioSource* Sfx(int i) { return SimpleAudioMgr::Instance()->GetTrack(TrackType::Sfx)->GetTrack(i); }
  AudioSource* Sound(int i) { return SimpleAudioMgr::Instance()->GetTrack(TrackType::Sound)->GetTrack(i); }
  // A missing source and a source without a clip both give an empty name, so channels that never
  // played can be compared too.
  static std::string ClipOf(AudioSource* s) { return s && s->clip() ? s->clip()->name : ""; }

  Player player;
};

TEST_F(LessonKitTest, ClickAndFailureSoundsNeverTakeTheLoopsSfxChannel) {
  Ready();
  // The loop holds one of three Sfx channels. Ten short sounds follow, more than all the Sfx
  // channels together, so any that went there would show up in the checks below.
  const int loop = LessonKit::PlaySfx("搓泥条", true);
  ASSERT_GE(loop, 0);
  for (int i = 0; i < 5; ++i) {
    LessonKit::ClickSound();
    LessonKit::PlaySound("错误");
  }
  player.StepFrames(2);
  EXPECT_TRUE(Sfx(loop)->isPlaying());
  EXPECT_TRUE(LessonKit::IsPlayingLoop(loop, "搓泥条"));
  // Which of the two Sound channels holds the click last is left open; one of them must.
  EXPECT_TRUE(ClipOf(Sound(0)) == "点击" || ClipOf(Sound(1)) == "点击");
  for (int i = 0; i < 3; ++i) EXPECT_NE(ClipOf(Sfx(i)), "点击");
}

// Stopping by a kept channel id touches only the loop the lesson started there.
TEST_F(LessonKitTest, StopLoopStopsOnlyTheLoopTheLessonStarted) {
  // One situation in which a lesson holds a channel id and asks to stop its loop; stops is the
  // answer expected from StopLoop.
  struct Case {
    const char* what;
    // Sets up the channels and returns the id the lesson holds.
    std::function<int(SimpleAudioMgr&)> setUp;
    bool stops;
  };
  const Case cases[] = {
      {"no loop started yet (no channel)",
       [](SimpleAudioMgr& m) {
         m.PlaySfx("火燃烧", 0, 1, true);  // somebody's loop, the last automatic choice
         return LessonKit::kNoChannel;
       },
       false},
      {"an id of 0 kept before any loop",
       [](SimpleAudioMgr& m) {
         // Channel 0 is a real channel, so the number alone proves nothing. Another clip loops
         // there, and the clip name has to save it.
         m.Play(TrackType::Sfx, 0, "火燃烧", 0, 1, true);
         return 0;
       },
       false},
      {"the loop was stopped and its channel now plays another clip",
       [](SimpleAudioMgr& m) {
         int ch = LessonKit::PlaySfx("搓泥条", true);
         m.StopSfx(ch);
         // Same channel and looping again, but with another clip: the kept id is out of date.
         m.Play(TrackType::Sfx, ch, "火燃烧", 0, 1, true);
         return ch;
       },
       false},
      {"the loop's channel was taken by a one-shot of the same clip",
       [](SimpleAudioMgr& m) {
         int ch = LessonKit::PlaySfx("搓泥条", true);
         m.StopSfx(ch);
         // Channel and clip both match here, and only the missing loop flag tells this sound from
         // the lesson's own.
         m.Play(TrackType::Sfx, ch, "搓泥条", 0, 1, false);
         return ch;
       },
       false},
      {"the loop plays", [](SimpleAudioMgr&) { return LessonKit::PlaySfx("搓泥条", true); }, true},
  };
  SimpleAudioMgr* mgr = Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Silences what the previous case left playing, so each case starts with free channels.
    mgr->StopAll();
    int held = c.setUp(*mgr);
    std::vector<bool> before;
    // Taken after the set-up and before StopLoop, so a refused stop can be shown to leave all
    // three channels as they were.
    for (int i = 0; i < 3; ++i) before.push_back(Sfx(i)->isPlaying());
    // StopLoop changes the id it is given: held ends as kNoChannel whether or not something was
    // stopped, so a second call with it cannot reach a channel.
    EXPECT_EQ(LessonKit::StopLoop(held, "搓泥条"), c.stops);
    EXPECT_EQ(held, LessonKit::kNoChannel);
    for (int i = 0; i < 3; ++i)
      if (!c.stops) EXPECT_EQ(Sfx(i)->isPlaying(), before[i]) << "channel " << i;
  }
}

TEST_F(LessonKitTest, AMissingClipOrAnAudioManagerStillLoadingGivesNoChannel) {
  // Without a database the manager answers -1; the lesson keeps no channel (and -1 never reaches StopSfx).
  auto* pending = SimpleAudioMgr::Instance();
  // Ready is not called, so this is a manager that exists but has no database, not a missing
  // manager.
  ASSERT_NE(pending, nullptr);
  int id = LessonKit::PlaySfx("搓泥条", true);
  EXPECT_EQ(id, LessonKit::kNoChannel);
  EXPECT_FALSE(LessonKit::StopLoop(id, "搓泥条"));
}

TEST_F(LessonKitTest, UnknownSfxClipIsReportedAndKeepsNoChannel) {
  Ready();
  // A foreign loop runs during the failed request, to show that stopping with no channel does not
  // fall on it.
  const int other = LessonKit::PlaySfx("火燃烧", true);
  int id = LessonKit::PlaySfx("没有这个", true);
  EXPECT_EQ(id, LessonKit::kNoChannel);
  EXPECT_TRUE(Debug::Contains("no Sfx clip \"没有这个\""));
  EXPECT_FALSE(LessonKit::StopLoop(id, "没有这个"));
  EXPECT_TRUE(Sfx(other)->isPlaying());
}

TEST_F(LessonKitTest, PauseLoopActsOnlyOnItsOwnLoop) {
  Ready();
  int ch = LessonKit::PlaySfx("搓泥条", true);
  // The last argument chooses pause (true) or resume (false), and the result tells whether the
  // call acted. A paused loop still counts as the lesson's own, or the resume two lines on would
  // be refused.
  EXPECT_TRUE(LessonKit::PauseLoop(ch, "搓泥条", true));
  EXPECT_TRUE(Sfx(ch)->isPaused());
  EXPECT_TRUE(LessonKit::PauseLoop(ch, "搓泥条", false));
  // Right channel, wrong clip: refused, and the loop stays unpaused.
  EXPECT_FALSE(LessonKit::PauseLoop(ch, "火燃烧", true));
  EXPECT_FALSE(Sfx(ch)->isPaused());
}

TEST_F(LessonKitTest, ShrinkAwayReachesZeroInAThirdOfASecondThenCallsOn) {
  auto* item = GameObject::Create("item");
  bool done = false;
  LessonKit::ShrinkAway(item->transform(), [&] { done = true; });
  // The shrink lasts about 0.333 s. At 0.25 s it is still under way; at 0.35 s it is over and the
  // callback has run.
  player.StepSeconds(0.25f);
  EXPECT_FALSE(done);
  EXPECT_GT(item->transform()->localScale().x, 0.0f);
  player.StepSeconds(0.1f);
  EXPECT_TRUE(done);
  EXPECT_EQ(item->transform()->localScale(), Vector3(0));
}

TEST_F(LessonKitTest, TitlePadSignalCarriesTheFlag) {
  std::vector<bool> got;
  Signals::Get<TitlePadSignal>().AddListener(SignalKey{this, "test"}, [&](bool b) { got.push_back(b); });
  LessonKit::ShowTitlePad(true);
  LessonKit::ShowTitlePad(false);
  EXPECT_EQ(got, (std::vector<bool>{true, false}));
}


// The two-bar timer: twenty 43-unit segments of the fraction left, the first bar taking the odd one, and the
// seconds left as "m : s".
TEST(LessonKitTimer, SplitsSegmentsOverTwoBarsAndShowsMinutesAndSeconds) {
  Player player;
  auto* canvas = GameObject::CreateUI("Canvas");
  auto* bar1 = GameObject::CreateUI("Bar1", canvas->transform())->rectTransform();
  auto* bar2 = GameObject::CreateUI("Bar2", canvas->transform())->rectTransform();
  bar1->setSizeDelta({430, 36});
  bar2->setSizeDelta({430, 36});
  auto* label = GameObject::CreateUI("Time", canvas->transform())->AddComponent<Text>();
  struct Case {
    // The fraction sets the bars and the seconds set the label; the two are passed separately and
    // neither is worked out from the other.
    float fraction, seconds;
    float width1, width2;
    const char* text;
  };
  // For 0.55, 20 x 0.55 = 11 segments: six on the first bar (258 units) and five on the second
  // (215). For 70/60, 23.3 gives 23 whole segments, split 12 and 11, so the bars may grow past
  // their starting 430.
  const Case cases[] = {
      {1.0f, 60.0f, 430, 430, "1 : 0"},
      {0.55f, 33.0f, 6 * 43, 5 * 43, "0 : 33"},
      {0.02f, 1.2f, 0, 0, "0 : 1"},            // below one segment
      {70.0f / 60.0f, 70.0f, 12 * 43, 11 * 43, "1 : 10"},  // bonus seconds: past ten segments each
      {-0.001f, -0.06f, 0, 0, "0 : 0"},         // a clock that ran a frame past zero
  };
  // The same bars and label serve all cases, so each call must overwrite the last one, as when the
  // third case brings 258 and 215 down to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LessonKit::SetTwoBarTimer(bar1, bar2, label, c.fraction, c.seconds);
    EXPECT_FLOAT_EQ(bar1->sizeDelta().x, c.width1);
    EXPECT_FLOAT_EQ(bar2->sizeDelta().x, c.width2);
    // Only the width belongs to the timer; the height must stay as it was laid out.
    EXPECT_FLOAT_EQ(bar1->sizeDelta().y, 36);
    EXPECT_EQ(label->text(), c.text);
  }
  LessonKit::SetTwoBarTimer(nullptr, nullptr, nullptr, 0.5f, 30);  // missing parts: nothing to set
}

}  // namespace
