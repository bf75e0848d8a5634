// The scene "AR_16": the page's camera, the aircraft with its hot-point anchors, and the page's canvas.
//
//   Main Camera              Camera (tagged MainCamera) at the origin, looking along +z
//   Air                      the aircraft (nose along its +x): Kem_RotateModel (one finger turns it in look
//                            mode), AR_16_RotateModel (switched off); Body, Wing, Tail meshes and the
//                            anchors Anchor0 (wing), Anchor1 (nose), Anchor2 (tail)
//   Sounds                   PopSound (the pop-ups' tip and click), FlyClick, EndClick, Victory
//   Canvas                   overlay, 1920 x 1080
//     Turn360                the look-mode hint (_360)
//     HotPoints              AR_16_HotPoint: buttons "0", "1", "2" following Anchor0..Anchor2
//     Sheets                 AR_16_Pop1: Sheet0 (after the intro), Sheet1 (after "Look")
//     Buttons                AR_16_Buttons: Look, Fly
//     FlyMode                AR_16_Controller (inactive until "Fly"): Stick (the virtual joystick), Up and
//                            Down (held: pointer-down/up triggers), Reset, End
//     Pop                    AR_16_Pop: backdrop; Card (Pop0 intro, Pop1 wing, Pop2 tail, Pop3 engine)
//     GameEnd                the end panel
#include "pages/flight/FlightPage.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "pages/flight/Flight.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/pagekit/Kem_RotateModel.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
using namespace scenekit;

namespace {

const Color kCardColor{1, 1, 1, 0.95f};
const Color kSheetColor{0.1f, 0.25f, 0.45f, 0.85f};
const Color kPointColor{1, 0.55f, 0.15f, 1};
const Color kFlyColor{0.15f, 0.55f, 0.35f, 1};

// A single-page pop-up: Title, Text, Close (child 2).
GameObject* OnePage(const std::string& name, Transform* card, const std::string& title, const std::string& text,
                    const std::string& close) {
  auto* pop = Picture(name, card, {0, 0}, {1100, 640}, kCardColor, false);
  Label("Title", pop->transform(), {0, 240}, {1000, 80}, title, 44);
  Label("Text", pop->transform(), {0, 20}, {1000, 340}, text, 36);
  MakeButton("Close", pop->transform(), {0, -240}, {260, 90}, close);
  return pop->gameObject();
}

// A two-page pop-up: Title, Frame, Badge, Scroll (its viewport's content holds Page0 and Page1, each
// `pageWidth` wide), Continue, Exit, DotA, DotB.
GameObject* TwoPages(const std::string& name, Transform* card, const std::string& title, float pageWidth,
                     const std::string& page0, const std::string& page1) {
  auto* pop = Picture(name, card, {0, 0}, {1100, 640}, kCardColor, false);
  Transform* P = pop->transform();
  Label("Title", P, {0, 250}, {1000, 80}, title, 44);
  Decor("Frame", P, {0, 10}, {pageWidth + 20, 380}, {0.9f, 0.94f, 1, 1});
  Decor("Badge", P, {-470, 250}, {70, 70}, kPointColor);
  ScrollRect* scroll = HorizontalScroll("Scroll", P, {0, 10}, {pageWidth, 360}, 2 * pageWidth);
  Transform* content = scroll->content();
  const std::string pages[] = {page0, page1};
  for (int i = 0; i < 2; ++i) {
    auto* page = Label("Page" + std::to_string(i), content, {0, 0}, {pageWidth - 60, 340}, pages[i], 36);
    Pin(page->gameObject(), {0, 0.5f});
    page->gameObject()->rectTransform()->setAnchoredPosition({pageWidth * (i + 0.5f), 0});
  }
  MakeButton("Continue", P, {0, -250}, {260, 90}, "继续");
  MakeButton("Exit", P, {0, -250}, {260, 90}, "关闭");
  Decor("DotA", P, {-30, -190}, {24, 24}, AR_16_Pop::kDotOff);
  Decor("DotB", P, {30, -190}, {24, 24}, AR_16_Pop::kDotOn);
  return pop->gameObject();
}

void BuildScene(Scene) {
  MakeCamera("Main Camera", {0, 0, 0});

  // --- the aircraft, turned three-quarters to the visitor for look mode ---
  auto* air = Node("Air", nullptr, {-0.15f, -2, 14});
  air->transform()->setLocalEulerAngles({0, 150, 0});
  auto* body = Node("Body", air->transform(), {0, 0, 0});
  AddMesh(body, "Standard");
  body->transform()->setLocalScale({11, 1.2f, 1.2f});
  auto* wing = Node("Wing", air->transform(), {0.5f, 0.2f, 0});
  AddMesh(wing, "Standard");
  wing->transform()->setLocalScale({2, 0.2f, 10});
  auto* tail = Node("Tail", air->transform(), {-5, 1.2f, 0});
  AddMesh(tail, "Standard");
  tail->transform()->setLocalScale({1.2f, 2.2f, 0.2f});
  Node("Anchor0", air->transform(), {0, 0.5f, 5});
  Node("Anchor1", air->transform(), {6, 0, 0});
  Node("Anchor2", air->transform(), {-5.5f, 1.8f, 0});
  air->AddComponent<Kem_RotateModel>();
  air->AddComponent<AR_16_RotateModel>()->setEnabled(false);

  auto* sounds = Node("Sounds", nullptr, {0, 0, 0});
  Transform* S = sounds->transform();
  auto* popSound = Sound("PopSound", S, TrackType::Sound);
  auto* flyClick = Sound("FlyClick", S, TrackType::Sound);
  auto* endClick = Sound("EndClick", S, TrackType::Sound);
  auto* victory = Sound("Victory", S, TrackType::Sound);

  auto* canvas = MakeCanvas("Canvas", nullptr, {1920, 1080});
  Transform* C = canvas->transform();

  auto* turn360 = Decor("Turn360", C, {0, -330}, {260, 80}, {1, 1, 1, 0.5f});
  Label("Text", turn360->transform(), {0, 0}, {260, 80}, "⟲ 360° 转动飞机", 30);

  // --- hot points ---
  auto* hotPoints = scenekit::Rect("HotPoints", C, {0, 0}, {0, 0});
  for (const char* name : {"0", "1", "2"}) MakeButton(name, hotPoints->transform(), {0, 0}, {90, 90}, "+", kPointColor);
  auto* hp = hotPoints->AddComponent<AR_16_HotPoint>();
  for (int i = 0; i < 3; ++i) hp->hotPoints.emplace_back(air->transform()->Find("Anchor" + std::to_string(i)));

  // --- tip sheets ---
  auto* sheetsGo = scenekit::Rect("Sheets", C, {0, 330}, {1300, 110});
  const char* sheetTexts[] = {"用手指左右滑动，转一转飞机；点击“观察”，看看飞机的各个部分。",
                              "点一点飞机上的亮点，了解它们的作用；准备好了就点击“飞行”。"};
  auto* sheets = sheetsGo->AddComponent<AR_16_Pop1>();
  for (int i = 0; i < 2; ++i) {
    auto* sheet = Decor("Sheet" + std::to_string(i), sheetsGo->transform(), {0, 0}, {1300, 100}, kSheetColor);
    Label("Text", sheet->transform(), {0, 0}, {1260, 90}, sheetTexts[i], 34);
    sheet->transform()->setLocalScale(Vector3(0));
    sheets->pops.emplace_back(sheet->transform());
  }

  // --- fly mode (inactive until "Fly") ---
  auto* flyMode = Panel("FlyMode", C, false);
  Transform* F = flyMode->transform();
  auto* stick = VirtualStick("Stick", F, {-640, -200}, 280);
  auto* up = MakeButton("Up", F, {660, -90}, {180, 110}, "上升", kFlyColor);
  auto* down = MakeButton("Down", F, {660, -240}, {180, 110}, "下降", kFlyColor);
  for (Button* b : {up, down}) {
    const std::string name = b->gameObject()->name();
    auto* trigger = b->gameObject()->AddComponent<EventTrigger>();
    trigger->AddEntry(EventTriggerType::PointerDown).callback.AddPersistentListener([name](PointerEventData&) {
      if (AR_16_Controller* c = AR_16_Controller::Instance()) c->PointerDown(name);
    });
    trigger->AddEntry(EventTriggerType::PointerUp).callback.AddPersistentListener([name](PointerEventData&) {
      if (AR_16_Controller* c = AR_16_Controller::Instance()) c->PointerUp(name);
    });
  }
  auto* reset = MakeButton("Reset", F, {-700, 250}, {200, 90}, "复位");
  auto* end = MakeButton("End", F, {700, 250}, {200, 90}, "结束");
  auto* controller = flyMode->AddComponent<AR_16_Controller>();
  controller->ap1 = flyClick;
  controller->resetBtn = reset;
  controller->endBtn = end;
  controller->airModel = air->transform();
  controller->joystick = stick;

  // --- mode buttons ---
  auto* modes = scenekit::Rect("Buttons", C, {700, -300}, {240, 100});
  MakeButton("Look", modes->transform(), {0, 0}, {240, 100}, "观察");
  MakeButton("Fly", modes->transform(), {0, 0}, {240, 100}, "飞行", kFlyColor);
  auto* buttons = modes->AddComponent<AR_16_Buttons>();
  buttons->controller = flyMode;
  buttons->_360 = turn360->gameObject();

  // --- pop-ups: the backdrop takes the pointer only while one is open ---
  auto* popImg = Backdrop("Pop", C, kClear, false);
  auto* card = scenekit::Rect("Card", popImg->transform(), {0, 0}, {1100, 640});
  std::vector<Handle<GameObject>> pops;
  pops.emplace_back(OnePage("Pop0", card->transform(), "飞行的原理",
                            "飞机为什么能飞上天？先转一转飞机，再点一点它身上的亮点，最后亲手驾驶它飞一飞吧！", "开始"));
  pops.emplace_back(TwoPages("Pop1", card->transform(), "机翼与升力", 825,
                             "机翼上表面弯、下表面平。飞机前进时，流过上表面的空气更快，压强更小。",
                             "上下表面的压强差把机翼向上托起，这就是升力。飞得越快，升力越大。"));
  pops.emplace_back(TwoPages("Pop2", card->transform(), "尾翼与方向", 800,
                             "垂直尾翼上的方向舵左右偏转，让机头向左或向右转。",
                             "水平尾翼上的升降舵上下偏转，让机头抬起或压低，飞机就能爬升或下降。"));
  pops.emplace_back(OnePage("Pop3", card->transform(), "发动机与推力",
                            "发动机把空气向后猛烈地喷出，空气同时推着飞机向前，这就是推力。", "知道了"));
  auto* pop = popImg->gameObject()->AddComponent<AR_16_Pop>();
  pop->ap1 = popSound;
  pop->pops = pops;

  EndPanel(C, "恭喜你了解了飞行的原理！", endClick, victory);
}

}  // namespace

void RegisterFlightPage() { SceneManager::RegisterScene(flight::kSceneName, BuildScene); }
