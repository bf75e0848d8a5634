// The senses and brain page on its own scene: which sense buttons a choice leaves, the locks while a sense
// acts (and before the column has faded in), the board's close pressed twice, the brain marker's taps,
// six different senses before the enter button, the ear's music, the brain-area tip and the marker's
// start scale.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/input/Screen.h"
#include "framework/audio/AudioSandbox.h"
#include "framework/audio/SimpleAudioMgr.h"
#include "pages/senses_brain/SensesBrain.h"
#include "pages/senses_brain/SensesBrainPage.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {

// One frame at 60 frames a second. Click() steps exactly this long, so the checks after it see
// what a press changes at once, before timed movements have run their course.
constexpr float kDt = 1 / 60.f;

// Keys and values are paired by position: the first key, Sound, owns the first value with its two
// clips, and so on. The ear test looks for the Sfx clip by its name.
const char* kDatabase = R"({
  "database": {
    "_keys": ["Sound", "Sfx", "Music"],
    "_values": [
      {"channel": 2, "items": [{"name": "点击", "length": 0.3}, {"name": "游戏胜利", "length": 3.0}]},
      {"channel": 2, "items": [{"name": "耳机音乐", "length": 12}]},
      {"channel": 1, "items": [{"name": "bgm", "length": 30}]}
    ]
  }
})";

class SensesBrainPage : public ::testing::Test {
 protected:
  // The database is added before the first Instance() call, and the scene loads only once the
  // manager reports its resources ready. A failed assertion here makes gtest skip the test body,
  // so no test runs with c still null.
  void SetUp() override {
    sandbox.emplace();
    sandbox->AddData("AudioDB", kDatabase);
    SimpleAudioMgr::Instance();
    ASSERT_TRUE(player.StepUntil([] { return SimpleAudioMgr::_resLoaded; }, 2));
    RegisterSensesBrainPage();
    SceneManager::LoadSceneAsync(senses_brain::kSceneName);
    ASSERT_TRUE(player.StepUntil([] { return FindObjectOfType<AR_18_UIContro>() != nullptr; }, 2));
    c = FindObjectOfType<AR_18_UIContro>();
    player.StepSeconds(1);
  }
  // Press() is called on the component itself, with no pointer position involved, so a test can
  // aim at a hidden button. The assertion returns only from Click(), not from the calling test.
  void Click(Button* b) {
    ASSERT_NE(b, nullptr);
    b->Press();
    player.Step(kDt);
  }
  Button* TitleClose() { return c->popTitle->GetChild(0)->GetChild(1)->GetComponent<Button>(); }
  // The title closed and the column faded in.
  void Ready() {
    // Closing the title starts the fade-in. Half a second later the page is still not ready, as
    // the early tap test asserts, hence the longer wait of 1.5 s.
    Click(TitleClose());
    player.StepSeconds(1.5f);
    ASSERT_TRUE(c->interactiveReady);
  }
  Transform* Sense(int i) { return c->btnsCg->transform()->GetChild(i); }
  Button* SenseButton(int i) { return Sense(i)->GetComponent<Button>(); }
  Button* Marker() { return PosBrain::Instance()->GetComponent<Button>(); }
  // The close button is taken as the board's last child, so it must stay last in the hierarchy.
  Button* BoardClose() {
    Transform* b = AR_18_Board::Instance()->transform();
    return b->GetChild(b->childCount() - 1)->GetComponent<Button>();
  }
  // Reads only the active flag of picture i. Whether the board itself is open shows in its scale,
  // which is 0 when closed.
  bool BoardShows(int i) { return AR_18_Board::Instance()->transform()->GetChild(0)->GetChild(i)->gameObject()->activeSelf(); }
  // Sense i from its tap to its board closed.
  void Do(int i) {
    // The waits follow the page's own timing: 1.1 s until the marker blinks and takes a tap, 0.6 s
    // for the board to grow, 0.6 s for it to shrink. A shorter first wait would lose the marker
    // tap.
    Click(SenseButton(i));
    player.StepSeconds(1.1f);
    Click(Marker());
    player.StepSeconds(0.6f);
    Click(BoardClose());
    player.StepSeconds(0.6f);
  }
  // One character per sense, sense 0 first: "010000" means that only sense 1's button is active.
  std::string VisibleButtons() {
    std::string s;
    for (int i = 0; i < AR_18_UIContro::kSenses; ++i) s += Sense(i)->gameObject()->activeSelf() ? '1' : '0';
    return s;
  }

  AR_18_UIContro* c = nullptr;
  Player player;
  std::optional<audiotest::Sandbox> sandbox;
};

TEST_F(SensesBrainPage, AChoiceLeavesOnlyItsOwnButtonAndThePaintingHidesThemAll) {
  Ready();
  // Sense 0 is the odd case: it hides all six buttons and keeps hua active, while each other sense
  // keeps its own button and hides hua.
  const struct {
    int sense;
    const char* visible;
    bool hua;
  } cases[] = {
      {0, "000000", true}, {1, "010000", false}, {2, "001000", false},
      {3, "000100", false}, {4, "000010", false}, {5, "000001", false},
  };
  // All six cases run in one scene, so each starts from what the previous board's close restored.
  for (const auto& k : cases) {
    Click(SenseButton(k.sense));
    EXPECT_EQ(VisibleButtons(), k.visible) << "sense " << k.sense;
    EXPECT_EQ(c->hua->gameObject()->activeSelf(), k.hua) << "sense " << k.sense;
    EXPECT_EQ(AR_18_UIContro::selectedIndex, k.sense);
    player.StepSeconds(1.1f);
    EXPECT_TRUE(AR_18_ShowName::Instance()->transform()->GetChild(k.sense)->gameObject()->activeSelf());
    Click(Marker());
    player.StepSeconds(0.6f);
    EXPECT_TRUE(BoardShows(k.sense)) << "sense " << k.sense;
    Click(BoardClose());
    player.StepSeconds(0.6f);
    // Finished senses become visible again too; they are merely no longer interactable.
    EXPECT_EQ(VisibleButtons(), "111111") << "after sense " << k.sense;
    EXPECT_TRUE(c->hua->gameObject()->activeSelf());
  }
}

TEST_F(SensesBrainPage, TapsWhileASenseActsAreIgnoredUntilItsBoardCloses) {
  Ready();
  Click(SenseButton(1));
  Click(SenseButton(2));  // hidden now, so pressed straight: the lock must still hold
  // Calling the handler directly goes round the button, so here only the page's own lock can
  // refuse the choice.
  c->ButtonEvent("Towel", Sense(2));
  EXPECT_EQ(AR_18_UIContro::selectedIndex, 1);
  player.StepSeconds(1.1f);
  c->ButtonEvent("Towel", Sense(2));
  EXPECT_EQ(AR_18_UIContro::selectedIndex, 1);
  Click(Marker());
  player.StepSeconds(0.6f);
  Click(BoardClose());
  // The lock opens in the frame of the close, not at the end of the shrinking, so the next sense
  // can be chosen right away.
  EXPECT_FALSE(c->lockClick);
  Click(SenseButton(2));
  EXPECT_EQ(AR_18_UIContro::selectedIndex, 2);
}

TEST_F(SensesBrainPage, ASenseTappedBeforeTheColumnHasFadedInDoesNotStickThePage) {
  // The sense buttons take taps while still invisible; a sense started then was overrun by the fade-in's
  // end (the brain reset, its blink gone) and its board could never be opened.
  Click(TitleClose());
  player.StepSeconds(0.5f);
  ASSERT_FALSE(c->interactiveReady);
  Click(SenseButton(1));
  EXPECT_FALSE(c->lockClick);
  EXPECT_EQ(VisibleButtons(), "111111");
  // With the half second before it, this outlasts the fade-in and also the 1.1 s after which a
  // started sense shows its name.
  player.StepSeconds(1.5f);
  EXPECT_EQ(AR_18_ShowName::Instance()->transform()->localScale(), Vector3(0)) << "no name without a sense";
  ASSERT_TRUE(c->interactiveReady);
  Do(1);
  EXPECT_EQ(c->count, 1);
}

TEST_F(SensesBrainPage, TheBoardClosedTwiceFinishesItsSenseOnce) {
  Ready();
  Click(SenseButton(1));
  player.StepSeconds(1.1f);
  Click(Marker());
  player.StepSeconds(0.6f);
  Click(BoardClose());
  Click(BoardClose());  // the board still shrinks
  player.StepSeconds(0.6f);
  EXPECT_EQ(c->count, 1);
}

TEST_F(SensesBrainPage, TheBrainMarkerAnswersOnlyWhileItBlinks) {
  Ready();
  PosBrain* brain = PosBrain::Instance();
  Click(Marker());  // nothing chosen yet
  player.StepSeconds(0.6f);
  EXPECT_EQ(AR_18_Board::Instance()->transform()->localScale(), Vector3(0));
  Click(SenseButton(3));
  player.StepSeconds(0.5f);
  Click(Marker());  // the blink is not there yet
  // Serves twice: a board opened by the early tap would have grown by now, and the blink, due
  // about 1.1 s after the choice, has arrived.
  player.StepSeconds(0.6f);
  EXPECT_EQ(AR_18_Board::Instance()->transform()->localScale(), Vector3(0));
  ASSERT_TRUE(brain->canClick);
  Click(Marker());
  // The first accepted tap clears canClick at once, so the next tap finds the marker closed.
  EXPECT_FALSE(brain->canClick);
  Click(Marker());  // while the board opens
  player.StepSeconds(0.6f);
  EXPECT_TRUE(BoardShows(3));
  EXPECT_NEAR(AR_18_Board::Instance()->transform()->localScale().x, 1.1f, 1e-4f);
}

TEST_F(SensesBrainPage, SixDifferentSensesBringTheEnterButtonAndTheSecondStage) {
  Ready();
  // Four senses in mixed order. Sense 2 then makes five, still without the enter button, and sense
  // 4 makes the sixth.
  for (int i : {5, 0, 3, 1}) Do(i);
  Click(SenseButton(3));  // done: no longer interactable
  EXPECT_FALSE(c->lockClick);
  EXPECT_FALSE(c->enterBtn->gameObject()->activeSelf());
  Do(2);
  EXPECT_FALSE(c->enterBtn->gameObject()->activeSelf());
  Do(4);
  EXPECT_EQ(c->count, 6);
  for (int i = 0; i < AR_18_UIContro::kSenses; ++i) EXPECT_FALSE(SenseButton(i)->interactable()) << i;
  ASSERT_TRUE(c->enterBtn->gameObject()->activeSelf());

  Click(c->enterBtn.get());
  EXPECT_FALSE(c->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_TRUE(c->transform()->GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(c->man->gameObject()->activeSelf());
  EXPECT_FALSE(c->endBtn->gameObject()->activeSelf());
  player.StepSeconds(0.5f);
  // Area 2 gets the pressed text sprite and its overlay on the brain, while the others go back to
  // normal. The end button appears with this first choice.
  Click(c->content->GetChild(2)->GetComponent<Button>());
  EXPECT_TRUE(c->endBtn->gameObject()->activeSelf());
  EXPECT_EQ(c->content->GetChild(2)->GetComponent<Image>()->sprite(), c->textPress[2]);
  EXPECT_EQ(c->content->GetChild(0)->GetComponent<Image>()->sprite(), c->textNormal[0]);
  EXPECT_EQ(c->brainImg->GetComponent<Image>()->sprite(), c->brainDark);
  EXPECT_EQ(c->brainImg->GetChild(0)->GetComponent<Image>()->color().a, 0);
  EXPECT_GT(c->brainImg->GetChild(2)->GetComponent<Image>()->color().a, 0.4f);

  Click(c->endBtn.get());
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Kem::Game_End::Instance()->opened());
}

TEST_F(SensesBrainPage, TheBrainAreaTipLeavesOnlyAtTheFirstChoice) {
  Ready();
  for (int i = 0; i < AR_18_UIContro::kSenses; ++i) Do(i);
  Click(c->enterBtn.get());
  player.StepSeconds(0.5f);
  RectTransform* tip3 = c->tip3.get();
  EXPECT_FLOAT_EQ(tip3->anchoredPosition().y, AR_18_UIContro::kTipShown);
  Click(c->content->GetChild(0)->GetComponent<Button>());
  player.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(tip3->anchoredPosition().y, -108);
  // A second slide would end at -108 again, so the tip is moved half a unit away to make such a
  // slide visible.
  tip3->setAnchoredPosition({0, -107.5f});  // below the line: a later choice leaves it
  Click(c->content->GetChild(1)->GetComponent<Button>());
  player.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(tip3->anchoredPosition().y, -107.5f);
}

TEST_F(SensesBrainPage, TheEarSilencesTheMusicUntilItsBoardCloses) {
  Ready();
  AudioPlayer* music = c->bgm.get();
  player.StepSeconds(0.1f);
  ASSERT_GE(music->SoundIndex, 0) << "the music plays from the start";
  Click(SenseButton(4));
  // One more frame after the one in Click() before the volume is read.
  player.Step(kDt);
  EXPECT_EQ(music->volume, 0);
  EXPECT_TRUE(c->earpods->activeSelf());
  EXPECT_EQ(c->audioPlayer2->audioKey, "耳机音乐");
  player.StepSeconds(1.1f);
  Click(Marker());
  player.StepSeconds(0.6f);
  Click(BoardClose());
  player.Step(kDt);
  EXPECT_FLOAT_EQ(music->volume, AR_18_UIContro::kMusicVolume);
  EXPECT_FALSE(c->earpods->activeSelf());
  EXPECT_FALSE(c->xian->activeSelf());
}

// A fixture of its own, because the screen size has to be set before the scene loads and
// SensesBrainPage loads it in SetUp(). The parameter pairs a screen height with the expected start
// scale.
class SensesBrainScreen : public ::testing::TestWithParam<std::pair<int, float>> {
 protected:
  Player player;
};

TEST_P(SensesBrainScreen, TheBrainMarkerStartsLargerOnlyOnScreensTallerThan1920) {
  Screen::SetSize(1080, GetParam().first);
  RegisterSensesBrainPage();
  SceneManager::LoadSceneAsync(senses_brain::kSceneName);
  ASSERT_TRUE(player.StepUntil([] { return PosBrain::Instance() != nullptr; }, 2));
  EXPECT_FLOAT_EQ(PosBrain::Instance()->transform()->localScale().x, GetParam().second);
}

// 1920 and 1921 sit on both sides of the limit: exactly 1920 still gives 1.0, one pixel more gives
// 1.1.
INSTANTIATE_TEST_SUITE_P(Heights, SensesBrainScreen,
                         ::testing::Values(std::pair{1080, 1.0f}, std::pair{1920, 1.0f}, std::pair{1921, 1.1f}));

}  // namespace
