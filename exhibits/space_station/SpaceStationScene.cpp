// The scene "AR_9":
//
//   SpaceCamera                     tagged MainCamera
//   Station                         the station's truss above the flight path (touching it shows "Caution")
//   Debris                          the hazard band below (tag "enemy")
//   TianGongHao                     TianGongHaoMgr, kinematic body, animator (bool "Open")
//     Satellite                     the moving craft: its trigger box, panels, TianGongHao_Penhuo (flame)
//   Canvas
//     TiangongSpaceStation          TiangongSpaceStationMgr
//       JiaSuAudio                  the boost sound
//       page_2_Game                 CountDown, BoosterPacks_0..5, BoosterPacksBut (+ BoosterPacksBut_Imgae),
//                                   BoosterPack (the flying icon), Caution
//       page_1_Interact             intro with page_1_InteractExit
//       page_2_OpenGame             the start button (a page of its own)
//       GameFail                    failure page (over everything) with GameFail_But
//       page_Theory                 theory page with page_Theory_But
//       GameVictory                 InteractiveEndTryAgain, ReturnHomePage
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "exhibits/space_station/SpaceStationExhibit.h"
#include "exhibits/space_station/TiangongSpaceStationMgr.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;

namespace {

// Image k stands for k packs used, so six images cover zero to five used and allow five boosts.
constexpr int kPackImages = 6;
// Cards are dark: the kit's labels are light.
constexpr Color kCard{0.1f, 0.13f, 0.22f, 0.95f};

// Builds the nodes under fixed names, because the managers find pages, buttons, the caution and
// the flame by name at run time; renaming one here cuts it off from the code that looks it up.
void BuildScene(Scene) {
  auto* cam = kit::MakeCamera("SpaceCamera", {0, 0, -10});
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor({0.01f, 0.02f, 0.06f, 1});

  auto* station = kit::Node("Station", nullptr, {2, 2.6f, 0});
  kit::AddBoxShape(station, {9, 0.8f, 1}, {0.75f, 0.78f, 0.85f, 1});
  // The station gets no tag, so touching it raises only the caution. Its box spans x -2.5 to 6.5
  // with the underside at y 2.2, and the level craft (x -3.7 to -2.3, half height 0.3) reaches it
  // above y 1.9.
  kit::AddBox(station, {9, 0.8f, 1});
  auto* debris = kit::Node("Debris", nullptr, {0, -2.6f, 0});
  debris->setTag("enemy");
  kit::AddBoxShape(debris, {20, 1.2f, 1}, {0.6f, 0.35f, 0.2f, 1});
  // The top of this band is at y -2.6 + 0.6 = -2.0, so a level craft with half height 0.3 hits it
  // at y -1.7; a tilted one reaches it a little sooner.
  kit::AddBox(debris, {20, 1.2f, 1});

  auto* craftGo = kit::Node("TianGongHao", nullptr, {-3, 0, 0});
  auto* craft = craftGo->AddComponent<TianGongHaoMgr>();
  auto* body = craftGo->AddComponent<Rigidbody>();
  // TianGongHaoMgr moves the satellite by writing its transform in FixedUpdate and through tweens,
  // so gravity and forces must not move the body as well.
  body->isKinematic = true;
  body->useGravity = false;
  auto anim = AnimatorController::Create("TianGongHao");
  anim->AddBool("Open");
  anim->AddState("Idle", "tiangonghao_idle", 1.0f, true);
  anim->AddState("Open", "tiangonghao_open", 1.0f, true);
  craft->TianGongHao_Anim = kit::AddAnimator(craftGo, anim);
  auto* satellite = kit::Node("Satellite", craftGo->transform(), {0, 0, 0});
  kit::AddBoxShape(satellite, {1.4f, 0.6f, 0.6f}, {0.9f, 0.9f, 0.95f, 1});
  // A trigger reports contact without pushing the craft, which is what OnTriggerEnter and
  // OnTriggerExit need. The side panels get a shape but no box, so they do not count as hits.
  kit::AddBox(satellite, {1.4f, 0.6f, 0.6f})->isTrigger = true;
  for (float x : {-1.3f, 1.3f})
    kit::AddBoxShape(kit::Node(x < 0 ? "PanelL" : "PanelR", satellite->transform(), {x, 0, 0}), {1.1f, 0.5f, 0.05f},
                     {0.2f, 0.35f, 0.8f, 1});
  auto* flame = kit::Node("TianGongHao_Penhuo", satellite->transform(), {0, -0.5f, 0}, false);
  kit::AddBoxShape(flame, {0.3f, 0.4f, 0.3f}, {1, 0.55f, 0.1f, 1});
  craft->Satellite = satellite->transform();
  // Taken off the height on each fixed step: from y 0 to level contact at -1.7 is 680 steps
  // without a boost.
  craft->DownloadingSpeed = 0.0025f;

  // --- the exhibit's UI ---
  auto* canvas = kit::MakeCanvas("Canvas", nullptr, {1920, 1080});
  auto* root = kit::Panel("TiangongSpaceStation", canvas->transform(), false);
  auto* mgr = root->AddComponent<TiangongSpaceStationMgr>();
  Transform* R = root->transform();
  kit::Sound("JiaSuAudio", R, TrackType::Sfx, "JiaSuAudio");

  auto* game = kit::Page("page_2_Game", R);
  Transform* G = game->transform();
  auto* countBg = kit::Decor("CountDownBg", G, {0, 340}, {260, 80}, {0, 0, 0, 0.5f});
  mgr->CountDown = kit::MeshLabel("CountDown", countBg->transform(), {0, 0}, {260, 80}, "00:30", 48);
  for (int k = 0; k < kPackImages; ++k) {
    // Only image 0 starts active, with the text for five packs left; the last reads zero. The
    // order of the list matters, because ShowPacks uses the number of packs used as its index.
    auto* img = kit::Decor("BoosterPacks_" + std::to_string(k), G, {700, -130}, {320, 60}, {0, 0, 0, 0.5f}, k == 0);
    kit::MeshLabel("Text", img->transform(), {0, 0}, {320, 60}, "剩余燃料包：" + std::to_string(kPackImages - 1 - k), 30);
    mgr->BoosterPacks.emplace_back(img->transform());
  }
  auto* boost = kit::MakeButton("BoosterPacksBut", G, {700, -250}, {280, 110}, "发射燃料包");
  Handle<TiangongSpaceStationMgr> m(mgr);
  boost->onClick.AddPersistentListener([m] {
    if (m) m->LaunchBoosterPack();
  });
  auto* out = kit::Decor("BoosterPacksBut_Imgae", boost->transform(), {0, 0}, {280, 110}, {0.3f, 0.3f, 0.3f, 0.85f}, false);
  kit::MeshLabel("Text", out->transform(), {0, 0}, {280, 110}, "燃料包用完了", 30);
  auto* icon = kit::Decor("BoosterPack", G, {700, -170}, {80, 80}, {1, 0.6f, 0.1f, 1}, false);
  // TiangongSpaceStationMgr::Start takes the position set here as the place the icon returns to
  // after each flight.
  mgr->BoosterPack = icon->transform();
  auto* caution = kit::Decor("Caution", G, {0, 240}, {620, 80}, {0.9f, 0.6f, 0.1f, 0.9f}, false);
  kit::MeshLabel("Text", caution->transform(), {0, 0}, {620, 80}, "注意：太靠近空间站了！", 34);

  kit::CardPage("page_1_Interact", R,
                "驾驶飞船靠近天宫空间站：飞船会慢慢下沉，点击“发射燃料包”让它上升，坚持30秒，不要碰到下方的太空碎片。",
                "page_1_InteractExit", {0, -150}, "继续", {1100, 500}, kCard);
  auto* start = kit::MakeButton("page_2_OpenGame", R, {0, 0}, {320, 120}, "开始飞行");
  // The button is its own page, so it needs a ShowHide for the step code to show and hide it.
  kit::AddShowHide(start->gameObject(), Kind::Active);

  auto* fail = kit::Page("GameFail", R);
  // The game page stays up during a failure, and this page, added after it, lies over it.
  kit::Backdrop("Block", fail->transform(), {0, 0, 0, 0.45f});
  kit::Decor("Bg", fail->transform(), {0, 0}, {900, 420}, kCard);
  kit::MeshLabel("Text", fail->transform(), {0, 60}, {800, 160}, "飞船撞上了太空碎片！");
  kit::MakeButton("GameFail_But", fail->transform(), {0, -120}, {260, 100}, "再试一次");

  kit::CardPage("page_Theory", R,
                "飞船在轨道上会因为稀薄大气的阻力慢慢降低高度，需要发动机适时点火“抬升”轨道，才能稳定运行。",
                "page_Theory_But", {0, -150}, "继续", {1100, 500}, kCard);

  auto* victory = kit::Page("GameVictory", R);
  kit::Decor("Bg", victory->transform(), {0, 0}, {1000, 560}, kCard);
  kit::MeshLabel("Text", victory->transform(), {0, 100}, {900, 120}, "飞行任务完成！");
  kit::MakeButton("InteractiveEndTryAgain", victory->transform(), {-200, -150}, {240, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", victory->transform(), {200, -150}, {240, 100}, "返回");

  // The panel is created inactive and switched on last, so the manager starts with its pages and
  // handles already in place.
  root->SetActive(true);
}

}  // namespace

void RegisterSpaceStationExhibit() { SceneManager::RegisterScene(space_station::kSceneName, BuildScene); }
