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

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/ar/Tracking.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/anim/AnimatorEx.h"
#include "framework/audio/AudioPlayer.h"
#include "pages/flower_clock/FlowerClock.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {

const char* kFlowerNames[flower_clock::kBudCount] = {"蛇床花", "牵牛花", "野蔷薇", "龙葵花", "芍药",   "半枝莲",
                                                      "鹅鸭草", "马齿苋", "万寿菊", "茉莉花", "烟草花", "昙花"};

RectTransform* Place(GameObject* go, Vector2 pos, Vector2 size) {
  auto* rt = go->rectTransform();
  rt->setAnchoredPosition(pos);
  rt->setSizeDelta(size);
  return rt;
}

GameObject* Stretched(const std::string& name, Transform* parent) {
  auto* go = GameObject::CreateUI(name, parent);
  auto* rt = go->rectTransform();
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({0, 0});
  return go;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color c) {
  auto* go = GameObject::CreateUI(name, parent);
  Place(go, pos, size);
  auto* img = go->AddComponent<Image>();
  img->setColor(c);
  return img;
}

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string text, int font = 32) {
  auto* go = GameObject::CreateUI(name, parent);
  Place(go, pos, size);
  auto* t = go->AddComponent<Text>();
  t->setText(std::move(text));
  t->setFontSize(font);
  t->setAlignment(TextAnchor::MiddleCenter);
  t->setRaycastTarget(false);
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption) {
  auto* img = Picture(name, parent, pos, size, {0.95f, 0.6f, 0.3f, 1});
  auto* b = img->gameObject()->AddComponent<Button>();
  b->setTargetGraphic(img);
  Label("Text", img->transform(), {0, 0}, size, std::move(caption));
  return b;
}

AudioPlayer* Player_(const char* name, Transform* parent) {
  return GameObject::Create(name, parent)->AddComponent<AudioPlayer>();
}

void BuildScene(Scene) {
  // --- camera and AR rig ---
  auto* camGo = GameObject::Create("ARCamera");
  camGo->setTag("MainCamera");
  camGo->transform()->setPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();

  auto* rig = GameObject::Create("ARRig");
  rig->AddComponent<ar::ARController>();
  auto* sessionGo = GameObject::Create("ARSession", rig->transform());
  sessionGo->AddComponent<ar::ARSession>();
  GameObject::Create("CameraDevice", sessionGo->transform())->AddComponent<ar::CameraDevice>();
  auto* imageTracker = GameObject::Create("ImageTracker", sessionGo->transform())->AddComponent<ar::ImageTracker>();

  // --- the tracked picture and its content ---
  auto* targetGo = GameObject::Create("FlowerTarget");
  auto* target = targetGo->AddComponent<AR_3_ImageTarget>();
  target->setTracker(imageTracker);
  target->activeControl = ar::ActiveControlStrategy::None;  // the content root shows and hides itself
  target->sourceType = ar::TargetSourceType::TargetDataFile;
  target->cam = camGo->transform();

  auto* contentGo = GameObject::Create("Content", targetGo->transform());
  auto* budsGo = GameObject::Create("Flower", contentGo->transform());
  auto* bloomsGo = GameObject::Create("Blooms", contentGo->transform());

  std::vector<std::shared_ptr<Sprite>> budSprites, cardSprites, openSprites;
  for (int i = 0; i < flower_clock::kBudCount; ++i) {
    const std::string n = std::to_string(i);
    budSprites.push_back(Sprite::Make("bud" + n, 128, 128));
    cardSprites.push_back(Sprite::Make("flowerCard" + n, 512, 512));
    openSprites.push_back(Sprite::Make("flowerOpen" + n, 128, 128));

    // Clock positions: bud i at the hour i + 1, radius 3 around the picture's centre.
    const float angle = glm::radians(90.0f - 30.0f * static_cast<float>(i + 1));
    auto* bud = GameObject::Create("Bud" + n, budsGo->transform());
    bud->transform()->setLocalPosition({3 * std::cos(angle), 3 * std::sin(angle), 0});
    bud->AddComponent<SpriteRenderer>()->sprite = budSprites.back();
    bud->AddComponent<BoxCollider>()->size = {0.8f, 0.8f, 0.1f};

    auto* bloom = GameObject::Create("Bloom" + n, bloomsGo->transform());
    auto controller = AnimatorController::Create("Bloom" + n);
    controller->AddBool("Bloom");
    controller->AddState("Idle", "Idle", 1.0f, true);
    controller->AddState("Bloom", "Bloom", 1.0f);
    bloom->AddComponent<Animator>()->setRuntimeAnimatorController(controller);
    bloom->AddComponent<Tavo::Game::AnimatorEx>();
    bloom->AddComponent<SpriteRenderer>()->sprite = openSprites.back();
    bloom->SetActive(false);
  }
  auto* content = contentGo->AddComponent<AR_3_Target>();

  auto* trackerGo = GameObject::Create("Tracker");
  auto* preview = GameObject::Create("Preview", trackerGo->transform());
  auto* tracker = trackerGo->AddComponent<AR_3_Tracker>();
  tracker->ImageTracker = target;
  tracker->flower = preview;
  tracker->rcogname = flower_clock::kTargetName;
  tracker->aR_3_Target = content;

  auto* sounds = GameObject::Create("Sounds");
  auto* click = Player_("Click", sounds->transform());
  auto* bloomSound = Player_("Bloom", sounds->transform());
  auto* endClick = Player_("EndClick", sounds->transform());
  auto* victory = Player_("Victory", sounds->transform());

  // --- canvas ---
  auto* canvasGo = GameObject::CreateUI("Canvas");
  canvasGo->AddComponent<Canvas>();
  canvasGo->rectTransform()->setSizeDelta({1920, 1080});

  auto* ui = Stretched("UI", canvasGo->transform());
  Transform* U = ui->transform();

  auto* texts = Stretched("Texts", U);
  for (int i = 0; i < flower_clock::kBudCount; ++i) {
    auto* name = Label("Name" + std::to_string(i), texts->transform(), {0, 0}, {200, 50}, kFlowerNames[i], 28);
    name->gameObject()->SetActive(false);
  }

  auto* card = Picture("FlowerCard", U, {0, 0}, {700, 800}, {1, 1, 1, 0.95f});
  Picture("Picture", card->transform(), {0, 80}, {520, 520}, {1, 1, 1, 1})->setRaycastTarget(false);
  MakeButton("Info", card->transform(), {0, -320}, {300, 90}, "了解更多");

  auto* info = Picture("FlowerInfo", U, {0, 0}, {1000, 700}, {1, 1, 1, 0.95f});
  for (int i = 0; i < flower_clock::kBudCount; ++i) {
    auto* t = Label("Info" + std::to_string(i), info->transform(), {0, 60}, {900, 500},
                    std::string(kFlowerNames[i]) + "：它在一天中固定的时刻开放，花钟由此报时。");
    t->gameObject()->SetActive(false);
  }
  MakeButton("Close", info->transform(), {430, 300}, {100, 100}, "X");

  // Anchored at the bottom edge: hidden below the screen at y -310.5, shown 310.5 above the edge.
  auto* downGo = GameObject::CreateUI("Down", U);
  Place(downGo, {0, -310.5f}, {1400, 120});
  downGo->rectTransform()->setAnchors({0.5f, 0}, {0.5f, 0});
  auto* downBg = downGo->AddComponent<Image>();
  downBg->setColor({0, 0, 0, 0.5f});
  downBg->setRaycastTarget(false);
  auto* hintGo = GameObject::CreateUI("Label", downGo->transform());
  Place(hintGo, {0, 0}, {1400, 120});
  hintGo->AddComponent<TextMeshLabel>()->setText("");

  auto* popImg = Picture("Pop", U, {0, 0}, {0, 0}, {0, 0, 0, 0});
  popImg->rectTransform()->setAnchors({0, 0}, {1, 1});
  // The closed pop stays active over the page; its clear backdrop must not take the cards' clicks.
  popImg->setRaycastTarget(false);
  auto* popCard = Picture("Card", popImg->transform(), {0, 0}, {1000, 600}, {1, 1, 1, 0.95f});
  Label("Title", popCard->transform(), {0, 60}, {900, 360},
        "花钟\n不同的花在一天中不同的时刻开放。扫描花钟，点一点花苞，看看它们何时开放吧！", 36);
  MakeButton("Close", popCard->transform(), {0, -220}, {300, 90}, "开始");

  // --- end panel ---
  auto* endImg = Picture("GameEnd", canvasGo->transform(), {0, 0}, {0, 0}, {0, 0, 0, 0});
  endImg->rectTransform()->setAnchors({0, 0}, {1, 1});
  auto* endCard = Picture("Card", endImg->transform(), {0, 0}, {900, 560}, {1, 1, 1, 0.95f});
  Label("Text", endCard->transform(), {0, 120}, {800, 160}, "恭喜你认识了花钟上的十二种花！", 44);
  auto* home = MakeButton("BackMainPage", endCard->transform(), {-200, -160}, {300, 100}, "返回首页");
  auto* again = MakeButton("Again", endCard->transform(), {200, -160}, {300, 100}, "再玩一次");
  auto* end = endImg->gameObject()->AddComponent<Kem::Game_End>();
  end->ap1 = endClick;
  end->ap2 = victory;
  end->backMainPage = home;
  end->againBtn = again;

  // --- controller (last, so that every object it wires already exists) ---
  auto* c = ui->AddComponent<AR_3_UIContro>();
  c->ap1 = click;
  c->ap2 = bloomSound;
  c->pop = popImg->transform();
  c->down = downGo->transform();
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
