// The scene "AR_7": the page's own camera, the turning Earth with its field lines, pole anchors and point
// anchors, and the page's canvas.
//
//   Main Camera              Camera (tagged MainCamera): pole labels and hot points project through it
//   EarthRoot                Kem_RotateModel (one finger turns it, two zoom the camera): the turning root
//     Earth1                 the Earth with its magnet
//     Earth2                 the Earth without it (inactive)
//     Lines                  field-line group: Line0..Line3, material float "_Opacity"
//     Poles                  N, S: anchors of the pole labels
//     PointAnchors           A1, A2: anchors of the two points
//   Animal                   the migrating animal, hidden when the point stage begins
//   Sounds                   Click, Tip, PanelSound, SideSound, EndClick, Victory
//   Canvas                   overlay, 1920 x 1080
//     CenterUi               hidden when the page wakes
//     Labels                 North, South (inactive until connect)
//     Connect, Disconnect    lianjie, duankai
//     Turn360                the drag-to-turn hint (_360)
//     HotPoints              AR_7_HotPoint: Point1, Point2 (buttons) follow A1, A2
//     Tips1, Tips2           point-stage hints
//     Complete               opens the end panel
//     Tips                   AR_7_Pop1: Tip0..Tip2
//     TextPanel              AR_7_Pop2: Bg (Text0..Text2, Continue)
//     SidePanels             AR_7_Pop3: Right (Text, Back), Left (Text, Back)
//     Pop                    the intro: backdrop; Card (Title, Close bound to PopExitEvent)
//     GameEnd                the end panel
//   Controller               AR_7_Controller
// The scene binds the two steps that no code calls: the intro's Close to PopExitEvent and the rotator's
// first-turn rotateEvent to HideRotatePop.
#include "pages/geomagnetic_field/GeomagneticFieldPage.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "pages/geomagnetic_field/GeomagneticField.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/pagekit/Kem_RotateModel.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
using namespace scenekit;

namespace {

const Color kTipColor{0.1f, 0.25f, 0.45f, 0.85f};
const Color kPanelColor{0.05f, 0.1f, 0.2f, 0.85f};
const Color kPointColor{1, 0.55f, 0.15f, 1};

const char* kTips[] = {"点击“连接”，给地球装上磁铁，看看磁感线是什么样的。", "用手指左右滑动，转一转地球吧！",
                       "点击“断开”，看看拿走磁铁后会怎样。"};
const char* kTexts[] = {
    "地球就像一块巨大的磁铁，磁感线从地理南极附近出发，回到地理北极附近。",
    "拿走磁铁，磁感线消失了。地球内部液态铁的流动产生了地磁场，它时刻保护着我们。",
    "重新连接，地磁场又回来了。候鸟、海龟等动物就是靠感知地磁场辨别方向的。",
};

void BuildScene(Scene) {
  auto* cam = MakeCamera("Main Camera", {0, 0, -10});

  // --- the Earth ---
  auto* root = Node("EarthRoot", nullptr, {0, 0, 0});
  auto* earth1 = Node("Earth1", root->transform(), {0, 0, 0});
  AddMesh(earth1, "Standard");
  auto* earth2 = Node("Earth2", root->transform(), {0, 0, 0});
  AddMesh(earth2, "Standard");
  auto* lines = Node("Lines", root->transform(), {0, 0, 0});
  for (int i = 0; i < 4; ++i)
    AddMesh(Node("Line" + std::to_string(i), lines->transform(), {0, 0, 0}), "FieldLine")
        ->sharedMaterial()
        ->SetFloat("_Opacity", 1);
  auto* poles = Node("Poles", root->transform(), {0, 0, 0});
  Node("N", poles->transform(), {0, 3.2f, 0});
  Node("S", poles->transform(), {0, -3.2f, 0});
  auto* pointAnchors = Node("PointAnchors", root->transform(), {0, 0, 0});
  Node("A1", pointAnchors->transform(), {-2.2f, 1.2f, -1});
  Node("A2", pointAnchors->transform(), {2.2f, -1.2f, -1});
  auto* rotator = root->AddComponent<Kem_RotateModel>();
  rotator->_Camera = cam;
  rotator->canZoom = true;
  rotator->rotateEvent.AddPersistentListener([] {
    if (AR_7_Controller* c = AR_7_Controller::Instance()) c->HideRotatePop();
  });

  auto* animal = Node("Animal", nullptr, {3.5f, 2.5f, 0});
  AddMesh(animal, "Standard");

  // --- sounds ---
  auto* sounds = Node("Sounds", nullptr, {0, 0, 0});
  Transform* S = sounds->transform();
  auto* click = Sound("Click", S, TrackType::Sound);
  auto* tipSound = Sound("Tip", S, TrackType::Sound);
  auto* panelSound = Sound("PanelSound", S, TrackType::Sound);
  auto* sideSound = Sound("SideSound", S, TrackType::Sound);
  auto* endClick = Sound("EndClick", S, TrackType::Sound);
  auto* victory = Sound("Victory", S, TrackType::Sound);

  // --- canvas ---
  auto* canvas = MakeCanvas("Canvas", nullptr, {1920, 1080});
  Transform* C = canvas->transform();

  auto* centerUi = Decor("CenterUi", C, {0, 0}, {120, 120}, {1, 1, 1, 0.4f});
  auto* labels = scenekit::Rect("Labels", C, {0, 0}, {0, 0});
  std::vector<Handle<Transform>> nanbei;
  for (const char* name : {"North", "South"}) {
    auto* l = Label(name, labels->transform(), {0, 0}, {160, 50}, name[0] == 'N' ? "地磁南极" : "地磁北极", 30);
    l->gameObject()->SetActive(false);
    nanbei.emplace_back(l->transform());
  }
  auto* connect = MakeButton("Connect", C, {-700, -300}, {220, 100}, "连接");
  auto* disconnect = MakeButton("Disconnect", C, {-700, -300}, {220, 100}, "断开");
  auto* turn360 = Decor("Turn360", C, {0, -330}, {200, 80}, {1, 1, 1, 0.5f});
  Label("Text", turn360->transform(), {0, 0}, {200, 80}, "⟲ 360°", 30);

  auto* hotPoints = scenekit::Rect("HotPoints", C, {0, 0}, {0, 0});
  auto* point1 = MakeButton("Point1", hotPoints->transform(), {0, 0}, {90, 90}, "1", kPointColor);
  auto* point2 = MakeButton("Point2", hotPoints->transform(), {0, 0}, {90, 90}, "2", kPointColor);
  hotPoints->AddComponent<AR_7_HotPoint>()->hotPointParent = pointAnchors->transform();

  auto* tips1 = Label("Tips1", C, {0, 250}, {1200, 60}, "点一点地球上的两个点，看看那里的磁感线。", 32);
  tips1->gameObject()->SetActive(false);  // shown with the point stage
  auto* tips2 = Label("Tips2", C, {0, 250}, {1200, 60}, "点击“返回”回到地球。", 32);
  auto* complete = MakeButton("Complete", C, {700, -300}, {220, 100}, "完成");

  auto* tipsGo = scenekit::Rect("Tips", C, {0, 340}, {1400, 120});
  for (int i = 0; i < 3; ++i) {
    auto* tip = Decor("Tip" + std::to_string(i), tipsGo->transform(), {0, 0}, {1400, 110}, kTipColor);
    Label("Text", tip->transform(), {0, 0}, {1360, 100}, kTips[i], 34);
  }
  tipsGo->AddComponent<AR_7_Pop1>()->audioPlayer = tipSound;

  // The panel hangs from the bottom edge: hidden below it at -242.5, shown 242.5 above it.
  auto* textPanel = Panel("TextPanel", C);
  auto* bg = Decor("Bg", textPanel->transform(), {0, -242.5f}, {1500, 400}, kPanelColor);
  Pin(bg->gameObject(), {0.5f, 0});
  std::vector<Handle<GameObject>> texts;
  for (int i = 0; i < 3; ++i)
    texts.emplace_back(
        Label("Text" + std::to_string(i), bg->transform(), {0, 40}, {1400, 240}, kTexts[i], 34)->gameObject());
  auto* continueBtn = MakeButton("Continue", bg->transform(), {560, -60}, {220, 90}, "继续");
  auto* pop2 = textPanel->AddComponent<AR_7_Pop2>();
  pop2->ap1 = panelSound;
  pop2->texts = texts;
  pop2->bg = bg->rectTransform();
  pop2->continueBtn = continueBtn;

  // Each side panel hangs from its own edge (the component puts it out of sight).
  auto* sides = Panel("SidePanels", C);
  auto* right = Decor("Right", sides->transform(), {0, 160}, {600, 480}, kPanelColor);
  Pin(right->gameObject(), {1, 0.5f});
  Label("Text", right->transform(), {0, 50}, {540, 320},
        "这里是地磁南极附近：磁感线几乎垂直地钻进地面，指南针的北极会向下倾斜。", 32);
  MakeButton("Back", right->transform(), {0, -180}, {200, 80}, "返回");
  auto* left = Decor("Left", sides->transform(), {0, 160}, {600, 480}, kPanelColor);
  Pin(left->gameObject(), {0, 0.5f});
  Label("Text", left->transform(), {0, 50}, {540, 320},
        "这里是赤道附近：磁感线几乎与地面平行，指南针稳稳地指向南北。", 32);
  MakeButton("Back", left->transform(), {0, -180}, {200, 80}, "返回");
  sides->AddComponent<AR_7_Pop3>()->ap1 = sideSound;

  auto* popImg = Backdrop("Pop", C, {0, 0, 0, 0.5f});
  auto* card = Picture("Card", popImg->transform(), {0, 0}, {1100, 620}, {1, 1, 1, 0.95f});
  Label("Title", card->transform(), {0, 60}, {1000, 420},
        "地磁场\n地球是一个巨大的磁体，它周围存在着磁场。连接磁铁、转动地球，一起探索看不见的地磁场吧！", 38);
  auto* close = MakeButton("Close", card->transform(), {0, -230}, {260, 90}, "开始");
  close->onClick.AddPersistentListener([] {
    if (AR_7_Controller* c = AR_7_Controller::Instance()) {
      c->PlayClick();
      c->PopExitEvent();
    }
  });

  EndPanel(C, "恭喜你探索了地磁场的奥秘！", endClick, victory);

  // --- controller (last, so that every object it wires exists) ---
  auto* c = Node("Controller", nullptr, {0, 0, 0})->AddComponent<AR_7_Controller>();
  c->ap1 = click;
  c->earth1 = earth1;
  c->earth2 = earth2;
  c->animal = animal;
  c->ciGanXian = {lines->transform()};
  c->lianjie = connect;
  c->duankai = disconnect;
  c->point1 = point1;
  c->point2 = point2;
  c->complete = complete;
  c->pop = popImg->transform();
  c->_360 = turn360->gameObject();
  c->centerUi = centerUi->gameObject();
  c->nanbeiji = poles->transform();
  c->nanbei = nanbei;
  c->Tips1 = tips1->gameObject();
  c->Tips2 = tips2->gameObject();
}

}  // namespace

void RegisterGeomagneticFieldPage() { SceneManager::RegisterScene(geomagnetic_field::kSceneName, BuildScene); }
