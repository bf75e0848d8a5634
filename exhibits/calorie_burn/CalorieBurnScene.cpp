// The scene "Game_20":
//
//   Canvas
//     Game20                          Game20Manager
//       Bg
//       RenwuRoot/Renwu (T2)          the character (animator; speed 0 but while the bar fills), swim pose T2
//       Main                          the choice page (canvas group)
//         Btn_0..Btn_3 (Quan, Icon)   exercises: ChoseAction(0..3), each with its ButtonEfect
//         FoodView                    the food window
//           FoodStrip                 DragButtons, ScrollItem; items "0".."5" (canvas group, 2D collider)
//           Selector                  DragButtonItem (2D trigger, kinematic body)
//         Queding TipsBtn             ClickQueding, ShowPop
//       Result                        the result page (canvas group), inactive
//         Actions/Action_0..3 Foods/Food_0..5 JinDu
//         WenziRoot/Wenzi             the sentence; it rises from y 0 to 400 in its root
//         Wancheng Chongwan           ClickWancheng, ClickChongwan (inactive)
//       PopTarget Pop (Card, PopClose)   pop-up; child 1 its button: HidePop
//       yundongzhong yundongwancheng bgm
//     GameEnd                         the end panel
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "exhibits/calorie_burn/CalorieBurnGame.h"
#include "exhibits/calorie_burn/Game20Manager.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;

namespace {

constexpr Color kOrange{0.95f, 0.55f, 0.25f, 1};
// Indexed by food, the same index as FoodText and the item names, so the strip item and the result
// picture of one food share a colour. There must be at least kFoods entries, because both loops
// below read it without a bounds check.
constexpr const char* kFoodColours[] = {"#F2D16B", "#7A3B1F", "#5A3A22", "#D98E3A", "#F08A24", "#D63A3A"};

// Expects '#' and six hex digits. Channel i starts at character 1 + 2 * i, so "#F2D16B" gives red
// from "F2" = 242 / 255, about 0.95. Alpha is fixed at 1, and std::stoi throws if a pair does not
// begin with a hex digit.
Color Hex(const char* hex) {
  auto v = [&](int i) { return static_cast<float>(std::stoi(std::string(hex + 1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
  return {v(0), v(1), v(2), 1};
}

std::shared_ptr<AnimatorController> Controller(const std::string& name, std::initializer_list<const char*> states) {
  auto c = AnimatorController::Create(name);
  for (const char* s : states) c->AddState(s, s, 1.0f, true);
  return c;
}

// Builds the whole tree under an inactive root and activates it last, so the manager's references,
// the listeners and the sound settings are in place before anything under Game20 goes live. New
// wiring belongs before that final SetActive.
void BuildScene(Scene) {
  auto* canvas = kit::MakeCanvas();
  auto* root = kit::Panel("Game20", canvas->transform(), false);
  auto* g = root->AddComponent<Game20Manager>();
  Transform* R = root->transform();
  // The button listeners and the food strip keep this handle instead of the raw pointer g; each
  // listener tests it before calling the manager.
  Handle<Game20Manager> h(g);

  kit::Backdrop("Bg", R, {0.93f, 0.96f, 0.9f, 1}, false);

  // The character stands at the left of both pages.
  auto* renwuRoot = kit::Rect("RenwuRoot", R, {-650, 0}, {0, 0});
  // The character hangs under its own root beside Main and Result, not inside either, so hiding
  // one page does not hide it.
  auto* renwu = kit::Decor("Renwu", renwuRoot->transform(), {0, 0}, {260, 440}, {0.3f, 0.5f, 0.8f, 1});
  kit::Label("Text", renwu->transform(), {0, 0}, {260, 100}, "小明", 40);
  g->renwu = kit::AddAnimator(renwu->gameObject(),
                              Controller("Renwu", {"Idle", "pao", "youyong", "tiaoshen", "taowu"}));
  g->renwu->setSpeed(0);
  // Shares RenwuRoot with Renwu, so its local position and its quarter turn about z are in the
  // same space as the character's own. It has no size and draws nothing; only its transform is
  // used.
  auto* t2 = kit::Rect("T2", renwuRoot->transform(), {0, -120}, {0, 0});
  t2->transform()->setLocalEulerAngles({0, 0, 90});
  g->t2 = t2->transform();

  // --- choice page ---
  auto* main = kit::Panel("Main", R);
  g->main = main->AddComponent<CanvasGroup>();
  Transform* M = main->transform();
  kit::MeshLabel("Title", M, {250, 350}, {1200, 90}, "选一项运动，再把一种食物拖进框里", 48)->setColor({0.15f, 0.15f, 0.15f, 1});
  for (int i = 0; i < Game20Manager::kExercises; ++i) {
    // Buttons are 300 apart and 240 wide, leaving gaps of 60. Index 0 sits at x -200 and index 3
    // at 700, which centres the row on 250, the x of the title.
    auto* b = kit::MakeButton("Btn_" + std::to_string(i), M, {-200.0f + 300 * i, 220}, {240, 110},
                              Game20Manager::ActionText(i));
    // i is captured by value, so each button keeps its own exercise index after the loop ends.
    b->onClick.AddPersistentListener([h, i] { if (h) h->ChoseAction(i); });
    auto* ring = kit::Decor("Quan", b->transform(), {-95, 30}, {36, 36}, kOrange);
    auto* icon = kit::Decor("Icon", b->transform(), {95, 30}, {28, 28}, {1, 1, 0.4f, 1});
    auto* fx = b->gameObject()->AddComponent<ButtonEfect>();
    fx->quan = ring->transform();
    fx->icon = kit::AddAnimator(icon->gameObject(), Controller("Icon", {"New State", "blink"}));
    // The effect starts switched off; the manager reaches it through bes[i], by exercise index.
    fx->setEnabled(false);
    g->bes[i] = fx;
  }

  auto* view = kit::Rect("FoodView", M, {250, -40}, {1100, 300});
  kit::Decor("Shelf", view->transform(), {0, 0}, {1100, 300}, {1, 1, 1, 0.6f});
  // The width is six items of 306. The start position comes from StripX(0), so the manager and the
  // scene agree on where food 0 rests.
  auto* strip = kit::Rect("FoodStrip", view->transform(), {Game20Manager::StripX(0), 0}, {1836, 280});
  auto* drag = strip->AddComponent<DragButtons>();
  drag->g2m = h;
  auto* scroll = strip->AddComponent<ScrollItem>();
  scroll->target = M;
  for (int i = 0; i < Game20Manager::kFoods; ++i) {
    // Named by its food index: the selector reads the name.
    auto* item = kit::Picture(std::to_string(i), strip->transform(), {-750.0f + 306 * i, 0}, {250, 250},
                              Hex(kFoodColours[i]));
    drag->allItem[i] = item->gameObject()->AddComponent<CanvasGroup>();
    kit::Label("Text", item->transform(), {0, 0}, {240, 200}, Game20Manager::FoodText(i), 28);
    auto* box = item->gameObject()->AddComponent<BoxCollider2D>();
    // As wide as the item spacing, not the 250 picture, so neighbouring boxes meet without a gap:
    // item 0 covers -903 to -597 and item 1 starts at -597.
    box->size = {306, 250};
  }
  auto* selector = kit::Decor("Selector", view->transform(), {0, 0}, {290, 290}, {1, 0.5f, 0.1f, 0.35f});
  auto* trigger = selector->gameObject()->AddComponent<BoxCollider2D>();
  // Much smaller than the 290 frame, so it touches just the item over the middle of the view, or
  // two while a border between items lies within 20 of the centre.
  trigger->size = {40, 40};
  trigger->isTrigger = true;
  // The items carry colliders but no body, so the selector supplies the one in each pair.
  // Kinematic keeps gravity and contacts from moving it.
  selector->gameObject()->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  selector->gameObject()->AddComponent<DragButtonItem>()->dbs = drag;

  kit::MakeButton("Queding", M, {250, -330}, {300, 110}, "确定", kOrange)
      ->onClick.AddPersistentListener([h] { if (h) h->ClickQueding(); });
  kit::MakeButton("TipsBtn", M, {-650, 330}, {160, 90}, "说明")
      ->onClick.AddPersistentListener([h] { if (h) h->ShowPop(); });

  // --- result page ---
  auto* result = kit::Panel("Result", R, false);
  g->result = result->AddComponent<CanvasGroup>();
  Transform* Rs = result->transform();
  // The action pictures all share one point, so two shown together would overlap. With the plus
  // and the foods they form a row: action -100 to 200, plus 210 to 290, food 300 to 600.
  auto* actions = kit::Rect("Actions", Rs, {50, 300}, {0, 0});
  for (int i = 0; i < Game20Manager::kExercises; ++i) {
    auto* a = kit::Picture("Action_" + std::to_string(i), actions->transform(), {0, 0}, {300, 200},
                           {0.3f, 0.5f, 0.8f, 1}, false);
    kit::Label("Text", a->transform(), {0, 0}, {300, 200}, Game20Manager::ActionText(i), 56);
    g->actions[i] = a->gameObject();
  }
  kit::MeshLabel("Plus", Rs, {250, 300}, {80, 80}, "+", 72)->setColor({0.15f, 0.15f, 0.15f, 1});
  auto* foods = kit::Rect("Foods", Rs, {450, 300}, {0, 0});
  for (int i = 0; i < Game20Manager::kFoods; ++i) {
    auto* f = kit::Picture("Food_" + std::to_string(i), foods->transform(), {0, 0}, {300, 200},
                           Hex(kFoodColours[i]), false);
    kit::Label("Text", f->transform(), {0, 0}, {290, 200}, Game20Manager::FoodText(i), 32);
    g->foods[i] = f->gameObject();
  }
  kit::Decor("JinDuBg", Rs, {250, 120}, {1000, 50}, {0.8f, 0.8f, 0.8f, 1});
  // Same rectangle as its background. The fill amount runs from 0 to 1, so 0.5 shows 500 of the
  // 1000 units.
  auto* bar = kit::Decor("JinDu", Rs, {250, 120}, {1000, 50}, {0.3f, 0.8f, 0.3f, 1});
  bar->setType(Image::Type::Filled);
  bar->setFillMethod(Image::FillMethod::Horizontal);
  bar->setFillAmount(0);
  g->jindu = bar;
  kit::Decor("WenziBg", Rs, {250, -50}, {1300, 140}, {0.15f, 0.2f, 0.3f, 0.85f});
  // Placed 400 below WenziBg, so the sentence's rise from 0 to 400 ends at -450 + 400 = -50,
  // exactly on that strip. Move both together.
  auto* wenziRoot = kit::Rect("WenziRoot", Rs, {250, -450}, {0, 0});
  auto* wenzi = kit::MeshLabel("Wenzi", wenziRoot->transform(), {0, 0}, {1300, 120}, "", 44);
  wenzi->gameObject()->SetActive(false);
  g->wenzi = wenzi;
  auto* finish = kit::MakeButton("Wancheng", Rs, {80, -300}, {280, 110}, "完成", kOrange, false);
  finish->onClick.AddPersistentListener([h] { if (h) h->ClickWancheng(); });
  g->wancheng = finish->gameObject();
  auto* replay = kit::MakeButton("Chongwan", Rs, {420, -300}, {280, 110}, "重玩", kit::kButtonColor, false);
  replay->onClick.AddPersistentListener([h] { if (h) h->ClickChongwan(); });
  g->chongwan = replay->gameObject();

  // --- pop-up: waits above the screen, moves down to its target ---
  g->target = kit::Rect("PopTarget", R, {250, 0}, {0, 0})->transform();
  auto* pop = kit::Rect("Pop", R, {250, 1100}, {900, 500});
  g->pop = pop->AddComponent<CanvasGroup>();
  auto* card = kit::Picture("Card", pop->transform(), {0, 0}, {900, 500}, {1, 1, 1, 0.97f});
  kit::Label("Text", card->transform(), {0, 60}, {820, 300},
             "不同的运动每分钟消耗的热量不同。选一项运动和一种食物，看看要运动多久才能消耗掉它的热量。", 34)
      ->setColor({0.15f, 0.15f, 0.15f, 1});
  // Created after Card so that it is child 1 of Pop; another child added before it would shift
  // that index.
  auto* popClose = kit::MakeButton("PopClose", pop->transform(), {0, -170}, {240, 90}, "知道了");
  // Clicks cannot reach HidePop until the button is made interactable.
  popClose->setInteractable(false);
  popClose->onClick.AddPersistentListener([h] { if (h) h->HidePop(); });

  g->yundongzhong = kit::Sound("yundongzhong", R, TrackType::Sfx, "yundongzhong", true);
  g->yundongwancheng = kit::Sound("yundongwancheng", R, TrackType::Sfx, "yundongwancheng");
  g->bgm = kit::Sound("bgm", R, TrackType::Music, "bgm", true);
  // Takes effect when the root is activated at the end, so the music does not start while the
  // scene is still being built.
  g->bgm->playOnEnable = true;
  // Fixed channels: each round plays these two again, and a new looping sound must replace the old one
  // rather than hold another channel of its track.
  g->yundongzhong->channel = 0;
  // Both use channel 0 but on different tracks, Sfx and Music, so they do not replace each other.
  g->bgm->channel = 0;

  auto* endClick = kit::Sound("EndClick", R, TrackType::Sound, "点击");
  auto* victory = kit::Sound("EndVictory", R, TrackType::Sound, "游戏胜利");
  // Parented to the canvas, beside Game20 rather than inside it, so the end panel does not depend
  // on the root being active.
  kit::EndPanel(canvas->transform(), "你知道运动和食物热量的关系了！", endClick, victory, kOrange);
  root->SetActive(true);
}

}  // namespace

// Only stores the builder under the scene name; nothing is created until that scene is loaded.
void RegisterCalorieBurnGame() { SceneManager::RegisterScene(calorie_burn::kSceneName, BuildScene); }
