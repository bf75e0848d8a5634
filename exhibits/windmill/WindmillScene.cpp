// The scene "AR_10":
//
//   WindmillCamera                  tagged MainCamera
//   FengChe                         FengCheMgr, animator "Take 001" / "Take 002"
//     new gear, Broken gear         the repaired and the broken gear
//     Water_1, Water_2              water particle systems
//   Canvas
//     AroundTheWindmill             AroundTheWindmillMgr
//       windAudio flowAudio         looping wind and water sounds (volume follows the meter)
//       TuDiBianHua                 the irrigated land
//       page_2                      the play page: gauges FengLiQuan / FengLiTiao, WindPowerBut,
//                                   FixTheWindmill (ChiLunJianCha with ChiLun_1..3, ChiLunSuiHuai,
//                                   FixTheWindmillBut), FixTheWindmillPlane, SucceedPlane, SmallMapMgr
//                                   (Map_1..Map_4), WindPowerPlane (ChuiFengBut: the blow control, held
//                                   down to blow), ShuiQi, FailurePlane (FailurePlane_Exit)
//       TiShi                       tip cards TiShi_1..TiShi_4 with their exits
//       page_1_Interact             intro with page_1_InteractExit
//       GameVictory                 InteractiveEndTryAgain, ReturnHomePage
#include "exhibits/windmill/WindmillExhibit.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "toolkit/scenekit/SceneKit.h"
#include "exhibits/windmill/AroundTheWindmillMgr.h"

using namespace engine;
namespace kit = scenekit;
using Kind = Tavo::Game::ShowHide::ShowHideType;

namespace {

// A button that is shown and hidden as a page of its own.
Button* PageButton(const std::string& name, Transform* parent, Vector2 pos, std::string caption) {
  // The ShowHide component goes on the button's own object, so a single button can be hidden while
  // its neighbours on the same page stay visible.
  auto* b = kit::MakeButton(name, parent, pos, {220, 100}, std::move(caption));
  kit::AddShowHide(b->gameObject(), Kind::Active);
  return b;
}

// Builds the tree top down, since each node needs its parent's transform at creation: windmill and
// water first, then the canvas, the manager and its pages. References the manager needs are filled
// in on the way, and the root is switched on at the very end.
void BuildScene(Scene) {
  kit::MakeCamera("WindmillCamera", {0, 1, -10});

  // At z 5, with the camera at z -10, the windmill stands 15 units in front of the camera.
  auto* fengche = kit::Node("FengChe", nullptr, {0, 0, 5});
  auto controller = AnimatorController::Create("FengChe");
  controller->AddState("Take 001", "fengche_take001", 2.0f, true);
  controller->AddState("Take 002", "fengche_take002", 2.0f, true);
  kit::AddAnimator(fengche, controller);
  fengche->AddComponent<FengCheMgr>();
  // The repaired gear starts inactive while the broken one below keeps its default state, so the
  // scene opens on the damaged windmill.
  GameObject::Create("new gear", fengche->transform())->SetActive(false);
  GameObject::Create("Broken gear", fengche->transform());
  std::vector<ParticleSystem*> water;
  for (const char* name : {"Water_1", "Water_2"}) {
    auto* ps = GameObject::Create(name, fengche->transform())->AddComponent<ParticleSystem>();
    // The alpha of 0 makes the water fully transparent at first. It stays invisible, whatever the
    // systems emit, until the start colour is changed.
    ps->main.startColor = {0.4f, 0.7f, 1, 0};
    // Collected here because the manager does not exist yet. The order is kept, so Water_1 ends up
    // at index 0 of particleSystems and Water_2 at index 1.
    water.push_back(ps);
  }

  auto* canvas = kit::MakeCanvas();
  auto* canvasGo = canvas->gameObject();
  auto* root = kit::Panel("AroundTheWindmill", canvasGo->transform(), false);
  // Added before the pages are built, because the blow control further down captures a handle to
  // it.
  auto* mgr = root->AddComponent<AroundTheWindmillMgr>();
  Transform* R = root->transform();
  for (auto* ps : water) mgr->particleSystems.emplace_back(ps);

  for (const char* name : {"windAudio", "flowAudio"}) {
    auto* a = kit::Sound(name, R, TrackType::Sfx, name, true);
    // The field is written directly, because SetVolume does nothing until a Play has been carried
    // out. With playOnEnable set as well, both loops start silently and already own a channel when
    // their volume is first raised.
    a->volume = 0;
    a->playOnEnable = true;
  }

  auto* land = kit::Decor("TuDiBianHua", R, {0, -200}, {1920, 500}, {0.4f, 0.8f, 0.3f, 1});
  // The returned ShowHide component is stored so that the manager can switch the land without
  // looking it up by name.
  mgr->TuDiBianHua = kit::AddShowHide(land->gameObject(), Kind::Active);

  // --- the play page ---
  auto* page2 = kit::Page("page_2", R);
  Transform* P = page2->transform();
  auto* ring = kit::Decor("FengLiQuan", P, {-750, 320}, {200, 200}, {0.3f, 0.6f, 1, 1});
  // A filled image draws just a share of its picture. With the radial method that share is swept
  // around the centre, so the ring can serve as a round gauge.
  ring->setType(Image::Type::Filled);
  ring->setFillMethod(Image::FillMethod::Radial360);
  kit::Decor("FengLiTiao", P, {-850, -200}, {40, 30}, {0.3f, 0.6f, 1, 1});
  // The label lives on the canvas but belongs to an object in the 3D world, so the component is
  // given both the windmill's transform and the canvas.
  auto* follow = kit::MeshLabel("FengChe_Label", P, {0, 300}, {300, 60}, "风车")->gameObject()->AddComponent<CoordinateMatchingMgr>();
  follow->target = fengche->transform();
  follow->canvas = canvas;
  PageButton("WindPowerBut", P, {-700, 0}, "风力");

  auto* fix = kit::Page("FixTheWindmill", P);
  auto* check = kit::Page("ChiLunJianCha", fix->transform());
  // The x position is -400 + 200 * i, which puts the three gears at -200, 0 and 200, centred on
  // the page.
  for (int i = 1; i <= 3; ++i) PageButton(fmt::format("ChiLun_{}", i), check->transform(), {-400.0f + 200 * i, 200}, "齿轮");
  auto* broken = kit::Page("ChiLunSuiHuai", fix->transform(), Kind::Active);
  kit::Decor("Picture", broken->transform(), {0, 200}, {300, 300}, {0.6f, 0.3f, 0.2f, 1});
  PageButton("FixTheWindmillBut", fix->transform(), {0, -100}, "更换齿轮");

  kit::CardPage("FixTheWindmillPlane", P, "齿轮已更换", "FixTheWindmillPlane_Exit", {0, -300});
  kit::CardPage("SucceedPlane", P, "风车修好了！吹风让风车转动，灌溉农田。", "SucceedPlane_Exit", {0, -300});

  auto* mapPage = kit::Page("SmallMapMgr", P);
  auto* map = mapPage->gameObject()->AddComponent<SmallMapMgr>();
  for (int i = 1; i <= 4; ++i) {
    // The x position is 450 + 100 * (i - 1), giving 450, 550, 650 and 750. As each piece is 100
    // wide, the four join edge to edge in one row.
    auto* piece = kit::Decor(fmt::format("Map_{}", i), mapPage->transform(), {450.0f + 100 * (i - 1), 350}, {100, 100},
                        {0.3f, 0.7f, 0.3f, 1});
    // Maps is filled in name order, so Map_1 is index 0 and Map_4 is index 3. Changing the loop
    // order would change which piece an index means.
    map->Maps.emplace_back(kit::AddShowHide(piece->gameObject(), Kind::Active));
  }

  auto* windPlane = kit::Page("WindPowerPlane", P);
  // Above the development chooser's corner buttons, which the main pad draws over the exhibit.
  auto* blow = kit::Picture("ChuiFengBut", windPlane->transform(), {700, -300}, {240, 140}, {0.9f, 0.9f, 1, 1});
  kit::MeshLabel("Text", blow->transform(), {0, 0}, {240, 140}, "按住吹风");
  auto* trigger = blow->gameObject()->AddComponent<EventTrigger>();
  // The listeners keep a handle instead of the raw pointer, so a pointer event that arrives after
  // the manager is gone finds an empty handle and does nothing.
  Handle<AroundTheWindmillMgr> m(mgr);
  // Press and release write the same flag, true here and false in the entry below. Both entries
  // are needed: without the release the blowing would go on after the finger is lifted.
  trigger->AddEntry(EventTriggerType::PointerDown).callback.AddPersistentListener([m](PointerEventData&) {
    if (m) m->SetIsChuiFeng(true);
  });
  trigger->AddEntry(EventTriggerType::PointerUp).callback.AddPersistentListener([m](PointerEventData&) {
    if (m) m->SetIsChuiFeng(false);
  });

  kit::Decor("ShuiQi", P, {0, 0}, {400, 200}, {0.8f, 0.8f, 0.8f, 0.6f}, false);
  kit::CardPage("FailurePlane", P, "风太大了，风车坏了！", "FailurePlane_Exit", {0, -200});

  // --- tips, intro, victory ---
  auto* tips = kit::Page("TiShi", R);
  // One text per tip card, in card order: TiShi_1 takes index 0 and TiShi_4 index 3. The loop
  // below runs to 4, so a card added there needs a text here too.
  const char* tipTexts[] = {"风车转不起来了，先检查一下风力。", "风力正常，检查一下齿轮。", "这个齿轮坏了，换一个新的。",
                            "齿轮换好了。"};
  for (int i = 1; i <= 4; ++i)
    kit::CardPage(fmt::format("TiShi_{}", i), tips->transform(), tipTexts[i - 1], fmt::format("TiShi_{}_Exit", i), {300, -150});

  kit::CardPage("page_1_Interact", R, "风车灌溉：帮风车抽水灌溉农田。", "page_1_InteractExit", {0, -300});

  auto* victory = kit::Page("GameVictory", R);
  kit::Decor("Bg", victory->transform(), {0, 0}, {1000, 600}, {1, 0.95f, 0.7f, 1});
  kit::MeshLabel("Text", victory->transform(), {0, 100}, {800, 120}, "农田灌溉成功！");
  kit::MakeButton("InteractiveEndTryAgain", victory->transform(), {-200, -200}, {220, 100}, "再玩一次");
  kit::MakeButton("ReturnHomePage", victory->transform(), {200, -200}, {220, 100}, "返回");

  // Activation comes last, when the page tree, the water list and the TuDiBianHua reference are
  // complete. Enabled earlier, the components would start on a half-built tree, and sounds with
  // playOnEnable would ask for playback during the build.
  root->SetActive(true);
}

}  // namespace

// Hands over the function itself and builds nothing here, so registering the exhibit creates no
// objects.
void RegisterWindmillExhibit() { SceneManager::RegisterScene(windmill::kSceneName, BuildScene); }
