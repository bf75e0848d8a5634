// The flower clock page on its own scene (no boot: its target file is absent, so tracking is driven through
// the tracker's found and lost handlers): taps, the bloom chain, lost pictures and the end.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "pages/flower_clock/FlowerClock.h"
#include "pages/flower_clock/FlowerClockPage.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {

class FlowerClockPage : public ::testing::Test {
 protected:
  // Finding the controller ends the wait, and the tracker must exist by then too. The further 0.6
  // s lets the title finish opening, which the first test relies on when it expects full scale.
  void SetUp() override {
    RegisterFlowerClockPage();
    SceneManager::LoadSceneAsync(flower_clock::kSceneName);
    ASSERT_TRUE(player.StepUntil([] { return AR_3_UIContro::Instance() != nullptr; }, 2));
    c = AR_3_UIContro::Instance();
    tracker = AR_3_Tracker::Instance();
    ASSERT_NE(tracker, nullptr);
    player.StepSeconds(0.6f);
  }
  // Title closed and the picture found.
  void Track() {
    c->PopTitle(true);
    player.StepSeconds(0.4f);
    // Tracking is allowed only once the title has closed, so the wait comes before Found; a
    // picture found earlier would be ignored and the buds would stay hidden.
    ASSERT_TRUE(tracker->canTrack);
    tracker->Found();
    player.Step(1 / 60.f);
  }
  // Bud and bloom share one child index, and so do the sprites, texts and information cards the
  // tests look up; reordering one list in the scene breaks the match.
  Transform* Bud(int i) { return c->AR_buds->GetChild(i); }
  Transform* Bloom(int i) { return c->_ARflowerCenter->GetChild(i); }
  // Turns a world position into screen pixels with the page's own camera, then presses and
  // releases in separate frames, so the tap goes through the real input and ray path.
  void TapAt(Vector3 world) {
    const Vector3 p = c->currentCam->WorldToScreenPoint(world);
    InputInjector::PointerDown(p.x, p.y);
    player.Step(1 / 60.f);
    InputInjector::PointerUp(p.x, p.y);
    player.Step(1 / 60.f);
  }
  // Counts log lines whose text matches exactly. A start index skips what was logged before the
  // step under test; each comparison adds 0 or 1.
  int Logged(const std::string& text, std::size_t from = 0) {
    int n = 0;
    const auto e = Debug::Entries();
    for (std::size_t i = from; i < e.size(); ++i) n += e[i].text == text;
    return n;
  }

  Player player;
  AR_3_UIContro* c = nullptr;
  AR_3_Tracker* tracker = nullptr;
};

TEST_F(FlowerClockPage, WakesWithTheTitleOpenTheContentHiddenAndAFoundBeforeTheTitleClosesIgnored) {
  Transform* own = c->transform();
  EXPECT_TRUE(own->GetChild(0)->gameObject()->activeSelf());
  EXPECT_TRUE(own->GetChild(own->childCount() - 1)->gameObject()->activeSelf());
  EXPECT_FALSE(c->flower->gameObject()->activeSelf());
  EXPECT_TRUE(c->down->gameObject()->activeSelf());
  // The hint is active from the start but parked at its hidden height, so showing it is a matter
  // of sliding, not of switching it on.
  EXPECT_EQ(c->down->gameObject()->rectTransform()->anchoredPosition().y, AR_3_UIContro::kDownHidden);
  EXPECT_EQ(c->pop->GetChild(0)->localScale(), Vector3(1));
  EXPECT_FALSE(c->AR_buds->gameObject()->activeSelf());
  const std::string expected = Application::persistentDataPath() + "/RecognitionImage/3-FlowerClock/FlowerClock.etd";
  EXPECT_EQ(tracker->ImageTracker->targetDataFileSource.path, expected);

  tracker->Found();
  EXPECT_FALSE(c->AR_buds->gameObject()->activeSelf());
  Track();
  EXPECT_TRUE(c->AR_buds->gameObject()->activeSelf());
  EXPECT_EQ(c->down->gameObject()->rectTransform()->anchoredPosition().y, AR_3_UIContro::kDownShown);
}

TEST_F(FlowerClockPage, OnlyTheTwelveBudsAnswerATapAndOnlyOneAtATime) {
  Track();
  // A collider under another object named "Flower", and one beside the buds: both ignored.
  auto* other = GameObject::Create("Flower");
  auto* decoy = GameObject::Create("Decoy", other->transform());
  decoy->transform()->setPosition({0, 0, -5});
  decoy->AddComponent<BoxCollider>();
  auto* stray = GameObject::Create("Stray", c->AR_buds->parent());
  stray->transform()->setPosition({0, 0, -5});
  stray->AddComponent<BoxCollider>();
  // Both colliders sit on the same spot, so a single tap covers them.
  TapAt({0, 0, -5});
  EXPECT_FALSE(c->lockOne);
  EXPECT_EQ(Logged("点中花"), 0);
  // Removed at once and not at the end of the frame, so neither can catch the taps on the real
  // buds that follow.
  Object::DestroyImmediate(other);
  Object::DestroyImmediate(stray);

  // Remembers the length of the log, so the count below covers only the two bud taps and not the
  // one on the decoys.
  const std::size_t from = Debug::Entries().size();
  TapAt(Bud(3)->position());
  EXPECT_TRUE(c->lockOne);
  EXPECT_EQ(c->lockIndex, 3);
  TapAt(Bud(5)->position());
  EXPECT_EQ(c->lockIndex, 3) << "a second bud waits for the first";
  EXPECT_EQ(Logged("点击屏幕", from), 1) << "no tap is looked at while a bud is in progress";
  // The bloom takes over from the bud's sprite, which is only disabled: the bud object itself
  // stays, ready to be shown again if the picture is lost.
  player.StepSeconds(0.4f);
  EXPECT_TRUE(Bloom(3)->gameObject()->activeSelf());
  EXPECT_FALSE(Bud(3)->GetComponent<SpriteRenderer>()->enabled());
  EXPECT_FALSE(Bloom(5)->gameObject()->activeSelf());
}

TEST_F(FlowerClockPage, ALateBloomEndOfAnUndoneBudDoesNotOpenTheNextBudsCard) {
  Track();
  for (int again : {1, 0}) {  // another bud, then the same bud once more
    SCOPED_TRACE(again);
    // Bud 0 is undone 0.5 s into its flight and bloom; its bloom still ends 2.45 s after its tap.
    TapAt(Bud(0)->position());
    player.StepSeconds(0.5f);
    ASSERT_TRUE(Bloom(0)->gameObject()->activeSelf());
    // Losing the picture undoes the unfinished bud: its sprite returns and the lock is released,
    // which is what lets another bud be tapped while the old bloom end is still on its way.
    tracker->Lost();
    EXPECT_TRUE(Bud(0)->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_EQ(c->lockIndex, -1);
    tracker->Found();
    player.StepSeconds(1.2f);
    TapAt(Bud(again)->position());
    ASSERT_EQ(c->lockIndex, again);
    // The undone end arrives about 0.7 s after this tap; this bud's own bloom ends 2.45 s after it, and
    // its card comes 1.5 s later.
    player.StepSeconds(2.3f);
    // At 2.3 s the undone end, due at 0.7 s, would already have brought a card by 2.2 s, while
    // this bud's own bloom has not ended. A card seen now could only come from the old end.
    EXPECT_FALSE(c->flower->gameObject()->activeSelf()) << "a card while the bud still blooms";
    // Adds up to 4.05 s after the tap, just past the 2.45 + 1.5 = 3.95 s at which the bud's own
    // card is due.
    player.StepSeconds(1.75f);
    EXPECT_TRUE(c->flower->gameObject()->activeSelf());
    // Closes the card and frees the lock, so the second round starts with no bud in progress.
    tracker->Lost();
    tracker->Found();
  }
}

TEST_F(FlowerClockPage, TheTwelfthFlowerSlidesTheHintOutAndOpensTheEndPanelOnce) {
  Track();
  auto* end = Kem::Game_End::Instance();
  ASSERT_NE(end, nullptr);
  for (int i = 0; i < flower_clock::kBudCount; ++i) {
    // Sets the lock by hand and skips the tap, the bloom and the card, since SingleEnd finishes
    // whichever bud the lock index names.
    c->lockOne = true;
    c->lockIndex = i;
    c->SingleEnd();
    EXPECT_EQ(Bud(i)->GetComponent<SpriteRenderer>()->sprite, c->setARFlowers[i]);
    EXPECT_FALSE(Bud(i)->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(c->textArray->GetChild(i)->gameObject()->activeSelf());
    // The panel must stay shut for the first eleven flowers and open with the last, when i is 11.
    EXPECT_EQ(end->opened(), i == flower_clock::kBudCount - 1);
  }
  EXPECT_EQ(end->ap2->audioKey, "游戏胜利");
  // Emptied so that a second opening would show itself by writing the key again.
  end->ap2->audioKey = "";
  player.StepSeconds(0.5f);
  EXPECT_EQ(c->down->gameObject()->rectTransform()->anchoredPosition().y, AR_3_UIContro::kDownHidden);
  EXPECT_EQ(end->transform()->localScale(), Vector3(1));
  // A stray finish (an information card closed twice) neither counts nor opens anything again.
  c->SingleEnd();
  // The count stops at twelve, so a finish with no flower left in progress cannot pass the total
  // and set off the end a second time.
  EXPECT_EQ(c->count, flower_clock::kBudCount);
  EXPECT_EQ(end->ap2->audioKey, "");
}

TEST_F(FlowerClockPage, ALostPictureClosesAnOpenCardAndKeepsFinishedFlowers) {
  Track();
  c->lockOne = true;
  c->lockIndex = 2;
  c->SingleEnd();
  TapAt(Bud(4)->position());
  // The 4.1 s pass both the end of the bloom at 2.45 s and the card's further 1.5 s, so the card
  // is up.
  player.StepSeconds(0.4f + 2.1f + 1.6f);
  ASSERT_TRUE(c->flower->gameObject()->activeSelf());
  c->flower->GetChild(1)->GetComponent<Button>()->onClick.Invoke();
  ASSERT_TRUE(c->flowerInfo->GetChild(4)->gameObject()->activeSelf());
  tracker->Lost();
  EXPECT_FALSE(c->flowerInfo->gameObject()->activeSelf());
  EXPECT_FALSE(c->flowerInfo->GetChild(4)->gameObject()->activeSelf());
  EXPECT_FALSE(c->textArray->gameObject()->activeSelf());
  EXPECT_FALSE(c->AR_buds->gameObject()->activeSelf());
  // Bud 4 was opened but never finished, so it falls back to its bud picture, while the finished
  // bud 2 keeps its flower.
  EXPECT_EQ(Bud(4)->GetComponent<SpriteRenderer>()->sprite, c->buds[4]);
  EXPECT_EQ(Bud(2)->GetComponent<SpriteRenderer>()->sprite, c->setARFlowers[2]);
  tracker->Found();
  EXPECT_TRUE(c->textArray->gameObject()->activeSelf());
  // The texts are hidden through their parent, so the finished flower's own text keeps its active
  // flag and reappears with the group.
  EXPECT_TRUE(c->textArray->GetChild(2)->gameObject()->activeSelf());
}

}  // namespace
