// The eye structure exhibit: the targets' hit test and success rule, the gun's joystick handlers with their
// ranges (an empty angle range moves nothing), too few targets, and the three modes played in the built
// scene "AR_22" from the selection to the victory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "exhibits/eye_structure/EyeStructureExhibit.h"
#include "engine/input/Input.h"
#include "exhibits/eye_structure/EyeStructureMgr.h"
#include "toolkit/input/JoystickController.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Tavo::Game::ShowHide;

#include "tests/player/BuiltScene.h"

namespace {

// Targets on a canvas: board i at spots[i] with a box of half-size 50, and a scope to aim with.
class Targets : public ::testing::Test {
 protected:
  // The scope and the boards share the page as parent, so their anchored positions can be compared
  // directly. The counters record how often each event of the manager was raised.
  void SetUp() override {
    auto* canvas = kit::MakeCanvas();
    auto* page = kit::Panel("Page", canvas->transform());
    mgr = page->AddComponent<BaZiMgr>();
    scope = kit::Decor("Scope", page->transform(), {0, 0}, {10, 10})->rectTransform();
    mgr->MiaoZhuanJin = scope;
    mgr->InTargetEvent.AddListener([this] { ++hits; });
    mgr->MissTargetEvent.AddListener([this] { ++misses; });
    mgr->SucceedEvent.AddListener([this] { ++successes; });
  }
  // Targets are numbered in the order they are added. The box tested is `half` to each side of the
  // centre and does not depend on the 10 x 10 picture; the "Hit" child is the marker shown after a
  // hit.
  void AddTarget(Vector2 at, Vector2 half = {50, 50}) {
    auto* board = kit::Decor("BaZi", mgr->transform(), at, {10, 10});
    auto* hit = kit::Decor("Hit", board->transform(), {0, 0}, {10, 10});
    BaZiMgr::BaZiData d;
    d.BaZi = board->transform();
    d.vector = half;
    d.showHide = kit::AddShowHide(hit->gameObject(), Tavo::Game::ShowHide::ShowHideType::Active);
    mgr->BaZis.push_back(d);
  }
  // The shot is judged within ShootFun; the frame after it gives the markers time to follow.
  void ShootAt(Vector2 at) {
    scope->setAnchoredPosition(at);
    mgr->ShootFun();
    player.StepFrames(1);
  }
  // Needs both the target's own flag and its marker, so the two cannot drift apart unnoticed.
  bool Marked(int i) { return mgr->BaZis[i].BaZi_Bool && mgr->BaZis[i].showHide->currentState; }
  BaZiMgr* mgr = nullptr;
  RectTransform* scope = nullptr;
  int hits = 0, misses = 0, successes = 0;
  // Declared last and so destroyed first: the listeners write to the counters above through
  // `this`.
  Player player;
};

TEST_F(Targets, HitBoxIsStrictAndIgnoresDepth) {
  AddTarget({0, 0});
  struct Case {
    Vector2 at;
    bool hit;
  };
  // With a half-size of 50, an offset of 49.5 on both axes hits, while exactly 50 on either one
  // misses. A single axis out of range is enough for a miss.
  const Case cases[] = {{{0, 0}, true},    {{49.5f, -49.5f}, true}, {{50, 0}, false},
                        {{0, -50}, false}, {{-50, 50}, false},      {{120, 0}, false}};
  for (const auto& c : cases) {
    // Cleared for each case, so a mark left by an earlier hit cannot pass for a result of this
    // one.
    mgr->BaZis[0].BaZi_Bool = false;
    scope->setAnchoredPosition(c.at);
    scope->setLocalPosition({c.at.x, c.at.y, 500});  // far in front: the depth does not count
    EXPECT_EQ(mgr->JudgeHitFun(mgr->BaZis[0], scope), c.hit) << c.at.x << "," << c.at.y;
    // JudgeHitFun returns its result and marks the target as well.
    EXPECT_EQ(mgr->BaZis[0].BaZi_Bool, c.hit);
  }
}

TEST_F(Targets, OneShotMarksOverlappingTargetsAndLogsHitsAndMisses) {
  AddTarget({0, 0});
  AddTarget({60, 0});
  AddTarget({500, 0});
  const std::size_t from = Debug::Count();
  // x = 30 lies 30 units from the centres of both the first and the second target, within their
  // 50, and 470 from the third.
  ShootAt({30, 0});
  EXPECT_TRUE(Marked(0));
  EXPECT_TRUE(Marked(1));
  EXPECT_FALSE(Marked(2));
  ShootAt({-300, 0});
  // The event counts shots and not targets: one shot marked two boards but raised it once.
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(misses, 1);
  EXPECT_NE(Debug::FindFrom(from, "中靶"), Debug::npos);
  EXPECT_NE(Debug::FindFrom(from, "脱靶"), Debug::npos);
  EXPECT_EQ(successes, 0);
}

TEST_F(Targets, SuccessNeedsTheFirstThreeOnceUntilEnabledAgain) {
  // Centres 200 apart with a half-size of 50 leave gaps, so each shot below can hit one board
  // only.
  for (float x : {-400.f, -200.f, 0.f, 200.f}) AddTarget({x, 0});
  ShootAt({-400, 0});
  ShootAt({-200, 0});
  ShootAt({200, 0});  // the fourth target does not count
  // Three boards are marked by now, but they are the first, second and fourth, and the third is
  // still missing.
  EXPECT_EQ(successes, 0);
  EXPECT_FALSE(mgr->isSucceed);
  ShootAt({0, 0});
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(mgr->isSucceed);
  ShootAt({0, 0});
  EXPECT_EQ(successes, 1) << "no second success while the manager stays enabled";
  // All five shots hit, among them the one on the fourth target and the repeated one on a board
  // already marked.
  EXPECT_EQ(hits, 5);

  // Disabled with its page (the markers hide with it) and enabled again: a fresh round.
  mgr->gameObject()->SetActive(false);
  // Enabling starts the new round: success flag, target flags and markers are all reset.
  mgr->gameObject()->SetActive(true);
  player.StepFrames(1);
  EXPECT_FALSE(mgr->isSucceed);
  for (auto& b : mgr->BaZis) EXPECT_FALSE(b.BaZi_Bool);
  for (auto& b : mgr->BaZis) EXPECT_FALSE(b.showHide->currentState);
  ShootAt({0, 0});
  // One hit after the reset is not enough, so the marks of the first round no longer count.
  EXPECT_EQ(successes, 1);
}

TEST_F(Targets, FewerThanThreeTargetsIsALoggedNoOp) {
  AddTarget({0, 0});
  AddTarget({100, 0});
  const std::size_t from = Debug::Count();
  ShootAt({0, 0});
  ShootAt({100, 0});
  // Two shots and this direct call leave a single error in the log, not one for each attempt.
  mgr->JudgeSucceed();
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(hits, 2) << "the shots are still tested";
  EXPECT_EQ(Debug::CountOf("at least three are needed", LogLevel::Error), 1u);
  EXPECT_NE(Debug::FindFrom(from, "2 targets"), Debug::npos);
}

TEST_F(Targets, AShotWithoutScopeOrWithGoneTargetsDoesNotCrash) {
  AddTarget({0, 0});
  AddTarget({100, 0});
  AddTarget({200, 0});
  // Only the board is destroyed; its entry stays in the list and has to be skipped. The neighbours
  // are 100 units away with a half-size of 50, so a shot at the gap is a miss.
  Object::DestroyImmediate(mgr->BaZis[1].BaZi->gameObject());
  ShootAt({100, 0});
  EXPECT_EQ(misses, 1);
  // Without a scope the shot is not judged at all: it is logged and does not count as a miss.
  mgr->MiaoZhuanJin = {};
  mgr->ShootFun();
  EXPECT_EQ(misses, 1);
  EXPECT_TRUE(Debug::Contains("no scope to aim with"));
}

// The gun: assembly x, gun angle and scope y under the four handlers.
class Gun : public ::testing::Test {
 protected:
  // The angle and the scope run in opposite directions: 30 degrees goes with scope y 100 and 0
  // degrees with 400. The gun starts at the lower end of the scope's range, with both values
  // matching.
  void SetUp() override {
    auto* canvas = kit::MakeCanvas();
    auto* assembly = kit::Rect("Assembly", canvas->transform(), {0, 0}, {10, 10});
    gun = assembly->AddComponent<JiQiangMgr>();
    gun->JiQiang = kit::Decor("JiQiang", assembly->transform(), {0, 0}, {10, 10})->rectTransform();
    gun->MiaoZhuanJin = kit::Decor("Scope", assembly->transform(), {0, 100}, {10, 10})->rectTransform();
    gun->JiQiang->setLocalEulerAngles({30, 0, 0});
    gun->JiQiang_X_Range = {-100, 100};
    gun->JiQiang_Y_Range = {0, 30};
    gun->MiaoZhuanJin_Y_Range = {100, 400};  // 10 units of scope per degree
  }
  float X() { return gun->transform()->localPosition().x; }
  float Angle() { return gun->JiQiang->localEulerAngles().x; }
  float ScopeY() { return gun->MiaoZhuanJin->localPosition().y; }
  JiQiangMgr* gun = nullptr;
  Player player;
};

TEST_F(Gun, HandlersMoveWithinTheirRanges) {
  const Vector3 o{0, 0, 0};
  // A full push moves the assembly by 2.6 and a half push by 1.3, so the two calls give -2.6 and
  // then -1.3.
  gun->MoveLeft(o, o, 1);
  EXPECT_NEAR(X(), -2.6f, 1e-4);
  gun->MoveRight(o, o, 0.5f);
  EXPECT_NEAR(X(), -1.3f, 1e-4);
  // 100 steps of 2.6 would add 260, far beyond the range, so x stops at its upper end of 100.
  for (int i = 0; i < 100; ++i) gun->MoveRight(o, o, 1);
  EXPECT_NEAR(X(), 100, 1e-4);
  // A full push up takes 0.8 degrees off the angle: 30 - 0.8 = 29.2, and the scope rises by 0.8 x
  // 10 to 108. The half push down gives back 0.4 degrees and 4 units.
  gun->MoveUp(o, o, 1);
  EXPECT_NEAR(Angle(), 29.2f, 1e-3);
  EXPECT_NEAR(ScopeY(), 108, 1e-3);
  gun->MoveDown(o, o, 0.5f);
  EXPECT_NEAR(Angle(), 29.6f, 1e-3);
  EXPECT_NEAR(ScopeY(), 104, 1e-3);
  // 100 pushes of 0.8 degrees exceed the 30 available, so the angle stops at 0 and the scope at
  // the matching 400.
  for (int i = 0; i < 100; ++i) gun->MoveUp(o, o, 1);
  EXPECT_NEAR(Angle(), 0, 1e-3);
  EXPECT_NEAR(ScopeY(), 400, 1e-3);
  for (int i = 0; i < 100; ++i) gun->MoveDown(o, o, 1);
  EXPECT_NEAR(Angle(), 30, 1e-3);
  EXPECT_NEAR(ScopeY(), 100, 1e-3);
}

TEST_F(Gun, AnEmptyAngleRangeIsALoggedNoOp) {
  // A range of length 0 leaves nothing to divide the scope's 300 units by, so the handlers must
  // stop before converting an angle into a scope height.
  gun->JiQiang_Y_Range = {15, 15};
  const Vector3 o{0, 0, 0};
  gun->MoveUp(o, o, 1);
  gun->MoveDown(o, o, 1);
  EXPECT_TRUE(std::isfinite(ScopeY()));
  EXPECT_NEAR(ScopeY(), 100, 1e-4);
  // The angle stays at 30 although that lies outside 15..15: the refused move does not clamp it
  // either.
  EXPECT_NEAR(Angle(), 30, 1e-3);
  EXPECT_EQ(Debug::CountOf("angle range 15..15 is empty", LogLevel::Error), 1u);
  gun->MoveLeft(o, o, 1);
  EXPECT_NEAR(X(), -2.6f, 1e-4) << "sideways still moves";
}

TEST_F(Gun, JoystickDrivesTheHandlers) {
  auto* canvas = gun->transform()->parent();
  // Connected only in this test, as the others call the handlers themselves. The arrow keys move
  // the stick, and the stick calls the handlers.
  gun->joystickController = kit::Joystick("Pad", canvas, {0, -300}, 200, 50);
  player.StepFrames(2);
  InputInjector::KeyDown("right");
  player.StepSeconds(1);
  InputInjector::KeyUp("right");
  player.StepSeconds(1);
  // A loose bound that does not depend on the exact number of calls: 20 full pushes already give
  // 52.
  EXPECT_GT(X(), 50);
  InputInjector::KeyDown("up");
  player.StepSeconds(1);
  InputInjector::KeyUp("up");
  player.StepSeconds(1);
  // The whole way up takes 30 / 0.8 = 37.5 full pushes, and the scope then rests at the end of its
  // range.
  EXPECT_NEAR(ScopeY(), 400, 1e-3);
}

// The modes in the built scene: aiming is done by putting the scope on a target.
class EyeScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(player_test::LoadBuiltScene(player, scratch, eye_structure::kSceneName,
                                            [] { return GameObject::Find("Canvas/EyeStructure") != nullptr; }));
    mgr = GameObject::Find("Canvas/EyeStructure")->GetComponent<EyeStructureMgr>();
    ASSERT_TRUE(mgr);
  }
  static GameObject* Obj(const std::string& path) {
    Transform* t = GameObject::Find("Canvas")->transform()->Find("EyeStructure/" + path);
    return t ? t->gameObject() : nullptr;
  }
  // Unlike a check of the object's own flag, this needs every parent to be active too, so nothing
  // on a hidden page counts as shown.
  static bool Shown(const std::string& path) {
    auto* g = Obj(path);
    return g && g->activeInHierarchy();
  }
  // The half second lets the page change triggered by the button play out.
  void Click(const std::string& path) {
    Obj(path)->GetComponent<Button>()->onClick.Invoke();
    player.StepSeconds(0.5f);
  }
  // Copies the target's world position, so the scope and the target need not share a parent, and
  // then fires with the scene's own button to include its wiring.
  void Shoot(int target) {
    BaZiMgr* t = mgr->baZiMgr.get();
    ASSERT_TRUE(t);
    Vector3 p = t->BaZis[target].BaZi->position();
    t->MiaoZhuanJin->setPosition(p);
    Click("page_4_DaQiang/FireBut");
  }
  // Plays a mode from the selection page, which has to be open. Target 3, the fourth, does not
  // count towards success, so the round is won only by the last shot, at target 2.
  void PlayMode(const char* button) {
    Click(std::string("page_3_Select/") + button);
    ASSERT_TRUE(Shown("page_4_DaQiang"));
    Shoot(0);
    Shoot(3);
    Shoot(1);
    Shoot(2);
    // Longer than the wait after a click, to cover the way from the success back to the selection
    // or on to the victory.
    player.StepSeconds(1.5f);
  }
  testing_scratch::ScratchDir scratch{"eye"};
  EyeStructureMgr* mgr = nullptr;
  Player player;
};

TEST_F(EyeScene, ModesUnlockInTurnAndEndInVictory) {
  EXPECT_TRUE(Shown("page_1_Interact"));
  Click("page_1_Interact/page_1_InteractExit");
  Click("page_2_JingZhuangTi/page_2_InteractExit");
  ASSERT_TRUE(Shown("page_3_Select"));
  EXPECT_TRUE(Shown("page_3_Select/JinShiJieSuo"));
  EXPECT_TRUE(Shown("page_3_Select/YuanShiJieSuo"));

  // Winning this mode removes the first lock only.
  PlayMode("ZhengChang_But");
  EXPECT_FALSE(Shown("page_4_DaQiang"));
  EXPECT_TRUE(Shown("page_3_Select"));
  EXPECT_FALSE(Shown("page_3_Select/JinShiJieSuo"));
  EXPECT_TRUE(Shown("page_3_Select/YuanShiJieSuo"));

  // Normal vision again: it replays, and its success only hides the open lock again.
  Click("page_3_Select/ZhengChang_But");
  EXPECT_TRUE(Shown("page_4_DaQiang/ZhengChang_JieShao"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(fmt::format("page_4_DaQiang/BaZis/BaZi_{}/Hit", i + 1)));
  Shoot(2);
  EXPECT_TRUE(Shown("page_4_DaQiang")) << "one hit of a fresh round is no success";
  Shoot(0);
  Shoot(1);
  player.StepSeconds(1.5f);
  EXPECT_TRUE(Shown("page_3_Select"));
  // Winning the same mode a second time does not open the second lock.
  EXPECT_TRUE(Shown("page_3_Select/YuanShiJieSuo"));

  Click("page_3_Select/JinShi_But");
  EXPECT_TRUE(Shown("page_4_DaQiang/JineShiPlane"));
  EXPECT_TRUE(Shown("page_4_DaQiang/JineShi_JieShao"));
  EXPECT_FALSE(Shown("page_4_DaQiang/ZhengChang_JieShao"));
  // The first three targets suffice without the fourth.
  Shoot(0);
  Shoot(1);
  Shoot(2);
  player.StepSeconds(1.5f);
  EXPECT_FALSE(Shown("page_3_Select/YuanShiJieSuo"));

  PlayMode("YuanShi_But");
  EXPECT_TRUE(Shown("GameVictory"));
  EXPECT_FALSE(Shown("page_3_Select"));
  // Four rounds were won: ZhengChang twice, JinShi and YuanShi once each.
  EXPECT_EQ(Debug::CountOf("打靶子成功"), 4u);
}

TEST_F(EyeScene, ADoublePressOnAModeStartsItOnce) {
  Click("page_1_Interact/page_1_InteractExit");
  Click("page_2_JingZhuangTi/page_2_InteractExit");
  auto* b = Obj("page_3_Select/ZhengChang_But")->GetComponent<Button>();
  // Both presses come before any frame runs, so the selection page has had no time to hide in
  // between.
  b->onClick.Invoke();
  b->onClick.Invoke();
  player.StepSeconds(0.5f);
  EXPECT_EQ(mgr->Index, 4);
}

}  // namespace
