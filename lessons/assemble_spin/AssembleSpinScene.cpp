// The scene "AR_8": an electric pinwheel to assemble from five parts (base, pole, motor, blades, switch),
// the parts' tray, the description pop-up and the pages of the spin.
//
//   LessonCamera                    tagged MainCamera
//   Model                           `enter` (states "Enter", "Exit" are on Model and Model/Stage)
//     Stage                         `exit`
//       Place0..4                   drop places (markers 10..14), starting material "before"
//       Part0..4                    the 3D parts that follow a dragged item (markers 0..4; hidden at start)
//       zhuanquan                   the spinning blades (inactive until the model spins up)
//   Canvas                          overlay
//     Zones/Zone0..4                drop zones, kept over the places by their marker syncs
//     Tray/Item0..4                 the part items, each moving its 3D part (reverse marker sync)
//     Despop                        description pop-up: npc, sign, line, title, des
//     step5 step55 step6 step7 step8  the buttons shown one after another
//     page7, page8                  information pages with closestep7, closestep8
//     OpTip (OpTipClose), pop (intro, Card/Close), page9 (end pad: close, retry)
//   Logic                           Logic_AR_8
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/ConstantRotation.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "lessons/assemble_spin/AssembleSpinLesson.h"
#include "lessons/assemble_spin/Logic_AR_8.h"
#include "toolkit/markers/ObjectMarker.h"
#include "toolkit/markers/ObjectMarkerUISync.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

namespace kit = scenekit;
using assemble_spin::kMarkerGroup;
using assemble_spin::kPartCount;
using assemble_spin::kPlaceIndex;

constexpr Color kOrange{0.9f, 0.5f, 0.15f, 1};
constexpr Color kPad{0.12f, 0.1f, 0.08f, 0.95f};

struct Part {
  const char* name;
  Vector3 pos;
  Vector3 size;
  Color color;
};
// Screen points of the places (about 93.5 px a unit at the camera's distance) keep their zones apart.
const Part kParts[kPartCount] = {
    {"底座", {0, -2.4f, 0}, {3, 0.4f, 1}, {0.55f, 0.4f, 0.3f, 1}},
    {"立柱", {0, -1.0f, 0}, {0.35f, 2.4f, 0.35f}, {0.7f, 0.7f, 0.75f, 1}},
    {"电机", {0, 0.5f, 0}, {1.2f, 0.9f, 0.9f}, {0.3f, 0.45f, 0.8f, 1}},
    {"扇叶", {0, 1.7f, -0.6f}, {3.4f, 0.4f, 0.1f}, {0.9f, 0.3f, 0.3f, 1}},
    {"开关", {1.9f, -2.4f, -0.6f}, {0.6f, 0.35f, 0.2f}, {0.3f, 0.8f, 0.4f, 1}}};

const char* kTitles[7] = {"底座", "立柱", "电机", "扇叶", "开关", "组装完成", ""};
const char* kDescs[7] = {"底座让风车稳稳地立住。",
                         "立柱把电机和扇叶托到高处。",
                         "电机把电能转化为转动的机械能。",
                         "扇叶随转轴一起转动，推动空气。",
                         "开关接通电路，电机才能工作。",
                         "五个零件都装好了，电动风车组装完成！",
                         "按下启动按钮，看看风车怎样转起来。"};

std::shared_ptr<AnimatorController> Controller(const std::string& name, const std::string& state) {
  auto c = AnimatorController::Create(name);
  c->AddState("Idle", name + "_idle", 1.0f, true);
  c->AddState(state, name + "_" + state, 1.0f);
  return c;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption,
                   bool active = true) {
  return kit::MakeButton(name, parent, pos, size, std::move(caption), kOrange, active);
}

// An information page: a card with a text and its close button.
GameObject* InfoPage(const std::string& name, Transform* parent, const std::string& text, Button** closeButton,
                     const std::string& closeName) {
  auto* page = kit::Backdrop(name, parent, {0, 0, 0, 0.5f}, true, false);
  auto* card = kit::Picture("Card", page->transform(), {0, 0}, {1100, 560}, kPad);
  kit::Label("Text", card->transform(), {0, 60}, {1000, 340}, text, 34);
  *closeButton = MakeButton(closeName, card->transform(), {0, -190}, {300, 90}, "关闭");
  return page->gameObject();
}

void BuildScene(Scene) {
  auto* cam = kit::MakeCamera("LessonCamera", {0, 0, -10});
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor({0.85f, 0.88f, 0.92f, 1});

  // --- the model ---
  auto* modelGo = kit::Node("Model", nullptr, {0, 0, 0});
  auto* enter = kit::AddAnimator(modelGo, Controller("Enter", "Enter"));
  auto* stage = kit::Node("Stage", modelGo->transform(), {0, 0, 0});
  auto* exit = kit::AddAnimator(stage, Controller("Exit", "Exit"));
  auto before = std::make_shared<Material>("Standard");
  before->setColor({0.6f, 0.6f, 0.65f, 0.35f});
  auto after = std::make_shared<Material>("Standard");
  after->setColor({0.95f, 0.7f, 0.2f, 1});
  for (int k = 0; k < kPartCount; ++k) {
    const Part& p = kParts[k];
    auto* place = kit::Marker("Place" + std::to_string(k), stage->transform(), p.pos, kMarkerGroup, kPlaceIndex + k);
    kit::AddBoxShape(place->gameObject(), p.size, {1, 1, 1, 1})->setSharedMaterial(before);
    auto* part = kit::Marker("Part" + std::to_string(k), stage->transform(), p.pos - Vector3(0, 0, 0.5f), kMarkerGroup, k);
    kit::AddBoxShape(part->gameObject(), p.size, p.color);
  }
  auto* spinning = kit::Node("zhuanquan", stage->transform(), kParts[3].pos - Vector3(0, 0, 0.2f), false);
  kit::AddAnimator(spinning, Controller("Spin", "Spin"));
  spinning->AddComponent<ConstantRotation>()->degreesPerSecond = {0, 0, -360};
  kit::AddBoxShape(kit::Node("Blade0", spinning->transform(), {0, 0, 0}), {3.4f, 0.4f, 0.1f}, kParts[3].color);
  auto* blade1 = kit::Node("Blade1", spinning->transform(), {0, 0, 0});
  blade1->transform()->setLocalEulerAngles({0, 0, 90});
  kit::AddBoxShape(blade1, {3.4f, 0.4f, 0.1f}, kParts[3].color);

  // --- canvas ---
  Transform* C = kit::MakeCanvas("Canvas", nullptr, {1920, 1080})->transform();

  auto* zones = kit::Panel("Zones", C);
  std::vector<MoveToRectReceiver*> zoneList;
  for (int k = 0; k < kPartCount; ++k) {
    auto* zone = kit::DropZone("Zone" + std::to_string(k), zones->transform(), {k}, {0, 0}, {160, 80});
    auto* follow = zone->gameObject()->AddComponent<ObjectMarkerUISync>();
    follow->group = kMarkerGroup;
    follow->index = kPlaceIndex + k;
    follow->worldCamera = cam;
    follow->rectTransform = zones->rectTransform();
    zoneList.push_back(zone);
  }

  auto* tray = kit::Decor("Tray", C, {-720, 20}, {300, 720}, {0, 0, 0, 0.25f});
  std::vector<Handle<MoveToRect>> items;
  for (int k = 0; k < kPartCount; ++k) {
    auto* item = kit::DragItem("Item" + std::to_string(k), tray->transform(), k, {0, 280 - 140.0f * k}, {170, 70},
                               kParts[k].name, zoneList[k], kParts[k].color);
    // The 3D part follows the dragged item at its own distance from the camera.
    auto* carry = item->gameObject()->AddComponent<ObjectMarkerUISync>();
    carry->group = kMarkerGroup;
    carry->index = k;
    carry->worldCamera = cam;
    carry->reverse = true;
    carry->rectTransform = tray->rectTransform();
    items.emplace_back(item);
  }

  // The description pop-up, right of the model.
  auto* despopImg = kit::Picture("Despop", C, {620, 60}, {560, 560}, kPad);
  auto* despop = kit::AddShowHide(despopImg->gameObject(), Tavo::Game::ShowHide::ShowHideType::ActiveScale);
  Transform* D = despopImg->transform();
  auto* npc = kit::Decor("desPopNpc", D, {-170, 170}, {160, 160});
  auto* sign = kit::Decor("desPopSign", D, {170, 170}, {120, 120});
  auto* title = kit::Label("desPopTitle", D, {0, 50}, {500, 70}, "", 40);
  title->setColor({1, 1, 1, 1});
  auto* line = kit::Decor("desPopLine", D, {0, 5}, {460, 4}, {1, 0.8f, 0.4f, 1});
  auto* des = kit::Label("desPopDes", D, {0, -120}, {500, 240}, "", 30);
  des->setColor({1, 1, 1, 1});

  const Vector2 stepAt{620, -300};
  auto* b5 = MakeButton("step5", C, stepAt, {260, 90}, "下一步", false);
  auto* b55 = MakeButton("step55", C, stepAt, {260, 90}, "继续", false);
  auto* b6 = MakeButton("step6", C, stepAt, {260, 90}, "启动", false);
  auto* b7 = MakeButton("step7", C, stepAt, {260, 90}, "转动原理", false);
  auto* b8 = MakeButton("step8", C, stepAt, {260, 90}, "了解更多", false);

  Button* close7 = nullptr;
  Button* close8 = nullptr;
  auto* page7 = InfoPage("page7", C, "电机通电后，线圈在磁场中受力转动，带动扇叶一起旋转。\n转速越快，扇叶推动的空气越多。",
                         &close7, "closestep7");
  auto* page8 = InfoPage("page8", C, "关闭电源后，扇叶由于惯性还会继续转动一会儿，\n在摩擦力的作用下慢慢停下来。", &close8,
                         "closestep8");

  auto* opTip = kit::Picture("OpTip", C, {0, -250}, {900, 150}, kPad);
  kit::Label("Text", opTip->transform(), {-120, 0}, {620, 130}, "把零件拖到模型上对应的位置", 32)->setColor({1, 1, 1, 1});
  auto* opTipClose = MakeButton("OpTipClose", opTip->transform(), {320, 0}, {200, 80}, "知道了");
  opTip->gameObject()->SetActive(false);

  auto* pop = kit::TitlePop("pop", C, "组装与旋转\n\n把零件一个个装到模型上，再让电动风车转起来。", "开始", {1100, 600},
                            {0, 0, 0, 0.5f}, true, kOrange);
  pop->gameObject()->SetActive(false);
  const kit::LessonEndPad end = kit::LessonEnd("page9", C, "恭喜你完成了组装与旋转！", "close", "retry",
                                               {0, 0, 0, 0.5f}, kOrange);

  // --- the controller ---
  auto* logic = GameObject::Create("Logic")->AddComponent<Logic_AR_8>();
  logic->MoveToRects = items;
  logic->after = after;
  logic->zhuanquan = spinning;
  logic->enter = enter;
  logic->exit = exit;
  logic->Despop = despop;
  logic->OpTip = opTip->gameObject();
  logic->OpTipClose = opTipClose;
  logic->pop = pop->gameObject();
  logic->popExitButton = pop->transform()->Find("Card/Close")->gameObject()->GetComponent<Button>();
  logic->desPopNpc = npc;
  logic->desPopSign = sign;
  logic->desPopLine = line;
  logic->desPopTitle = title;
  logic->desPopDes = des;
  // Rows: the five parts and the first summary with a character and a sign; the last summary has neither.
  for (int i = 0; i < 7; ++i) {
    const bool pictured = i < 6;
    logic->despopNpcImages.push_back(pictured ? Sprite::Make("npc" + std::to_string(i), 160, 160) : nullptr);
    logic->despopSignImages.push_back(i < kPartCount ? Sprite::Make("sign" + std::to_string(i), 120, 120) : nullptr);
    logic->despopTitleStrings.emplace_back(kTitles[i]);
    logic->despopDesStrings.emplace_back(kDescs[i]);
  }
  logic->step5 = b5;
  logic->step55 = b55;
  logic->step6 = b6;
  logic->step7 = b7;
  logic->step8 = b8;
  logic->page7 = page7;
  logic->closestep7 = close7;
  logic->page8 = page8;
  logic->closestep8 = close8;
  logic->page9 = end.pad;
  logic->close = end.close;
  logic->retry = end.retry;
}

}  // namespace

void RegisterAssembleSpinLesson() { SceneManager::RegisterScene(assemble_spin::kSceneName, BuildScene); }
