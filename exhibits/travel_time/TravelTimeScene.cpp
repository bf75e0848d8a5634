// The scene "Game_23":
//
//   Canvas
//     Game23                        Game23Main
//       ThredBG                     background, hidden once LookTool has faded in
//       FirstShow                   the game panel, scaled in on the first frame
//         Tools/Tool_1..Tool_3      transport displays (2 and 3 with skeletal animations)
//         Needtimes Speed JinDu     hours counter, speed, progress bar
//         Btn_Car Btn_Train Btn_HighSpeed   ShowTool(1..3)
//       NextBg (LookBtn)            revealed once all three were tried; LookBtn: ShowLookToolPanel
//       LookTool (FinishBtn)        canvas group faded in; FinishBtn: FinishBtnClick
//       CloseBtn AganiBtn           leave, again
#include "exhibits/travel_time/TravelTimeGame.h"

#include <tuple>

#include "engine/anim/Armature.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "toolkit/scenekit/SceneKit.h"
#include "exhibits/travel_time/Game23Main.h"

using namespace engine;
namespace kit = scenekit;

namespace {

// The main pad stays drawn over the game: its title pad and its back and sound buttons along the top
// 120 px, and in development builds the exhibit chooser along the bottom 180 px. The game's controls keep
// clear of both: the corner buttons just under the title pad, the rest in one row above the chooser.
constexpr float kCornerRow = 340;
constexpr float kControlRow = -290;

void BuildScene(Scene) {
  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("Game23", canvas->transform(), false);
  auto* game = root->AddComponent<Game23Main>();
  Transform* R = root->transform();

  game->ThredBG = kit::Picture("ThredBG", R, {0, 0}, {1920, 1080}, {0.85f, 0.9f, 1, 1})->transform();
  auto* first = kit::Panel("FirstShow", R, false);
  game->FirstShow = first->transform();
  Transform* F = first->transform();

  auto* tools = kit::Panel("Tools", F);
  game->ToolGroup.push_back(kit::Picture("Tool_1", tools->transform(), {0, 200}, {600, 300})->transform());
  for (auto [name, anim, length] : {std::tuple{"Tool_2", "huoche", 2.0f}, std::tuple{"Tool_3", "gaotie", 1.5f}}) {
    auto* img = kit::Picture(name, tools->transform(), {0, 200}, {600, 300});
    img->gameObject()->AddComponent<Armature>()->AddAnimation(anim, length, 1);
    game->ToolGroup.push_back(img->transform());
  }
  game->Needtimes = kit::MeshLabel("Needtimes", F, {-500, -60}, {300, 80}, "0Hours");
  game->Speed = kit::MeshLabel("Speed", F, {500, -60}, {300, 80}, "");
  auto* bar = kit::Picture("JinDu", F, {0, -160}, {1200, 40}, {0.3f, 0.8f, 0.3f, 1});
  bar->setType(Image::Type::Filled);
  bar->setFillMethod(Image::FillMethod::Horizontal);
  bar->setFillAmount(0);
  bar->setRaycastTarget(false);
  game->JinDu = bar;

  Handle<Game23Main> g(game);
  const char* names[] = {"Btn_Car", "Btn_Train", "Btn_HighSpeed"};
  const char* captions[] = {"汽车", "火车", "高铁"};
  for (int i = 0; i < 3; ++i) {
    auto* b = kit::MakeButton(names[i], F, {-400.0f + 400 * i, kControlRow}, {260, 110}, captions[i]);
    b->onClick.AddPersistentListener([g, i] { if (g) g->ShowTool(i + 1); });
  }

  auto* next = kit::Panel("NextBg", R, false);
  game->NextBg = next;
  kit::MakeButton("LookBtn", next->transform(), {700, kControlRow}, {260, 110}, "查看")
      ->onClick.AddPersistentListener([g] { if (g) g->ShowLookToolPanel(); });

  auto* look = kit::Panel("LookTool", R, false);
  look->AddComponent<CanvasGroup>();
  kit::Picture("LookBg", look->transform(), {0, 0}, {1920, 1080}, {1, 0.95f, 0.85f, 1});
  kit::MakeButton("FinishBtn", look->transform(), {0, kControlRow}, {260, 110}, "完成")
      ->onClick.AddPersistentListener([g] { if (g) g->FinishBtnClick(); });
  game->LookTool = look->transform();

  game->CloseBtn = kit::MakeButton("CloseBtn", R, {880, kCornerRow}, {120, 120}, "X");
  game->AganiBtn = kit::MakeButton("AganiBtn", R, {-860, kCornerRow}, {160, 120}, "再来");
  root->SetActive(true);
}

}  // namespace

void RegisterTravelTimeGame() { SceneManager::RegisterScene(travel_time::kSceneName, BuildScene); }
