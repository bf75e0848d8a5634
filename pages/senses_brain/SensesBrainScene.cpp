// The scene "AR_18": the page's camera, the figure with its animator and head point, and the page's canvas.
//
//   Main Camera              Camera (tagged MainCamera) at (0, 0, -30), looking along +z
//   Man                      the figure (man): Animator (Idle; Look, Smell, Touch, Eat, Listen, Balance back
//                            to Idle); Legs, Body, Head boxes and the head point BrainPoint
//   Sounds                   Click, PageSound (audioPlayer1/2), Bgm (Music "bgm", looping, from the start),
//                            BrainClick, BoardClick, EndClick, Victory
//   Canvas                   overlay, 1920 x 1080
//     UI                     AR_18_UIContro; child 0 the first stage, child 1 the second
//       Stage1
//         Circle             the attention ring behind the column
//         Column             the sense column, hung from the top at half size (portrait units):
//           Buttons          btnsCg: Painting, Flower, Towel, Cake, Ear, Balance (sense order)
//           Names            btnsNameCg: their captions
//           Hua              the painting's 2D animation "hua" over its button (lets the pointer through)
//           Complete         six check marks, sense order
//           Fen, Cake, Xian  props of the flower, the cake and the ear (cable)
//         Earpods            the earphones, following the head point
//         BrainMarker        PosBrain: the brain button on the head, Region0..Region5
//         SenseName          AR_18_ShowName: one label per sense
//         Tip1, Tip2         slide-in tips from the bottom
//         EnterBtn           leads to the second stage
//       Stage2               (inactive) BrainImg with Area0..Area5, Content (six brain-area buttons),
//                            EndBtn, Tip3
//     Board                  AR_18_Board: backdrop; Explains (one card per sense), Close
//     PopTitle               the title: backdrop; Card (Title, Close); scaled whole
//     GameEnd                the end panel
#include "pages/senses_brain/SensesBrainPage.h"

#include <iterator>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Armature.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "pages/senses_brain/SensesBrain.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
using namespace scenekit;

namespace {

const Color kCardColor{0.1f, 0.2f, 0.38f, 0.97f};
const Color kTipColor{0.1f, 0.2f, 0.4f, 0.85f};
const Color kSkin{0.95f, 0.78f, 0.62f, 1};
const Color kMarkColor{0.2f, 0.75f, 0.35f, 1};

struct SenseLook {
  const char* name;     // button name, as the controller dispatches
  const char* caption;  // under the object
  const char* sense;    // the name label
  const char* board;    // the explanation
  Color color;
  float y, scale;  // where the object rests, in column units
};

const SenseLook kSenses[AR_18_UIContro::kSenses] = {
    {"Painting", "油画", "视觉", "视觉\n眼睛看到画面，视神经把信号送到大脑后部的枕叶——视觉中枢，我们就“看见”了。",
     {0.85f, 0.6f, 0.3f, 1}, AR_18_UIContro::kPaintingY, 1},
    {"Flower", "鲜花", "嗅觉", "嗅觉\n鼻子闻到花香，嗅神经把信号送到大脑的嗅觉中枢，我们就分辨出各种气味。",
     {0.95f, 0.45f, 0.6f, 1}, -634, 1.3f},
    {"Towel", "毛巾", "触觉", "触觉\n皮肤摸到毛巾，感觉神经把信号送到大脑顶叶的躯体感觉中枢，我们就知道它软软的。",
     {0.5f, 0.75f, 0.95f, 1}, -952, 0.55f},
    {"Cake", "蛋糕", "味觉", "味觉\n舌头尝到蛋糕，味觉信号传到大脑的味觉中枢，我们就尝出了甜味。",
     {0.95f, 0.85f, 0.5f, 1}, -1243, 1},
    {"Ear", "耳朵", "听觉", "听觉\n耳朵听到音乐，听神经把信号送到大脑颞叶的听觉中枢，我们就听见了声音。",
     {0.95f, 0.65f, 0.55f, 1}, -1525, 1.3f},
    {"Balance", "平衡板", "平衡觉", "平衡觉\n内耳的前庭器官感受身体的姿势，小脑协调全身的肌肉，让我们站得稳稳的。",
     {0.6f, 0.85f, 0.5f, 1}, -1766, 1.1f},
};

// Where each sense's region sits on the brain marker, and the region's colour.
const Vector2 kRegionPos[AR_18_UIContro::kSenses] = {{-55, 5}, {55, -20}, {0, 35}, {45, -40}, {15, -15}, {-45, -40}};
const Color kRegionColor[AR_18_UIContro::kSenses] = {
    {0.95f, 0.35f, 0.3f, 1}, {0.95f, 0.6f, 0.2f, 1}, {0.9f, 0.85f, 0.2f, 1},
    {0.35f, 0.75f, 0.35f, 1}, {0.3f, 0.55f, 0.95f, 1}, {0.65f, 0.4f, 0.9f, 1}};

struct Area {
  const char* name;
  Vector2 pos, size;  // its region on the large brain
};
const Area kAreas[] = {
    {"额叶：思考与运动", {-180, 90}, {260, 220}}, {"顶叶：躯体感觉", {60, 170}, {240, 160}},
    {"枕叶：视觉", {280, 60}, {160, 200}},       {"颞叶：听觉与记忆", {-20, -40}, {300, 140}},
    {"小脑：平衡与协调", {230, -170}, {220, 130}}, {"脑干：呼吸与心跳", {40, -230}, {110, 150}},
};

std::shared_ptr<AnimatorController> FigureStates() {
  auto c = AnimatorController::Create("Figure");
  c->AddState("Idle", "Idle", 2.0f, true);
  for (const char* state : {"Look", "Smell", "Touch", "Eat", "Listen", "Balance"})
    c->AddState(state, state, 2.0f, false).AddTransition("Idle").ExitTime(1).Duration(0.2f);
  return c;
}

Image* Tip(const std::string& name, Transform* parent, const std::string& text) {
  // Hung by its bottom edge: shown 108 above the screen's bottom, clear of the main pad's bottom row.
  auto* tip = SlideBar(name, parent, {0.5f, 0}, {0, AR_18_UIContro::kTipHidden}, {1100, 100}, kTipColor);
  tip->rectTransform()->setPivot({0.5f, 0});
  tip->transform()->Find("Label")->GetComponent<TextMeshLabel>()->setText(text);
  return tip;
}

// A child of the column hung from its top, at column units.
template <class T>
T* Hung(T* graphic) {
  Pin(graphic->gameObject(), {0.5f, 1});
  return graphic;
}

void BuildScene(Scene) {
  MakeCamera("Main Camera", {0, 0, -30});

  // --- the figure ---
  auto* man = Node("Man", nullptr, AR_18_UIContro::kManPos);
  man->transform()->setLocalScale(Vector3(AR_18_UIContro::kManScale));
  auto* figure = AddAnimator(man, FigureStates());
  AddBoxShape(Node("Legs", man->transform(), {0, 0.6f, 0}), {0.5f, 1.2f, 0.3f}, {0.25f, 0.3f, 0.5f, 1});
  AddBoxShape(Node("Body", man->transform(), {0, 1.65f, 0}), {0.8f, 0.9f, 0.35f}, {0.9f, 0.45f, 0.3f, 1});
  AddBoxShape(Node("Head", man->transform(), {0, 2.35f, 0}), {0.45f, 0.45f, 0.4f}, kSkin);
  auto* brainPoint = Node("BrainPoint", man->transform(), {0, 2.5f, 0});

  // --- sounds ---
  auto* sounds = Node("Sounds", nullptr, {0, 0, 0});
  Transform* S = sounds->transform();
  auto* click = Sound("Click", S, TrackType::Sound);
  auto* pageSound = Sound("PageSound", S, TrackType::Sfx);
  auto* bgm = Sound("Bgm", S, TrackType::Music, "bgm", true);
  bgm->playOnEnable = true;
  bgm->volume = AR_18_UIContro::kMusicVolume;
  auto* brainClick = Sound("BrainClick", S, TrackType::Sound);
  auto* boardClick = Sound("BoardClick", S, TrackType::Sound);
  auto* endClick = Sound("EndClick", S, TrackType::Sound);
  auto* victory = Sound("Victory", S, TrackType::Sound);

  auto* canvas = MakeCanvas("Canvas", nullptr, {1920, 1080});
  Transform* C = canvas->transform();

  auto* ui = Panel("UI", C);
  auto* stage1 = Panel("Stage1", ui->transform());
  Transform* S1 = stage1->transform();

  // --- the sense column, in the portrait units of its values, at half size ---
  // The column hangs 30 below the top at 0.47: between the main pad's title bar and its bottom row.
  constexpr float kTop = 30, kScale = 0.47f;
  // The attention ring, behind the painting.
  auto* circle = Decor("Circle", S1, {-730, 540 - (kTop - AR_18_UIContro::kPaintingY * kScale)}, {160, 140},
                       {1, 0.9f, 0.4f, 0.25f});
  auto* column = scenekit::Rect("Column", S1, {230, -kTop}, {600, 1920});
  Anchor(column, {0, 1}, {0, 1}, {230, -kTop}, {600, 1920});
  column->rectTransform()->setPivot({0.5f, 1});
  column->transform()->setLocalScale(Vector3(kScale));
  Transform* K = column->transform();

  auto* buttons = Panel("Buttons", K);
  auto* btnsCg = buttons->AddComponent<CanvasGroup>();
  auto* names = Panel("Names", K);
  auto* btnsNameCg = names->AddComponent<CanvasGroup>();
  for (const SenseLook& s : kSenses) {
    auto* b = Hung(Control<Button>(s.name, buttons->transform(), {0, s.y}, {260, 220}, s.color));
    b->transform()->setLocalScale(Vector3(s.scale));
    Hung(Label(std::string(s.name) + "Name", names->transform(), {300, s.y}, {240, 80}, s.caption, 52));
  }
  auto* huaImg = Hung(Decor("Hua", K, {0, AR_18_UIContro::kPaintingY}, {240, 200}, {0.7f, 0.45f, 0.2f, 1}));
  auto* hua = huaImg->gameObject()->AddComponent<Armature>();
  hua->AddAnimation("hua", 1.5f, 1);
  auto* complete = Panel("Complete", K);
  complete->AddComponent<CanvasGroup>();
  for (int i = 0; i < AR_18_UIContro::kSenses; ++i)
    Hung(Decor("Check" + std::to_string(i), complete->transform(), {-230, kSenses[i].y}, {80, 80}, kMarkColor));
  auto* fen = Hung(Decor("Fen", K, {260, -440}, {140, 240}, {1, 0.7f, 0.85f, 0.6f}));
  auto* cake = Hung(Decor("Cake", K, {300, -560}, {200, 140}, {0.9f, 0.7f, 0.4f, 1}, false));
  auto* xian = Hung(Decor("Xian", K, {200, -330}, {30, 260}, {0.15f, 0.15f, 0.15f, 1}));

  auto* earpods = Decor("Earpods", S1, {0, 0}, {240, 50}, {0.15f, 0.15f, 0.15f, 1});

  // --- the brain marker on the head ---
  auto* brain = Control<Button>("BrainMarker", S1, {0, 0}, {180, 130}, kWhite);
  for (int i = 0; i < AR_18_UIContro::kSenses; ++i)
    Decor("Region" + std::to_string(i), brain->transform(), kRegionPos[i], {60, 45}, kRegionColor[i]);
  auto* posBrain = brain->gameObject()->AddComponent<PosBrain>();
  posBrain->pos = brainPoint->transform();
  posBrain->earpods = earpods->rectTransform();
  posBrain->audioPlayer1 = brainClick;

  auto* senseName = scenekit::Rect("SenseName", S1, {430, 250}, {300, 110});
  for (const SenseLook& s : kSenses) {
    auto* card = Decor(s.sense, senseName->transform(), {0, 0}, {300, 110}, kTipColor);
    Label("Text", card->transform(), {0, 0}, {280, 100}, s.sense, 56);
  }
  senseName->AddComponent<AR_18_ShowName>();

  auto* tip1 = Tip("Tip1", S1, "点击左边的一件物品，体验一种感觉");
  auto* tip2 = Tip("Tip2", S1, "点击人物头上闪烁的大脑，看看是哪个区域在工作");
  auto* enter = MakeButton("EnterBtn", S1, {700, -250}, {280, 100}, "走进大脑", {0.9f, 0.5f, 0.15f, 1});

  // --- the second stage ---
  auto* stage2 = Panel("Stage2", ui->transform(), false);
  Transform* S2 = stage2->transform();
  auto* brainImg = Decor("BrainImg", S2, {-360, 20}, {860, 640}, {0.95f, 0.8f, 0.8f, 1});
  for (int i = 0; i < static_cast<int>(std::size(kAreas)); ++i)
    Decor("Area" + std::to_string(i), brainImg->transform(), kAreas[i].pos, kAreas[i].size, {1, 1, 1, 0});
  auto* contentGo = scenekit::Rect("Content", S2, {560, 60}, {420, 620});
  std::vector<std::shared_ptr<Sprite>> normal, press;
  for (int i = 0; i < static_cast<int>(std::size(kAreas)); ++i) {
    const std::string n = std::to_string(i);
    normal.push_back(ColorSprite("areaNormal" + n, 380, 80, {0.2f, 0.4f, 0.7f, 1}));
    press.push_back(ColorSprite("areaPress" + n, 400, 90, {0.95f, 0.55f, 0.15f, 1}));
    auto* b = Control<Button>("Area" + n, contentGo->transform(), {0, 250 - 100.0f * i}, {380, 80}, kWhite);
    b->GetComponent<Image>()->setSprite(normal.back());
    Label("Text", b->transform(), {0, 0}, {360, 70}, kAreas[i].name, 34);
  }
  auto* end = MakeButton("EndBtn", S2, {760, -300}, {240, 100}, "完成", {0.9f, 0.5f, 0.15f, 1});
  auto* tip3 = Tip("Tip3", S2, "点击右边的脑区名称，认识大脑的分工");

  // --- the explanation board ---
  auto* boardImg = Backdrop("Board", C, kClear);
  boardImg->gameObject()->AddComponent<CanvasGroup>();
  auto* explains = scenekit::Rect("Explains", boardImg->transform(), {0, 40}, {1000, 520});
  for (const SenseLook& s : kSenses) {
    auto* card = Picture(s.name, explains->transform(), {0, 0}, {1000, 520}, kCardColor);
    Label("Text", card->transform(), {0, 20}, {900, 440}, s.board, 40);
  }
  MakeButton("Close", boardImg->transform(), {0, -300}, {260, 90}, "知道了");
  auto* board = boardImg->gameObject()->AddComponent<AR_18_Board>();
  board->audioPlayer1 = boardClick;

  // --- the title, scaled whole ---
  auto* popTitle = TitlePop("PopTitle", C,
                            "感觉与大脑\n眼睛、鼻子、皮肤、舌头、耳朵和内耳时时刻刻把外界的消息送给大脑。点一点左边的物品，"
                            "看看大脑是怎样感知世界的吧！",
                            "开始", {1100, 620}, kClear, true);
  popTitle->transform()->GetChild(0)->GetComponent<Image>()->setColor(kCardColor);

  EndPanel(C, "恭喜你认识了感觉与大脑！", endClick, victory);

  auto* c = ui->AddComponent<AR_18_UIContro>();
  c->audioPlayer1 = click;
  c->audioPlayer2 = pageSound;
  c->bgm = bgm;
  c->man = figure;
  c->hua = hua;
  c->btnsCg = btnsCg;
  c->btnsNameCg = btnsNameCg;
  c->popTitle = popTitle->rectTransform();
  c->tip1 = tip1->rectTransform();
  c->tip2 = tip2->rectTransform();
  c->tip3 = tip3->rectTransform();
  c->complete = complete->rectTransform();
  c->circle = circle;
  c->fen = fen->gameObject();
  c->xian = xian->gameObject();
  c->cake = cake->gameObject();
  c->earpods = earpods->gameObject();
  c->enterBtn = enter;
  c->endBtn = end;
  c->brainDark = ColorSprite("brainDark", 860, 640, {0.45f, 0.35f, 0.45f, 1});
  c->textNormal = normal;
  c->textPress = press;
  c->content = contentGo->rectTransform();
  c->brainImg = brainImg->rectTransform();
  posBrain->contro = c;
  board->contro = c;
}

}  // namespace

void RegisterSensesBrainPage() { SceneManager::RegisterScene(senses_brain::kSceneName, BuildScene); }
