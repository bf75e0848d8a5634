// The scene "AR_25": the 3D train with its marker and two backgrounds behind it, and the lesson's canvas.
//
//   LessonCamera                  mainCamera (tagged MainCamera)
//   bg0, bg1                      far backdrops of step 1 and of the later steps
//   model                         the 3D train (animator "Idle"/"Run"), its marker (group 25, index 0) and
//                                 its rods "met" (the second animator); enterStep2, its entrance
//   Canvas
//     modelUI                     the handle over the train (marker sync; turns it in step 3)
//     step1 (step1Spot)           title scene with one hot spot
//     step2                       step2title, step2tip0, step2tip1, step2Spots/Spot0..2, step2Figue (Ring,
//                                 Glow), step2PopDesc (step2PopDescTitle, step2PopDescText, step2PopDescClose)
//     step3                       step3hotspot, step3Next
//     step4                       step4Bg0, step4Bg (Tip0, Tip1, TipName0, TipName1 on it), step4dragable,
//                                 train (Wheel0..3, step4MoveTarget0/1; trainGo), light, smoke, step4Paizi,
//                                 step4arrow, step4TipDrag, step4DragPad (Label0, Label1), step4TipDragHand,
//                                 step4GoPad, step4EndPad
//     gameEnd                     homeButton / retryButton
//     pop                         intro pad with popExitButton
//   Logic                         Logic_AR_25
//
// Controls lie between y -350 and 400 of the canvas, clear of the main pad drawn over the lesson.
#include "lessons/train/TrainLesson.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/SequencePlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/ConstantRotation.h"
#include "engine/ui/CanvasGroup.h"
#include "lessons/train/Logic_AR_25.h"
#include "toolkit/markers/ObjectMarker.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

namespace kit = scenekit;

// Nearly opaque, so the full-screen pads that use it, the intro and the end pad, hide the lesson
// behind them.
constexpr Color kPad{0.12f, 0.1f, 0.08f, 0.96f};
constexpr Color kButton{0.8f, 0.3f, 0.2f, 1};
constexpr Color kCard{1, 0.97f, 0.9f, 0.96f};
constexpr Color kInk{0.2f, 0.15f, 0.1f, 1};
constexpr float kPi = 3.14159265f;

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption,
                   bool active = true) {
  return kit::MakeButton(name, parent, pos, size, std::move(caption), kButton, active);
}

// Darkens a label for the pale cards and returns the same pointer, so it can wrap a kit::Label
// call in place, as popText does below.
Text* Ink(Text* t) {
  t->setColor(kInk);
  return t;
}

// A text bubble that lets the pointer through.
GameObject* Bubble(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text,
                   bool active = true, int fontSize = 32) {
  // The label is given the full size of the bubble, so a longer text needs a larger size or a
  // smaller fontSize from the caller.
  auto* img = kit::Decor(name, parent, pos, size, {0, 0, 0, 0.6f}, active);
  kit::Label("Text", img->transform(), {0, 0}, size, text, fontSize);
  return img->gameObject();
}

// One row of the step 2 table. The title serves twice, as the caption of the spot's button and as
// the name its title sprite is made from; pos is relative to the step2Spots panel.
struct Spot {
  const char* title;
  const char* text;
  Vector2 pos;
};
// The row number ties everything together: row i gives button "Spot" + i, step2Titles[i] and
// step2Descs[i]. The array is sized by the shared constant, so more rows than kSpots do not
// compile, while fewer rows would leave null titles that BuildScene turns into std::string, which
// is undefined behaviour.
const Spot kSpots[train_lesson::kSpots] = {
    {"车头", "车头：司机在这里驾驶火车。车头里有动力装置，拉着整列车厢前进。", {-330, 130}},
    {"车厢", "车厢：用来坐旅客或装货物，一节一节用车钩连在一起。", {150, 170}},
    {"车轮", "车轮：钢做的车轮在钢轨上滚动，轮缘卡住钢轨，火车就不会跑偏。", {360, -120}},
};

// The 3D train: body, cab, chimney and wheels, facing right.
GameObject* BuildTrain(Camera*) {
  // Starts inactive. The height -0.3 is repeated in the entrance track in BuildScene, which writes
  // the whole local position; change both together or the train jumps vertically when the entrance
  // runs.
  auto* model = kit::Node("model", nullptr, {0, -0.3f, 0}, false);
  Transform* M = model->transform();
  kit::AddBoxShape(kit::Node("Body", M, {0.6f, 0, 0}), {3.2f, 1.3f, 1.3f}, {0.2f, 0.45f, 0.3f, 1});
  kit::AddBoxShape(kit::Node("Cab", M, {-1.4f, 0.3f, 0}), {1.3f, 1.9f, 1.4f}, {0.75f, 0.2f, 0.15f, 1});
  kit::AddBoxShape(kit::Node("Chimney", M, {1.7f, 1.05f, 0}), {0.4f, 0.8f, 0.4f}, {0.2f, 0.2f, 0.22f, 1});
  // The wheels stand at x -1.5, -0.4, 0.7 and 1.8. They are 1.5 deep against 1.3 for the body, so
  // each sticks out 0.1 on both sides and stays visible.
  for (int w = 0; w < 4; ++w)
    kit::AddBoxShape(kit::Node("Wheel" + std::to_string(w), M, {-1.5f + 1.1f * w, -0.85f, 0}), {0.7f, 0.7f, 1.5f},
                     {0.15f, 0.15f, 0.15f, 1});
  // At z -0.8 the rods sit just in front of the wheel faces at -0.75, on the camera's side. The
  // name is also a key: BuildScene looks this node up as "met" and uses the result unchecked.
  auto* met = kit::Node("met", M, {0, -0.85f, -0.8f});
  kit::AddBoxShape(met, {3.4f, 0.12f, 0.1f}, {0.7f, 0.7f, 0.72f, 1});
  // Group and index must equal those set on modelUI in BuildScene, since that pair is what links
  // the handle to this train.
  kit::Marker("TrainMark", M, {0, 0, 0}, train_lesson::kMarkerGroup, 0);
  return model;
}

// Builds a controller whose clip names come from its own name: "Train" gives "Train_idle" and
// "Train_run". The state names are the same for every controller made here, so one state name is
// valid on both the train's animator and the rods'.
std::shared_ptr<AnimatorController> RunController(const std::string& name) {
  auto c = AnimatorController::Create(name);
  c->AddState("Idle", name + "_idle", 1.0f, true);
  c->AddState("Run", name + "_run", 0.6f, true);
  return c;
}

// Creates the objects first and the controller last, because the assignments at the end need their
// pointers. Order matters on the canvas too: a later sibling is drawn over an earlier one and gets
// the pointer first, so moving a block can hide a control or take its presses.
void BuildScene(Scene) {
  auto* cam = kit::MakeCamera("LessonCamera", {0, 0, -10});
  // Both backdrops have the same place and size, so just one should be active at a time; bg0
  // begins active and bg1 hidden.
  auto* bg0 = kit::Node("bg0", nullptr, {0, 0, 30});
  kit::AddBoxShape(bg0, {90, 50, 0.1f}, {0.35f, 0.55f, 0.75f, 1});
  auto* bg1 = kit::Node("bg1", nullptr, {0, 0, 30}, false);
  kit::AddBoxShape(bg1, {90, 50, 0.1f}, {0.85f, 0.78f, 0.6f, 1});

  // --- the 3D train and its entrance ---
  GameObject* model = BuildTrain(cam);
  auto* modelAnimator = kit::AddAnimator(model, RunController("Train"));
  auto* metAnimator = kit::AddAnimator(model->transform()->Find("met")->gameObject(), RunController("Met"));
  auto* enter = GameObject::Create("enterStep2")->AddComponent<SequencePlayer>();
  enter->duration = train_lesson::kEnterSeconds;
  // The entrance has to be started by a call; creating the scene does not run it.
  enter->playOnAwake = false;
  enter->extrapolationMode = SequenceWrapMode::None;
  // The track holds a Handle and tests it, so a tick after the model is destroyed does nothing.
  enter->AddTrack("Train", [h = Handle<Transform>(model->transform())](double t) {
    if (!h) return;
    // Clamping keeps k at 1 when t runs past the end, so the train rests exactly at x 0 and never
    // overshoots.
    const float k = static_cast<float>(std::min(1.0, t / train_lesson::kEnterSeconds));
    // Ease-out: fast at first, then slowing to a stop. Halfway, at t = 0.6, k is 0.5 and e is 1 -
    // 0.25 = 0.75, so x is 8 * 0.25 = 2; three quarters of the way is already done.
    const float e = 1 - (1 - k) * (1 - k);
    h->setLocalPosition({8.0f * (1 - e), -0.3f, 0});
  });

  // --- canvas ---
  Transform* C = kit::MakeCanvas()->transform();

  // The handle over the train: below every pad, so their buttons stay on top.
  auto* handle = kit::Picture("modelUI", C, {0, 0}, {760, 420}, kit::kClear, false);
  auto* modelUI = handle->gameObject()->AddComponent<ObjectMarkerUISync>();
  // The same group and index as the TrainMark marker in BuildTrain; with another pair the handle
  // would not belong to the train.
  modelUI->group = train_lesson::kMarkerGroup;
  modelUI->index = 0;
  modelUI->worldCamera = cam;
  modelUI->supportRotate = true;
  modelUI->isRotateX = false;

  // Step 1.
  auto* step1 = kit::Panel("step1", C, false);
  kit::Label("Title", step1->transform(), {0, 230}, {1400, 120}, "开往远方的火车", 72);
  kit::Label("Text", step1->transform(), {0, 90}, {1400, 80}, "火车是怎样跑起来的？点一点热点去看看。", 36);
  auto* step1Spot = MakeButton("step1Spot", step1->transform(), {0, -150}, {160, 160}, "点我");

  // Step 2.
  auto* step2 = kit::Panel("step2", C, false);
  Transform* S2 = step2->transform();
  auto* title = Bubble("step2title", S2, {0, 360}, {900, 80}, "认识火车");
  // Both tips occupy the same place at the bottom, so showing one means hiding the other; tip1
  // starts hidden.
  auto* tip0 = Bubble("step2tip0", S2, {0, -300}, {900, 70}, "点一点火车身边的热点");
  auto* tip1 = Bubble("step2tip1", S2, {0, -300}, {1000, 70}, "还有热点没看完：从第一个开始，依次看完吧", false);
  auto* spots = kit::Panel("step2Spots", S2);
  for (int i = 0; i < train_lesson::kSpots; ++i) {
    auto* spot = MakeButton("Spot" + std::to_string(i), spots->transform(), kSpots[i].pos, {110, 110}, kSpots[i].title);
    // A group of its own lets a single spot be faded or blocked without touching its neighbours.
    spot->gameObject()->AddComponent<CanvasGroup>();
  }
  auto* figure = kit::Picture("step2Figue", S2, {690, 60}, {240, 240}, {0.95f, 0.8f, 0.3f, 1}, false);
  // The group sits on the figure's root, so its alpha also covers the caption, the ring and the
  // glow below it.
  auto* figureGroup = figure->gameObject()->AddComponent<CanvasGroup>();
  kit::Label("Text", figure->transform(), {0, 0}, {240, 240}, "火车徽章\n长按", 32)->setColor(kInk);
  auto* ring = kit::Decor("Ring", figure->transform(), {0, 0}, {300, 40}, {1, 1, 1, 0.4f});
  auto* ringRotate = ring->gameObject()->AddComponent<ConstantRotation>();
  // Ten degrees a second makes one turn of the ring in 36 seconds.
  ringRotate->degreesPerSecond = {0, 0, -10};
  auto* glow = kit::Decor("Glow", figure->transform(), {0, 0}, {280, 280}, {1, 0.9f, 0.5f, 0.25f}, false);
  auto* glowAnim = glow->gameObject()->AddComponent<Animation>();
  auto glowClip = AnimationClip::Make("glow", 1.0f, true);
  glowClip->wrapMode = WrapMode::Loop;
  glowAnim->clip = glowClip;
  glowAnim->AddClip(glowClip);
  // Showing the glow does not start its clip by itself; it needs an explicit play.
  glowAnim->playAutomatically = false;
  // The touch component is on the figure itself. Ring and Glow are Decor pieces, which let the
  // pointer through, so a press over them still reaches it.
  auto* press = figure->gameObject()->AddComponent<TouchClick>();
  press->supportActionType = TouchClick::LongPress;
  // Created after the spots, so it lies over them. It spans x -500 to 500 and y -220 to 260, which
  // covers all three spot buttons, while the figure, whose left edge is at 690 - 120 = 570, stays
  // clear of it.
  auto* popDesc = kit::Picture("step2PopDesc", S2, {0, 20}, {1000, 480}, kCard, false);
  // The same 240 by 80 as the title sprites made near the end of this function, so a title is
  // shown without stretching.
  auto* popTitle = kit::Decor("step2PopDescTitle", popDesc->transform(), {0, 160}, {240, 80});
  auto* popText = Ink(kit::Label("step2PopDescText", popDesc->transform(), {0, 10}, {900, 200}, "", 34));
  auto* popClose = MakeButton("step2PopDescClose", popDesc->transform(), {0, -170}, {260, 90}, "知道了");

  // Step 3.
  auto* step3 = kit::Panel("step3", C, false);
  auto* hotspot = Bubble("step3hotspot", step3->transform(), {0, 300}, {800, 80}, "火车跑起来了！左右拖动火车，转着看看");
  // Its left edge is at 700 - 130 = 570, outside the train's handle, which ends at x 380, so
  // turning the train and pressing this button do not collide.
  auto* step3Next = MakeButton("step3Next", step3->transform(), {700, -280}, {260, 90}, "下一步");

  // Step 4: the station.
  auto* step4 = kit::Panel("step4", C, false);
  Transform* S4 = step4->transform();
  auto* bgFar = GameObject::CreateUI("step4Bg0", S4)->AddComponent<RawImage>();
  kit::Stretch(bgFar->gameObject());
  bgFar->setColor({0.55f, 0.75f, 0.95f, 1});
  // The two backgrounds are pictures only; with raycasts off they take no pointer input from the
  // controls around them.
  bgFar->setRaycastTarget(false);
  auto* bgGo = kit::Rect("step4Bg", S4, {0, 40}, {6000, 700});
  auto* bg = bgGo->AddComponent<RawImage>();
  bg->setColor({0.75f, 0.7f, 0.55f, 1});
  bg->setRaycastTarget(false);
  // The places and their tips are children of the wide picture, so they travel with it. With
  // step4Bg at x 836, for example, the signal at local -836 stands in the middle of the canvas.
  Transform* B = bgGo->transform();
  // Places on the picture: the signal seen from the first place, the platform from the second.
  kit::Decor("Signal", B, {-836, 60}, {60, 260}, {0.25f, 0.25f, 0.28f, 1});
  kit::Decor("Platform", B, {-2234, -120}, {700, 90}, {0.6f, 0.6f, 0.62f, 1});
  // Tip0 and TipName0 are siblings, so the question button can be hidden while the name stays on
  // show. The second place is built the same way.
  auto* tip0Go = kit::Rect("Tip0", B, {-836, 230}, {120, 120}, false);
  auto* tipBtn0 = MakeButton("Button", tip0Go->transform(), {0, 0}, {110, 110}, "？");
  auto* tipName0 = Bubble("TipName0", B, {-836, -120}, {200, 70}, "信号灯", false);
  auto* tip1Go = kit::Rect("Tip1", B, {-2234, 20}, {120, 120}, false);
  auto* tipBtn1 = MakeButton("Button", tip1Go->transform(), {0, 0}, {110, 110}, "？");
  auto* tipName1 = Bubble("TipName1", B, {-2234, -30}, {200, 70}, "站台", false);

  // Lies above step4Bg because it is created later. While active it covers the question buttons on
  // the picture and takes their presses, so it has to be inactive when they are to be pressed.
  auto* swipe = kit::Backdrop("step4dragable", S4, kit::kClear);
  auto* swipeTouch = swipe->gameObject()->AddComponent<TouchClick>();
  // The action types are bit flags, joined so that one area reports swipes in both directions.
  swipeTouch->supportActionType = TouchClick::SwapLeft | TouchClick::SwapRight;
  swipe->gameObject()->SetActive(false);

  // A clear frame that just carries the parts; the positions of the locomotive, the carriage and
  // the wheels are relative to its centre.
  auto* trainImg = kit::Decor("train", S4, {-380, -170}, {820, 200}, kit::kClear);
  Transform* T = trainImg->transform();
  auto* loco = kit::Decor("Loco", T, {-250, 10}, {300, 170}, {0.75f, 0.2f, 0.15f, 1});
  auto* carriage = kit::Decor("Carriage", T, {170, 0}, {480, 150}, {0.2f, 0.45f, 0.3f, 1});
  std::vector<Handle<ConstantRotation>> wheels;
  for (int w = 0; w < 4; ++w) {
    // The wheels, at x -320, -120, 80 and 280, hang on the frame and not on Loco or Carriage, so
    // the rocking below moves the bodies while the wheels keep their height.
    auto* wheel = kit::Decor("Wheel" + std::to_string(w), T, {-320.0f + 200.0f * w, -85}, {70, 70}, {0.12f, 0.12f, 0.12f, 1});
    auto* r = wheel->gameObject()->AddComponent<ConstantRotation>();
    r->degreesPerSecond = {0, 0, -360};
    // Each wheel starts at rest; once isRotating is set it makes one turn a second.
    r->isRotating = false;
    wheels.emplace_back(r);
  }
  // The 0 and 1 here pair with the numbers given to the drag labels below. As children of Loco and
  // Carriage the zones move with the part they name, and they stay hidden until the labels are to
  // be placed.
  auto* target0 = kit::DropZone("step4MoveTarget0", loco->transform(), {0}, {0, 0}, {260, 120}, {1, 1, 1, 0.3f});
  auto* target1 = kit::DropZone("step4MoveTarget1", carriage->transform(), {1}, {0, 0}, {300, 110}, {1, 1, 1, 0.3f});
  target0->gameObject()->SetActive(false);
  target1->gameObject()->SetActive(false);
  auto* trainGo = trainImg->gameObject()->AddComponent<SequencePlayer>();
  // The sine below has a period of one second, so two seconds hold two whole swings and the loop
  // restarts at height 0 without a jerk.
  trainGo->duration = 2.0;
  trainGo->playOnAwake = false;
  trainGo->extrapolationMode = SequenceWrapMode::Loop;
  // The train rocks on its springs while the landscape runs past.
  trainGo->AddTrack("Rock", [l = Handle<Transform>(loco->transform()), c = Handle<Transform>(carriage->transform())](double t) {
    // The two bodies swing against each other: at t = 0.25 y is 4, so the locomotive is at 14 and
    // the carriage at -4. The x values and the 10 repeat the positions the parts were created
    // with; change them in both places.
    const float y = 4.0f * std::sin(2 * kPi * static_cast<float>(t));
    if (l) l->setLocalPosition({-250, 10 + y, 0});
    if (c) c->setLocalPosition({170, -y, 0});
  });
  auto* light = kit::Decor("light", S4, {-640, 20}, {50, 50}, {0.3f, 1, 0.4f, 1}, false);
  auto* smoke = kit::Decor("smoke", S4, {-580, 30}, {120, 90}, {0.9f, 0.9f, 0.9f, 0.7f}, false);

  // The board lets the pointer through: a swipe over it reaches the swipe area below.
  auto* paizi = kit::Decor("step4Paizi", S4, {0, 120}, {800, 360}, {0.15f, 0.3f, 0.55f, 1}, false);
  kit::Label("Text", paizi->transform(), {0, 70}, {760, 160}, "开往远方的列车\n请旅客们到站台上车", 40);
  auto* paiziNext = MakeButton("step4PaiziNext", paizi->transform(), {0, -110}, {240, 80}, "下一步");
  auto* arrow = Bubble("step4arrow", S4, {0, 300}, {500, 80}, "向右滑动看看车站 →", false);
  // Shares its place with step4arrow, so the two hints must not be active together.
  auto* tipDrag = Bubble("step4TipDrag", S4, {0, 300}, {800, 80}, "把标签拖到火车上对应的位置", false);
  auto* dragPad = kit::Picture("step4DragPad", S4, {620, -170}, {520, 200}, {0, 0, 0, 0.35f}, false);
  // An item's position in this vector equals its number, and each item is handed its own target.
  // As children of step4DragPad the labels appear and vanish with the pad.
  std::vector<Handle<MoveToRect>> items{
      kit::DragItem("Label0", dragPad->transform(), 0, {-120, 0}, {200, 90}, "车头", target0, {0.95f, 0.85f, 0.4f, 1}),
      kit::DragItem("Label1", dragPad->transform(), 1, {120, 0}, {200, 90}, "车厢", target1, {0.95f, 0.85f, 0.4f, 1})};
  // Relies on kit::DragItem giving each label a child called "Text"; the lookup is not checked, so
  // renaming that child would crash the scene's construction.
  for (auto& item : items) Ink(item->transform()->Find("Text")->gameObject()->GetComponent<Text>())->setFontSize(36);
  // Points at the first label: step4DragPad at 620 plus Label0 at -120 gives the same x of 500,
  // and the hand hovers 80 above the label's centre.
  auto* hand = kit::Decor("step4TipDragHand", S4, {500, -90}, {70, 70}, {1, 1, 1, 0.8f}, false);
  auto* goPad = kit::Picture("step4GoPad", S4, {560, 40}, {560, 280}, kCard, false);
  Ink(kit::Label("Text", goPad->transform(), {0, 60}, {520, 120}, "标签都贴好了，火车准备出发！", 34));
  auto* goNext = MakeButton("step4GoPadMext", goPad->transform(), {0, -70}, {240, 80}, "出发");
  auto* endPad = kit::Picture("step4EndPad", S4, {600, 200}, {520, 240}, kCard, false);
  Ink(kit::Label("Text", endPad->transform(), {0, 50}, {480, 100}, "呜——火车出发啦！", 36));
  auto* endNext = MakeButton("step4EndPadNext", endPad->transform(), {0, -60}, {240, 80}, "下一步");

  // End pad and intro.
  auto* gameEnd = kit::Backdrop("gameEnd", C, kPad);
  kit::Label("Text", gameEnd->transform(), {0, 150}, {1300, 200}, "你认识了火车，还送它出发了！", 48);
  auto* home = MakeButton("homeButton", gameEnd->transform(), {-220, -150}, {300, 100}, "返回");
  auto* retry = MakeButton("retryButton", gameEnd->transform(), {220, -150}, {300, 100}, "再玩一次");
  gameEnd->gameObject()->SetActive(false);

  // The last child of the canvas, so the intro lies over everything else while it is open.
  auto* pop = kit::Backdrop("pop", C, kPad);
  kit::Label("Title", pop->transform(), {0, 250}, {1200, 100}, "火车", 64);
  kit::Label("Text", pop->transform(), {0, 50}, {1300, 220},
             "认识火车的各个部分，让它跑起来，再到车站贴好标签，送火车出发。", 36);
  auto* popExit = MakeButton("popExitButton", pop->transform(), {0, -200}, {300, 100}, "开始");
  pop->gameObject()->SetActive(false);

  // --- the controller ---
  auto* logic = GameObject::Create("Logic")->AddComponent<Logic_AR_25>();
  // From here on each object is handed to the controller's field. A forgotten line still compiles
  // and just leaves that handle empty.
  logic->mainCamera = cam;
  logic->pop = pop->gameObject();
  logic->popExitButton = popExit;
  logic->bg0 = bg0;
  logic->bg1 = bg1;
  logic->model = model;
  logic->modelAnimator = modelAnimator;
  logic->metAnimator = metAnimator;
  logic->modelUI = modelUI;
  logic->step1 = step1;
  logic->step1Spot = step1Spot;
  logic->enterStep2 = enter;
  logic->step2 = step2;
  logic->step2Spots = spots;
  logic->step2title = title;
  logic->step2tip0 = tip0;
  logic->step2tip1 = tip1;
  logic->step2PopDesc = popDesc->gameObject();
  logic->step2PopDescTitle = popTitle;
  logic->step2PopDescText = popText;
  logic->step2PopDescClose = popClose;
  // Both lists are filled in table order, the order the spot buttons were made in, so one index
  // serves all three.
  for (const Spot& s : kSpots) {
    logic->step2Titles.push_back(Sprite::Make(s.title, 240, 80));
    logic->step2Descs.push_back(s.text);
  }
  logic->step2Figue = figureGroup;
  // The rotation and the animation belong to the children Ring and Glow, so the figure and its
  // caption stay still while these move.
  logic->step2FigueRotate = ringRotate;
  logic->step2FigueAnimation = glowAnim;
  logic->step2FiguePress = press;
  logic->step3 = step3;
  logic->step3hotspot = hotspot;
  logic->step3Next = step3Next;
  logic->step4 = step4;
  logic->step4Bg0 = bgFar;
  logic->step4Bg = bg;
  logic->train = trainImg->gameObject();
  logic->trainGo = trainGo;
  logic->wheels = wheels;
  logic->step4Tip0 = tip0Go;
  logic->step4TipBtn0 = tipBtn0;
  logic->step4TipName0 = tipName0;
  logic->step4Tip1 = tip1Go;
  logic->step4TipBtn1 = tipBtn1;
  logic->step4TipName1 = tipName1;
  logic->step4MoveTarget0 = target0->gameObject();
  logic->step4MoveTarget1 = target1->gameObject();
  logic->step4Paizi = paizi->gameObject();
  logic->step4PaiziNext = paiziNext;
  logic->step4dragable = swipeTouch;
  logic->step4arrow = arrow;
  logic->step4TipDrag = tipDrag;
  logic->step4DragPad = dragPad->gameObject();
  logic->step4TipDragHand = hand->gameObject();
  logic->step4DragItems = items;
  logic->step4GoPad = goPad->gameObject();
  logic->step4GoPadMext = goNext;
  logic->light = light->gameObject();
  logic->step4EndPad = endPad->gameObject();
  logic->step4EndPadNext = endNext;
  logic->smoke = smoke->gameObject();
  logic->gameEnd = gameEnd->gameObject();
  logic->homeButton = home;
  logic->retryButton = retry;
}

}  // namespace

// Hands over BuildScene without calling it. The builder is in the anonymous namespace, so this
// function is the way to it from other units.
void RegisterTrainLesson() { SceneManager::RegisterScene(train_lesson::kSceneName, BuildScene); }
