// The hydrogen rocket exhibit in its scene "AR_30": the structure parts and the caption, the engine sound,
// step buttons pressed twice (never past the launch), the launch button used once, the lift-off and the
// victory, and a scene change dropping the pending launch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "exhibits/hydrogen_rocket/HydrogenRocketExhibit.h"
#include "exhibits/hydrogen_rocket/HydrogenRocketMgr.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "framework/core/AppSignals.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

// Kept at file level because OnPad is a plain function, which lets TearDown remove it by address.
// The list outlives a test, so each test that listens clears it first.
std::vector<bool> g_pad;
void OnPad(bool shown) { g_pad.push_back(shown); }

// Loads the real scene for each test and drives it by button name, stepping time after each press.
// Index starts at 1 and goes up by one with each step taken, which is how the tests tell a single
// step from a double one.
class HydrogenRocket : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, hydrogen_rocket::kSceneName,
                                            [] { return HydrogenRocketMgr::Instance.get() != nullptr; }));
    mgr = HydrogenRocketMgr::Instance;
    ASSERT_TRUE(mgr);
    // The sound players' requests are carried out against the built audio database.
    SimpleAudioMgr::Instance();
    // The engine and launch sounds are checked by player state, so no test starts before the audio
    // database has loaded; 2 s is the most it may take.
    ASSERT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2));
    player.StepSeconds(0.5f);
  }
  // Runs even when a test stops at a failed assertion, so the listener never stays on the shared
  // signal for the next test.
  void TearDown() override { Signals::Get<TitlePadSignal>().RemoveListener(&OnPad); }
  // Looks at the object's own flag, not its parents', so something inside a hidden page can still
  // count as shown. An unknown name gives false.
  bool Shown(const std::string& name) {
    Transform* t = TransformHelper::TavoFindChild(mgr->transform(), name);
    return t && t->gameObject()->activeSelf();
  }
  Button* Btn(const std::string& name) { return TransformHelper::TavoButtonFindChild(mgr->transform(), name); }
  // A press as the visitor makes it: only an active, interactable button acts.
  void Press(const std::string& name, float then = 0.1f) {
    Button* b = Btn(name);
    ASSERT_TRUE(b) << name;
    // Pressing an inactive button does nothing, but the time still passes, so the timing stays the
    // same whether or not the press counted.
    if (b->gameObject()->activeInHierarchy()) b->Press();
    player.StepSeconds(then);
  }
  AudioPlayer* Audio(const std::string& name) { return mgr->Find<AudioPlayer>(name); }
  std::string Caption() {
    return TransformHelper::TavoVelmarFindChild(mgr->transform(), "Structure_NextStep_But_Text")->text();
  }
  // Returns -1 when no part is shown. It goes through the whole list instead of stopping at the
  // first hit, so that a second visible part fails the test.
  int PartShown() {
    int shown = -1;
    for (int i = 0; i < static_cast<int>(mgr->Structure_Introduce_texts.size()); ++i)
      if (mgr->Structure_Introduce_texts[i]->gameObject()->activeSelf()) {
        EXPECT_EQ(shown, -1) << "two parts shown";
        shown = i;
      }
    return shown;
  }
  void ToStructure() {
    Press("page_1_InteractExit", 0.5f);
    Press("UnderstandStructure_But", 0.5f);
    ASSERT_EQ(mgr->Index, 3);
  }
  void ToRocketPage() {
    ToStructure();
    // With n parts, n - 1 presses walk from the first part to the last, and the nth ends the
    // structure and brings up the rocket button pressed next.
    for (std::size_t i = 0; i < mgr->Structure_Introduce_texts.size(); ++i) Press("Structure_NextStep_But", 0.4f);
    Press("QiangWang_Rocket_But", 0.5f);
    ASSERT_EQ(mgr->Index, 4);
  }

  testing_scratch::ScratchDir scratch{"hydrogen_rocket"};
  Player player;
  Handle<HydrogenRocketMgr> mgr;
};

TEST_F(HydrogenRocket, TheNextButtonWalksThePartsTurnsItsCaptionOnTheLastAndThenStartsTheEngine) {
  EXPECT_TRUE(Shown("page_1_Interact"));
  ToStructure();
  const int n = static_cast<int>(mgr->Structure_Introduce_ShowHide.size());
  ASSERT_EQ(n, static_cast<int>(mgr->Structure_Introduce_texts.size()));
  ASSERT_GE(n, 3);
  EXPECT_FALSE(Shown("page_1_Interact"));
  EXPECT_TRUE(Shown("Structure_Introduce"));
  EXPECT_EQ(PartShown(), 0);
  EXPECT_TRUE(mgr->Structure_Introduce_ShowHide[0]->currentState);
  for (int part = 1; part < n; ++part) {
    EXPECT_EQ(Caption(), "下一步") << part;
    Press("Structure_NextStep_But", 0.4f);
    EXPECT_EQ(PartShown(), part);
    for (int i = 0; i < n; ++i) EXPECT_EQ(mgr->Structure_Introduce_ShowHide[i]->currentState, i == part) << part;
  }
  EXPECT_EQ(Caption(), HydrogenRocketMgr::kLastCaption);
  EXPECT_FALSE(Shown("QiangWang_Rocket_But"));
  EXPECT_EQ(Audio("QingQiFaDongJiAudio")->PlayerState, AudioPlayerState::Idle);

  // This is the press after the last part. It uses up the next button and starts the engine sound,
  // yet Index stays at 3 until the rocket button is pressed.
  Press("Structure_NextStep_But", 0.5f);
  EXPECT_FALSE(Btn("Structure_NextStep_But")->interactable());
  EXPECT_EQ(Audio("QingQiFaDongJiAudio")->PlayerState, AudioPlayerState::Playing);
  EXPECT_FALSE(Shown("Structure_Introduce"));
  EXPECT_FALSE(Shown("YuanLiZhanShi"));
  EXPECT_TRUE(Shown("QiangWang_Rocket_But"));
  EXPECT_EQ(mgr->Index, 3) << "the structure's end is no step";

  Press("QiangWang_Rocket_But", 0.5f);
  EXPECT_EQ(Audio("QingQiFaDongJiAudio")->PlayerState, AudioPlayerState::Stopped);
  EXPECT_FALSE(Shown("page_Structure"));
  EXPECT_TRUE(Shown("page_Rocket"));
  EXPECT_TRUE(mgr->HuoJianFaShe->gameObject()->activeSelf());
  EXPECT_FALSE(mgr->HuoJianFaShe->enabled()) << "the rocket waits on its pad";
}

TEST_F(HydrogenRocket, ASecondPressOfAStepButtonNeverReachesTheVictoryBeforeTheLaunch) {
  for (const char* button : {"page_1_InteractExit", "UnderstandStructure_But"}) {
    const int before = mgr->Index;
    // No time is stepped between the two presses, so the second comes before any page change could
    // have hidden the button.
    Press(button, 0);
    Press(button, 0.5f);
    EXPECT_EQ(mgr->Index, before + 1) << button;
  }
  for (std::size_t i = 0; i < mgr->Structure_Introduce_texts.size(); ++i) Press("Structure_NextStep_But", 0.4f);
  g_pad.clear();
  Signals::Get<TitlePadSignal>().AddListener(&OnPad);
  // If each of the three presses counted, Index would run from 3 to 6, past the victory at 5. Only
  // the first may count, leaving 4.
  Press("QiangWang_Rocket_But", 0);
  Press("QiangWang_Rocket_But", 0);
  Press("QiangWang_Rocket_But", 1);
  EXPECT_EQ(mgr->Index, 4);
  EXPECT_FALSE(Shown("GameVictory"));
  EXPECT_TRUE(g_pad.empty()) << "the title pad stays until the victory";
  EXPECT_TRUE(Shown("page_Rocket"));
}

TEST_F(HydrogenRocket, TheLaunchButtonWorksOnceAndTheVictoryComes24SecondsAfterTheLiftOff) {
  ToRocketPage();
  g_pad.clear();
  Signals::Get<TitlePadSignal>().AddListener(&OnPad);
  Press("Rocket_But", 0);
  EXPECT_FALSE(Btn("Rocket_But")->interactable());
  // The press does nothing, since the button is already used up, but the 3.3 s run from the first
  // press. The launch is still pending then and has happened by 3.6 s.
  Press("Rocket_But", 3.3f);
  AudioPlayer* launch = Audio("FaSheAudio");
  EXPECT_NE(launch->PlayerState, AudioPlayerState::Playing);
  EXPECT_FALSE(mgr->HuoJianFaShe->enabled());
  player.StepSeconds(0.3f);
  EXPECT_EQ(launch->PlayerState, AudioPlayerState::Playing);
  EXPECT_TRUE(mgr->HuoJianFaShe->enabled());
  for (const char* effect : {"tuowei_ps", "penqi_ps"})
    EXPECT_TRUE(mgr->HuoJianFaShe->transform()->Find(effect)->gameObject()->activeSelf()) << effect;
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("page_Rocket"));

  // This brings the time since the press to 27.3 s with no victory yet, and the next step to 27.6
  // s with it. Both ends of the launch window, 3.3 s and 3.6 s, are thus shifted by exactly 24 s.
  player.StepSeconds(23.2f);
  EXPECT_FALSE(Shown("GameVictory"));
  player.StepSeconds(0.3f);
  EXPECT_TRUE(Shown("GameVictory"));
  EXPECT_EQ(launch->PlayerState, AudioPlayerState::Stopped);
  EXPECT_EQ(g_pad, std::vector<bool>{false});
  EXPECT_EQ(mgr->Index, 5);
  // Long enough for a second launch to have reached its own victory, had the repeated press
  // started one.
  player.StepSeconds(30);
  EXPECT_EQ(mgr->Index, 5) << "one launch, one victory";
}

TEST_F(HydrogenRocket, ASceneChangeDuringTheWaitDropsThePendingLaunch) {
  ToRocketPage();
  Press("Rocket_But", 1);
  SceneManager::LoadSceneAsync(hydrogen_rocket::kSceneName);
  ASSERT_TRUE(player.StepUntil([this] { return HydrogenRocketMgr::Instance.get() && HydrogenRocketMgr::Instance != mgr; }, 2));
  mgr = HydrogenRocketMgr::Instance;
  // Longer than the 27.6 s that a launch and its victory need, so a call surviving from the old
  // scene would have shown up by now.
  player.StepSeconds(30);
  EXPECT_EQ(mgr->Index, 1) << "the new visit waits at its intro";
  EXPECT_TRUE(Shown("page_1_Interact"));
  EXPECT_FALSE(Shown("GameVictory"));
  EXPECT_FALSE(mgr->HuoJianFaShe->gameObject()->activeSelf());
  EXPECT_EQ(Debug::CountOf("", LogLevel::Warning), 0u);
}

}  // namespace
