// The scene "AR_13": six blocks on a stand that the four animations arrange (2 + 3, 5 - 2, 3 x 2, 6 / 2),
// and the lesson's canvas.
//
//   LessonCamera                 sees the model (tagged MainCamera)
//   Model                        inactive until the intro closes: taizi (the stand), Block0..5
//   Timelines/Add Sub Mul Div    the four authored animations (3 s, stopping at their end)
//   Canvas
//     opPad/Stage                the operation pad, drawn at 0.6 of its units: target (the zone), arrow,
//                                moveItem0 ("乘除"), moveItem1 ("加减"), moveItemPos0/1, opTip/tipText
//     desPages/Des0..3           one description page per operation, with its exit button "Next"
//     endPad                     close / retry
//     pop                        intro pad with popExitButton
//   Logic                        Logic_AR_13
#include "lessons/four_operations/FourOperationsLesson.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/SequencePlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "lessons/four_operations/Logic_AR_13.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

namespace kit = scenekit;

constexpr Color kPad{0.08f, 0.1f, 0.16f, 0.96f};
constexpr Color kButton{0.15f, 0.5f, 0.75f, 1};
constexpr int kBlocks = 6;

// Where block b stands and how big it is at time t of operation op.
struct Pose {
  Vector3 pos;
  float scale = 1;
};
float Ease(double t, double from, double length) {
  const float k = static_cast<float>(std::clamp((t - from) / length, 0.0, 1.0));
  return k * k * (3 - 2 * k);
}
Pose PoseAt(int op, int b, double t) {
  const float k = Ease(t, 0.3, 2.0);
  switch (op) {
    case 0:  // 2 + 3: the pile of three slides up to the pile of two
      if (b < 2) return {{-2.7f + 0.9f * b, 0, 0}};
      if (b < 5) return {{0.9f * (b - 1) + (-1.8f) * k, 0, 0}};
      return {{0, 0, 0}, 0};
    case 1:  // 5 - 2: two of five rise and vanish
      if (b < 3) return {{-1.8f + 0.9f * b, 0, 0}};
      if (b < 5) return {{-1.8f + 0.9f * b, 2.0f * k, 0}, 1 - k};
      return {{0, 0, 0}, 0};
    case 2: {  // 3 x 2: three groups of two appear one after another
      const int g = b / 2;
      return {{-2.4f + 2.0f * g + 0.9f * (b % 2), 0, 0}, Ease(t, 0.3 + 0.8 * g, 0.5)};
    }
    default:  // 6 / 2: a row of six parts into two groups of three
      return {{-2.25f + 0.9f * b + (b < 3 ? -1.0f : 1.0f) * k, 0, 0}};
  }
}

SequencePlayer* Animation(const char* name, Transform* parent, int op, const std::vector<Transform*>& blocks) {
  auto* go = GameObject::Create(name, parent);
  auto* seq = go->AddComponent<SequencePlayer>();
  seq->duration = four_operations::kAnimationSeconds;
  seq->playOnAwake = false;
  seq->extrapolationMode = SequenceWrapMode::None;
  std::vector<Handle<Transform>> handles(blocks.begin(), blocks.end());
  seq->AddTrack("Blocks", [op, handles](double t) {
    for (int b = 0; b < static_cast<int>(handles.size()); ++b)
      if (Transform* block = handles[b].get()) {
        const Pose p = PoseAt(op, b, t);
        block->setLocalPosition(p.pos);
        block->setLocalScale(Vector3(p.scale));
      }
  });
  return seq;
}

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption) {
  return kit::MakeButton(name, parent, pos, size, std::move(caption), kButton);
}

// A full-size page with a card of text and one button.
GameObject* TextPage(const std::string& name, Transform* parent, const std::string& title, const std::string& text) {
  auto* page = kit::Backdrop(name, parent, {0, 0, 0, 0.5f});
  auto* card = kit::Picture("Card", page->transform(), {0, 20}, {1100, 620}, kPad);
  kit::Label("Title", card->transform(), {0, 220}, {1000, 80}, title, 48);
  kit::Label("Text", card->transform(), {0, 40}, {1000, 260}, text, 34);
  page->gameObject()->SetActive(false);
  return page->gameObject();
}

struct Operation {
  const char* title;
  const char* text;
  const char* tip;
};
const Operation kOperations[] = {
    {"加法", "把两部分合在一起，求一共有多少，用加法。2 块积木和 3 块积木合在一起是 5 块：2 + 3 = 5。",
     "把“加减”卡片拖到左边的方框里，看看加法。"},
    {"减法", "从总数里去掉一部分，求还剩多少，用减法。5 块积木拿走 2 块，还剩 3 块：5 - 2 = 3。",
     "把“加减”卡片拖到右边的方框里，看看减法。"},
    {"乘法", "求几个相同加数的和，用乘法更简便。3 组积木，每组 2 块，一共 6 块：3 × 2 = 6。",
     "把“乘除”卡片拖到左边的方框里，看看乘法。"},
    {"除法", "把一些东西平均分成几份，求每份是多少，用除法。6 块积木平均分成 2 份，每份 3 块：6 ÷ 2 = 3。",
     "把“乘除”卡片拖到右边的方框里，看看除法。"},
};

void BuildScene(Scene) {
  kit::MakeCamera("LessonCamera", {0, 0, -10});

  // --- the model ---
  auto* model = kit::Node("Model", nullptr, {0, 3.0f, 0}, false);
  auto* taizi = kit::Node("taizi", model->transform(), {0, -0.7f, 0});
  kit::AddBoxShape(taizi, {7.5f, 0.4f, 1.5f}, {0.55f, 0.4f, 0.28f, 1});
  std::vector<Transform*> blocks;
  const Color colors[] = {{0.9f, 0.35f, 0.3f, 1}, {0.95f, 0.7f, 0.25f, 1}, {0.35f, 0.7f, 0.4f, 1},
                          {0.3f, 0.55f, 0.9f, 1}, {0.6f, 0.4f, 0.85f, 1}, {0.9f, 0.5f, 0.7f, 1}};
  for (int b = 0; b < kBlocks; ++b) {
    auto* block = kit::Node("Block" + std::to_string(b), model->transform(), PoseAt(0, b, 0).pos);
    block->transform()->setLocalScale(Vector3(PoseAt(0, b, 0).scale));
    kit::AddBoxShape(block, {0.8f, 0.8f, 0.8f}, colors[b]);
    blocks.push_back(block->transform());
  }
  auto* timelines = GameObject::Create("Timelines");
  std::vector<Handle<SequencePlayer>> steps;
  int op = 0;
  for (const char* name : {"Add", "Sub", "Mul", "Div"}) steps.emplace_back(Animation(name, timelines->transform(), op++, blocks));

  // --- canvas ---
  Transform* C = kit::MakeCanvas()->transform();
  auto* opPad = kit::Panel("opPad", C, false);
  // The operation pad's own units: its zone and arrow places are given in them.
  auto* stage = kit::Rect("Stage", opPad->transform(), {0, -150}, {1400, 800});
  stage->transform()->setLocalScale(Vector3(0.6f, 0.6f, 1));
  Transform* S = stage->transform();
  auto* zone = kit::DropZone("target", S, {0, 1}, {-238, 315}, {240, 170}, {1, 1, 1, 0.18f});
  kit::Label("Text", zone->transform(), {0, 0}, {240, 170}, "放这里", 30)->setColor({1, 1, 1, 0.6f});
  auto* arrow = kit::Decor("arrow", S, {-305, 398}, {163.6687f, 481.2318f}, {1, 0.85f, 0.3f, 0.45f});
  auto* item0 = kit::DragItem("moveItem0", S, 0, {-330, -200}, {200, 200}, "乘除", zone, {0.3f, 0.55f, 0.9f, 1});
  auto* item1 = kit::DragItem("moveItem1", S, 1, {330, -200}, {200, 200}, "加减", zone, {0.9f, 0.45f, 0.3f, 1});
  for (MoveToRect* item : {item0, item1}) item->transform()->Find("Text")->gameObject()->GetComponent<Text>()->setFontSize(44);
  auto* pos0 = kit::Rect("moveItemPos0", S, {-200, -10}, {10, 10});
  auto* pos1 = kit::Rect("moveItemPos1", S, {200, -10}, {10, 10});
  auto* opTip = kit::Decor("opTip", S, {330, -20}, {820, 130}, {0, 0, 0, 0.6f});
  auto* tipText = kit::Label("tipText", opTip->transform(), {0, 0}, {800, 130}, "", 44);

  auto* pages = kit::Panel("desPages", C);
  std::vector<Handle<GameObject>> desPages;
  std::vector<Handle<Button>> exits;
  for (int i = 0; i < 4; ++i) {
    auto* page = TextPage("Des" + std::to_string(i), pages->transform(), kOperations[i].title, kOperations[i].text);
    exits.emplace_back(MakeButton("Next", page->transform()->Find("Card"), {0, -220}, {280, 90}, i < 3 ? "下一个" : "完成"));
    desPages.emplace_back(page);
  }

  auto* endPad = kit::Backdrop("endPad", C, kPad);
  kit::Label("Text", endPad->transform(), {0, 150}, {1300, 200}, "你认识了加、减、乘、除四种运算！", 48);
  auto* close = MakeButton("close", endPad->transform(), {-220, -150}, {300, 100}, "返回");
  auto* retry = MakeButton("retry", endPad->transform(), {220, -150}, {300, 100}, "再玩一次");
  endPad->gameObject()->SetActive(false);

  auto* pop = kit::Backdrop("pop", C, kPad);
  kit::Label("Title", pop->transform(), {0, 250}, {1200, 100}, "四则运算", 60);
  kit::Label("Text", pop->transform(), {0, 50}, {1300, 220},
             "按提示把卡片拖到方框里，看积木怎样表演加、减、乘、除四种运算。", 36);
  auto* popExit = MakeButton("popExitButton", pop->transform(), {0, -200}, {300, 100}, "开始");
  pop->gameObject()->SetActive(false);

  // --- the controller ---
  auto* logic = GameObject::Create("Logic")->AddComponent<Logic_AR_13>();
  logic->pop = pop->gameObject();
  logic->popExitButton = popExit;
  logic->Model = model;
  logic->opPad = opPad;
  logic->moveItem0 = item0;
  logic->moveItem1 = item1;
  logic->moveItemPos0 = pos0->transform();
  logic->moveItemPos1 = pos1->transform();
  logic->target = zone;
  logic->opTip = opTip->gameObject();
  logic->tipText = tipText;
  logic->arrow = arrow->rectTransform();
  logic->desPages = desPages;
  logic->desPageExitButtons = exits;
  logic->stepTimelines = steps;
  for (const Operation& o : kOperations) logic->tipStrings.push_back(o.tip);
  logic->endPad = endPad->gameObject();
  logic->close = close;
  logic->retry = retry;
  logic->taizi = taizi;
}

}  // namespace

void RegisterFourOperationsLesson() { SceneManager::RegisterScene(four_operations::kSceneName, BuildScene); }
