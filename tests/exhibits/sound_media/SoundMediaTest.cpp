// The sound-through-media exhibit in its scene "AR_26": the hold threshold, one recording per record page,
// the vacuum case, the way back to the selection and on to the finish; the recorder's clip cut to what was
// recorded, a missing microphone, and a recording that does not outlive its scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/Microphone.h"
#include "engine/device/Permission.h"
#include "engine/ui/Text.h"
#include "exhibits/sound_media/PipeMusicMgr.h"
#include "exhibits/sound_media/SoundMediaExhibit.h"

using namespace engine;
using Medium = PipeMusicMgr::MediumEnum;

#include "tests/player/BuiltScene.h"

namespace {

// Drives the exhibit the way a visitor would and checks what the pages, the recorder and the log
// show. The fixture loads the built scene, keeps the manager and the recorder, and closes the
// opening page, so a test starts at the selection. From there Choose picks a medium and confirms
// it, Hold makes the recording, and stepping game time brings the result page. Microphone and
// permission state is static, so SetUp sets it before the scene loads.
class SoundMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    device::Permission::Reset();
    Microphone::SetDevices({"Built-in Microphone"});
    Microphone::SetInputTone(440, 0.5f);
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, sound_media::kSceneName,
                                            [] { return GameObject::Find("Canvas/PipeMusic") != nullptr; }));
    mgr = GameObject::Find("Canvas/PipeMusic")->GetComponent<PipeMusicMgr>();
    // A failed ASSERT in SetUp makes gtest skip the test body, so tests use mgr and rec without
    // null checks.
    ASSERT_TRUE(mgr);
    rec = SoundRecording::instance.get();
    ASSERT_TRUE(rec);
    player.StepSeconds(0.5f);
    Click("page_1_Interact/page_1_InteractExit");
  }
  // The input tone is static and would otherwise outlast this fixture.
  void TearDown() override { Microphone::SetInputSilence(); }
  static GameObject* Obj(const std::string& path) {
    Transform* t = GameObject::Find("Canvas")->transform()->Find("PipeMusic/" + path);
    return t ? t->gameObject() : nullptr;
  }
  // False for a path that finds nothing as well as for an object that is hidden itself or sits
  // under a hidden parent.
  static bool Shown(const std::string& path) {
    auto* g = Obj(path);
    return g && g->activeInHierarchy();
  }
  static std::string TextOf(const std::string& path) { return Obj(path)->GetComponent<Text>()->text(); }
  // The path must exist, since Obj's result is used unchecked. The half second gives the page
  // change time to finish before the next check.
  void Click(const std::string& path) {
    Obj(path)->GetComponent<Button>()->onClick.Invoke();
    player.StepSeconds(0.5f);
  }
  void Choose(const char* toggle) {
    Obj(std::string("page_2_Select/") + toggle)->GetComponent<Toggle>()->setIsOn(true);
    Click("page_2_Select/page_2_SelectAffirmBut");
  }
  // A press held for `seconds` of game time.
  void Hold(float seconds) {
    mgr->Press();
    player.StepSeconds(seconds);
    mgr->Release();
    player.StepFrames(1);
  }
  // Declared before player and so destroyed after it: the directory outlives the player that
  // loaded from it.
  testing_scratch::ScratchDir scratch{"soundmedia"};
  // Neither pointer owns its object; both are good only while the exhibit's scene is loaded.
  PipeMusicMgr* mgr = nullptr;
  SoundRecording* rec = nullptr;
  Player player;
};

TEST_F(SoundMedia, AsksForTheMicrophoneWhenItOpens) {
  // SetUp resets the permission state, so the one dialog counted comes from this scene's opening.
  EXPECT_EQ(device::Permission::DialogCount(device::Permission::Microphone), 1);
}

TEST_F(SoundMedia, OnlyAHoldOfMoreThanOneSecondRecords) {
  Choose("DaLiShiTog");
  ASSERT_TRUE(Shown("page_3_Interaction"));
  EXPECT_EQ(TextOf("page_3_Interaction/NameOfTheMediumText"), "大理石");
  // activeSelf reads the marker's own flag, which holds even when its page is hidden; Shown needs
  // all the parents active too.
  EXPECT_TRUE(Shown("page_2_Select/DaLiShiNoActivate") || Obj("page_2_Select/DaLiShiNoActivate")->activeSelf());

  // Exactly 1 s counts as too short: the button comes back, nothing is timed.
  mgr->Press();
  EXPECT_TRUE(Shown("page_3_Interaction/RecordPlaneBut/RecordAnim"));
  EXPECT_FALSE(Shown("page_3_Interaction/RecordPlaneBut/RecordButton"));
  // Written directly, with no frame stepped between press and release, so the limit is met
  // exactly: 1.0 is refused and 1.1 below is accepted.
  mgr->timer = 1.0f;
  mgr->Release();
  player.StepFrames(2);
  EXPECT_TRUE(mgr->isSetTime);
  EXPECT_TRUE(Shown("page_3_Interaction/RecordPlaneBut/RecordButton"));
  EXPECT_FALSE(Shown("page_3_Interaction/RecordPlaneBut/RecordAnim"));
  EXPECT_FALSE(Shown("page_3_Interaction/TimePlane"));
  EXPECT_FALSE(Microphone::IsRecording(""));

  mgr->Press();
  mgr->timer = 1.1f;
  mgr->Release();
  player.StepFrames(2);
  // The flag stays true after a refused hold and turns false once a recording is accepted.
  EXPECT_FALSE(mgr->isSetTime);
  EXPECT_TRUE(Shown("page_3_Interaction/TimePlane"));
  EXPECT_TRUE(Shown("page_3_Interaction/TimePlane/TimeHandle"));
  EXPECT_TRUE(mgr->SoundWave->isPlaying());
  player.StepSeconds(5.5f);
  EXPECT_EQ(TextOf("page_3_Interaction/TimePlane/TimeText"), "0.26s");
  EXPECT_TRUE(Shown("page_4_Play"));
  EXPECT_FALSE(Shown("page_3_Interaction"));
  EXPECT_FALSE(mgr->SoundWave->isPlaying());
  EXPECT_EQ(TextOf("page_4_Play/SpreadTheResults"), "传播时间：约0.26秒");
}

// Here stepping alone feeds the timer. Fifty steps give 50 x 0.02 = 1.00 s, which is still too
// short; the 51st gives 1.02 s and passes.
TEST_F(SoundMedia, TheTimerCountsTheHeldFixedSteps) {
  Choose("KongQITog");
  Hold(1.02f);  // 51 fixed steps of 0.02 s
  EXPECT_GT(mgr->timer, 1.0f);
  EXPECT_FALSE(mgr->isSetTime);
}

TEST_F(SoundMedia, OneRecordingPerRecordPage) {
  Choose("HaiShuiTog");
  Hold(1.5f);
  const int index = mgr->Index;
  Hold(2.0f);  // ignored: the page has had its recording
  EXPECT_FALSE(Microphone::IsRecording(""));
  // The result page comes within 5.5 s of a release. Had the second hold started a run at 2 s, it
  // would have ended by 7.5 s, inside these 8 s, and Index would have moved by two.
  player.StepSeconds(6);
  EXPECT_EQ(mgr->Index, index + 1) << "one step to the result page, not two";
  EXPECT_TRUE(Shown("page_4_Play"));
}

TEST_F(SoundMedia, VacuumTimesNothingPlaysNothingButStillShowsTheResult) {
  Choose("ZhenKongTog");
  Hold(1.5f);
  EXPECT_TRUE(Shown("page_3_Interaction/TimePlane"));
  EXPECT_FALSE(Shown("page_3_Interaction/TimePlane/TimeHandle"));
  EXPECT_FALSE(mgr->SoundWave->isPlaying());
  player.StepSeconds(3);
  // Three seconds in, the counter has not moved, yet the page still changes on the usual schedule.
  EXPECT_EQ(TextOf("page_3_Interaction/TimePlane/TimeText"), "0.00s");
  player.StepSeconds(2.5f);
  EXPECT_TRUE(Shown("page_4_Play"));
  EXPECT_FALSE(rec->_audio->isPlaying());
  EXPECT_EQ(TextOf("page_4_Play/MediumsName"), "在真空中");
}

TEST_F(SoundMedia, ResultLeadsBackToTheSelectionUntilAllFourAreDone) {
  Click("page_2_Select/page_2_SelectAffirmBut");  // nothing chosen: nothing happens
  EXPECT_TRUE(Shown("page_2_Select"));
  EXPECT_FALSE(Shown("page_3_Interaction"));
  const char* toggles[] = {"DaLiShiTog", "HaiShuiTog", "KongQITog", "ZhenKongTog"};
  for (int i = 0; i < 4; ++i) {
    Choose(toggles[i]);
    ASSERT_TRUE(Shown("page_3_Interaction")) << toggles[i];
    Hold(1.5f);
    player.StepSeconds(5.5f);
    ASSERT_TRUE(Shown("page_4_Play"));
    Click("page_4_Play/confirm_4");
    // The first three confirmations return to the selection; only the fourth opens the finish.
    if (i < 3) {
      EXPECT_TRUE(Shown("page_2_Select")) << toggles[i];
      EXPECT_FALSE(Shown("page_5_Finish"));
    }
  }
  EXPECT_TRUE(Shown("page_5_Finish"));
  EXPECT_FALSE(Shown("page_2_Select"));
  for (const char* m : {"DaLiShiNoActivate", "HaiShuiNoActivate", "KongQINoActivate", "ZhenKongNoActivate"})
    EXPECT_TRUE(Obj(std::string("page_2_Select/") + m)->activeSelf()) << m;
}

TEST_F(SoundMedia, PlaybackIsTheRecordedPartOnly) {
  Choose("KongQITog");
  Hold(1.5f);
  auto clip = rec->_audio->clip();
  ASSERT_TRUE(clip);
  // 1.5 s of a 300 s buffer: what was recorded, give or take the frames around press and release.
  EXPECT_NEAR(clip->length(), 1.5f, 0.1f);
  EXPECT_EQ(rec->recordedSamples(), clip->samples());
  float peak = 0;
  // 2000 samples span many periods of the 440 Hz tone (about 20 at 44.1 kHz), so the peak comes
  // close to the 0.5 amplitude set in SetUp.
  for (int i = 0; i < 2000; ++i) peak = std::max(peak, std::fabs(clip->Sample(i, 0)));
  EXPECT_NEAR(peak, 0.5f, 0.05f) << "the tone that was heard";
  player.StepSeconds(5.2f);
  EXPECT_TRUE(rec->_audio->isPlaying());
  // A clip of about 1.5 s already playing at 5.2 s must be over by 6.7 s; this check falls at 6.8
  // s.
  player.StepSeconds(1.6f);
  EXPECT_FALSE(rec->_audio->isPlaying()) << "the playback ends with the recording";
}

TEST_F(SoundMedia, WithoutAMicrophoneTheRecordingIsSilentAndTheVisitGoesOn) {
  // Removed after the scene has opened, so it is the press that finds no device.
  Microphone::SetDevices({});
  Choose("HaiShuiTog");
  // Marks the end of the log, so messages from loading the scene do not count.
  const std::size_t from = Debug::Count();
  Hold(1.5f);
  EXPECT_NE(Debug::FindFrom(from, "there is no microphone; the recording is silent"), Debug::npos);
  EXPECT_EQ(Debug::FindFrom(from, "", LogLevel::Warning), Debug::npos) << Debug::At(Debug::Count() - 1).text;
  player.StepSeconds(5.5f);
  EXPECT_TRUE(Shown("page_4_Play"));
  EXPECT_FALSE(rec->_audio->isPlaying());
  EXPECT_EQ(rec->recordedSamples(), 0);
}

TEST_F(SoundMedia, ARecordingDoesNotOutliveItsScene) {
  Choose("DaLiShiTog");
  // Release is never called, so only the scene's unloading can end this recording. After it mgr
  // and rec must not be used.
  mgr->Press();
  player.StepSeconds(0.5f);
  ASSERT_TRUE(Microphone::IsRecording(""));
  SceneManager::LoadSceneAsync("Empty");
  ASSERT_TRUE(player.StepUntil([] { return GameObject::Find("Canvas/PipeMusic") == nullptr; }, 5));
  player.StepFrames(2);
  EXPECT_FALSE(Microphone::IsRecording(""));
}

}  // namespace

namespace {

// Calls the recorder directly, past the manager's hold threshold. No frame is stepped between
// start and stop, so the position stays 0 and the empty recording is reached every time.
TEST_F(SoundMedia, StartingDoesNotWaitForTheFirstSample) {
  rec->StartRecorde();  // returns within the frame, before any sample
  EXPECT_TRUE(Microphone::IsRecording(""));
  EXPECT_EQ(Microphone::GetPosition(""), 0);
  rec->StopRecorde();  // nothing came: a silent recording, nothing to play
  EXPECT_FALSE(Microphone::IsRecording(""));
  EXPECT_EQ(rec->recordedSamples(), 0);
  rec->PlayAudio();
  EXPECT_FALSE(rec->_audio->isPlaying());
  EXPECT_TRUE(Debug::Contains("nothing was recorded; nothing to play"));
}

}  // namespace
