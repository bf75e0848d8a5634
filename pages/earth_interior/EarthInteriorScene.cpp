// The scene "AR_28": the page's camera, the earth under its rotator with the house, the rig and the quake,
// the drawn earth (shell and layers) that faces the camera, and the page's canvas.
//
//   Controller               AR_28_Controller (first, so that its first frame runs before the intro's)
//   Main Camera              tagged MainCamera: the page camera (its field of view tweened), turned to a layer
//   EarthRoot                Kem_RotateModel; starts turned to (0, -70, 0)
//     Earth                  animator "EarthAnim", "ShowPos", "PoniterAnim" (the rotator's child 0)
//     FangZi                 the house
//     ZuanJing               the rig: AR_28_ZuanJing, box collider; HotPoint (the anchor of Zoom)
//     DiZhen                 the quake: AR_28_DiZhen, box collider
//   EarthView                the earth as drawn: Crust, Mantle, OuterCore, InnerCore, OutLayer (the shell,
//                            hidden when the earth opens) with EarthRight (its right half, hidden while
//                            drilling); PointsParent, PointsParent2: the layer anchors
//   Drag                     AR_28_CenterDrag (live in the opening stage)
//   Sounds                   Click, EndClick, Victory
//   Canvas                   overlay, 1920 x 1080
//     Zoom                   the marker over the rig
//     Radius                 AR_28_Radius: DepthPage (Title, Depth, Ruler, Text, Compare), ComparePage,
//                            _12, Title
//     EarthPoint             AR_28_EarthPoint: Markers, Buttons ("0".."3"), Labels (L0..L3: Line, Name)
//     InfoSheet              AR_28_Pop1: Sheet (Quake, Drilling, Crust, Mantle, OuterCore, InnerCore)
//     Back, Next
//     Pop                    AR_28_Pop: the backdrop; Card (Intro, Exit)
//     GameEnd                the end panel
#include "pages/earth_interior/EarthInteriorPage.h"

#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "pages/earth_interior/EarthInterior.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/pagekit/Kem_RotateModel.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
using namespace scenekit;

namespace {

const Color kPanel{0.05f, 0.1f, 0.2f, 0.8f};
const Color kLayerButton{1, 0.55f, 0.15f, 1};

struct Layer {
  const char* object;
  const char* name;
  float half;  // half the side of the drawn square
  Color color;
  Vector3 anchor;  // where its marker and button sit, in the drawn earth
  const char* text;
};

const Layer kLayers[] = {
    {"Crust", "地壳", 2.55f, {0.55f, 0.4f, 0.25f, 1}, {0, 2.33f, -1.2f},
     "地壳：地球最外面的一层岩石，平均厚度约17千米，大陆部分厚，海洋部分薄。"},
    {"Mantle", "地幔", 2.1f, {0.85f, 0.45f, 0.15f, 1}, {-1.75f, 0, -1.2f},
     "地幔：位于地壳之下，厚约2900千米，由炽热的岩石组成，上部的软流层在缓慢流动。"},
    {"OuterCore", "外核", 1.4f, {0.95f, 0.7f, 0.2f, 1}, {0, -1.07f, -1.2f},
     "外核：由液态的铁和镍组成，它的流动产生了地球的磁场。"},
    {"InnerCore", "内核", 0.75f, {1, 0.9f, 0.5f, 1}, {0.35f, 0.3f, -1.2f},
     "内核：地球的中心，温度高达约6000摄氏度，在巨大的压力下呈固态。"},
};

void BuildScene(Scene) {
  auto* controllerGo = GameObject::Create("Controller");
  auto* c = controllerGo->AddComponent<AR_28_Controller>();
  auto* cam = MakeCamera("Main Camera", {0, 0, -10});

  // --- the earth the rotator turns (its surface objects) ---
  auto* root = Node("EarthRoot", nullptr, {0, 0, 0});
  root->transform()->setEulerAngles(Vector3(0, -70, 0));
  auto* earth = Node("Earth", root->transform(), {0, 0, 0});
  auto anim = AnimatorController::Create("Earth");
  anim->AddState("Idle", "earth_idle", 1.0f, true);
  anim->AddState("EarthAnim", "earth_open", 2.0f);
  anim->AddState("ShowPos", "earth_showpos", 2.0f);
  anim->AddState("PoniterAnim", "earth_pointer", 1.5f);
  AddAnimator(earth, anim);
  auto* house = Node("FangZi", root->transform(), {-1.97f, 2.4f, -1.03f});
  AddBoxShape(house, {0.6f, 0.5f, 0.6f}, {0.9f, 0.9f, 0.95f, 1});
  auto* rig = Node("ZuanJing", root->transform(), {-2.92f, 1.6f, 0.43f});
  AddBoxShape(rig, {0.25f, 1.1f, 0.25f}, {0.3f, 0.3f, 0.35f, 1});
  AddBox(rig, {0.8f, 1.4f, 0.8f});
  rig->AddComponent<AR_28_ZuanJing>();
  auto* hot = Node("HotPoint", rig->transform(), {0, 0.9f, 0});
  auto* quake = Node("DiZhen", root->transform(), {-1.93f, -1.5f, -2.3f});
  AddBoxShape(quake, {0.7f, 0.35f, 0.7f}, {0.8f, 0.15f, 0.15f, 1});
  AddBox(quake, {0.9f, 0.9f, 0.9f});
  quake->AddComponent<AR_28_DiZhen>();
  auto* rotator = root->AddComponent<Kem_RotateModel>();
  rotator->_Camera = cam;

  // --- the drawn earth: concentric squares toward the camera, the shell in front ---
  auto* view = Node("EarthView", nullptr, {0, 0, 0});
  for (int i = 0; i < 4; ++i) {
    const Layer& l = kLayers[i];
    auto* g = Node(l.object, view->transform(), {0, 0, -0.2f * static_cast<float>(i + 1)});
    AddBoxShape(g, {2 * l.half, 2 * l.half, 0.05f}, l.color);
  }
  auto* shell = Node("OutLayer", view->transform(), {0, 0, -1.0f});
  AddBoxShape(shell, {5.4f, 5.4f, 0.05f}, {0.2f, 0.45f, 0.8f, 1});
  auto* right = Node("EarthRight", shell->transform(), {1.35f, 0, -0.05f});
  AddBoxShape(right, {2.7f, 5.4f, 0.05f}, {0.25f, 0.6f, 0.35f, 1});
  auto* points = Node("PointsParent", view->transform(), {0, 0, 0});
  auto* points2 = Node("PointsParent2", view->transform(), {0, 0, 0});
  for (int i = 0; i < 4; ++i) {
    Node("P" + std::to_string(i), points->transform(), kLayers[i].anchor);
    Node("Q" + std::to_string(i), points2->transform(), kLayers[i].anchor);
  }

  auto* dragGo = Node("Drag", nullptr, {0, 0, 0});
  dragGo->AddComponent<AR_28_CenterDrag>()->outLayer = shell;

  // --- sounds ---
  auto* sounds = Node("Sounds", nullptr, {0, 0, 0});
  auto* click = Sound("Click", sounds->transform(), TrackType::Sound);
  auto* endClick = Sound("EndClick", sounds->transform(), TrackType::Sound);
  auto* victory = Sound("Victory", sounds->transform(), TrackType::Sound);

  // --- canvas ---
  auto* canvas = MakeCanvas("Canvas", nullptr, {1920, 1080});
  Transform* C = canvas->transform();

  auto* zoom = Decor("Zoom", C, {0, 0}, {150, 60}, {1, 0.85f, 0.2f, 0.9f});
  Label("Text", zoom->transform(), {0, 0}, {150, 60}, "点我看看", 28);

  // The drilling-depth pages (deactivated by their own wake-up).
  auto* radiusGo = Panel("Radius", C);
  auto* depth = Panel("DepthPage", radiusGo->transform());
  AddImage(depth, kPanel, false);
  Label("Title", depth->transform(), {0, 330}, {1200, 70}, "人类钻得最深的井有多深？", 44);
  auto* bar = Decor("Depth", depth->transform(), {-400, -20}, {80, 560}, {0.3f, 0.6f, 1, 1});
  bar->setType(Image::Type::Filled);
  bar->setFillMethod(Image::FillMethod::Vertical);
  bar->setFillOrigin(1);  // from the top down: the well goes into the ground
  Label("Ruler", depth->transform(), {-250, -20}, {200, 560}, "0 米\n\n\n\n\n\n12262 米", 30);
  Label("Text", depth->transform(), {250, 120}, {800, 200},
        "科拉超深钻孔用了近20年，\n钻到了地下12262米。", 38);
  MakeButton("Compare", depth->transform(), {250, -120}, {360, 100}, "和地球半径比一比");
  auto* compare = Panel("ComparePage", radiusGo->transform(), false);
  AddImage(compare, kPanel, false);
  Decor("Radius", compare->transform(), {250, -20}, {80, 560}, {0.85f, 0.45f, 0.15f, 1});
  Label("Text", compare->transform(), {250, -330}, {900, 60}, "地球半径约6371千米", 34);
  auto* twelve = Label("_12", radiusGo->transform(), {-410, 40}, {500, 60}, "最深的钻井：约12千米", 34);
  auto* title = Label("Title", radiusGo->transform(), {0, 330}, {1400, 70},
                      "最深的钻井还不到地球半径的0.2%，连地壳都没有钻穿！", 40);
  auto* radius = radiusGo->AddComponent<AR_28_Radius>();
  radius->pages = {depth, compare};
  radius->_12 = twelve->gameObject();
  radius->title = title->gameObject();

  // Layer markers, buttons and labels.
  auto* pointGo = scenekit::Rect("EarthPoint", C, {0, 0}, {0, 0});
  auto* markers = scenekit::Rect("Markers", pointGo->transform(), {0, 0}, {0, 0});
  auto* buttons = scenekit::Rect("Buttons", pointGo->transform(), {0, 0}, {0, 0});
  auto* labels = scenekit::Rect("Labels", pointGo->transform(), {0, 0}, {0, 0});
  for (int i = 0; i < 4; ++i) {
    auto* m = Decor("M" + std::to_string(i), markers->transform(), {0, 0}, {110, 110}, {1, 1, 1, 0.8f});
    m->setType(Image::Type::Filled);
    MakeButton(std::to_string(i), buttons->transform(), {0, 0}, {80, 80}, std::to_string(i + 1), kLayerButton);
    auto* l = scenekit::Rect("L" + std::to_string(i), labels->transform(), {0, 0}, {0, 0}, false);
    auto* line = Decor("Line", l->transform(), {100, 0}, {110, 6}, kWhite);
    line->setType(Image::Type::Filled);
    line->setFillMethod(Image::FillMethod::Horizontal);
    auto* name = Decor("Name", l->transform(), {240, 0}, {170, 64}, {0.05f, 0.1f, 0.2f, 0.9f});
    name->setType(Image::Type::Filled);
    name->setFillMethod(Image::FillMethod::Horizontal);
    Label("Text", name->transform(), {0, 0}, {170, 64}, kLayers[i].name, 36);
  }
  auto* earthPoint = pointGo->AddComponent<AR_28_EarthPoint>();
  earthPoint->pointsParent = points->transform();
  earthPoint->pointsParent2 = points2->transform();
  earthPoint->cam = cam->transform();

  // The info sheet hangs from the bottom edge; its texts keep to its upper part, above the main pad's bar.
  auto* sheetGo = Panel("InfoSheet", C);
  auto* sheet = Decor("Sheet", sheetGo->transform(), {0, 0}, {1200, 380}, kPanel);
  Pin(sheet->gameObject(), {0.5f, 0});
  const char* topics[] = {"Quake", "Drilling", "Crust", "Mantle", "OuterCore", "InnerCore"};
  const char* texts[] = {
      "地震是地壳快速释放能量时产生的振动。地震波能穿过地球内部，科学家正是靠研究地震波了解地球内部的结构。",
      "目前人类钻得最深的井约12千米，而地球的半径约6371千米，我们连地壳都还没有钻穿。",
      kLayers[0].text, kLayers[1].text, kLayers[2].text, kLayers[3].text};
  for (int i = 0; i < 6; ++i) Label(topics[i], sheet->transform(), {0, 80}, {1120, 180}, texts[i], 34);
  sheetGo->AddComponent<AR_28_Pop1>();

  auto* back = MakeButton("Back", C, {-800, -330}, {200, 90}, "返回");
  auto* next = MakeButton("Next", C, {800, -330}, {200, 90}, "下一步");

  // The intro pop.
  auto* pop = Backdrop("Pop", C, kClear);
  auto* card = Picture("Card", pop->transform(), {0, 0}, {1000, 600}, {1, 1, 1, 0.95f});
  auto* intro = Label("Intro", card->transform(), {0, 60}, {900, 400},
                      "地球内部\n我们脚下的地球是什么样的？点一点钻井和地震，再把地球“掰开”，看看它的四个圈层吧！", 38);
  auto* exit = MakeButton("Exit", card->transform(), {0, -220}, {260, 90}, "开始");
  auto* popC = pop->gameObject()->AddComponent<AR_28_Pop>();
  popC->exit = exit;
  popC->pops = {intro->transform()};

  EndPanel(C, "你认识了地球内部的四个圈层！", endClick, victory);

  c->ap1 = click;
  c->_camera = cam;
  c->back = back;
  c->next = next;
  c->zoom = zoom->transform();
  c->hotPoint = hot->transform();
  c->fangzi = house;
  c->dizhen = quake;
  c->drag = dragGo;
  c->radius = radiusGo;
  c->earthRight = right;
}

}  // namespace

void RegisterEarthInteriorPage() { SceneManager::RegisterScene(earth_interior::kSceneName, BuildScene); }
