// The garbage sorting exhibit in its scene "AR_29": the score bands and their celebrations, the score page
// read from the label, choosing and throwing one piece at a time, a thrown piece that can be neither
// chosen nor scored again, and the flying flag shared across scenes cleared when the scene goes.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "exhibits/garbage_sorting/GarbageSortingExhibit.h"
#include "exhibits/garbage_sorting/GarbageSortingMgr.h"

using namespace engine;
using Title = GarbageSortingUIMgr::professionalTitle;
using Bin = GarbageSortingMgr::TrashCanType;

#include "tests/player/BuiltScene.h"

namespace {

// Each test gets its own player and a freshly loaded scene, already past the intro page. The
// helpers call the click handlers directly and then step the player's time, so every timing check
// counts from the click just made.
class Garbage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is static and outlives a scene, so a test that ended with a piece in flight could
    // otherwise make the next test's first click count for nothing.
    RubbishItem::isPointerClick = false;
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, garbage_sorting::kSceneName,
                                            [] { return GameObject::Find("Canvas/GarbageSortingUI") != nullptr; }));
    ui = GarbageSortingUIMgr::Instance.get();
    mgr = GarbageSortingMgr::Instance.get();
    ASSERT_TRUE(ui && mgr);
    ASSERT_EQ(mgr->rubbishItems.size(), 12u);
    ASSERT_EQ(mgr->trashCanItems.size(), 6u);
    Ui("page_1_Interact/page_1_InteractExit")->GetComponent<Button>()->onClick.Invoke();
    player.StepSeconds(0.5f);
  }
  // Searches down from the canvas because tests also ask about objects that are still inactive,
  // such as GameOver before the last throw. An unknown path gives null, and TextOf and Requested
  // need a path that exists.
  static GameObject* Ui(const std::string& path) {
    Transform* t = GameObject::Find("Canvas")->transform()->Find("GarbageSortingUI/" + path);
    return t ? t->gameObject() : nullptr;
  }
  static std::string TextOf(const std::string& path) { return Ui(path)->GetComponent<Text>()->text(); }
  // Reads the state asked of the ShowHide, not whether the object is active, so the answer is
  // right straight after setGrade, with no frame stepped in between.
  static bool Requested(const std::string& path) {
    auto* sh = Ui(path)->GetComponent<Tavo::Game::ShowHide>();
    return sh && sh->currentState;
  }
  RubbishItem* Piece(int i) { return mgr->rubbishItems[i].get(); }
  TrashCanItem* BinOf(Bin b) {
    for (auto& t : mgr->trashCanItems)
      if (t->trashCanType == b) return t.get();
    return nullptr;
  }
  // KeRan is the wrong bin for every piece except its own kind, which gets FeiKeRan instead, so
  // the result never matches the piece.
  TrashCanItem* WrongBinFor(RubbishItem* p) {
    return BinOf(p->trashCanType == Bin::KeRan ? Bin::FeiKeRan : Bin::KeRan);
  }
  // The 1.1 s outlasts the flight: 0.3 s after a click the piece is still flying, and by 1.1 s it
  // is the manager's current piece. A shorter wait would leave Throw with nothing to throw.
  void Choose(RubbishItem* p) {
    PointerEventData e;
    p->PointerClick(e);
    player.StepSeconds(1.1f);
  }
  void Throw(TrashCanItem* bin) {
    PointerEventData e;
    bin->PointerClick(e);
    player.StepSeconds(1.2f);
  }
  // Declared before the player, so it is destroyed after it and the directory outlives everything
  // the player runs.
  testing_scratch::ScratchDir scratch{"garbage"};
  GarbageSortingUIMgr* ui = nullptr;
  GarbageSortingMgr* mgr = nullptr;
  Player player;
};

TEST_F(Garbage, BandsTitlesAndCelebrations) {
  struct Case {
    int score;
    Title title;
    const char* celebration;  // shown by this change, or null
  };
  // Rising through every band, a fall into a lower band and below 30, and a rise back.
  const Case cases[] = {
      {10, Title::Null, nullptr},          {30, Title::NengShou, "Correct1"}, {59, Title::NengShou, nullptr},
      {60, Title::BiaoBing, "Correct2"},   {90, Title::ZhuangJia, "Correct3"}, {85, Title::BiaoBing, nullptr},
      {120, Title::WangZhe, "Correct4"},   {25, Title::Null, nullptr},         {-60, Title::Null, nullptr},
      {40, Title::NengShou, "Correct1"},
  };
  // The order of the rows matters, since a celebration depends on the band before the change: 85
  // after 90 falls to BiaoBing and shows nothing, while 40 after -60 rises into NengShou and shows
  // Correct1 again.
  for (const auto& c : cases) {
    // Hiding all five first means that whatever is requested afterwards was requested by this one
    // score change, not left over from the row before.
    for (const char* k : {"Correct", "Correct1", "Correct2", "Correct3", "Correct4"})
      Ui(k)->GetComponent<Tavo::Game::ShowHide>()->HideImmediately();
    player.StepFrames(1);
    ui->setGrade(c.score);
    EXPECT_EQ(ui->ProfessionalTitleType, c.title) << c.score;
    EXPECT_EQ(TextOf("InteractivePage/Hud/GradeText"), std::to_string(c.score));
    EXPECT_EQ(TextOf("GameOver/CommentText"), GarbageSortingUIMgr::Comment(c.title));
    // Correct is the shared part that accompanies whichever numbered celebration is shown, so it
    // is requested exactly when the row names one.
    EXPECT_EQ(Requested("Correct"), c.celebration != nullptr) << c.score;
    for (const char* k : {"Correct1", "Correct2", "Correct3", "Correct4"})
      EXPECT_EQ(Requested(k), c.celebration && std::string(k) == c.celebration) << c.score << " " << k;
  }
  EXPECT_EQ(GarbageSortingUIMgr::Comment(Title::Null), GarbageSortingUIMgr::Comment(Title::NengShou));
  EXPECT_EQ(GarbageSortingUIMgr::Comment(Title::WangZhe), "太棒了，你可真是垃圾分类王者\n了解一下山东省垃圾分类标准吧！");
}

TEST_F(Garbage, TwelveRightThrowsScore120ThenTheScorePageReadsTheLabel) {
  // Twelve right throws at 10 points each give the 120 checked below, which is also the score that
  // reaches the top title.
  for (int i = 0; i < 12; ++i) {
    RubbishItem* p = Piece(i);
    Choose(p);
    ASSERT_EQ(mgr->CurrentRubbishItem.get(), p) << i;
    EXPECT_EQ(TextOf("RubbishName/RubbishNameText"), p->RubbishItemName);
    Throw(BinOf(p->trashCanType));
    EXPECT_FALSE(mgr->isSelectTrashCan);
  }
  EXPECT_EQ(ui->Grade(), 120);
  EXPECT_EQ(ui->ProfessionalTitleType, Title::WangZhe);
  EXPECT_EQ(TextOf("InteractivePage/Hud/NumberText"), "12/12");
  // The score page waits: 1.2 s after the last throw it is still hidden, and it has opened by the
  // time another 3.5 s have passed.
  EXPECT_FALSE(Ui("GameOver")->activeSelf());
  player.StepSeconds(3.5f);
  EXPECT_TRUE(Ui("GameOver")->activeSelf());
  EXPECT_EQ(TextOf("GameOver/GameOverScoreText"), "一共获得了120分！！！");
  EXPECT_EQ(Piece(0)->transform()->localScale().x, 0) << "a sorted piece stays, at scale 0";
}

TEST_F(Garbage, OnePieceAtATimeAndBinsOnlyForAPresentedPiece) {
  PointerEventData e;
  BinOf(Bin::Guan)->PointerClick(e);  // nothing presented yet
  player.StepSeconds(0.5f);
  EXPECT_EQ(ui->AmountOfWaste, 0);
  EXPECT_FALSE(mgr->isSelectTrashCan);

  Piece(0)->PointerClick(e);
  player.StepSeconds(0.3f);
  // Only 0.3 s into the first flight, so this click must be dropped; otherwise the second piece
  // would become the current one.
  Piece(1)->PointerClick(e);  // the first is flying
  player.StepSeconds(1.0f);
  EXPECT_EQ(mgr->CurrentRubbishItem.get(), Piece(0));
  EXPECT_EQ(Piece(1)->transform()->localScale().x, 1);
  for (auto& c : Piece(1)->boxColliders) EXPECT_FALSE(c->enabled()) << "pieces wait while one is presented";
  for (auto& c : BinOf(Bin::Guan)->boxColliders) EXPECT_TRUE(c->enabled());
  Piece(1)->PointerClick(e);  // presented: the others wait for its throw
  player.StepSeconds(1.1f);
  EXPECT_EQ(mgr->CurrentRubbishItem.get(), Piece(0));

  // The wrong bin comes first, so the outcome shows which click counted: -5 and one piece thrown.
  // Had the right bin's click counted too, the grade would be 5 and the count 2.
  TrashCanItem* wrong = WrongBinFor(Piece(0));
  wrong->PointerClick(e);
  BinOf(Piece(0)->trashCanType)->PointerClick(e);  // a throw is under way
  player.StepSeconds(1.2f);
  EXPECT_EQ(ui->Grade(), -5);
  EXPECT_EQ(ui->AmountOfWaste, 1);
  EXPECT_EQ(TextOf("InteractivePage/Hud/GradeText"), "-5");
}

TEST_F(Garbage, AThrownPieceIsNeitherChosenNorScoredAgain) {
  RubbishItem* p = Piece(3);
  Choose(p);
  PointerEventData e;
  BinOf(p->trashCanType)->PointerClick(e);
  player.StepSeconds(0.8f);  // shrinking into the bin, the pieces tappable again
  p->PointerClick(e);
  player.StepSeconds(1.2f);
  EXPECT_FALSE(RubbishItem::isPointerClick);
  EXPECT_EQ(p->transform()->localScale().x, 0);
  EXPECT_FALSE(mgr->CurrentRubbishItem);
  for (auto& c : p->boxColliders) EXPECT_FALSE(c->enabled());
  // With no current piece, none of the six bins may score. The grade stays at the 10 of the single
  // right throw, and the count at 1.
  for (auto& t : mgr->trashCanItems) {
    t->PointerClick(e);
    player.StepSeconds(1.2f);
  }
  EXPECT_EQ(ui->Grade(), 10);
  EXPECT_EQ(ui->AmountOfWaste, 1);

  Choose(Piece(4));  // the next piece is chosen as usual
  EXPECT_EQ(mgr->CurrentRubbishItem.get(), Piece(4));
}

TEST_F(Garbage, TheFlyingFlagIsClearedWhenTheSceneGoes) {
  PointerEventData e;
  Piece(0)->PointerClick(e);
  player.StepSeconds(0.3f);
  ASSERT_TRUE(RubbishItem::isPointerClick);
  SceneManager::LoadSceneAsync(garbage_sorting::kSceneName);
  // Both visits use the same scene name, so the new one is recognised by the manager instance
  // differing from the old pointer. That pointer is only compared here, and mgr is read afresh
  // before it is used again.
  ASSERT_TRUE(player.StepUntil([&] { return GarbageSortingMgr::Instance.get() && GarbageSortingMgr::Instance.get() != mgr; }, 5));
  player.StepFrames(2);
  EXPECT_FALSE(RubbishItem::isPointerClick);
  mgr = GarbageSortingMgr::Instance.get();
  mgr->rubbishItems[0]->PointerClick(e);
  player.StepSeconds(1.1f);
  EXPECT_EQ(mgr->CurrentRubbishItem.get(), mgr->rubbishItems[0].get()) << "the new visit can choose a piece";
}

}  // namespace
