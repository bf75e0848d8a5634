// The scene "Game_27":
//
//   Main Camera                   main camera with the gyroscope look
//   DingPos                       pose of the fixed view
//   Balls/Ball_0..Ball_4          the carousel's objects (RotateObj); only Ball_0 shown at first
//   Canvas
//     Game27                      Game27.Game27Main
//       FirstShow                 the game panel, scaled in on the first frame
//         Card (Jieshao Title Entitle)   introduction and title pictures of the shown object
//         Btn_Prev Btn_Next       MoveyouBall / MovezuoBall, each also FinishAR
//         Btn_View Btn_Reset      ChangeShijiao, StartHd
//       FinishBtn                 FinishBtnClick; revealed after the third FinishAR
//       CloseBtn AganiBtn         leave, again (below the main pad's corner buttons)
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/GyroCameraLook.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "exhibits/carousel/CarouselGame.h"
#include "exhibits/carousel/Game27Main.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;

namespace {

// One carousel object. The key also names its pictures: "gear" gives the sprites "gear",
// "title_gear" and "entitle_gear".
struct Exhibit {
  const char* key;
  const char* zh;
  const char* en;
  const char* intro;
  Color colour;
};
// The row number is the object's index throughout: in its name Ball_i, in AllBall and in the text
// and picture lists. A row added here extends the carousel, as the loop below and Step take their
// counts from the sizes.
constexpr Exhibit kObjects[] = {
    {"ball", "地球仪", "Globe", "地球仪是地球的模型，上面画着大陆、海洋和经纬线。", {0.3f, 0.6f, 0.9f, 1}},
    {"gear", "齿轮", "Gear", "齿轮靠轮齿相互咬合来传递转动和力量。", {0.7f, 0.7f, 0.7f, 1}},
    {"rocket", "火箭", "Rocket", "火箭向后喷出燃气，靠反作用力向前飞行。", {0.9f, 0.4f, 0.3f, 1}},
    {"lamp", "走马灯", "Trotting Lamp", "走马灯里的热空气上升，推动叶轮带着剪纸转动。", {0.95f, 0.8f, 0.3f, 1}},
    {"windmill", "风车", "Windmill", "风车把风的能量变成转动，可以用来提水和磨面。", {0.5f, 0.8f, 0.4f, 1}},
};

void BuildScene(Scene) {
  auto* cam = kit::MakeCamera("Main Camera", {0, 0, -6});
  // The look has to sit on the main camera's own object, because Game27Main::Gyro searches there.
  cam->gameObject()->AddComponent<GyroCameraLook>();
  auto* ding = kit::Node("DingPos", nullptr, {0, 4, -4});
  ding->transform()->setEulerAngles({45, 0, 0});

  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("Game27", canvas->transform(), false);
  auto* g = root->AddComponent<Game27::Game27Main>();
  Transform* R = root->transform();
  // The listeners hold this handle rather than g, so a click that comes after the game component
  // is gone does nothing.
  Handle<Game27::Game27Main> h(g);
  g->MoveDingPos = ding->transform();

  // A common parent is needed: Step clears this node's rotation and slides the objects along its
  // local x axis.
  auto* balls = kit::Node("Balls", nullptr, {0, 0.6f, 0});
  for (int i = 0; i < static_cast<int>(std::size(kObjects)); ++i) {
    const Exhibit& e = kObjects[i];
    auto* shape = kit::Solid("Ball_" + std::to_string(i), balls->transform(), {0, 0, 0},
                             Sprite::Make(e.key, 200, 200), {2, 2, 2});
    shape->color = e.colour;
    shape->gameObject()->AddComponent<Game27::RotateObj>();
    // The objects all start at the same place, so one alone may show; index 0 matches the initial
    // Ballnum.
    shape->gameObject()->SetActive(i == 0);
    // The four lists grow together in one pass, which keeps one Ballnum valid for all of them.
    g->AllBall.push_back(shape->transform());
    g->Alljieshao.push_back(e.intro);
    g->titlename.push_back(Sprite::Make(std::string("title_") + e.key, 320, 90));
    g->Entitle.push_back(Sprite::Make(std::string("entitle_") + e.key, 360, 60));
  }

  auto* first = kit::Panel("FirstShow", R, false);
  g->FirstShow = first->transform();
  Transform* F = first->transform();
  auto* card = kit::Decor("Card", F, {-620, -40}, {600, 560}, {1, 1, 1, 0.9f});
  auto* title = kit::Decor("Title", card->transform(), {0, 210}, {320, 90}, {0.2f, 0.35f, 0.7f, 1});
  // ShowTexts runs only after a step, so the first object's title, English title and introduction
  // are filled in here.
  title->setSprite(g->titlename[0]);
  g->title = title;
  auto* entitle = kit::Decor("Entitle", card->transform(), {0, 130}, {360, 60}, {0.45f, 0.55f, 0.8f, 1});
  entitle->setSprite(g->Entitle[0]);
  g->entitle = entitle;
  // The two fully transparent characters indent the paragraph; ShowTexts puts the same prefix
  // before each later introduction.
  auto* intro = kit::MeshLabel("Jieshao", card->transform(), {0, -80}, {540, 300},
                               std::string("<color=#00000000>一二</color>") + kObjects[0].intro, 34);
  intro->setColor({0.15f, 0.15f, 0.15f, 1});
  g->jieshao = intro;

  auto* prev = kit::MakeButton("Btn_Prev", F, {-150, -300}, {220, 110}, "上一个");
  // Each arrow button both steps and counts, so any three presses of the two reveal the finish
  // button, while the view and reset buttons do not count.
  prev->onClick.AddPersistentListener([h] { if (h) h->MoveyouBall(); });
  prev->onClick.AddPersistentListener([h] { if (h) h->FinishAR(); });
  auto* next = kit::MakeButton("Btn_Next", F, {350, -300}, {220, 110}, "下一个");
  next->onClick.AddPersistentListener([h] { if (h) h->MovezuoBall(); });
  next->onClick.AddPersistentListener([h] { if (h) h->FinishAR(); });
  kit::MakeButton("Btn_View", F, {700, -300}, {220, 110}, "切换视角")
      ->onClick.AddPersistentListener([h] { if (h) h->ChangeShijiao(); });
  kit::MakeButton("Btn_Reset", F, {700, -160}, {220, 110}, "复位")
      ->onClick.AddPersistentListener([h] { if (h) h->StartHd(); });

  auto* finish = kit::MakeButton("FinishBtn", R, {100, -140}, {260, 110}, "完成", {0.95f, 0.55f, 0.25f, 1}, false);
  finish->onClick.AddPersistentListener([h] { if (h) h->FinishBtnClick(); });
  g->FinishBtn = finish->gameObject();

  // These two get no listener here; Game27Main::Start adds Close and Retry to them.
  g->CloseBtn = kit::MakeButton("CloseBtn", R, {860, 330}, {120, 120}, "X");
  g->AganiBtn = kit::MakeButton("AganiBtn", R, {-860, 330}, {160, 120}, "再来");
  // The root is switched on last, when the references that Game27Main::Start reads (FirstShow,
  // CloseBtn, AganiBtn) are set.
  root->SetActive(true);
}

}  // namespace

void RegisterCarouselGame() { SceneManager::RegisterScene(carousel::kSceneName, BuildScene); }
