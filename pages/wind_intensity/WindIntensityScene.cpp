// The scene "AR_14": the page's camera, the model with its level animator and drag rotation, the six wind
// objects, and the page's canvas.
//
//   Main Camera              Camera (tagged MainCamera)
//   Model                    mesh, box collider, Animator (integer "level": states Level0..Level5), RotPlane
//   Wind                     Wind0..Wind5, one shown per level
//   Sounds                   Click (audioPlayer1), PageSound (audioPlayer2), Wind (windSound: Sfx, loops),
//                            EndClick, Victory
//   Canvas                   overlay, 1920 x 1080
//     Buttons                the level tabs Tab0..Tab5
//     Texts                  Speed1, Speed2, Chance (text-mesh labels; level 0's row at start)
//     NextLevel              steps the level up
//     Btn                    the knowledge button
//     Pop2                   AR_14_Pop2: backdrop (scaled with it); Card (Page0..Page3, L, R, Exit)
//     PopTitle               the title: backdrop; Card (Title, Close)
//     GameEnd                the end panel
//   Controller               AR_14_Contro
#include "pages/wind_intensity/WindIntensityPage.h"

#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "pages/wind_intensity/WindIntensity.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
using namespace scenekit;

namespace {

const Color kCardColor{1, 1, 1, 0.95f};
const Color kPanelColor{0.05f, 0.15f, 0.3f, 0.8f};

const char* kPages[] = {
    "风力等级\n气象上用风速把大风分成不同的等级。风速越大，等级越高，破坏力也越强。",
    "热带气旋\n台风和飓风都是热带气旋，它们在温暖的海面上形成，中心是风平浪静的“风眼”。",
    "等级越高越少见\n低等级的大风几乎每年都会出现，最高等级的超强风暴却极为罕见。",
    "防范大风\n大风来临前要关好门窗、收起阳台上的物品，远离广告牌和大树，待在安全的室内。",
};

std::shared_ptr<AnimatorController> LevelStates() {
  auto c = AnimatorController::Create("WindLevels");
  c->AddInt("level");
  for (int i = 0; i < AR_14_Contro::kLevels; ++i) {
    const std::string state = "Level" + std::to_string(i);
    c->AddState(state, state, 1.0f, true);
    c->layers[0].AddAnyStateTransition(state).When(AnimatorConditionMode::Equals, "level", static_cast<float>(i));
  }
  return c;
}

void BuildScene(Scene) {
  MakeCamera("Main Camera", {0, 1, -10});

  auto* model = Node("Model", nullptr, {0, 0, 0});
  AddMesh(model, "Standard");
  AddBox(model, {4, 5, 4});
  auto* animator = AddAnimator(model, LevelStates());
  model->AddComponent<RotPlane>();

  auto* wind = Node("Wind", nullptr, {0, 0, 0});
  for (int i = 0; i < AR_14_Contro::kLevels; ++i)
    AddMesh(Node("Wind" + std::to_string(i), wind->transform(), {0, 0.5f * i, 0}), "WindStreak");

  auto* sounds = Node("Sounds", nullptr, {0, 0, 0});
  Transform* S = sounds->transform();
  auto* click = Sound("Click", S, TrackType::Sound);
  auto* pageSound = Sound("PageSound", S, TrackType::Sfx);
  auto* windSound = Sound("Wind", S, TrackType::Sfx, "风声", true);
  // A fixed channel: a second press of the title's close while it shrinks replays the loop on the same
  // channel instead of starting another one beside it.
  windSound->channel = 0;
  auto* endClick = Sound("EndClick", S, TrackType::Sound);
  auto* victory = Sound("Victory", S, TrackType::Sound);

  auto* canvas = MakeCanvas("Canvas", nullptr, {1920, 1080});
  Transform* C = canvas->transform();

  auto* tabs = scenekit::Rect("Buttons", C, {-760, 20}, {200, 660});
  for (int i = 0; i < AR_14_Contro::kLevels; ++i)
    // The tab images are tinted white or grey by the page: a dark caption reads on both.
    MakeButton("Tab" + std::to_string(i), tabs->transform(), {0, 275 - 110.0f * i}, {180, 90},
               std::to_string(i + 1) + "级", kWhite)
        ->transform()
        ->Find("Text")
        ->GetComponent<Text>()
        ->setColor({0.1f, 0.15f, 0.3f, 1});

  auto* texts = Decor("Texts", C, {640, 120}, {560, 300}, kPanelColor);
  MeshLabel("Speed1", texts->transform(), {0, 90}, {520, 70}, "风速在65-85mph", 36);
  MeshLabel("Speed2", texts->transform(), {0, 0}, {520, 70}, "约合105-137km/h", 36);
  MeshLabel("Chance", texts->transform(), {0, -90}, {520, 70}, "出现几率极高，53.5%", 36);

  auto* nextLevel = MakeButton("NextLevel", C, {640, -200}, {260, 100}, "下一级");
  auto* btn = MakeButton("Btn", C, {640, -200}, {260, 100}, "知识卡", {0.9f, 0.5f, 0.15f, 1});

  auto* pop2 = Backdrop("Pop2", C, kClear);
  auto* card = Picture("Card", pop2->transform(), {0, 0}, {1100, 640}, kCardColor);
  std::vector<Handle<GameObject>> pages;
  for (int i = 0; i < 4; ++i)
    pages.emplace_back(
        Label("Page" + std::to_string(i), card->transform(), {0, 50}, {960, 440}, kPages[i], 36)->gameObject());
  auto* left = MakeButton("L", card->transform(), {-420, -240}, {140, 90}, "上一页");
  auto* right = MakeButton("R", card->transform(), {420, -240}, {140, 90}, "下一页");
  auto* exit = MakeButton("Exit", card->transform(), {0, -240}, {220, 90}, "完成");
  auto* pop = pop2->gameObject()->AddComponent<AR_14_Pop2>();
  pop->exit = exit;
  pop->L = left;
  pop->R = right;
  pop->childs = pages;

  auto* popTitle = Backdrop("PopTitle", C, kClear);
  auto* titleCard = Picture("Card", popTitle->transform(), {0, 0}, {1100, 620}, kCardColor);
  Label("Title", titleCard->transform(), {0, 60}, {1000, 420},
        "风力等级\n风有大有小。点击“下一级”，看看风越来越大时会发生什么；点左边的等级，可以查看每一级的风速。", 38);
  MakeButton("Close", titleCard->transform(), {0, -230}, {260, 90}, "开始");

  EndPanel(C, "恭喜你认识了风力等级！", endClick, victory);

  auto* c = Node("Controller", nullptr, {0, 0, 0})->AddComponent<AR_14_Contro>();
  c->audioPlayer1 = click;
  c->audioPlayer2 = pageSound;
  c->windSound = windSound;
  c->animator = animator;
  c->wind = wind->transform();
  c->pop_title = popTitle->rectTransform();
  c->buttons = tabs->rectTransform();
  c->texts = texts->rectTransform();
  c->next_level = nextLevel;
  c->btn = btn;
}

}  // namespace

void RegisterWindIntensityPage() { SceneManager::RegisterScene(wind_intensity::kSceneName, BuildScene); }
