// The scene "AR_11": the page's own camera, the opening display and the two set-ups in 3D, and the page's
// canvas.
//
//   Main Camera              Camera (tagged MainCamera)
//   Display                  the opening display: Screen, Opening (inactive; animator)
//   HongYi                   the red set-up (inactive): Waves, Car (animator "Bg"), Listener (animator)
//   LanYi                    the blue set-up (inactive): Waves, Car (animator "Bg"; Light, shown while it runs)
//   Sounds                   Click (audioPlayer1), Siren (audioPlayer2, once), EndClick, Victory
//   Canvas                   overlay, 1920 x 1080
//     Red, Blue              the two set-up buttons
//     Duopule                the summary button
//     Finger                 the pointer at the set-up buttons
//     Point                  the start point
//     Pop2                   the opening panel, out of sight at x -600
//     Pop3                   canvas group: RedResult (Close, Text), BlueResult (Close, Text),
//                            Summary (Button (Label), Page2, Page1)
//     Pop1                   the title: backdrop; Card (Title, Close)
//     GameEnd                the end panel
//   Controller               AR_11_Contro
#include "pages/doppler_effect/DopplerEffectPage.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "pages/doppler_effect/DopplerEffect.h"
#include "toolkit/pagekit/Game_End.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
using namespace scenekit;

namespace {

const Color kCardColor{1, 1, 1, 0.95f};
const Color kRed{0.85f, 0.25f, 0.2f, 1};
const Color kBlue{0.2f, 0.45f, 0.9f, 1};

std::shared_ptr<AnimatorController> Clip(const std::string& name, const std::string& state, float length) {
  auto c = AnimatorController::Create(name);
  c->AddState(state, state, length, true);
  return c;
}

// A set-up: child 0 shown while it runs, child 1 the ambulance, child 2 what else moves.
GameObject* SetUp(const std::string& name, Vector3 carAt, bool listener) {
  auto* root = Node(name, nullptr, {0, 0, 0}, false);
  AddMesh(Node("Waves", root->transform(), {0, 0, 5}, false), "Waves");
  auto* car = Node("Car", root->transform(), carAt);
  AddMesh(car, "Standard");
  AddAnimator(car, Clip(name + "Car", "Bg", 5.0f))->setEnabled(false);
  if (listener) AddAnimator(Node("Listener", root->transform(), {0, -2, 5}), Clip(name + "Listener", "Walk", 1.0f));
  else AddMesh(Node("Light", car->transform(), {0, 1, 0}, false), "Light");
  return root;
}

GameObject* ResultPop(const std::string& name, Transform* parent, const std::string& text) {
  auto* card = Picture(name, parent, {0, 0}, {900, 560}, kCardColor, false);
  MakeButton("Close", card->transform(), {380, 220}, {90, 90}, "X");
  Label("Text", card->transform(), {0, -20}, {800, 420}, text, 36);
  return card->gameObject();
}

void BuildScene(Scene) {
  MakeCamera("Main Camera", {0, 0, -10});

  auto* display = Node("Display", nullptr, {0, 0, 5});
  AddMesh(Node("Screen", display->transform(), {0, 0, 0}), "Standard");
  auto* opening = Node("Opening", display->transform(), {0, 0, -0.1f}, false);
  AddAnimator(opening, Clip("Opening", "Play", 3.0f))->setEnabled(false);

  auto* hongYi = SetUp("HongYi", {-3.36f, -2.22f, 5.99f}, true);
  auto* lanYi = SetUp("LanYi", {4.84f, -4.45f, 5.33f}, false);

  auto* sounds = Node("Sounds", nullptr, {0, 0, 0});
  Transform* S = sounds->transform();
  auto* click = Sound("Click", S, TrackType::Sound);
  auto* siren = Sound("Siren", S, TrackType::Sfx);  // played once per run
  auto* endClick = Sound("EndClick", S, TrackType::Sound);
  auto* victory = Sound("Victory", S, TrackType::Sound);

  auto* canvas = MakeCanvas("Canvas", nullptr, {1920, 1080});
  Transform* C = canvas->transform();

  auto red1 = Sprite::Make("red1", 220, 100), red2 = Sprite::Make("red2", 220, 100);
  auto blue1 = Sprite::Make("blue1", 220, 100), blue2 = Sprite::Make("blue2", 220, 100);
  auto btn1 = Sprite::Make("btn1", 260, 100), btn2 = Sprite::Make("btn2", 260, 100);
  auto* red = MakeButton("Red", C, {-760, 120}, {240, 100}, "远离", kRed);
  auto* blue = MakeButton("Blue", C, {-760, -20}, {240, 100}, "靠近", kBlue);
  red->GetComponent<Image>()->setSprite(red1);
  blue->GetComponent<Image>()->setSprite(blue1);
  auto* duopule = MakeButton("Duopule", C, {-760, -200}, {260, 100}, "多普勒效应");
  duopule->GetComponent<Image>()->setSprite(btn1);
  auto* finger = Decor("Finger", C, {-580, 50}, {80, 80}, {1, 0.9f, 0.2f, 1});
  auto* point = MakeButton("Point", C, {0, -300}, {140, 140}, "开始", {0.2f, 0.8f, 0.4f, 1});

  auto* pop2 = Picture("Pop2", C, {AR_11_Contro::kPop2Hidden, 0}, {1000, 560}, {0.1f, 0.2f, 0.35f, 0.9f});
  Pin(pop2->gameObject(), {0, 0.5f});  // hangs from the left edge: out of sight at -600, shown at 520
  Label("Text", pop2->transform(), {0, 0}, {900, 480},
        "救护车鸣着笛开过来又开过去，你听到的声音有什么不同？\n点击屏幕任意位置开始探索吧！", 36);

  auto* pop3 = Panel("Pop3", C);
  pop3->AddComponent<CanvasGroup>();
  ResultPop("RedResult", pop3->transform(),
            "声源远离你时，声波被拉长，频率变低，\n你听到的鸣笛声变低了。");
  ResultPop("BlueResult", pop3->transform(),
            "声源靠近你时，声波被压缩，频率变高，\n你听到的鸣笛声变高了。");
  auto* summary = Picture("Summary", pop3->transform(), {0, 0}, {1000, 620}, kCardColor, false);
  auto* summaryBtn = Control<Button>("Button", summary->transform(), {0, -240}, {240, 90}, kButtonColor);
  MeshLabel("Label", summaryBtn->transform(), {0, 0}, {240, 90}, "下一页", 34);
  Label("Page2", summary->transform(), {0, 40}, {900, 440},
        "生活中的多普勒效应：测速雷达、医院的彩超、天文学家测量星系远离我们的速度，都用到了它。", 36)
      ->gameObject()
      ->SetActive(false);
  Label("Page1", summary->transform(), {0, 40}, {900, 440},
        "多普勒效应：波源和观察者相对运动时，观察者接收到的频率会发生变化。靠近时变高，远离时变低。", 36);

  auto* pop1 = Backdrop("Pop1", C, kClear);
  auto* card = Picture("Card", pop1->transform(), {0, 0}, {1100, 620}, kCardColor);
  Label("Title", card->transform(), {0, 60}, {1000, 420},
        "多普勒效应\n救护车从身边驶过时，鸣笛声会由高变低。一起来看看这是为什么吧！", 38);
  MakeButton("Close", card->transform(), {0, -230}, {260, 90}, "开始");

  EndPanel(C, "恭喜你认识了多普勒效应！", endClick, victory);

  auto* c = Node("Controller", nullptr, {0, 0, 0})->AddComponent<AR_11_Contro>();
  c->audioPlayer1 = click;
  c->audioPlayer2 = siren;
  c->red = red;
  c->blue = blue;
  c->duopule = duopule;
  c->pop1 = pop1->rectTransform();
  c->pop2 = pop2->rectTransform();
  c->pop3 = pop3->rectTransform();
  c->finger = finger->rectTransform();
  c->red1 = red1;
  c->red2 = red2;
  c->blue1 = blue1;
  c->blue2 = blue2;
  c->btn1 = btn1;
  c->btn2 = btn2;
  c->display = display->transform();
  c->hongYi = hongYi->transform();
  c->lanYi = lanYi->transform();
  c->point = point->gameObject();
}

}  // namespace

void RegisterDopplerEffectPage() { SceneManager::RegisterScene(doppler_effect::kSceneName, BuildScene); }
