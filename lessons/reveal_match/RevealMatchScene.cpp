// The scene "AR_31": one overlay canvas with the lesson's pads, drawn in this order.
//
//   Canvas
//     Sky                      the night-sky backdrop (lets the pointer through)
//     chooseGamePad            chooser: chooseDesBtn, choosePopBtn, chooseLineBtn, Locks/Lock0..2 over them
//     desPad                   description: desPop1Pad (desPop1Close), desPop2Pad (desPop2Close)
//     popGamePad               reveal game: popScroll/Viewport/Content/Picture with btnsRoot (Btn0..29),
//                              tipsRoot (Tip0..29), popsRoot (Pop0..29; a question's pop holds its Close);
//                              popGameDes, endBtn
//     lineGamePad              pair game: Timer (stage2Progress, stage2MiddleTime, stage2Progress2),
//                              lineScroll/Viewport/Content/lintItemRoot (Card0..11), linePop, lineSuccess,
//                              lineFail
//     startPad                 intro pad with startBtn
//   Logic                      Logic_AR_31
//
// Every control lies between y -350 and 400 of the canvas, clear of the main pad drawn over the lesson (its
// title bar along the top 120 px, the development chooser along the bottom 180 px).
#include "lessons/reveal_match/RevealMatchLesson.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/ScrollRect.h"
#include "lessons/reveal_match/Logic_AR_31.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

namespace kit = scenekit;

constexpr Color kNight{0.04f, 0.06f, 0.16f, 1};
constexpr Color kPadColor{0.05f, 0.08f, 0.2f, 0.96f};
constexpr Color kCardColor{0.12f, 0.17f, 0.36f, 1};
constexpr Color kButton{0.2f, 0.45f, 0.85f, 1};
constexpr Color kStar{0.95f, 0.85f, 0.35f, 1};
constexpr Color kCloud{0.75f, 0.8f, 0.9f, 1};
constexpr Color kQuestion{0.85f, 0.45f, 0.95f, 1};
// A card's frame and both of its outline labels are built in this colour; they are the same three
// parts that LineItem::SetColor repaints together.
constexpr Color kCardNormal{0.4313f, 0.7607f, 0.6156f, 1};

// The position in this list is the question number k, which also picks the text below and the
// entry in the controller's close buttons, marks and names. Those lists are filled while i rises,
// so the numbers must stay in ascending order, or k would point at another question's button.
constexpr int kQuestions[] = {6, 11, 13, 18, 21, 25, 28};
// Wide enough for the whole row of buttons: the last one, a cloud 130 px wide, is centred 3116 px
// from the left edge and ends at 3181. More buttons or a wider step need a wider sky.
constexpr float kSkyWidth = 3200;
constexpr float kSkyHeight = 600;

struct Question {
  const char* text;
  const char* name;
};
// Entry k belongs to button kQuestions[k], so both tables must keep the same length and order. The
// text goes on the pop, the name above the button.
const Question kQuestionTexts[] = {
    {"清晨叫启明星，傍晚叫长庚星，夜空中最亮的行星是？", "金星"},
    {"表面布满红色沙土的行星是？", "火星"},
    {"太阳系中体积最大的行星是？", "木星"},
    {"带着一圈美丽光环的行星是？", "土星"},
    {"拖着长长的尾巴、绕太阳运行的天体是？", "彗星"},
    {"划过夜空、一闪而逝的光迹是？", "流星"},
    {"地球唯一的天然卫星是？", "月球"},
};
// The scene has 14 stars, so no star name appears twice.
const char* kStarNames[] = {"天狼星", "参宿四", "大角星", "心宿二", "毕宿五", "角宿一", "北河三", "南门二",
                            "老人星", "五车二", "轩辕十四", "天津四", "河鼓二", "参宿七", "北落师门"};
// One name fewer than the nine clouds: the last cloud, Btn29, starts the list again and shares its
// name with Btn2.
const char* kCloudNames[] = {"积云", "卷云", "层云", "高积云", "雨层云", "卷积云", "积雨云", "高层云"};

// Vertical places of the reveal buttons, repeating along the sky.
constexpr float kRows[] = {170, -40, 220, -190, 60, -130, -220};

struct Pair {
  const char* name;
  const char* desc;
  Color icon;
};
// Row p makes card 2p (icon and name) and card 2p + 1 (description); card 7, for example, reads
// row 3. The number of rows must stay half of kCards, and a new pair also needs two more slots in
// kCardSlot.
const Pair kPairs[] = {
    {"北斗七星", "七颗亮星连成勺子的形状", {0.95f, 0.85f, 0.35f, 1}},
    {"北极星", "几乎不动，能指示北方", {0.9f, 0.95f, 1, 1}},
    {"牛郎星", "天鹰座中最亮的星", {0.7f, 0.85f, 1, 1}},
    {"织女星", "天琴座中最亮的星", {0.85f, 0.75f, 1, 1}},
    {"猎户座", "冬夜星空最醒目的星座", {1, 0.6f, 0.4f, 1}},
    {"银河", "无数恒星汇成的光带", {0.75f, 0.8f, 0.95f, 1}},
};
// Slot (0..11, row by row) of card i, so that partners never sit side by side.
constexpr std::array<int, reveal_match::kCards> kCardSlot = {3, 8, 10, 1, 6, 11, 0, 5, 9, 2, 7, 4};

Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::string caption,
                   bool active = true) {
  return kit::MakeButton(name, parent, pos, size, std::move(caption), kButton, active);
}

// A pad with a card in the middle, over a backdrop that takes the pointer.
GameObject* CardPad(const std::string& name, Transform* parent, const std::string& text, Vector2 cardSize = {1000, 560},
                    bool backdrop = true) {
  // The description pages go without a backdrop because desPad behind them already is one, and a
  // second would darken the sky twice. The pair game's pads lie straight over the cards and need
  // their own to keep taps off them.
  auto* pad = backdrop ? kit::Backdrop(name, parent, {0, 0, 0, 0.55f})->gameObject() : kit::Panel(name, parent);
  auto* card = kit::Picture("Card", pad->transform(), {0, 20}, cardSize, kCardColor);
  // On the default card the text box is 900 by 340 and ends at y -80 of the pad, clear of the
  // buttons at y -170, whose top edge is at -125. A smaller card needs its buttons checked again.
  kit::Label("Text", card->transform(), {0, 70}, {cardSize.x - 100, cardSize.y - 220}, text, 34);
  pad->SetActive(false);
  return pad;
}

// A label with an outline: the same text one step behind it in the outline's colour.
void OutlinedLabel(const std::string& name, Transform* card, Vector2 pos, Vector2 size, const std::string& text,
                   int fontSize, Color fill) {
  // The outline goes in first because later siblings are drawn on top; in the other order it would
  // cover the text.
  kit::Label(name + "outline", card, pos + Vector2(2, -2), size, text, fontSize)->setColor(kCardNormal);
  kit::Label(name, card, pos, size, text, fontSize)->setColor(fill);
}

// Gives each card the same children, whether it shows a name or a description, so a card's parts
// can be handled without two cases. The controller receives only the cards' root, which leaves the
// child names and the order of the cards as its way to them.
GameObject* BuildCard(int i, Transform* root) {
  const Pair& pair = kPairs[i / 2];
  const int slot = kCardSlot[i];
  // Six columns 280 px apart in two rows. Card 0 has slot 3 and lands at (990, 150); its partner,
  // card 1, has slot 8, column 2 of the lower row, and lands at (710, -165).
  const Vector2 pos{150.0f + static_cast<float>(slot % 6) * 280.0f, slot < 6 ? 150.0f : -165.0f};
  // The face is invisible and there to take the tap: the pictures laid over it let the pointer
  // through.
  auto* face = kit::Control<Button>("Card" + std::to_string(i), root, {0, 0}, {250, 290}, kit::kClear);
  GameObject* card = face->gameObject();
  // Hangs the card from the left middle of the root, so x counts from the left edge. This replaces
  // the centred place given when the button was made.
  kit::Anchor(card, {0, 0.5f}, {0, 0.5f}, pos, {250, 290});
  Transform* c = card->transform();
  kit::Decor("frame", c, {0, 0}, {250, 290}, kCardNormal);
  // The backgrounds are 16 px smaller than the frame both ways, which leaves an 8 px rim of it
  // visible, the part that shows the frame's colour.
  kit::Decor("bgnormal", c, {0, 0}, {234, 274}, {0.1f, 0.14f, 0.3f, 1});
  // The three backgrounds cover the same area, so one at a time may be on. The card starts as
  // SetState(0) would leave it, with the normal one showing.
  kit::Decor("bgchoose", c, {0, 0}, {234, 274}, {0.35f, 0.33f, 0.12f, 1}, false);
  kit::Decor("bgwrong", c, {0, 0}, {234, 274}, {0.4f, 0.1f, 0.08f, 1}, false);
  const bool even = i % 2 == 0;
  // A description card keeps its icon, but fully transparent, and its name label, but empty. Its
  // text then has the room in the middle of the card.
  kit::Decor("Icon", c, {0, 60}, {110, 110}, even ? pair.icon : Color{0, 0, 0, 0});
  OutlinedLabel("name", c, {0, -50}, {230, 50}, even ? pair.name : "", 32, kit::kWhite);
  OutlinedLabel("downname", c, {0, even ? -100.0f : 10.0f}, {220, 160}, even ? "" : pair.desc, 28, kit::kWhite);
  return card;
}

// Builds the pads from back to front, then hands their handles to the controller. The five lesson
// pads all start hidden, so the bare sky is what shows until the controller opens one.
void BuildScene(Scene) {
  Transform* C = kit::MakeCanvas()->transform();
  kit::Backdrop("Sky", C, kNight, false);

  // --- chooser ---
  auto* choose = kit::Panel("chooseGamePad", C, false);
  kit::Label("Title", choose->transform(), {0, 300}, {1200, 80}, "选择一个活动", 44);
  auto* desBtn = MakeButton("chooseDesBtn", choose->transform(), {-520, 20}, {400, 300}, "星空介绍");
  auto* popBtn = MakeButton("choosePopBtn", choose->transform(), {0, 20}, {400, 300}, "星空寻宝");
  auto* lineBtn = MakeButton("chooseLineBtn", choose->transform(), {520, 20}, {400, 300}, "星座对对碰");
  auto* locks = kit::Panel("Locks", choose->transform());
  std::vector<Handle<GameObject>> lockObjects;
  // The places -520, 0 and 520 repeat those of the three chooser buttons, and k is the index the
  // controller uses in chooseLocks. Moving a button means moving its lock too.
  for (int k = 0; k < 3; ++k) {
    // The lock lets the tap through: the chooser's handler ignores a locked button itself.
    auto* lock = kit::Decor("Lock" + std::to_string(k), locks->transform(), {-520.0f + 520.0f * k, 20}, {400, 300},
                            {0, 0, 0, 0.6f});
    kit::Label("Text", lock->transform(), {0, -100}, {400, 60}, "未解锁", 30);
    lockObjects.emplace_back(lock->gameObject());
  }

  // --- description ---
  auto* desPad = kit::Backdrop("desPad", C, {0, 0, 0, 0.55f});
  auto* des1 = CardPad("desPop1Pad", desPad->transform(),
                       "夜空中闪烁的星星，大多是像太阳一样自己发光的恒星。人们把看起来相近的星星连在一起，想象成各种"
                       "图形，这就是星座。",
                       {1100, 600}, false);
  auto* des1Close = MakeButton("desPop1Close", des1->transform(), {0, -200}, {280, 90}, "下一页");
  auto* des2 = CardPad("desPop2Pad", desPad->transform(),
                       "夜空中还有行星、卫星、彗星和流星。认识它们，就能读懂星空的秘密。接下来去星空寻宝吧！",
                       {1100, 600}, false);
  auto* des2Close = MakeButton("desPop2Close", des2->transform(), {0, -200}, {280, 90}, "完成");
  // No code hides the description pad: its last page's button does.
  des2Close->onClick.AddPersistentListener([h = Handle<GameObject>(desPad->gameObject())] {
    // The pad is held by a handle and tested first, so a tap does nothing if the pad no longer
    // exists.
    if (h) h->SetActive(false);
  });
  desPad->gameObject()->SetActive(false);

  // --- reveal game ---
  auto* popGame = kit::Panel("popGamePad", C, false);
  // A 1920 px window on a 3200 px sky leaves 1280 px to scroll.
  auto* popScroll = kit::HorizontalScroll("popScroll", popGame->transform(), {0, 40}, {1920, kSkyHeight}, kSkyWidth);
  Transform* content = popScroll->content();
  // The picture takes the pointer, so a drag anywhere on the sky scrolls it.
  auto* picture = kit::Backdrop("Picture", content, {0.08f, 0.1f, 0.26f, 1});
  Transform* P = picture->transform();
  // Button, tip and pop i are each child i of their own root, so one index finds all three. The
  // order of the roots matters as well: a pop has to be drawn over the neighbouring buttons.
  auto* btnsRoot = kit::Panel("btnsRoot", P);
  auto* tipsRoot = kit::Panel("tipsRoot", P);
  auto* popsRoot = kit::Panel("popsRoot", P);
  std::vector<Handle<Button>> closes;
  std::vector<Handle<GameObject>> quests, names;
  int star = 0, cloud = 0;
  for (int i = 0; i < reveal_match::kRevealButtons; ++i) {
    // Positions count from the picture's centre, hence the half width taken off. Btn0 sits at x
    // -1500 and Btn6 at x -876, in the row at y -220.
    const Vector2 pos{100.0f + 104.0f * static_cast<float>(i) - kSkyWidth / 2, kRows[i % 7]};
    // A button that is not in the list gets k = 7, one past the last question, and the test below
    // relies on that. Btn11 gives k = 1, Btn12 gives 7.
    const int k = static_cast<int>(std::find(std::begin(kQuestions), std::end(kQuestions), i) - std::begin(kQuestions));
    const bool question = k < 7;
    // Being a question wins over the every-third rule: 11 leaves remainder 2 but is a question, so
    // it does not become a cloud.
    const bool isCloud = !question && i % 3 == 2;
    const std::string n = std::to_string(i);
    auto* btn = kit::MakeButton("Btn" + n, btnsRoot->transform(), pos, isCloud ? Vector2{130, 80} : Vector2{90, 90},
                                question ? "" : (isCloud ? "云" : "星"), question ? kQuestion : (isCloud ? kCloud : kStar));
    kit::Decor("Tip" + n, tipsRoot->transform(), pos + Vector2(0, 80), {100, 50}, {1, 1, 1, 0.7f}, false);
    if (question) {
      // The mark is an object of its own, not the button's caption, so that it can be switched
      // separately from the button and from the name, which waits hidden above it.
      quests.emplace_back(kit::Label("Quest", btn->transform(), {0, 0}, {90, 90}, "？", 48)->gameObject());
      auto* name = kit::Label("Name", btn->transform(), {0, 72}, {160, 50}, kQuestionTexts[k].name, 32);
      name->setColor(kQuestion);
      name->gameObject()->SetActive(false);
      names.emplace_back(name->gameObject());
      // A question's pop: the question on a card beside its button, closed by its own button.
      const float x = std::clamp(pos.x, -kSkyWidth / 2 + 300, kSkyWidth / 2 - 300);
      // The pop is centred on its button but kept 300 px from the ends of the sky, half its width
      // plus a 30 px margin. This moves just the last one: Btn28 is at x 1412, its pop at 1300.
      auto* pop = kit::Picture("Pop" + n, popsRoot->transform(), {x, 0}, {540, 360}, kCardColor, false);
      kit::Label("Text", pop->transform(), {0, 60}, {480, 200}, kQuestionTexts[k].text, 32);
      closes.emplace_back(MakeButton("Close", pop->transform(), {0, -120}, {240, 80}, "揭晓答案"));
    } else {
      // A star's or a cloud's pop: its name where the button was.
      auto* pop = kit::Decor("Pop" + n, popsRoot->transform(), pos, {170, 70}, {1, 1, 1, 0.15f}, false);
      // Each counter advances only when its own kind is built, so questions and the other kind use
      // up no names. The remainder keeps a longer row inside the tables.
      kit::Label("Text", pop->transform(), {0, 0}, {170, 70}, isCloud ? kCloudNames[cloud++ % 8] : kStarNames[star++ % 15],
                 28)
          ->setColor(isCloud ? kCloud : kStar);
    }
  }
  auto* popDes = kit::Decor("popGameDes", popGame->transform(), {-160, -300}, {1300, 80}, {0, 0, 0, 0.5f});
  kit::Label("Text", popDes->transform(), {0, 0}, {1300, 80}, "点一点星星、云朵和问号，拖动星空看看更多。答出全部问号，就能完成寻宝。", 30);
  auto* endBtn = MakeButton("endBtn", popGame->transform(), {700, -300}, {260, 90}, "完成寻宝", false);

  // --- pair game ---
  auto* lineGame = kit::Panel("lineGamePad", C, false);
  auto* timer = kit::Rect("Timer", lineGame->transform(), {0, 370}, {1100, 50});
  kit::Decor("Track", timer->transform(), {0, 0}, {1100, 50}, {0, 0, 0, 0.4f});
  // The pivot sits on the bar's inner edge, beside the 160 px wide time label. When a bar's width
  // or scale changes, that edge stays put and the outer end moves, so both bars drain towards the
  // middle.
  auto bar = [&](const char* name, float x, float pivotX) {
    auto* img = kit::Decor(name, timer->transform(), {x, 0}, {430, 36}, {0.45f, 0.8f, 0.55f, 1});
    img->rectTransform()->setPivot({pivotX, 0.5f});
    return img->rectTransform();
  };
  auto* progress1 = bar("stage2Progress", -80, 1);
  auto* progress2 = bar("stage2Progress2", 80, 0);
  auto* middle = kit::Label("stage2MiddleTime", timer->transform(), {0, 0}, {160, 50}, "1 : 0", 32);

  // Window and content are equally wide, so there is nothing to scroll sideways: the last column
  // of cards ends at x 1675 of 1700. A seventh column would need wider content.
  auto* lineScroll = kit::HorizontalScroll("lineScroll", lineGame->transform(), {0, 0}, {1700, 640}, 1700);
  auto* itemRoot = kit::Panel("lintItemRoot", lineScroll->content());
  for (int i = 0; i < reveal_match::kCards; ++i) BuildCard(i, itemRoot->transform());

  auto* linePop = CardPad("linePop", lineGame->transform(), "找出相互配对的星座卡片：名字和它的介绍是一对。限时60秒，每找到一对奖励5秒。");
  auto* linePopClose = MakeButton("linePopClose", linePop->transform(), {0, -170}, {280, 90}, "开始");
  // This listener does no more than hide the rules. The button is also handed to the controller,
  // so anything further that hangs on it belongs there.
  linePopClose->onClick.AddPersistentListener([h = Handle<GameObject>(linePop)] {
    if (h) h->SetActive(false);
  });
  auto* success = CardPad("lineSuccess", lineGame->transform(), "恭喜你，全部配对成功！");
  auto* successTime = kit::Label("successTime", success->transform(), {0, 0}, {600, 80}, "", 40);
  auto* successRetry = MakeButton("successRetryBtn", success->transform(), {-180, -170}, {280, 90}, "再玩一次");
  auto* successBack = MakeButton("successBackBtn", success->transform(), {180, -170}, {280, 90}, "返回");
  auto* fail = CardPad("lineFail", lineGame->transform(), "时间到了，再试一次吧！");
  auto* failRetry = MakeButton("lineFailRetryBtn", fail->transform(), {-180, -170}, {280, 90}, "再试一次");
  auto* failBack = MakeButton("lineFailBackBtn", fail->transform(), {180, -170}, {280, 90}, "返回");

  // --- intro ---
  auto* startPad = kit::Backdrop("startPad", C, kPadColor);
  kit::Label("Title", startPad->transform(), {0, 250}, {1200, 100}, "星空探秘", 60);
  kit::Label("Text", startPad->transform(), {0, 50}, {1300, 200},
             "三个活动依次解锁：先读星空介绍，再去星空寻宝，最后挑战星座对对碰。", 36);
  auto* startBtn = MakeButton("startBtn", startPad->transform(), {0, -200}, {300, 100}, "开始");
  startPad->gameObject()->SetActive(false);

  // --- the controller ---
  auto* logic = GameObject::Create("Logic")->AddComponent<Logic_AR_31>();
  // Lists must arrive in the order the controller counts in: locks from description to pair game;
  // close buttons, marks and names by question number k.
  logic->startPad = startPad->gameObject();
  logic->startBtn = startBtn;
  logic->chooseGamePad = choose;
  logic->chooseDesBtn = desBtn;
  logic->choosePopBtn = popBtn;
  logic->chooseLineBtn = lineBtn;
  logic->chooseLocks = lockObjects;
  logic->desPad = desPad->gameObject();
  logic->desPop1Pad = des1;
  logic->desPop2Pad = des2;
  logic->desPop1Close = des1Close;
  logic->desPop2Close = des2Close;
  logic->popGamePad = popGame;
  logic->popGameDes = popDes->gameObject();
  logic->popScroll = popScroll;
  logic->btnsRoot = btnsRoot->transform();
  logic->tipsRoot = tipsRoot->transform();
  logic->popsRoot = popsRoot->transform();
  logic->popCloseBtns = closes;
  logic->popQuest = quests;
  logic->showNames = names;
  logic->endBtn = endBtn;
  logic->lineGamePad = lineGame;
  logic->linePop = linePop;
  logic->linePopClose = linePopClose;
  logic->lintItemRoot = itemRoot->transform();
  logic->lineScroll = lineScroll;
  logic->lineSuccess = success;
  logic->successTime = successTime;
  logic->successRetryBtn = successRetry;
  logic->successBackBtn = successBack;
  logic->lineFail = fail;
  logic->lineFailRetryBtn = failRetry;
  logic->lineFailBackBtn = failBack;
  logic->stage2Progress = progress1;
  logic->stage2Progress2 = progress2;
  logic->stage2MiddleTime = middle;
}

}  // namespace

// Hands over the builder function itself, so registering creates no objects.
void RegisterRevealMatchLesson() { SceneManager::RegisterScene(reveal_match::kSceneName, BuildScene); }
