// The scene "AR_21":
//
//   SkiCamera                       tagged MainCamera, CameraMove following the skier's body
//   Slope                           the run, its lane lines and the Goal arch at the end
//   Goal                            the skier's target
//   Skier                           AR_21_Player, navigation agent; Pos_1 (left), Pos_2 (right) lane anchors,
//                                   PlayerTarget (body tagged "Player", trigger box and kinematic body, animator
//                                   bool "Open")
//   GoldCoins                       GoldCoinMgr over the coin models Coin_1..14, CoinAudio
//   Canvas
//     SkiTraining                   SkiTrainingMachineMgr, GyroManager; a show/hide group keeps one of the
//                                   warm-up, route and victory pages shown
//       page_1_Interact             intro with page_1_InteractExit
//       page_2_HuoXue               warm-up, PrepareAnim (bool "Open")
//       PlayerRoute                 the route animation (bool "Open")
//       LuXianJingDu                route progress: Route, Score/Grade, JiaFen, Tip
//       GameVictory                 JieShuMianBan_Text, InteractiveEndTryAgain, ReturnHomePage
//       buttonAudio
#include <fmt/format.h>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/NavMeshAgent.h"
#include "exhibits/ski_training/SkiTrainingExhibit.h"
#include "exhibits/ski_training/SkiTrainingMachineMgr.h"
#include "toolkit/controllers/GyroManager.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;
using namespace ski_training;

namespace {

// Builds a two-state animator that the "Open" bool switches both ways. The transitions address
// states by index, so Idle must be added first and Open second.
std::shared_ptr<AnimatorController> OpenController(const std::string& name, float openSeconds) {
  auto c = AnimatorController::Create(name);
  c->AddState("Idle", name + "_idle", 1.0f, true);
  c->AddState("Open", name + "_open", openSeconds, true);
  c->AddBool("Open");
  c->layers[0].states[0].AddTransition("Open").If("Open");
  c->layers[0].states[1].AddTransition("Idle").IfNot("Open");
  return c;
}

AR_21_Player* BuildWorld() {
  // The run in short pieces: a shape reaching behind the camera would not be drawn.
  auto* slope = kit::Node("Slope", nullptr, {0, -0.1f, 0});
  constexpr float kPiece = 10;
  // Runs while k * 10 is below 180, giving 18 pieces at z 0 to 170, so the ground continues beyond
  // the goal at 160.
  for (int k = 0; k * kPiece < kGoalZ + 20; ++k) {
    auto* part = kit::Node(fmt::format("Part_{}", k), slope->transform(), {0, 0, k * kPiece});
    kit::AddBoxShape(part, {8, 0.2f, kPiece}, k % 2 ? Color{0.9f, 0.94f, 1, 1} : Color{0.95f, 0.97f, 1, 1});
    kit::AddBoxShape(kit::Node("Line", part->transform(), {0, 0.11f, 0}), {0.08f, 0.02f, kPiece}, {0.55f, 0.7f, 0.9f, 1});
  }
  // Eight pairs of flags, at z 10, 30 and so on up to 150, red on the left and blue on the right.
  for (float z = 10; z < kGoalZ; z += 20)
    for (float side : {-1.0f, 1.0f})
      kit::AddBoxShape(kit::Node(fmt::format("Flag_{}_{}", z, side), slope->transform(), {side * 4.3f, 0.9f, z}),
                       {0.12f, 1.6f, 0.12f}, side < 0 ? Color{0.9f, 0.2f, 0.2f, 1} : Color{0.2f, 0.4f, 0.9f, 1});

  auto* goal = kit::Node("Goal", nullptr, {0, 0, kGoalZ});
  for (float side : {-1.0f, 1.0f})
    kit::AddBoxShape(kit::Node(side < 0 ? "Post_L" : "Post_R", goal->transform(), {side * 3.6f, 1.5f, 0}), {0.3f, 3, 0.3f},
                     {0.95f, 0.6f, 0.1f, 1});
  kit::AddBoxShape(kit::Node("Banner", goal->transform(), {0, 3.2f, 0}), {7.5f, 0.8f, 0.2f}, {0.95f, 0.3f, 0.2f, 1});

  // The agent moves this parent along the route while the body shifts beneath it, so the lane
  // anchors travel with the skier.
  auto* skierGo = kit::Node("Skier", nullptr, {0, 0, 0});
  auto* agent = skierGo->AddComponent<NavMeshAgent>();
  // At 8 units per second the 160 units to the goal take about 20 seconds at full speed.
  agent->speed = kSpeed;
  agent->angularSpeed = 360;
  auto* skier = skierGo->AddComponent<AR_21_Player>();
  Transform* S = skierGo->transform();
  // The anchors share the body's height of 0.8, so a lane change alters x alone.
  skier->Pos_1 = kit::Node("Pos_1", S, {-kLaneX, 0.8f, 0})->transform();
  skier->Pos_2 = kit::Node("Pos_2", S, {kLaneX, 0.8f, 0})->transform();
  // Starts where Pos_1 stands, in the left lane, so the first three coins lie straight ahead
  // without any shift.
  auto* body = kit::Node("PlayerTarget", S, {-kLaneX, 0.8f, 0});
  // The coins' pickup test and CameraMove's line-of-sight test both look for this tag on the
  // collider's object.
  body->setTag("Player");
  kit::AddBoxShape(body, {0.7f, 1.6f, 0.5f}, {0.85f, 0.15f, 0.2f, 1});
  kit::AddBoxShape(kit::Node("Head", body->transform(), {0, 1.0f, 0}), {0.4f, 0.4f, 0.4f}, {1, 0.85f, 0.7f, 1});
  kit::AddBoxShape(kit::Node("Skis", body->transform(), {0, -0.78f, 0.3f}), {0.6f, 0.05f, 1.8f}, {0.2f, 0.2f, 0.25f, 1});
  kit::AddTrigger(body, {0.7f, 1.6f, 0.5f});
  kit::AddAnimator(body, OpenController("Skier", 1.0f));
  skier->PlayerTarget = body->transform();
  skier->PlayerAnim = body->GetComponent<Animator>();
  skier->targetpos = goal->transform();

  auto* coins = kit::Node("GoldCoins", nullptr, {0, 0, 0});
  auto* coinMgr = coins->AddComponent<GoldCoinMgr>();
  // Value and sound are set on the parent before its Start, which copies them into each coin.
  coinMgr->grade = kCoinValue;
  coinMgr->audioPlayer = kit::Sound("CoinAudio", coins->transform(), TrackType::Sfx, "金币");
  int n = 0;
  for (const Coin& c : kCoins) {
    // The lane sign becomes a side offset: the entry {45, 1} stands at x 1.5, z 45, in line with
    // Pos_2.
    auto* coin = kit::Node(fmt::format("Coin_{}", ++n), coins->transform(), {c.lane * kLaneX, 0.9f, c.z});
    kit::AddBoxShape(coin, {0.8f, 0.8f, 0.12f}, {1, 0.8f, 0.1f, 1});
    // GoldCoinItem::OnEnable finds this box and makes it a trigger. It is deeper than the drawn
    // coin, 0.4 against 0.12.
    kit::AddBox(coin, {0.8f, 0.8f, 0.4f});
  }

  // CameraMove measures its offset from this placing in Start, so moving the camera here changes
  // the following view: roughly 8 units from the body.
  auto* cam = kit::MakeCamera("SkiCamera", {0, 4.5f, -7});
  cam->transform()->LookAt(body->transform()->position() + Vector3(0, 0, 4));
  cam->gameObject()->AddComponent<CameraMove>()->m_Player = body->transform();
  return skier;
}

void BuildUi() {
  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("SkiTraining", canvas->transform(), false);
  root->AddComponent<SkiTrainingMachineMgr>();
  // Must sit on the same object as the controller, because the skier fetches it from there with
  // GetComponent.
  root->AddComponent<GyroManager>();
  Transform* R = root->transform();

  // Page and button names here must match those the controller passes to ShowPage and
  // WireContinueButton.
  kit::CardPage("page_1_Interact", R,
                "滑雪训练：热身之后，滑雪运动员会自己向终点滑去。\n左右倾斜手机（或按←→、A D键）换道，吃到金币就能加分！",
                "page_1_InteractExit", {0, -170}, "开始", {1100, 560}, {0.1f, 0.2f, 0.35f, 0.97f});

  auto* warmUp = kit::Page("page_2_HuoXue", R);
  Transform* W = warmUp->transform();
  kit::Decor("Bg", W, {0, -250}, {1000, 200}, {0, 0, 0, 0.55f});
  kit::MeshLabel("Text", W, {0, -250}, {960, 180}, "热身运动：转转手腕、压压腿、活动脚踝……\n6秒后出发！", 36);
  // The 6 seconds repeat kWarmUpSeconds, and the page text names them too; change all three
  // together.
  kit::AddAnimator(kit::Rect("PrepareAnim", W, {0, -250}, {10, 10}), OpenController("PrepareAnim", 6.0f));

  auto* route = kit::Page("LuXianJingDu", R);
  Transform* L = route->transform();
  auto* bar = kit::Decor("Route", L, {-640, 300}, {460, 90}, {0, 0, 0, 0.5f});
  kit::MeshLabel("Text", bar->transform(), {0, 0}, {440, 80}, "沿路线滑向终点", 32);
  // The route animation is played while its page is still coming up: its animator stays active.
  kit::AddAnimator(kit::Rect("PlayerRoute", R, {-640, 300}, {10, 10}), OpenController("PlayerRoute", 1.0f));
  auto* score = kit::Decor("Score", L, {640, 300}, {360, 90}, {0, 0, 0, 0.5f});
  kit::MeshLabel("Title", score->transform(), {-90, 0}, {160, 80}, "得分", 34);
  // SetGrade finds "Grade", "JiaFen" and "JieShuMianBan_Text" by name, so renaming a label cuts it
  // off from the score.
  kit::MeshLabel("Grade", score->transform(), {70, 0}, {180, 80}, "0分", 40);
  kit::MeshLabel("JiaFen", L, {640, 210}, {300, 70}, "", 40);
  auto* tip = kit::Decor("Tip", L, {0, -300}, {900, 80}, {0, 0, 0, 0.45f});
  kit::MeshLabel("Text", tip->transform(), {0, 0}, {880, 70}, "倾斜手机或按←→键换道，吃金币！", 32);

  auto* victory = kit::Page("GameVictory", R);
  Transform* V = victory->transform();
  kit::Decor("Bg", V, {0, 0}, {1000, 600}, {0.1f, 0.25f, 0.45f, 0.97f});
  kit::MeshLabel("Title", V, {0, 170}, {800, 90}, "到达终点！", 48);
  // The zero is what a visitor without coins sees, since the skier's run writes this label only on
  // a pickup.
  kit::MeshLabel("JieShuMianBan_Text", V, {0, 40}, {800, 100}, "一共获得了0分", 44);
  kit::MakeButton("InteractiveEndTryAgain", V, {-200, -180}, {220, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", V, {200, -180}, {220, 100}, "返回");
  kit::Sound("buttonAudio", R, TrackType::Sfx, "点击");

  auto* group = root->AddComponent<Tavo::Game::ShowHideGroup>();
  // The intro is left out of the group. Find's result is used unchecked, so each name listed must
  // belong to a page created above.
  for (const char* name : {"page_2_HuoXue", "LuXianJingDu", "GameVictory"}) {
    auto* page = R->Find(name)->gameObject()->GetComponent<Tavo::Game::ShowHide>();
    group->Add(page);
    page->SetShowHideGroup(group);
  }
  // Activated last, once pages, animators and buttons exist, because the controller's Start looks
  // them up by name.
  root->SetActive(true);
}

// The skier exists before the controller does, which is why it looks for the controller in Start
// and not while being built.
void BuildScene(Scene) {
  BuildWorld();
  BuildUi();
}

}  // namespace

void RegisterSkiTrainingExhibit() { SceneManager::RegisterScene(kSceneName, BuildScene); }
