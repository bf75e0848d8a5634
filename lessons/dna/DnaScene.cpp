// The scene "AR_17": the helix model with its drop places and bases, the lesson's own AR rig that tracks the
// four fragment pictures, and the lesson's canvas.
//
//   DnaCamera                       the model view camera (tagged MainCamera)
//   BlackCamera                     the backdrop camera of the base view: black, sees only the bases' layer
//   Background                      the model view's backdrop (seen by the model camera only)
//   Model                           `model`
//     jiyin                         the helix (marker group 17, index 0; highlighter_DNA), its rungs, the
//       DropPlace0..3               drop places (markers 1..4, colliders, highlighters with their tint)
//       dnapd0..3                   the placed fragments (inactive; highlighter_pds)
//     arrow                         the spin hint (inactive)
//     TAGC/A T G C                  the four bases (inactive; base layer; constant highlights)
//   arMode                          the AR rig (inactive): ARSession, ARCamera, targets dna0..dna3
//   Canvas                          overlay
//     modelUI                       RotateArea (the helix's marker sync: horizontal drags spin it), the
//                                   base buttons BaseA BaseT BaseG BaseC (inactive)
//     DropZones                     zones 0..3, kept over the drop places by their marker syncs
//     combineDnaPad                 the fragment tray: Fragment0..3 (drag items)
//     scanBtn, scanPad (Hint, foundText, Found/Slot0..3/Fragment), DNAEnd (combineDnaBtn)
//     knowledgePad, TAGCPops/Pop0..3, tips/Tip0..6, pop (intro), gameEnd (end pad)
//   HoverRay                        the pointer's ray over the helix -> Logic_AR_17.onHover
//   Logic                           Logic_AR_17
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/HighlightEffect.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "framework/showhide/ShowHide.h"
#include "lessons/dna/DnaLesson.h"
#include "lessons/dna/DnaSceneParts.h"
#include "lessons/dna/Logic_AR_17.h"
#include "toolkit/markers/ObjectMarker.h"
#include "toolkit/markers/ObjectMarkerUISync.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

namespace kit = scenekit;

constexpr Color kTeal{0.1f, 0.55f, 0.6f, 1};
constexpr Color kPad{0.05f, 0.1f, 0.2f, 0.95f};
// Fragment colours: the tray item, its flying picture and the placed fragment share one.
constexpr Color kFragment[dna::kFragmentCount] = {
    {0.95f, 0.45f, 0.3f, 1}, {0.65f, 0.4f, 0.9f, 1}, {0.35f, 0.55f, 1, 1}, {0.95f, 0.8f, 0.25f, 1}};
constexpr Color kBase[4] = {{0.95f, 0.3f, 0.3f, 1}, {0.3f, 0.6f, 1, 1}, {0.3f, 0.85f, 0.4f, 1}, {0.95f, 0.8f, 0.2f, 1}};
const char* kBaseNames[4] = {"A", "T", "G", "C"};
const char* kBaseTexts[4] = {"A 腺嘌呤：与T配对，两者之间形成两个氢键。", "T 胸腺嘧啶：与A配对。",
                             "G 鸟嘌呤：与C配对，两者之间形成三个氢键。", "C 胞嘧啶：与G配对。"};
const char* kTips[7] = {"左右滑动，旋转DNA模型两圈",      "点击“扫描片段”，寻找DNA片段",
                        "点击“拼接DNA”，把片段放回双螺旋", "把DNA片段拖到双螺旋上对应的位置",
                        "位置不对，再试一次",              "DNA双螺旋拼接完成！",
                        "点击碱基按钮，认识A、T、G、C"};

// Rung k of the helix sits at y = -2.3 + 0.6 k; the drop places take four of them.
constexpr int kRungs = 10;
constexpr int kPlaceRung[dna::kFragmentCount] = {1, 3, 6, 8};
float RungY(int k) { return -2.3f + 0.6f * static_cast<float>(k); }

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption,
                   bool active = true) {
  return kit::MakeButton(name, parent, pos, size, std::move(caption), kTeal, active);
}

// A card pad: a backdrop over the whole canvas, a card with a text, and a button.
GameObject* CardPad(const std::string& name, Transform* parent, const std::string& text, Button** button,
                    const std::string& buttonName, const std::string& caption) {
  auto* pad = kit::Backdrop(name, parent, {0, 0, 0, 0.5f}, true, false);
  auto* card = kit::Picture("Card", pad->transform(), {0, 0}, {1100, 560}, kPad);
  kit::Label("Text", card->transform(), {0, 60}, {1000, 340}, text, 34);
  *button = MakeButton(buttonName, card->transform(), {0, -190}, {300, 90}, caption);
  return pad->gameObject();
}

void BuildScene(Scene) {
  // --- cameras and backdrop ---
  auto* cam = kit::MakeCamera("DnaCamera", {0, 0, -10});
  cam->setClearFlags(CameraClearFlags::SolidColor);
  cam->setBackgroundColor({0.02f, 0.04f, 0.1f, 1});
  auto* black = kit::MakeCamera("BlackCamera", {0, 0, -10}, false);
  black->setDepth(1);
  black->setClearFlags(CameraClearFlags::SolidColor);
  black->setBackgroundColor({0, 0, 0, 1});
  black->setCullingMask(1 << dna::kBaseLayer);
  black->gameObject()->SetActive(false);
  auto* background = kit::Node("Background", nullptr, {0, 0, 8});
  kit::AddBoxShape(background, {40, 24, 0.1f}, {0.05f, 0.12f, 0.28f, 1});

  // --- the helix ---
  auto* modelGo = kit::Node("Model", nullptr, {0, 0, 0});
  Transform* M = modelGo->transform();
  auto* jiyin = kit::Node("jiyin", M, {0, 0, 0});
  auto* helixMark = jiyin->AddComponent<ObjectMarker>();
  helixMark->group = dna::kMarkerGroup;
  helixMark->index = 0;
  auto* helixLight = jiyin->AddComponent<HighlightEffect>();
  kit::AddBoxShape(kit::Node("Spine", jiyin->transform(), {0, 0, 0.3f}), {0.15f, 6.2f, 0.15f}, {0.8f, 0.8f, 0.9f, 1});
  std::vector<Handle<HighlightEffect>> places, placedLights;
  std::vector<Handle<GameObject>> placed;
  for (int k = 0; k < kRungs; ++k) {
    bool isPlace = false;
    for (int r : kPlaceRung) isPlace |= r == k;
    if (isPlace) continue;
    auto* rung = kit::Node("Rung" + std::to_string(k), jiyin->transform(), {0, RungY(k), 0});
    rung->transform()->setLocalEulerAngles({0, 25.0f * static_cast<float>(k), 0});
    kit::AddBoxShape(rung, {2.4f, 0.25f, 0.25f}, {0.8f, 0.8f, 0.9f, 1});
  }
  for (int i = 0; i < dna::kFragmentCount; ++i) {
    const std::string n = std::to_string(i);
    const Vector3 at{0, RungY(kPlaceRung[i]), 0};
    auto* place = kit::Node("DropPlace" + n, jiyin->transform(), at);
    kit::AddBoxShape(place, {2.4f, 0.4f, 0.25f}, {0.4f, 0.45f, 0.55f, 1});
    kit::AddBox(place, {2.4f, 0.5f, 0.4f});
    places.emplace_back(place->AddComponent<HighlightEffect>());
    place->AddComponent<HighlightTint>()->baseColor = {0.4f, 0.45f, 0.55f, 1};
    auto* mark = place->AddComponent<ObjectMarker>();
    mark->group = dna::kMarkerGroup;
    mark->index = 1 + i;

    auto* pd = kit::Node("dnapd" + n, jiyin->transform(), at, false);
    kit::AddBoxShape(pd, {2.4f, 0.4f, 0.3f}, kFragment[i]);
    auto* light = pd->AddComponent<HighlightEffect>();
    light->pulseColor = {1, 1, 1, 1};
    placedLights.emplace_back(light);
    pd->AddComponent<HighlightTint>()->baseColor = kFragment[i];
    placed.emplace_back(pd);
  }
  // The spin hint over the helix, a double arrow; it goes with the model.
  auto* arrow = kit::Node("arrow", M, {0, 3.5f, 0}, false);
  kit::AddBoxShape(arrow, {3.2f, 0.12f, 0.05f}, {1, 0.85f, 0.3f, 1});
  for (float x : {-1.6f, 1.6f}) {
    auto* head = kit::Node(x < 0 ? "HeadL" : "HeadR", arrow->transform(), {x, 0, 0});
    head->transform()->setLocalEulerAngles({0, 0, 45});
    kit::AddBoxShape(head, {0.35f, 0.35f, 0.05f}, {1, 0.85f, 0.3f, 1});
  }
  auto* bases = kit::Node("TAGC", M, {0, 0, -1});
  std::vector<Handle<HighlightEffect>> baseLights;
  for (int b = 0; b < 4; ++b) {
    auto* base = kit::Node(kBaseNames[b], bases->transform(), {-4.5f + 3.0f * static_cast<float>(b), 0.5f, 0}, false);
    base->setLayer(dna::kBaseLayer);
    kit::AddBoxShape(base, {2, 1.4f, 0.3f}, kBase[b]);
    auto* light = base->AddComponent<HighlightEffect>();
    light->constantColor = kBase[b];
    base->AddComponent<HighlightTint>()->baseColor = kBase[b];
    baseLights.emplace_back(light);
  }

  // --- the lesson's AR rig and the fragment targets (their data path is set by the lesson) ---
  const kit::ArRig rig = kit::MakeArRig("arMode");
  rig.tracker->simultaneousTargets = dna::kFragmentCount;
  // The camera picture alone: the model's backdrop must not cover it.
  kit::MakeCamera("ARCamera", {0, 0, -10}, true, rig.root->transform())->setCullingMask(0);
  std::vector<Handle<ar::ImageTargetController>> targets;
  for (int i = 0; i < dna::kFragmentCount; ++i)
    targets.emplace_back(kit::MakeArTarget("dna" + std::to_string(i), rig.tracker, rig.root->transform()).target);
  rig.root->SetActive(false);

  // --- canvas ---
  Transform* C = kit::MakeCanvas("Canvas", nullptr, {1920, 1080})->transform();

  auto* modelUI = kit::Panel("modelUI", C);
  auto* rotateArea = kit::Picture("RotateArea", modelUI->transform(), {0, 0}, {760, 640}, kit::kClear);
  auto* spin = rotateArea->gameObject()->AddComponent<ObjectMarkerUISync>();
  spin->group = dna::kMarkerGroup;
  spin->index = 0;
  spin->worldCamera = cam;
  spin->rectTransform = modelUI->rectTransform();
  spin->supportRotate = true;
  spin->isRotateX = false;
  // Under the bases, which stand 9 units from the camera (about 104 px a unit).
  std::vector<Handle<Button>> baseButtons;
  for (int b = 0; b < 4; ++b)
    baseButtons.emplace_back(MakeButton(std::string("Base") + kBaseNames[b], modelUI->transform(),
                                        {-467.6f + 311.8f * static_cast<float>(b), -150}, {160, 90}, kBaseNames[b], false));

  // Drop zones over the drop places, then the tray over everything of the model view.
  auto* zones = kit::Panel("DropZones", C);
  std::vector<Handle<MoveToRectReceiver>> zoneList;
  for (int i = 0; i < dna::kFragmentCount; ++i) {
    auto* zone = kit::DropZone("Zone" + std::to_string(i), zones->transform(), {dna::kFirstFragmentId + i}, {0, 0},
                               {160, 60}, kit::kClear);
    auto* follow = zone->gameObject()->AddComponent<ObjectMarkerUISync>();
    follow->group = dna::kMarkerGroup;
    follow->index = 1 + i;
    follow->worldCamera = cam;
    follow->rectTransform = zones->rectTransform();
    zoneList.emplace_back(zone);
  }
  auto* combinePad = kit::Panel("combineDnaPad", C, false);
  kit::Decor("Tray", combinePad->transform(), {-700, 0}, {300, 680}, {0, 0, 0, 0.35f});
  std::vector<Handle<MoveToRect>> items;
  for (int i = 0; i < dna::kFragmentCount; ++i) {
    auto* item = kit::DragItem("Fragment" + std::to_string(i), combinePad->transform(), dna::kFirstFragmentId + i,
                               {-700, 240 - 160.0f * static_cast<float>(i)}, {150, 60},
                               "片段" + std::to_string(i + 1), zoneList[0].get(), kFragment[i]);
    item->TargetRects = zoneList;
    items.emplace_back(item);
  }

  Button* scanBtn = MakeButton("scanBtn", C, {700, -250}, {280, 100}, "扫描片段", false);

  // Scanning: the hint, the "found" text and one slot per fragment, where its picture lands after its flight.
  auto* scanPad = kit::Panel("scanPad", C, false);
  auto* hint = kit::Decor("Hint", scanPad->transform(), {0, 330}, {1100, 80}, {0, 0, 0, 0.5f});
  kit::Label("Text", hint->transform(), {0, 0}, {1100, 80}, "请将摄像头对准DNA片段图片", 34);
  auto* foundLabel = kit::Label("foundText", scanPad->transform(), {0, 230}, {600, 80}, "发现DNA片段！", 44);
  auto* foundText = kit::AddShowHide(foundLabel->gameObject(), Tavo::Game::ShowHide::ShowHideType::ActiveScale);
  auto* found = kit::Panel("Found", scanPad->transform());
  std::vector<Handle<RectTransform>> flyers;
  for (int i = 0; i < dna::kFragmentCount; ++i) {
    auto* slot = kit::Rect("Slot" + std::to_string(i), found->transform(), {-390 + 260.0f * static_cast<float>(i), -250},
                           {220, 80});
    kit::Decor("Frame", slot->transform(), {0, 0}, {230, 90}, {1, 1, 1, 0.2f});
    auto* fly = kit::Decor("Fragment", slot->transform(), {0, 0}, {220, 80}, kFragment[i]);
    kit::Label("Text", fly->transform(), {0, 0}, {220, 80}, "片段" + std::to_string(i + 1), 26);
    fly->transform()->setLocalScale(Vector3(0));
    flyers.emplace_back(fly->rectTransform());
  }

  Button* combineBtn = nullptr;
  auto* dnaEnd = kit::Panel("DNAEnd", C, false);
  auto* summary = kit::Picture("Card", dnaEnd->transform(), {0, 60}, {1000, 420}, kPad);
  kit::Label("Text", summary->transform(), {0, 60}, {900, 200}, "四个DNA片段都找到了！\n把它们拼回双螺旋吧。", 36);
  combineBtn = MakeButton("combineDnaBtn", summary->transform(), {0, -130}, {300, 90}, "拼接DNA");

  Button* knowledgeClose = nullptr;
  GameObject* knowledge = CardPad("knowledgePad", C,
                                  "DNA由两条脱氧核苷酸链盘旋而成，是双螺旋结构。\n碱基位于内侧，A与T配对，G与C配对。",
                                  &knowledgeClose, "knowledgeCloseBtn", "知道了");

  auto* popsRoot = kit::Panel("TAGCPops", C);
  std::vector<Handle<GameObject>> basePops;
  for (int b = 0; b < 4; ++b) {
    auto* p = kit::Decor("Pop" + std::to_string(b), popsRoot->transform(), {-690 + 460.0f * static_cast<float>(b), 250},
                         {420, 200}, kPad, false);
    kit::Label("Text", p->transform(), {0, 0}, {390, 180}, kBaseTexts[b], 28);
    basePops.emplace_back(p->gameObject());
  }

  auto* tipsRoot = kit::Panel("tips", C);
  std::vector<Handle<GameObject>> tipList;
  for (int t = 0; t < 7; ++t) {
    auto* tip = kit::Decor("Tip" + std::to_string(t), tipsRoot->transform(), {0, -305}, {900, 70}, {0, 0, 0, 0.55f},
                           false);
    kit::Label("Text", tip->transform(), {0, 0}, {900, 70}, kTips[t], 30);
    tipList.emplace_back(tip->gameObject());
  }

  auto* pop = kit::TitlePop("pop", C, "基因雕塑\n\n旋转DNA模型，扫描寻找DNA片段，再把片段拼回双螺旋，认识四种碱基。",
                            "开始", {1100, 600}, {0, 0, 0, 0.6f}, true, kTeal);
  pop->transform()->Find("Card")->gameObject()->GetComponent<Image>()->setColor(kPad);
  pop->gameObject()->SetActive(false);
  const kit::LessonEndPad end = kit::LessonEnd("gameEnd", C, "恭喜你完成了DNA的学习！", "homeButton", "retryButton",
                                               {0, 0, 0, 0.6f}, kTeal);

  // --- the hover ray and the controller ---
  auto* hover = GameObject::Create("HoverRay")->AddComponent<DnaHoverRay>();
  hover->rayCamera = cam;

  auto* logic = GameObject::Create("Logic")->AddComponent<Logic_AR_17>();
  Handle<Logic_AR_17> lesson(logic);
  hover->onHover.AddPersistentListener(
      [lesson](const RaycastHit& hit) {
        if (Logic_AR_17* l = lesson.get()) l->onHover(hit);
      },
      logic);
  logic->mainCamera = cam;
  logic->pop = pop->gameObject();
  logic->popExitButton = pop->transform()->Find("Card/Close")->gameObject()->GetComponent<Button>();
  logic->blackCamera = black->gameObject();
  logic->background = background;
  logic->model = modelGo;
  logic->modelUI = modelUI;
  logic->arrow = arrow;
  logic->dnapds = placed;
  logic->jiyin = jiyin;
  logic->highlighter_DNA = helixLight;
  logic->highlighter_pds = placedLights;
  logic->highlighter_sub_pds = places;
  logic->TAGC = baseLights;
  logic->dnaRoatte = spin;
  logic->scanBtn = scanBtn;
  logic->scanPad = scanPad;
  logic->arMode = rig.root;
  logic->knowledgePad = knowledge;
  logic->knowledgeCloseBtn = knowledgeClose;
  logic->combineDnaBtn = combineBtn;
  logic->combineDnaPad = combinePad;
  logic->combineDnas = items;
  logic->tips = tipList;
  logic->dnas = targets;
  logic->foundDnaAnims = flyers;
  logic->foundText = foundText;
  logic->TAGCBtns = baseButtons;
  logic->TAGCPops = basePops;
  logic->DNAEnd = dnaEnd;
  logic->gameEnd = end.pad;
  logic->retryButton = end.retry;
  logic->homeButton = end.close;
}

}  // namespace

void RegisterDnaLesson() { SceneManager::RegisterScene(dna::kSceneName, BuildScene); }
