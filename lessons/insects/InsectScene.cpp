// The scene "AR_4": seven insects on the layer "Animal" in front of the lesson camera, the butterfly net,
// the picture book with its small insect models, the model viewer group "animal", and the lesson's canvas.
//
//   LessonCamera                   the camera of the tap rays (tagged MainCamera), at the origin
//   Insects/<name>                 the seven insects (nameArray), each with a collider and a flight animator
//   wangzi                         the net, above the view until a tap sends it
//   BookFrame                      the book's local frame: the open book stands 3.5 units ahead
//     bookModel                    the book (marker group 4, index 0; animator states "Idle", "Open")
//       <name>                     the small insect models on its pages
//     bookModelBg                  the backdrop behind the open book
//   AnimalSketch                   model viewer group "animal", far below the view
//   Canvas                         overlay
//     Icons/icon0..icon6, book     the insect icons (FloatingItem, child "on") and the book spot
//     tip, catchPage               the hunting hint, the "net flying" note
//     knowledge                    the card: model view, feeding pictures eat0..eat4, tabs, labels, close
//     bookPage                     the book's page UI: bookBtn0..bookBtn6, bookSketchImage, bookExit
//     gameDesc, gameEnd            intro pad, end pad
//   Logic                          Logic_AR_4
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lessons/insects/InsectLesson.h"
#include "lessons/insects/Logic_AR_4.h"
#include "toolkit/effects/FloatingItem.h"
#include "toolkit/markers/ObjectMarker.h"
#include "toolkit/markers/ObjectMarkerUISync.h"
#include "toolkit/scenekit/SceneKit.h"
#include "toolkit/viewer/SketchController.h"
#include "toolkit/viewer/SketchImage.h"

using namespace engine;

namespace {

namespace kit = scenekit;
using kit::Decor;
using kit::Node;
using kit::Panel;
using kit::Picture;

constexpr Color kGreen{0.2f, 0.55f, 0.3f, 1};
constexpr Color kPad{0.06f, 0.12f, 0.08f, 0.96f};
constexpr Color kInk{0.15f, 0.12f, 0.08f, 1};

struct InsectLook {
  Vector3 pos;
  Color color;
};
// Where each insect hovers (ids as in Logic_AR_4::nameArray), clear of the icon row and the hint bar.
const InsectLook kInsectLooks[Logic_AR_4::kInsects] = {
    {{-16, -3.5f, 24}, {0.45f, 0.7f, 0.2f, 1}},  {{-9, 4, 24}, {0.95f, 0.75f, 0.1f, 1}},
    {{-2, -1, 26}, {0.35f, 0.25f, 0.15f, 1}},    {{5, 5, 24}, {0.6f, 0.6f, 0.65f, 1}},
    {{11, -3, 24}, {0.6f, 0.4f, 0.7f, 1}},      {{16, 3.5f, 24}, {0.15f, 0.45f, 0.95f, 1}},
    {{-6, -4.5f, 22}, {0.9f, 0.25f, 0.15f, 1}}};
const char* kMouthparts[] = {"咀嚼式口器", "刺吸式口器", "虹吸式口器", "舐吸式口器", "嚼吸式口器"};

// The book's frame puts the open pose (local (0, 3.26, 1.68)) 3.5 units ahead of the camera, a little above
// its axis and clear of the hint bar; the closed pose (local bookbeginpos0) then lies on the ray through the
// book spot below, just under the main pad's title pad.
const Vector3 kBookFrame{0, -3.16f, 1.82f};
// The closed pose's screen point, as an anchored position on the 1920 x 1080 canvas (camera at the
// origin, 60 degrees vertical field).
const Vector2 kBookSpot{302, 388};

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string text,
            int fontSize = 30) {
  return kit::Label(name, parent, pos, size, std::move(text), fontSize);
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption) {
  return kit::MakeButton(name, parent, pos, size, std::move(caption), kGreen);
}

void BuildScene(Scene) {
  const int animalLayer = kit::NamedLayer("Animal");
  auto* cam = kit::MakeCamera("LessonCamera", {0, 0, 0});

  // --- insects ---
  auto insectAnim = AnimatorController::Create("Insect");
  insectAnim->AddState("Fly", "insect_fly", 0.4f, true);
  auto* insectsRoot = Node("Insects", nullptr, {0, 0, 0});
  for (int i = 0; i < Logic_AR_4::kInsects; ++i) {
    auto* go = Node(Logic_AR_4::nameArray[i], insectsRoot->transform(), kInsectLooks[i].pos);
    go->setLayer(animalLayer);
    kit::AddBoxShape(go, {3.2f, 2.0f, 1.2f}, kInsectLooks[i].color);
    kit::AddBox(go, {3.6f, 2.4f, 2.0f});
    kit::AddAnimator(go, insectAnim);
  }

  // --- the net ---
  auto* net = Node("wangzi", nullptr, {0, 28.4f, 4.9f});
  kit::AddBoxShape(net, {2.6f, 2.6f, 0.3f}, {0.95f, 0.95f, 0.9f, 1});
  auto* handle = Node("Handle", net->transform(), {0, 0, -2.5f});
  kit::AddBoxShape(handle, {0.25f, 0.25f, 4}, {0.6f, 0.45f, 0.25f, 1});

  // --- the picture book ---
  auto* frame = Node("BookFrame", nullptr, kBookFrame);
  auto* bookMarker = kit::Marker("bookModel", frame->transform(), {3.545748f, 7.704072f, 9.14761f},
                                 insects::kBookMarkerGroup, 0);
  GameObject* bookGo = bookMarker->gameObject();
  bookGo->transform()->setLocalEulerAngles({-6.78f, -24.06f, 0});
  bookGo->transform()->setLocalScale(Vector3(0.5f));
  kit::AddBoxShape(bookGo, {2.4f, 1.6f, 0.06f}, {0.55f, 0.3f, 0.15f, 1});
  auto bookAnim = AnimatorController::Create("Book");
  bookAnim->AddState("Idle", "book_idle", 1.0f, true);
  bookAnim->AddState("Open", "book_open", 1.2f, false);
  auto* bookAnimator = kit::AddAnimator(bookGo, bookAnim);
  std::vector<Handle<Transform>> bookAnimals;
  for (int i = 0; i < Logic_AR_4::kInsects; ++i) {
    // Two columns on the left page; the right page is where the model viewer shows the chosen one.
    const Vector3 pos{i < 4 ? -0.95f : -0.45f, 0.55f - 0.37f * static_cast<float>(i % 4), -0.05f};
    auto* m = Node(Logic_AR_4::nameArray[i], bookGo->transform(), pos);
    kit::AddBoxShape(m, {110, 70, 20}, kInsectLooks[i].color);
    bookAnimals.emplace_back(m->transform());
  }
  auto* bookBg = Node("bookModelBg", frame->transform(), {0, 3.26f, 5.5f}, false);
  kit::AddBoxShape(bookBg, {16, 9, 0.05f}, {0.12f, 0.1f, 0.08f, 1});

  // --- the model viewer ---
  auto* sketch = kit::SketchGroup("AnimalSketch", nullptr, "animal", {0, -100, 0});
  for (int i = 0; i < Logic_AR_4::kInsects; ++i)
    kit::AddBoxShape(kit::SketchModel(sketch, Logic_AR_4::nameArray[i]), {1.6f, 1.0f, 0.6f}, kInsectLooks[i].color);

  // --- canvas ---
  // Controls stay clear of the main pad drawn over the lesson: its title pad with the back and sound
  // buttons along the top 120 px, the development chooser along the bottom 180 px.
  Transform* C = kit::MakeCanvas()->transform();

  auto* icons = Panel("Icons", C);
  std::vector<Handle<FloatingItem>> floating;
  for (int i = 0; i < Logic_AR_4::kInsects; ++i) {
    auto* icon = Decor("icon" + std::to_string(i), icons->transform(), {-700.0f + 130.0f * static_cast<float>(i), 350},
                       {100, 100}, {0.25f, 0.25f, 0.25f, 0.6f});
    Color on = kInsectLooks[i].color;
    on.a = 0;
    Decor("on", icon->transform(), {0, 0}, {100, 100}, on);
    Label("Name", icon->transform(), {0, -64}, {130, 30}, Logic_AR_4::knowledgeNameStrings[i], 20);
    auto* f = icon->gameObject()->AddComponent<FloatingItem>();
    f->offset = {0, 8, 0};
    f->floatingFrequency = {0, 0.5f, 0};
    f->scaleRangeMin = {0.92f, 0.92f, 1};
    f->scaleRangeMax = {1.04f, 1.04f, 1};
    f->scaleFrequency = 0.5f;
    f->playAwake = true;
    floating.emplace_back(f);
  }
  auto* bookSpot = kit::Rect("book", icons->transform(), kBookSpot, {110, 80});
  auto* bookSync = bookSpot->AddComponent<ObjectMarkerUISync>();
  bookSync->group = insects::kBookMarkerGroup;
  bookSync->index = 0;
  bookSync->reverse = true;
  bookSync->worldCamera = cam;
  bookSync->rectTransform = icons->rectTransform();

  auto* tipBar = Decor("tip", C, {0, -300}, {1100, 80}, {0, 0, 0, 0.5f});
  Label("Text", tipBar->transform(), {0, 0}, {1100, 80}, "点击飞舞的昆虫，用捕虫网把它们捉住吧！");
  auto* tip = kit::AddShowHide(tipBar->gameObject(), kit::ShowHideType::ActiveScale);
  auto* catchPage = Label("catchPage", C, {0, -220}, {600, 60}, "捕虫网出发啦……", 32)->gameObject();
  catchPage->SetActive(false);

  // The knowledge card.
  auto* card = Picture("knowledge", C, {0, 20}, {1300, 660}, {0.95f, 0.93f, 0.85f, 0.97f}, false);
  Transform* K = card->transform();
  auto* view = kit::SketchView("sketchImage", K, {-330, -10}, {520, 520}, "animal", "");
  std::vector<Handle<GameObject>> eatImages;
  for (int i = 0; i < 5; ++i) {
    auto* pic = Decor("eat" + std::to_string(i), K, {-330, -10}, {520, 520}, {0.85f, 0.8f, 0.65f, 1}, false);
    Label("Text", pic->transform(), {0, 0}, {520, 80}, kMouthparts[i], 40)->setColor(kInk);
    eatImages.emplace_back(pic->gameObject());
  }
  auto* soundBtn = MakeButton("soundBtn", K, {130, 270}, {220, 70}, "发声");
  soundBtn->gameObject()->AddComponent<CanvasGroup>();
  auto* eatBtn = MakeButton("eatBtn", K, {370, 270}, {220, 70}, "取食");
  eatBtn->gameObject()->AddComponent<CanvasGroup>();
  auto* knowName = Label("knowledgeName", K, {300, 180}, {640, 70}, "", 44);
  auto* knowTitle = Label("knowledgeTitle", K, {300, 110}, {640, 60}, "", 32);
  auto* knowContent = Label("knowledgeContent", K, {300, -70}, {640, 280}, "", 28);
  for (Text* t : {knowName, knowTitle, knowContent}) t->setColor(kInk);
  auto* knowClose = MakeButton("knowledgeClose", K, {300, -270}, {220, 80}, "关闭");

  // The book's page UI, over the open book.
  auto* bookPage = Panel("bookPage", C, false);
  Transform* B = bookPage->transform();
  std::vector<Handle<Button>> bookBtns;
  for (int i = 0; i < Logic_AR_4::kInsects; ++i) {
    const Vector2 pos = i < 4 ? Vector2{-760, 300.0f - 140.0f * static_cast<float>(i)}
                              : Vector2{760, 300.0f - 140.0f * static_cast<float>(i - 4)};
    bookBtns.emplace_back(
        MakeButton("bookBtn" + std::to_string(i), B, pos, {240, 90}, Logic_AR_4::knowledgeNameStrings[i]));
  }
  auto* bookView = kit::SketchView("bookSketchImage", B, {170, 27}, {280, 280}, "animal", "");
  auto* bookExit = MakeButton("bookExit", B, {760, -200}, {240, 90}, "合上宝书");

  // Intro and end pads.
  auto* gameDesc = Picture("gameDesc", C, {0, 0}, {1920, 1080}, kPad, false);
  Label("Title", gameDesc->transform(), {0, 250}, {1200, 100}, "昆虫的声音与口器", 56);
  Label("Text", gameDesc->transform(), {0, 40}, {1400, 260},
        "草丛里藏着七种会飞的昆虫。点击它们，用捕虫网把它们捉住，看看它们是怎样发声、怎样取食的。");
  auto* gameDescExitBtn = MakeButton("gameDescExitBtn", gameDesc->transform(), {0, -250}, {300, 100}, "开始");

  auto* gameEnd = Picture("gameEnd", C, {0, 0}, {1920, 1080}, kPad, false);
  Label("Text", gameEnd->transform(), {0, 150}, {1200, 200}, "你捉住了全部七种昆虫！", 48);
  auto* close = MakeButton("close", gameEnd->transform(), {-220, -200}, {300, 100}, "返回");
  auto* retry = MakeButton("retry", gameEnd->transform(), {220, -200}, {300, 100}, "再玩一次");

  // --- the controller ---
  auto* logic = GameObject::Create("Logic")->AddComponent<Logic_AR_4>();
  logic->mainCamera = cam;
  logic->gameDesc = gameDesc->gameObject();
  logic->gameDescExitBtn = gameDescExitBtn;
  logic->gameEnd = gameEnd->gameObject();
  logic->close = close;
  logic->retry = retry;
  logic->tip = tip;
  logic->wangzi = net->transform();
  logic->floatingItems = floating;
  logic->book = bookSpot->transform();
  logic->catchPage = catchPage;
  logic->knowledge = card->gameObject();
  logic->sketchImage = view;
  logic->eatImages = eatImages;
  logic->soundBtn = soundBtn;
  logic->eatBtn = eatBtn;
  logic->knowledgeName = knowName;
  logic->knowledgeTitle = knowTitle;
  logic->knowledgeContent = knowContent;
  logic->knowledgeClose = knowClose;
  logic->bookModel = bookAnimator;
  logic->bookModelSync = bookSync;
  logic->bookModelBg = bookBg;
  logic->bookAnimalModels = bookAnimals;
  logic->bookPage = bookPage;
  logic->bookSketchImage = bookView;
  logic->bookBtns = bookBtns;
  logic->bookExit = bookExit;
}

}  // namespace

void RegisterInsectLesson() { SceneManager::RegisterScene(insects::kSceneName, BuildScene); }
