// The scene "AR_3": the page's own camera and AR rig (the scanning rig is gone once the page loads), the
// image target of the flower-clock picture with the twelve buds and their bloom objects over it, and the
// page's canvas.
//
//   ARCamera                  Camera (tagged MainCamera): tap rays, label projection
//   ARRig                     ARController
//     ARSession / CameraDevice, ImageTracker
//   FlowerTarget              AR_3_ImageTarget (FlowerClock.etd, set by the tracker), cam := ARCamera
//     Content                 AR_3_Target: its children are hidden until the picture is found
//       Flower                the twelve buds Bud0..Bud11 (sprite renderer, box collider) on a circle
//       Blooms                Bloom0..Bloom11 at the centre (animator state "Bloom", AnimatorEx), inactive
//   Tracker                   AR_3_Tracker (rcogname "FlowerClock"); Preview is its `flower` object
//   Sounds                    Click (ap1), Bloom (ap2)
//   Canvas                    overlay, 1920 x 1080
//     UI                      AR_3_UIContro; children in this order (the first and last stay active):
//       Texts                 the name labels Name0..Name11 (inactive until their flower is done)
//       FlowerCard            child 0 Picture (image), child 1 Info (button)
//       FlowerInfo            Info0..Info11 (texts), Close (button, last)
//       Down                  hint bar: child 0 Label (text-mesh label)
//       Pop                   title pop: backdrop image; Card (Title, Close)
//     GameEnd                 Game_End: backdrop image; Card (Text, BackMainPage, Again)
#include "pages/flower_clock/FlowerClockPage.h"

#include <cmath>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "framework/anim/AnimatorEx.h"
#include "pages/flower_clock/FlowerClock.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;

namespace {

const char* kFlowerNames[flower_clock::kBudCount] = {"蛇床花", "牵牛花", "野蔷薇", "龙葵花", "芍药",   "半枝莲",
                                                      "鹅鸭草", "马齿苋", "万寿菊", "茉莉花", "烟草花", "昙花"};
constexpr Color kOrange{0.95f, 0.6f, 0.3f, 1};
constexpr Color kCard{1, 1, 1, 0.95f};

void BuildScene(Scene) {
  // --- camera and AR rig ---
  auto* cam = kit::MakeCamera("ARCamera", {0, 0, -10});
  const kit::ArRig rig = kit::MakeArRig("ARRig");

  // --- the tracked picture and its content (the content root shows and hides itself) ---
  auto flowerTarget = kit::MakeArTarget<AR_3_ImageTarget>("FlowerTarget", rig.tracker);
  flowerTarget.target->cam = cam->transform();
  Transform* contentT = flowerTarget.content->transform();
  auto* budsGo = kit::Node("Flower", contentT, {0, 0, 0});
  auto* bloomsGo = kit::Node("Blooms", contentT, {0, 0, 0});

  std::vector<std::shared_ptr<Sprite>> budSprites, cardSprites, openSprites;
  for (int i = 0; i < flower_clock::kBudCount; ++i) {
    const std::string n = std::to_string(i);
    budSprites.push_back(Sprite::Make("bud" + n, 128, 128));
    cardSprites.push_back(Sprite::Make("flowerCard" + n, 512, 512));
    openSprites.push_back(Sprite::Make("flowerOpen" + n, 128, 128));

    // Clock positions: bud i at the hour i + 1, radius 3 around the picture's centre.
    const float angle = glm::radians(90.0f - 30.0f * static_cast<float>(i + 1));
    kit::Solid("Bud" + n, budsGo->transform(), {3 * std::cos(angle), 3 * std::sin(angle), 0}, budSprites.back(),
               {0.8f, 0.8f, 0.1f});

    auto* bloom = kit::Node("Bloom" + n, bloomsGo->transform(), {0, 0, 0});
    auto controller = AnimatorController::Create("Bloom" + n);
    controller->AddBool("Bloom");
    controller->AddState("Idle", "Idle", 1.0f, true);
    controller->AddState("Bloom", "Bloom", 1.0f);
    kit::AddAnimator(bloom, controller);
    bloom->AddComponent<Tavo::Game::AnimatorEx>();
    kit::AddSprite(bloom, openSprites.back());
    bloom->SetActive(false);
  }
  auto* content = flowerTarget.content->AddComponent<AR_3_Target>();

  auto* trackerGo = GameObject::Create("Tracker");
  auto* preview = GameObject::Create("Preview", trackerGo->transform());
  auto* tracker = trackerGo->AddComponent<AR_3_Tracker>();
  tracker->ImageTracker = flowerTarget.target;
  tracker->flower = preview;
  tracker->rcogname = flower_clock::kTargetName;
  tracker->aR_3_Target = content;

  // Click and tip on Sound; the bloom is one of the page's own clips, which the database keeps on Sfx.
  auto* sounds = GameObject::Create("Sounds");
  auto* click = kit::Sound("Click", sounds->transform(), TrackType::Sound);
  auto* bloomSound = kit::Sound("Bloom", sounds->transform(), TrackType::Sfx);
  auto* endClick = kit::Sound("EndClick", sounds->transform(), TrackType::Sound);
  auto* victory = kit::Sound("Victory", sounds->transform(), TrackType::Sound);

  // --- canvas ---
  auto* canvas = kit::MakeCanvas("Canvas", nullptr, {1920, 1080});
  auto* ui = kit::Panel("UI", canvas->transform());
  Transform* U = ui->transform();

  auto* texts = kit::Panel("Texts", U);
  for (int i = 0; i < flower_clock::kBudCount; ++i)
    kit::Label("Name" + std::to_string(i), texts->transform(), {0, 0}, {200, 50}, kFlowerNames[i], 28)
        ->gameObject()
        ->SetActive(false);

  auto* card = kit::Picture("FlowerCard", U, {0, 0}, {700, 800}, kCard);
  kit::Decor("Picture", card->transform(), {0, 80}, {520, 520});
  kit::MakeButton("Info", card->transform(), {0, -320}, {300, 90}, "了解更多", kOrange);

  auto* info = kit::Picture("FlowerInfo", U, {0, 0}, {1000, 700}, kCard);
  for (int i = 0; i < flower_clock::kBudCount; ++i)
    kit::Label("Info" + std::to_string(i), info->transform(), {0, 60}, {900, 500},
               std::string(kFlowerNames[i]) + "：它在一天中固定的时刻开放，花钟由此报时。")
        ->gameObject()
        ->SetActive(false);
  kit::MakeButton("Close", info->transform(), {430, 300}, {100, 100}, "X", kOrange);

  // Anchored at the bottom edge: hidden below the screen at y -310.5, shown 310.5 above the edge.
  auto* down = kit::SlideBar("Down", U, {0.5f, 0}, {0, -310.5f}, {1400, 120});

  // The closed pop stays active over the page; its clear backdrop must not take the cards' clicks.
  auto* pop = kit::TitlePop("Pop", U, "花钟\n不同的花在一天中不同的时刻开放。扫描花钟，点一点花苞，看看它们何时开放吧！",
                            "开始", {1000, 600}, kit::kClear, false, kOrange);

  kit::EndPanel(canvas->transform(), "恭喜你认识了花钟上的十二种花！", endClick, victory, kOrange);

  // --- controller (last, so that every object it wires already exists) ---
  auto* c = ui->AddComponent<AR_3_UIContro>();
  c->ap1 = click;
  c->ap2 = bloomSound;
  c->pop = pop->transform();
  c->down = down->transform();
  c->flower = card->transform();
  c->flowerInfo = info->transform();
  c->AR_buds = budsGo->transform();
  c->_ARflowerCenter = bloomsGo->transform();
  c->textArray = texts->transform();
  c->buds = budSprites;
  c->flowers = cardSprites;
  c->setARFlowers = openSprites;
  c->currentCam = cam;
}

}  // namespace

void RegisterFlowerClockPage() { SceneManager::RegisterScene(flower_clock::kSceneName, BuildScene); }
