// The touch recogniser's timing, driven frame by frame with dt = 1/16 s (exact in binary, so the 0.3 s
// window and the 0.8 s long press fall between known frames), and its hand-off of drags to a scroll view
// through the event system with injected touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "toolkit/input/TouchClick.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 16.0f;

class TouchClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    auto* go = GameObject::CreateUI("Item", canvas->transform());
    go->rectTransform()->setSizeDelta({200, 200});
    go->AddComponent<Image>();
    touch = go->AddComponent<TouchClick>();
    Record(touch);
  }

  void Record(TouchClick* t) {
    auto add = [this](UnityEvent& ev, const char* name) {
      ev.AddListener([this, name] { log.push_back(Stamp(name)); });
    };
    add(t->onClick, "click");
    add(t->onDoubleClick, "double");
    add(t->onLongPress, "long");
    add(t->onPressDown, "down");
    add(t->onPressUp, "up");
    add(t->onSwapLeft, "left");
    add(t->onSwapRight, "right");
    add(t->onSwapUp, "swipe-up");
    add(t->onSwapDown, "swipe-down");
    t->onSwap.AddListener([this](Vector2 v) {
      log.push_back(Stamp("swap(" + std::to_string(int(std::round(v.x * 100))) + "," +
                          std::to_string(int(std::round(v.y * 100))) + ")"));
    });
    t->onBeginDrag.AddListener([this](PointerEventData&) { log.push_back("item-begin"); });
    t->onDrag.AddListener([this](PointerEventData&) { log.push_back("item-drag"); });
    t->onEndDrag.AddListener([this](PointerEventData&) { log.push_back("item-end"); });
  }

  std::string Stamp(const std::string& what) const { return what + "@" + std::to_string(int(clock * 16)); }

  // Input at a frame (in sixteenths of a second): applied before that frame's per-frame step, as the event
  // system delivers it.
  struct Act {
    int at;
    char kind;  // 'd' down, 'u' up, 'b' begin drag, 'm' drag step, 'e' end drag
    Vector2 pos{0, 0};
  };

  void Play(const std::vector<Act>& acts, int frames) {
    for (int f = 0; f < frames; ++f) {
      clock = f * kDt;
      for (const Act& a : acts) {
        if (a.at != f) continue;
        PointerEventData e;
        e.position = a.pos;
        switch (a.kind) {
          case 'd': touch->OnPointerDown(e); break;
          case 'u': touch->OnPointerUp(e); break;
          case 'b': touch->OnBeginDrag(e); break;
          case 'm': touch->OnDrag(e); break;
          case 'e': touch->OnEndDrag(e); break;
        }
      }
      clock = (f + 1) * kDt;  // what the frame's step raises is stamped with the time it reaches
      player.Step(kDt);
    }
  }

  Player player;
  TouchClick* touch = nullptr;
  float clock = 0;
  std::vector<std::string> log;
};

// Times in sixteenths of a second: 5/16 = 0.3125 is the first frame past the 0.3 s window, 13/16 = 0.8125
// the first at or past the 0.8 s long press.
TEST_F(TouchClickTest, TimingTableOfClicksDoubleClicksAndLongPresses) {
  struct Case {
    const char* name;
    int flags;
    std::vector<Act> acts;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"tap: the click waits for the window to pass, not for the release", TouchClick::None,
       {{0, 'd'}, {2, 'u'}},
       {"down@0", "up@2", "click@5"}},
      {"double tap with DoubleClick: a double click and no click", TouchClick::DoubleClick,
       {{0, 'd'}, {1, 'u'}, {2, 'd'}, {3, 'u'}},
       {"down@0", "up@1", "down@2", "double@3", "up@3"}},
      {"double tap without DoubleClick: the second tap is absorbed into one click", TouchClick::None,
       {{0, 'd'}, {1, 'u'}, {2, 'd'}, {3, 'u'}},
       {"down@0", "up@1", "down@2", "up@3", "click@5"}},
      {"held 0.5 s: the click comes at the release", TouchClick::None,
       {{0, 'd'}, {8, 'u'}},
       {"down@0", "click@8", "up@8"}},
      {"held 1 s: the long press comes at 0.8 s while held, the release raises only up", TouchClick::None,
       {{0, 'd'}, {16, 'u'}},
       {"down@0", "long@13", "up@16"}},
      {"second press released after the window: nothing but down and up", TouchClick::DoubleClick,
       {{0, 'd'}, {1, 'u'}, {2, 'd'}, {8, 'u'}},
       {"down@0", "up@1", "down@2", "up@8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    touch->supportActionType = c.flags;
    Play(c.acts, 24);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(touch->state(), 0);
  }
  // The recogniser is idle again after every case: a plain tap still works.
  log.clear();
  Play({{0, 'd'}, {1, 'u'}}, 8);
  EXPECT_EQ(log, (std::vector<std::string>{"down@0", "up@1", "click@5"}));
}

TEST_F(TouchClickTest, SwipesByThresholdAndTime) {
  struct Case {
    const char* name;
    Vector2 to;
    int endAt;  // the release, in sixteenths after the drag began at frame 1
    std::vector<std::string> swipe;  // what the end of the drag raised besides the item's own events
  };
  const Case cases[] = {
      {"150 px to the left in 0.19 s", {-150, 0}, 4, {"swap(-100,0)@4", "left@4"}},
      {"150 px to the right", {150, 10}, 4, {"swap(100,7)@4", "right@4"}},
      {"150 px up (screen y grows upward)", {0, 150}, 4, {"swap(0,100)@4", "swipe-up@4"}},
      {"150 px down", {0, -150}, 4, {"swap(0,-100)@4", "swipe-down@4"}},
      {"an exact diagonal: the swipe, no direction", {120, 120}, 4, {"swap(71,71)@4"}},
      {"90 px: too short", {-90, 0}, 4, {}},
      {"150 px over 0.31 s: too slow", {-150, 0}, 6, {}},
  };
  touch->supportActionType = TouchClick::SwapLeft | TouchClick::SwapRight | TouchClick::SwapUp | TouchClick::SwapDown;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const Vector2 start(500, 500);
    Play({{0, 'd', start},
          {1, 'b', start + c.to * 0.1f},
          {2, 'm', start + c.to * 0.5f},
          {c.endAt, 'u', start + c.to},
          {c.endAt, 'e', start + c.to}},
         c.endAt + 12);
    std::vector<std::string> expected{"down@0", "item-begin", "item-drag", "up@" + std::to_string(c.endAt)};
    expected.insert(expected.end(), c.swipe.begin(), c.swipe.end());
    expected.push_back("item-end");
    EXPECT_EQ(log, expected);  // a drag is never also a click
    EXPECT_EQ(touch->state(), 0);
  }
}

TEST_F(TouchClickTest, WithoutSwipeFlagsADragIsNeitherSwipeNorClick) {
  touch->supportActionType = TouchClick::DoubleClick;
  Play({{0, 'd', {500, 500}}, {1, 'b', {480, 500}}, {2, 'm', {400, 500}}, {3, 'u', {300, 500}}, {3, 'e', {300, 500}}},
       10);
  // The drag never began for the recogniser, and its end leaves it idle: the release's pending click is gone.
  EXPECT_EQ(log, (std::vector<std::string>{"down@0", "item-drag", "up@3", "item-end"}));
}

TEST(TouchClickFlags, IsSupportNeedsEveryFlag) {
  Player player;
  auto* t = GameObject::CreateUI("Item")->AddComponent<TouchClick>();
  t->supportActionType = TouchClick::SwapLeft | TouchClick::DoubleClick;
  EXPECT_TRUE(t->IsSupport(TouchClick::SwapLeft));
  EXPECT_TRUE(t->IsSupport(TouchClick::SwapLeft | TouchClick::DoubleClick));
  EXPECT_FALSE(t->IsSupport(TouchClick::SwapLeft | TouchClick::SwapRight));
}

// A row of items in a horizontal scroll view, each with the recogniser; touches go through the event system.
class TouchClickScrollTest : public TouchClickTest {
 protected:
  void SetUp() override {
    auto* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    auto* viewGo = GameObject::CreateUI("View", canvas->transform());
    viewGo->rectTransform()->setSizeDelta({800, 300});
    viewGo->AddComponent<Image>();
    view = viewGo->AddComponent<ScrollRect>();
    view->setVertical(false);
    view->setMovementType(ScrollRect::MovementType::Unrestricted);
    auto* content = GameObject::CreateUI("Content", viewGo->transform());
    content->rectTransform()->setSizeDelta({2400, 300});
    view->setContent(content->rectTransform());
    auto* item = GameObject::CreateUI("Item", content->transform());
    item->rectTransform()->setSizeDelta({300, 300});
    item->AddComponent<Image>();
    touch = item->AddComponent<TouchClick>();
    touch->supportActionType = TouchClick::SwapUp | TouchClick::SwapDown;
    Record(touch);
  }

  // A finger from the screen centre moving by `step` for `steps` frames, then lifted.
  void Stroke(Vector2 step, int steps) {
    Vector2 p(960, 540);
    InputInjector::TouchBegin(0, p.x, p.y);
    player.Step(kDt);
    for (int i = 0; i < steps; ++i) {
      p += step;
      InputInjector::TouchMove(0, p.x, p.y);
      player.Step(kDt);
    }
    InputInjector::TouchEnd(0);
    player.StepFrames(2, kDt);
  }

  ScrollRect* view = nullptr;
};

TEST_F(TouchClickScrollTest, DragsAlongTheViewScrollItAndDragsAcrossBelongToTheItem) {
  const float x0 = view->content()->anchoredPosition().x;
  Stroke({-40, 0}, 6);  // mostly horizontal: the view's
  EXPECT_LT(view->content()->anchoredPosition().x, x0 - 150);
  EXPECT_FALSE(touch->dragBelongsToItem());
  for (const std::string& l : log) EXPECT_EQ(l.rfind("item-", 0), std::string::npos) << l;
  EXPECT_EQ(touch->state(), 0);

  // Afterwards a tap on the item is recognised again.
  log.clear();
  clock = 0;
  const Vector2 at = UiProbe::ScreenCenter(touch->gameObject());
  InputInjector::TouchBegin(0, at.x, at.y);
  player.Step(kDt);
  InputInjector::TouchEnd(0);
  player.StepFrames(8, kDt);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.rfind("click", 0) == 0; }), 1);

  // A vertical drag belongs to the item: the view stays.
  log.clear();
  const float x1 = view->content()->anchoredPosition().x;
  InputInjector::TouchBegin(0, at.x, at.y);
  player.Step(kDt);
  for (int i = 1; i <= 4; ++i) {
    InputInjector::TouchMove(0, at.x + i, at.y + 40 * i);
    player.Step(kDt);
  }
  InputInjector::TouchEnd(0);
  player.StepFrames(2, kDt);
  EXPECT_TRUE(touch->dragBelongsToItem());
  EXPECT_EQ(view->content()->anchoredPosition().x, x1);
  EXPECT_NE(std::find(log.begin(), log.end(), "item-begin"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "item-end"), log.end());
}

}  // namespace
