// The scene "AR_6": the page's own camera, the water lifter's model, the glue gun, the tank and the tap
// target in 3D, and the page's canvas. One world unit is about 93.5 pixels at the model (camera 10 units
// away, 60 degrees high, 1080 pixels).
//
//   Main Camera              Camera (tagged MainCamera): drags and taps
//   Model                    Animator (off; the turning clip)
//     Parts                  child 0
//       GuanZi               the tube: blend shape 0 (100 unwound), trigger, AR_6_Drag; at (1.35, 1, 0)
//         Water              child 0: water running out of the tube
//       PingZi               the bottle: box collider 1 x 6 x 1
//         Jiao0, Jiao1       the glue spots (trigger, mesh renderer off) in front of the bottle, up and down
//     Tank                   child 1 (inactive)
//       Shui                 child 0: the water, material float "_subtract"
//   JiaoQiang                the glue gun (inactive), AR_6_Drag1, at (4, 0, 0)
//     Nozzle                 JiangQiangTrigger (trigger, layer "Ignore Raycast")
//   ShuiGang                 the water tank (inactive)
//   TapTarget                RotateMouseDown: box collider over the model in its tank
//   Sounds                   Click, Sfx (ap2), Tip, PopClick, EndClick, Victory
//   Canvas                   overlay, 1920 x 1080
//     Buttons                Tube, Bottle, GlueGun, Tank, Help, Complete (AR_6_Button.buttons in order)
//     Topics                 Topic1..Topic3: each opens its knowledge page (bound in the scene)
//     TopicFinger            the pointer at the topic buttons (AR_6_Pop.finger)
//     DragTip                shown while the tube is to be dragged (tips)
//     Circles                Circle0, Circle1 over the glue spots (tips1)
//     GunFinger              the pointer at the glue gun button (finger1)
//     Finger                 only hidden when the page wakes (finger)
//     Tips                   AR_6_Pop1: Tip0..Tip6
//     Pop                    AR_6_Pop: backdrop; Card (Intro, Topic1..Topic3, Exit)
//     GameEnd                the end panel
//   Controller               AR_6_Button
#include "pages/water_lifter/WaterLifterPage.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "pages/water_lifter/WaterLifter.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
using namespace scenekit;

namespace {

const Color kTipColor{0.1f, 0.3f, 0.5f, 0.85f};
const Color kPartColor{0.95f, 0.7f, 0.25f, 1};

const char* kTips[] = {
    "点击下方的“软管”和“瓶子”，把它们拿出来吧！",
    "按住软管，把它拖到瓶子上。",
    "软管绕好了！点击“胶枪”，给两个圆圈处涂上胶。",
    "胶涂好了！点击“水槽”，把提水器放进水里。",
    "点击提水器，让它转起来吧！",
    "提水器转起来了，水被一点点提上来了！",
    "按顺序点击下方按钮搭建螺旋提水器：软管、瓶子、胶枪、水槽。",
};
const char* kTopics[] = {
    "螺旋提水器\n相传由古希腊的阿基米德发明，又叫阿基米德螺旋泵。转动螺旋，水就沿着螺旋一级一级被提升上来。",
    "它的原理\n螺旋管倾斜放在水中，每转一圈，管口就舀起一段水，水在重力作用下始终停在螺旋的低处，随着转动被推高。",
    "古代的应用\n人们用它灌溉农田、从矿井和船舱里排水，至今仍用于污水处理和输送谷物。",
    "动手想一想\n把提水器倾斜得更厉害，或者转得更快，提上来的水会怎样变化？",
};

void BuildScene(Scene) {
  MakeCamera("Main Camera", {0, 0, -10});

  // --- the model ---
  auto* model = Node("Model", nullptr, {0, 0, 0});
  auto turning = AnimatorController::Create("WaterLifter");
  turning->AddState("Turn", "Turn", 2.0f, true);
  AddAnimator(model, turning)->setEnabled(false);

  auto* parts = Node("Parts", model->transform(), {0, 0, 0});
  auto* tube = Node("GuanZi", parts->transform(), AR_6_Button::kTubeStart);
  AddSkinnedMesh(tube, "Standard", {"Unwound"});
  AddTrigger(tube, {0.5f, 0.5f, 0.5f});
  tube->AddComponent<AR_6_Drag>();
  AddMesh(Node("Water", tube->transform(), {0, -0.5f, 0}), "Water");

  auto* bottle = Node("PingZi", parts->transform(), {0, 0, 0});
  AddMesh(bottle, "Standard");
  AddBox(bottle, {1, 6, 1});
  for (int i = 0; i < 2; ++i) {
    auto* spot = Node("Jiao", bottle->transform(), {0.5f, i == 0 ? 1.5f : -1.5f, -0.6f});
    AddMesh(spot, "Glue")->setEnabled(false);
    AddBox(spot, {0.4f, 0.4f, 0.4f})->isTrigger = true;
  }

  auto* tank = Node("Tank", model->transform(), {0, -2, 0}, false);
  auto* water = Node("Shui", tank->transform(), {0, 0, 0});
  AddMesh(water, "Water")->sharedMaterial()->SetFloat("_subtract", 0);

  // --- glue gun, tank and tap target ---
  auto* gun = Node("JiaoQiang", nullptr, {4, 0, 0});
  AddMesh(gun, "Standard");
  AddBox(gun, {1, 1, 1});
  gun->AddComponent<AR_6_Drag1>();
  // Deep enough to reach the spots in front of the bottle; out of the pointer's ray casts, so that a press
  // on the gun reaches the gun.
  auto* nozzle = Node("Nozzle", gun->transform(), {0, 0, 0});
  nozzle->setLayer(2);
  AddTrigger(nozzle, {0.4f, 0.4f, 2});
  nozzle->AddComponent<JiangQiangTrigger>();

  auto* shuiGang = Node("ShuiGang", nullptr, {0.8f, -2.5f, 0.5f});
  AddMesh(shuiGang, "Standard");

  auto* tap = Node("TapTarget", nullptr, {0.83f, -0.15f, 0.46f});
  AddBox(tap, {3, 6, 3});
  tap->AddComponent<RotateMouseDown>();

  // --- sounds ---
  auto* sounds = Node("Sounds", nullptr, {0, 0, 0});
  Transform* S = sounds->transform();
  auto* click = Sound("Click", S, TrackType::Sound);
  auto* sfx = Sound("Sfx", S, TrackType::Sfx);
  auto* tipSound = Sound("Tip", S, TrackType::Sound);
  auto* popClick = Sound("PopClick", S, TrackType::Sound);
  auto* endClick = Sound("EndClick", S, TrackType::Sound);
  auto* victory = Sound("Victory", S, TrackType::Sound);

  // --- canvas ---
  auto* canvas = MakeCanvas("Canvas", nullptr, {1920, 1080});
  Transform* C = canvas->transform();

  auto* row = scenekit::Rect("Buttons", C, {0, -330}, {1400, 110});
  const char* captions[] = {"软管", "瓶子", "胶枪", "水槽", "帮助", "完成"};
  std::vector<Handle<Button>> buttons;
  for (int i = 0; i < AR_6_Button::kButtonCount; ++i) {
    const char* names[] = {"Tube", "Bottle", "GlueGun", "Tank", "Help", "Complete"};
    buttons.emplace_back(
        MakeButton(names[i], row->transform(), {-575.0f + 230.0f * static_cast<float>(i), 0}, {200, 100}, captions[i]));
  }

  auto* topics = scenekit::Rect("Topics", C, {-820, 0}, {240, 700});
  for (int i = 1; i <= 3; ++i) {
    auto* b = MakeButton("Topic" + std::to_string(i), topics->transform(), {0, 460.0f - 230.0f * static_cast<float>(i)},
                         {220, 110}, std::string("知识") + std::to_string(i));
    b->onClick.AddPersistentListener([i] {
      if (AR_6_Pop* p = AR_6_Pop::Instance()) p->SetActiveAndTween(i);
    });
  }
  auto* topicFinger = Decor("TopicFinger", C, {-660, 230}, {80, 80}, {1, 0.9f, 0.2f, 1});

  auto* dragTip = Decor("DragTip", C, {70, 110}, {220, 60}, {1, 1, 1, 0.6f});
  Label("Text", dragTip->transform(), {0, 0}, {220, 60}, "← 拖到瓶子上", 26);
  auto* circles = scenekit::Rect("Circles", C, {0, 0}, {0, 0});
  for (int i = 0; i < 2; ++i)
    Decor("Circle" + std::to_string(i), circles->transform(), {42, i == 0 ? 149.0f : -149.0f}, {60, 60},
          {1, 0.3f, 0.3f, 0.6f});
  auto* gunFinger = Decor("GunFinger", C, {-115, -240}, {70, 70}, {1, 0.9f, 0.2f, 1});
  auto* finger = Decor("Finger", C, {0, -240}, {70, 70}, {1, 0.9f, 0.2f, 1});

  auto* tipsGo = scenekit::Rect("Tips", C, {0, 340}, {1400, 120});
  for (int i = 0; i < 7; ++i) {
    auto* tip = Decor("Tip" + std::to_string(i), tipsGo->transform(), {0, 0}, {1400, 110}, kTipColor);
    Label("Text", tip->transform(), {0, 0}, {1360, 100}, kTips[i], 34);
  }
  auto* tipsPop = tipsGo->AddComponent<AR_6_Pop1>();
  tipsPop->audioPlayer = tipSound;

  auto* popImg = Backdrop("Pop", C, {0, 0, 0, 0.8f});
  auto* card = Picture("Card", popImg->transform(), {0, 0}, {1100, 640}, {1, 1, 1, 0.95f});
  std::vector<Handle<GameObject>> pages;
  for (int i = 0; i < 4; ++i) {
    auto* page = Label(i == 0 ? std::string("Intro") : "Topic" + std::to_string(i), card->transform(), {0, 40},
                       {1000, 480}, kTopics[i], 36);
    pages.emplace_back(page->gameObject());
  }
  auto* exit = MakeButton("Exit", card->transform(), {0, -250}, {260, 90}, "关闭");
  auto* pop = popImg->gameObject()->AddComponent<AR_6_Pop>();
  pop->finger = topicFinger->rectTransform();
  pop->pops = pages;
  pop->exitBtn = exit;
  pop->ap1 = popClick;

  EndPanel(C, "恭喜你搭好了螺旋提水器！", endClick, victory);

  // --- controller (last, so that every object it wires exists) ---
  auto* c = Node("Controller", nullptr, {0, 0, 0})->AddComponent<AR_6_Button>();
  c->ap1 = click;
  c->ap2 = sfx;
  c->model = model->transform();
  c->jiaoQiang = gun->transform();
  c->shuiGang = shuiGang->transform();
  c->buttons = buttons;
  c->tips = dragTip->gameObject();
  c->tips1 = circles;
  c->finger1 = gunFinger->gameObject();
  c->finger = finger->rectTransform();
}

}  // namespace

void RegisterWaterLifterPage() { SceneManager::RegisterScene(water_lifter::kSceneName, BuildScene); }
