// The scene "AR_24": the page's camera, the assembly backdrop, the finished robot and the page's canvas.
//
//   Main Camera              Camera (tagged MainCamera) at (0, 0, -15), looking along +z
//   Backdrop                 spr: the assembly scenery, a sprite far behind
//   DanceRobot               the finished robot (inactive until assembled): Animator (Static, Idle, Dance,
//                            Photo); Legs, Body, Arms, Head boxes
//   Sounds                   Click, PageSound (the controller), <Part>Click, <Part>Sound (each part's two),
//                            EndClick, Victory
//   Canvas                   overlay, 1920 x 1080
//     UI                     AR_24_Contro
//       Assembly             canvasGroup: Tray (the tray's backdrop), Slots (Slot0..Slot3, the places)
//       Anim                 the assembly hint animation
//       Robot                AR_24_RobotShow: Head, Body, Arms, Legs (the installed parts, inactive)
//       Elements             the tray: Head, Body, Arms, Legs (AR_24_Drag, each with its slot)
//       Tip                  the assembly hint, slid out to the left when the robot is complete
//       PhotoArea            the photo (raw image, transparent until the photo is taken)
//       Start, Dance, Photo, TakePhoto, Complete   the step buttons, one at a time
//     PopTitle               the title: backdrop; Card (Title, Close)
//     GameEnd                the end panel
#include "pages/robot_assembly/RobotAssemblyPage.h"

#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "pages/robot_assembly/RobotAssembly.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
using namespace scenekit;

namespace {

const Color kSlotColor{1, 1, 1, 0.25f};
const Color kMetal{0.6f, 0.65f, 0.75f, 1};

struct Part {
  const char* name;
  const char* caption;
  Vector2 slot;  // on the robot, in canvas units
  Vector2 tray;  // in the tray
  Vector2 size;
  Color color;
};

// In the robot's drawing order: the arms cross over the body.
const Part kParts[AR_24_Contro::kParts] = {
    {"Head", "头部", {-300, 270}, {380, 280}, {180, 150}, {0.55f, 0.75f, 0.95f, 1}},
    {"Body", "身体", {-300, 80}, {700, 280}, {240, 230}, {0.95f, 0.6f, 0.3f, 1}},
    {"Arms", "手臂", {-300, 130}, {540, 80}, {440, 70}, {0.5f, 0.8f, 0.5f, 1}},
    {"Legs", "双腿", {-300, -140}, {540, -160}, {220, 200}, {0.7f, 0.55f, 0.85f, 1}},
};

std::shared_ptr<AnimatorController> RobotStates() {
  auto c = AnimatorController::Create("Robot");
  c->AddState("Static", "Static", 1.0f, true);
  c->AddState("Idle", "Idle", 2.0f, true);
  c->AddState("Dance", "Dance", 2.5f, true);
  c->AddState("Photo", "Photo", 1.5f, true);
  return c;
}

void BuildScene(Scene) {
  MakeCamera("Main Camera", {0, 0, -15});

  auto* backdrop = Node("Backdrop", nullptr, {0, 0, 5});
  AddSprite(backdrop, Sprite::Make("assemblyBg", 4400, 2600))->color = {0.75f, 0.85f, 0.95f, 1};
  auto* spr = backdrop->GetComponent<SpriteRenderer>();

  auto* dancer = Node("DanceRobot", nullptr, {-4, -2.2f, -2});
  dancer->transform()->setLocalScale(Vector3(2.5f));
  AddAnimator(dancer, RobotStates());
  AddBoxShape(Node("Legs", dancer->transform(), {0, 0.225f, 0}), {0.35f, 0.45f, 0.3f}, kParts[3].color);
  AddBoxShape(Node("Body", dancer->transform(), {0, 0.7f, 0}), {0.5f, 0.5f, 0.35f}, kParts[1].color);
  AddBoxShape(Node("Arms", dancer->transform(), {0, 0.85f, -0.05f}), {0.9f, 0.12f, 0.2f}, kParts[2].color);
  AddBoxShape(Node("Head", dancer->transform(), {0, 1.15f, 0}), {0.35f, 0.3f, 0.3f}, kParts[0].color);

  auto* sounds = Node("Sounds", nullptr, {0, 0, 0});
  Transform* S = sounds->transform();
  auto* click = Sound("Click", S, TrackType::Sound);
  auto* pageSound = Sound("PageSound", S, TrackType::Sfx);

  auto* canvas = MakeCanvas("Canvas", nullptr, {1920, 1080});
  Transform* C = canvas->transform();
  auto* ui = Panel("UI", C);
  Transform* U = ui->transform();

  // --- the assembly scenery ---
  auto* assembly = Panel("Assembly", U);
  assembly->AddComponent<CanvasGroup>();
  Decor("Tray", assembly->transform(), {560, 60}, {660, 620}, {0.1f, 0.2f, 0.35f, 0.5f});
  auto* slots = Panel("Slots", assembly->transform());
  Decor("Outline", slots->transform(), {-300, 60}, {480, 660}, {1, 1, 1, 0.12f});
  std::vector<Handle<RectTransform>> slotRects;
  for (int i = 0; i < AR_24_Contro::kParts; ++i)
    slotRects.emplace_back(
        Decor("Slot" + std::to_string(i), slots->transform(), kParts[i].slot, kParts[i].size, kSlotColor)
            ->rectTransform());
  auto* anim = Decor("Anim", U, {110, 280}, {160, 60}, {1, 0.85f, 0.3f, 0.9f});
  Label("Text", anim->transform(), {0, 0}, {160, 60}, "← 拖动", 30);

  auto* robotGo = scenekit::Rect("Robot", U, {0, 0}, {0, 0});
  Stretch(robotGo);
  for (const Part& p : kParts) Decor(p.name, robotGo->transform(), p.slot, p.size, p.color);
  robotGo->AddComponent<AR_24_RobotShow>();

  auto* elements = Panel("Elements", U);
  for (int i = 0; i < AR_24_Contro::kParts; ++i) {
    const Part& p = kParts[i];
    auto* img = Picture(p.name, elements->transform(), p.tray, p.size, p.color);
    Label("Text", img->transform(), {0, 0}, p.size, p.caption, 30);
    auto* drag = img->gameObject()->AddComponent<AR_24_Drag>();
    drag->checkRects = {slotRects[i]};
    drag->audioPlayer1 = Sound(std::string(p.name) + "Click", S, TrackType::Sound);
    drag->audioPlayer2 = Sound(std::string(p.name) + "Sound", S, TrackType::Sfx);
  }

  // Above the main pad's bottom row; sliding to x -1100 takes it off the left edge.
  auto* tip = SlideBar("Tip", U, {0, 0}, {480, 210}, {760, 120}, {0.1f, 0.2f, 0.4f, 0.85f});
  tip->transform()->Find("Label")->GetComponent<TextMeshLabel>()->setText("把右边的零件拖到机器人身上，组装一个机器人");

  auto* photoGo = scenekit::Rect("PhotoArea", U, {500, 80}, {768, 432});
  auto* photo = photoGo->AddComponent<RawImage>();
  photo->setColor({1, 1, 1, 0});
  photo->setRaycastTarget(false);

  const char* steps[][2] = {{"Start", "启动"}, {"Dance", "跳舞"}, {"Photo", "摆姿势"}, {"TakePhoto", "拍照"},
                            {"Complete", "完成"}};
  std::vector<Handle<Button>> stepButtons;
  for (const auto& s : steps) stepButtons.emplace_back(MakeButton(s[0], U, {600, -260}, {300, 100}, s[1]));

  auto* popTitle = TitlePop("PopTitle", C,
                            "机器人组装\n把零件一个一个装到机器人身上。装好以后，让机器人动起来、跳支舞，再和它拍一张照片吧！",
                            "开始", {1100, 620}, kClear, true);
  popTitle->transform()->GetChild(0)->GetComponent<Image>()->setColor({0.1f, 0.2f, 0.38f, 0.97f});

  EndPanel(C, "恭喜你组装好了机器人！", Sound("EndClick", S, TrackType::Sound), Sound("Victory", S, TrackType::Sound));

  auto* c = ui->AddComponent<AR_24_Contro>();
  c->audioPlayer1 = click;
  c->audioPlayer2 = pageSound;
  c->pop_title = popTitle->rectTransform();
  c->elements = elements->rectTransform();
  c->tip = tip->rectTransform();
  c->robot = robotGo;
  c->danceRobot = dancer;
  c->canvasGroup = assembly;
  c->anim = anim->gameObject();
  c->buttons = stepButtons;
  c->photoArea = photo;
  c->spr = spr;
}

}  // namespace

void RegisterRobotAssemblyPage() { SceneManager::RegisterScene(robot_assembly::kSceneName, BuildScene); }
