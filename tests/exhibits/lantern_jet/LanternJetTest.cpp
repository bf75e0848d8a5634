// The trotting-horse lamp and jet engine exhibit in its scene "AR_0": the steps and their jumps, the
// jigsaw, the buttons that must not skip a step; and the plane shooter: lives, power-ups and their counters,
// the clock, and the end of the game (the victory page once, nothing more spawns, steers, fires or scores).
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "exhibits/lantern_jet/LanternAndJetMgr.h"
#include "exhibits/lantern_jet/LanternJetExhibit.h"
#include "exhibits/lantern_jet/PlaneShooter.h"
#include "player/ContentRegistry.h"

using namespace engine;

#include "tests/player/BuiltScene.h"

namespace {

// Loads the real scene for each test. The step tests press buttons or call FlowPathFun, while the
// game tests call the plane's and items' handlers directly, so they don't depend on the physics
// bringing two colliders together.
class LanternJet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, lantern_jet::kSceneName,
                                            [] { return GameObject::Find("Canvas/LanternAndJet") != nullptr; }));
    mgr = LanternAndJetMgr::Instance;
    ASSERT_TRUE(mgr);
  }
  // Searches from the canvas so that inactive pages are found too. Shown turns a missing path into
  // false, while Text needs one that exists.
  static GameObject* Obj(const std::string& path) {
    Transform* t = GameObject::Find("Canvas")->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  static bool Shown(const std::string& path) {
    auto* go = Obj(path);
    return go && go->activeSelf();
  }
  // Doesn't ask whether the button is on screen, so a test can press one whose page has gone or
  // whose step is over, which is the case the step guards are there for.
  void Press(const std::string& path) {
    auto* go = Obj(path);
    ASSERT_TRUE(go) << path;
    go->GetComponent<Button>()->Press();
  }
  static std::string Text(const std::string& path) { return Obj(path)->GetComponent<TextMeshLabel>()->text(); }
  // The plane game running, its plane, and an item of `key` placed over the plane or far from it.
  AR_33_PlanePlayerMgr* StartGame() {
    // Running step 8 opens the plane game and leaves Index at 9, the value from which the victory
    // tests count.
    mgr->FlowPathFun(8);
    player.StepSeconds(0.5f);
    return AR_33_PlanePlayerMgr::Instance.get();
  }
  // Only the items a test places fall.
  static void NoSpawns() { Obj("LanternAndJet/PlaneGame/PlayArea/EnemyMgr")->GetComponent<AR_33_EnemyMgr>()->setEnabled(false); }
  GameObject* Item(const char* key, Vector3 local) {
    auto* area = Obj("LanternAndJet/PlaneGame/PlayArea");
    auto* go = Templates::Instantiate(key, area->transform());
    go->transform()->setLocalPosition(local);
    return go;
  }
  // Calls both handlers, the plane's first, as one contact is reported to each of its two
  // colliders. Where the item stands makes no difference.
  void Hit(AR_33_PlanePlayerMgr* plane, GameObject* item) {
    plane->OnTriggerEnter2D(item->GetComponent<Collider2D>());
    item->GetComponent<AR_33_Enemyitem>()->OnTriggerEnter2D(plane->GetComponent<Collider2D>());
  }
  testing_scratch::ScratchDir scratch{"lanternjet"};
  Player player;
  Handle<LanternAndJetMgr> mgr;
};

TEST_F(LanternJet, StepsJumpAndContinue) {
  EXPECT_EQ(mgr->Index, 1);
  EXPECT_TRUE(Shown("LanternAndJet/page_Select"));
  mgr->FlowPathFun(0);  // a jump to 0 continues
  EXPECT_EQ(mgr->Index, 2);
  // Jumping to step n runs it and leaves Index at n + 1, the step that comes next, so 7 gives 8
  // here and 3 gives 4 below.
  mgr->FlowPathFun(7);
  player.StepSeconds(0.5f);
  EXPECT_EQ(mgr->Index, 8);
  EXPECT_TRUE(Shown("LanternAndJet/page_Plane_Interact"));
  EXPECT_FALSE(Shown("LanternAndJet/page_Select"));  // one group: the new page hides the select page
  mgr->FlowPathFun(3);
  EXPECT_EQ(mgr->Index, 4);
  mgr->FlowPathFun(12);  // no such step: only the counter moves
  EXPECT_EQ(mgr->Index, 13);
}

TEST_F(LanternJet, TheJigsawPlacesFourPiecesThenGoesOnAndAFifthCallRepeatsStageZero) {
  Press("LanternAndJet/page_Select/ZouMaoDeng_But");
  player.StepSeconds(0.5f);
  ASSERT_EQ(mgr->Index, 2);
  const std::string J = "LanternAndJet/page_TrottingHorseLamp/TrottingHorseLamp_Jigsaw/";
  EXPECT_TRUE(Shown(J + "Zhou_Target"));
  EXPECT_TRUE(Shown(J + "TiShi_1_Text"));
  struct Stage {
    const char* shown;
    const char* part;
  } stages[] = {{"LaZhu_Target", "SplicingLantern/SplicingLantern_Ma"},
                {"HuoChai_Target", "SplicingLantern/SplicingLantern_LaZhu"},
                {"WaiZhao_Target", "SplicingLantern/SplicingLantern_LaZhu_Fire"}};
  // Each call finishes one stage: it shows the lantern part just placed and the target for the
  // following piece. The first call, for instance, shows the horse part and the candle's target.
  for (const auto& s : stages) {
    mgr->SplicingLantern();
    player.StepSeconds(0.5f);
    EXPECT_TRUE(Shown(J + s.shown)) << s.shown;
    EXPECT_TRUE(Shown(s.part)) << s.part;
  }
  EXPECT_FALSE(Shown(J + "TiShi_2"));
  EXPECT_TRUE(Obj("SplicingLantern/SplicingLantern_Ma/SplicingLantern_MaAnim")->GetComponent<Animator>()->enabled());
  // The fourth call closes the jigsaw: the stage counter returns to 0, Index moves from 2 to 3,
  // and the lampshade replaces the separate parts.
  mgr->SplicingLantern();
  player.StepSeconds(0.5f);
  EXPECT_EQ(mgr->SplicingLantern_Index, 0);
  EXPECT_EQ(mgr->Index, 3);
  // The space inside the object's name is part of the path, and the lookup fails without it.
  EXPECT_TRUE(Shown("SplicingLantern/SplicingLantern_ Lampshade"));
  EXPECT_FALSE(Shown("SplicingLantern/SplicingLantern_Ma"));
  EXPECT_FALSE(Shown("SplicingLantern/SplicingLantern_LaZhu"));
  EXPECT_TRUE(Shown("LanternAndJet/page_TrottingHorseLamp/TrottingHorseLamp_Theory_But"));
  mgr->SplicingLantern();  // restarted at 0: stage 0 again
  EXPECT_EQ(mgr->SplicingLantern_Index, 1);
  EXPECT_EQ(mgr->Index, 3);
}

// Every continue button pressed twice, or pressed when its step is over, runs its step once.
TEST_F(LanternJet, AButtonPressedAgainCannotSkipAStep) {
  const std::string L = "LanternAndJet/page_TrottingHorseLamp/";
  auto select = Obj("LanternAndJet/page_Select/ZouMaoDeng_But")->GetComponent<Button>();
  select->Press();
  select->Press();
  EXPECT_EQ(mgr->Index, 2);
  // Runs step 2 directly instead of playing the jigsaw, which leaves Index at 3 with the theory
  // button ready to press.
  mgr->FlowPathFun(2);
  player.StepSeconds(0.5f);
  Press(L + "TrottingHorseLamp_Theory_But");
  player.StepSeconds(0.5f);
  Press(L + "TrottingHorseLamp_Theory/TrottingHorseLamp_Theory_Continue_But");
  Press(L + "TrottingHorseLamp_Theory/TrottingHorseLamp_Theory_Continue_But");
  EXPECT_EQ(mgr->Index, 4);
  // The theory button left on screen cannot lead through its page again.
  player.StepSeconds(0.5f);
  Press(L + "TrottingHorseLamp_Theory_But");
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Shown(L + "TrottingHorseLamp_Theory"));

  const std::string P = L + "TrottingHorseLamp_PrincipleOfDisplay/";
  Press(P + "ZouMaDeng_But");
  player.StepSeconds(0.5f);
  Press(P + "RanQiWoLun_But");
  player.StepSeconds(0.5f);
  // The button switches itself off and asks for the next step after a delay, so Index doesn't move
  // yet.
  Press(P + "RanQiLunJi_But");
  EXPECT_FALSE(Obj(P + "RanQiLunJi_But")->GetComponent<Button>()->interactable());
  player.StepSeconds(1);
  // Switching the button back on while the first delayed call may still be pending lets a second
  // one be queued, which a disabled button alone can't prevent.
  Press(P + "RanQiWoLun_But");  // re-arms the turbine button
  Press(P + "RanQiLunJi_But");
  player.StepSeconds(1.1f);
  EXPECT_EQ(mgr->Index, 5);
  EXPECT_TRUE(Shown(L + "Engine_Theory"));
  // The first call came within 2.1 s of its press, so the second is due within 3.1 s of that same
  // moment. This wait reaches 4.1 s, late enough for it to have run and changed nothing.
  player.StepSeconds(2);
  EXPECT_EQ(mgr->Index, 5);  // the second delayed call found its step done
  Press(L + "Engine_Theory/Engine_Theory_Continue_But");
  Press(L + "Engine_Theory/Engine_Theory_Continue_But");
  EXPECT_EQ(mgr->Index, 6);
  player.StepSeconds(0.5f);
  Press(L + "TrottingHorseLamp_Plane/TrottingHorseLamp_Finish");
  Press(L + "TrottingHorseLamp_Plane/TrottingHorseLamp_Finish");
  EXPECT_EQ(mgr->Index, 7);
  player.StepSeconds(0.5f);
  Press("LanternAndJet/page_Select/PenQiJi_But");
  player.StepSeconds(0.5f);
  // Index is 8 here, because the select page's jet button took it on from 7. One counted press
  // gives 9, the plane game; a second would run that step too and open the victory page.
  Press("LanternAndJet/page_Plane_Interact/page_1_InteractExit");
  Press("LanternAndJet/page_Plane_Interact/page_1_InteractExit");
  EXPECT_EQ(mgr->Index, 9);
  player.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("LanternAndJet/GameVictory"));
}

TEST_F(LanternJet, EnemyPlanesCostLivesUnlessInvincibleAndTheLastOneOpensTheVictoryOnce) {
  auto* plane = StartGame();
  ASSERT_TRUE(plane);
  NoSpawns();
  EXPECT_EQ(Text("LanternAndJet/PlaneGame/BloodVolume"), "5");
  auto* power = Item(lantern_jet::kInvincibleTemplate, {600, 0, 0});
  Hit(plane, power);
  EXPECT_TRUE(plane->isInvincible);
  EXPECT_EQ(Text("LanternAndJet/PlaneGame/Invincible_Text"), "1");
  auto* enemy = Item(lantern_jet::kEnemyPlaneTemplate, {600, 200, 0});
  Hit(plane, enemy);
  EXPECT_EQ(plane->bloodVolume(), 5);
  EXPECT_FALSE(enemy->GetComponent<Collider2D>()->enabled());  // disabled all the same
  // Invincibility lasts 5 s, so 5.1 s is just past its end and the next four hits cost a life
  // each, from 5 down to 1.
  player.StepSeconds(5.1f);
  EXPECT_FALSE(plane->isInvincible);
  for (int i = 0; i < 4; ++i) Hit(plane, Item(lantern_jet::kEnemyPlaneTemplate, {-600, 0, 0}));
  EXPECT_EQ(Text("LanternAndJet/PlaneGame/BloodVolume"), "1");
  // Gives the victory clock a minute to show: 5.1 s and 61 s make 66.1 s, and even with the half
  // second from StartGame the whole seconds stay at 66, or 00:01:06.
  player.StepSeconds(61);
  const int index = mgr->Index;
  // Two enemy planes in the same physics step: one victory.
  Hit(plane, Item(lantern_jet::kEnemyPlaneTemplate, {-600, 0, 0}));
  // The plane has no lives left by now. A second hit that counted would take the lives to -1 and
  // Index to 11.
  Hit(plane, Item(lantern_jet::kEnemyPlaneTemplate, {-600, 0, 0}));
  EXPECT_EQ(mgr->Index, 10);
  EXPECT_EQ(index, 9);
  EXPECT_EQ(plane->bloodVolume(), 0);
  EXPECT_FALSE(plane->collider->enabled());
  player.StepSeconds(0.5f);
  EXPECT_TRUE(Shown("LanternAndJet/GameVictory"));
  EXPECT_EQ(Text("LanternAndJet/GameVictory/GameVictory_Time"), "00:01:06");
}

TEST_F(LanternJet, AfterTheVictoryNothingSpawnsStepsFiresOrScores) {
  auto* plane = StartGame();
  plane->setBloodVolume(1);
  Hit(plane, Item(lantern_jet::kEnemyPlaneTemplate, {-600, 0, 0}));
  ASSERT_TRUE(plane->GameOver());
  const float grade = plane->Grade();
  auto* bullet = Item(lantern_jet::kBulletTemplate, {0, 0, 0});
  auto* enemy = Item(lantern_jet::kEnemyPlaneTemplate, {0, 0, 0});
  // Only the enemy's side is called, with the bullet as the other collider, since that is the
  // contact that scores while the game runs.
  enemy->GetComponent<AR_33_Enemyitem>()->OnTriggerEnter2D(bullet->GetComponent<Collider2D>());
  EXPECT_EQ(plane->Grade(), grade);
  const Vector3 at = plane->transform()->localPosition();
  plane->RightMoveEvent({}, {}, 1);
  EXPECT_EQ(plane->transform()->localPosition(), at);
  plane->SetContinueToShoot(true);
  auto* area = Obj("LanternAndJet/PlaneGame/PlayArea");
  const auto children = area->transform()->childCount();
  player.StepSeconds(12);  // longer than the longest spawn interval
  auto* spawner = Obj("LanternAndJet/PlaneGame/PlayArea/EnemyMgr");
  EXPECT_EQ(spawner->transform()->childCount(), 0);
  // An upper bound, not an equality, because the items placed above may leave the area during the
  // 12 s. New bullets would push the count up.
  EXPECT_LE(area->transform()->childCount(), children);  // no bullets
  EXPECT_EQ(mgr->Index, 10);
}

TEST_F(LanternJet, PowerUpCountersCountFromZeroWhenTheirTextIsNoNumber) {
  auto* plane = StartGame();
  auto* label = Obj("LanternAndJet/PlaneGame/Shotgun_Text")->GetComponent<TextMeshLabel>();
  // Text that can't be read as a number counts as 0, so the first power-up writes 1.
  label->setText("x");
  plane->SpecialStatus(AR_33_Enemyitem::EnemyType::Shotgun);
  EXPECT_EQ(label->text(), "1");
  EXPECT_EQ(plane->BallisticTrajectory, 5);
  player.StepSeconds(4);
  plane->SpecialStatus(AR_33_Enemyitem::EnemyType::Shotgun);  // restarts the 5 s
  EXPECT_EQ(label->text(), "2");
  // Now 8 s after the first power-up but 4 s after the second, so the shotgun is still on only
  // because the second restarted its 5 s. The next 1.1 s take it past the end.
  player.StepSeconds(4);
  EXPECT_EQ(plane->BallisticTrajectory, 5);
  player.StepSeconds(1.1f);
  EXPECT_EQ(plane->BallisticTrajectory, 0);
}

TEST_F(LanternJet, AnEnemyColliderWithoutAnItemIsIgnored) {
  auto* plane = StartGame();
  auto* stray = GameObject::Create("Stray", Obj("LanternAndJet/PlaneGame/PlayArea")->transform());
  // The tag alone makes the plane treat the collider as an enemy. With no item component behind
  // it, the contact costs no life, leaves the collider enabled and logs a message.
  stray->setTag("enemy");
  auto* box = stray->AddComponent<BoxCollider2D>();
  plane->OnTriggerEnter2D(box);
  EXPECT_TRUE(box->enabled());
  EXPECT_EQ(plane->bloodVolume(), 5);
  EXPECT_TRUE(Debug::Contains("is tagged enemy but is no enemy item"));
}

TEST_F(LanternJet, TheClockShowsHoursMinutesAndSeconds) {
  auto* plane = StartGame();
  const std::string clock = "LanternAndJet/PlaneGame/Clock";
  struct Case {
    float timer;
    const char* text;
  } cases[] = {{59.5f, "00:00:59"}, {60.2f, "00:01:00"}, {3599.5f, "00:59:59"}, {3600.2f, "01:00:00"}};
  for (const auto& c : cases) {
    // Set one frame short, so the frame stepped next brings the timer to the row's value. The
    // values keep clear of whole seconds, so float rounding can't tip them over, and 59.5 shows
    // that the clock cuts off fractions.
    plane->m_Timer = c.timer - 1.0f / 60;
    player.StepFrames(1);
    EXPECT_EQ(Text(clock), c.text) << c.timer;
  }
}

TEST_F(LanternJet, HeldFireShootsOneIntervalAfterThePressAndShootingScores) {
  auto* plane = StartGame();
  NoSpawns();
  auto* area = Obj("LanternAndJet/PlaneGame/PlayArea")->transform();
  const auto before = area->childCount();
  plane->SetContinueToShoot(true);
  // Released 0.05 s before the first shot is due, so a short tap fires nothing.
  player.StepSeconds(plane->ShootInterval - 0.05f);
  plane->SetContinueToShoot(false);
  player.StepFrames(1);
  EXPECT_EQ(area->childCount(), before);
  // An enemy straight ahead: the held fire destroys it and scores its points.
  auto* enemy = Item(lantern_jet::kEnemyPlaneTemplate, {0, 0, 0});
  // A still enemy stays in the line of fire, so the hit doesn't depend on how fast it would have
  // fallen.
  enemy->GetComponent<AR_33_Enemyitem>()->Speed = 0;
  // The handle turns false once the object is destroyed, so it can be tested at the end, when the
  // raw pointer may no longer be used.
  Handle<GameObject> shot(enemy);
  plane->SetContinueToShoot(true);
  player.StepSeconds(1);
  plane->SetContinueToShoot(false);
  EXPECT_GE(plane->Grade(), 10);
  EXPECT_EQ(Text("LanternAndJet/PlaneGame/Grade"), Text("LanternAndJet/GameVictory/GameVictory_Grade"));
  player.StepSeconds(1.5f);
  EXPECT_FALSE(shot);
}

}  // namespace
