// The drag manager's events and moves: targets tried in order, snapping, restore on a miss, the test at
// every step that ends the drag, re-enabling, scene drags, UI-to-scene drags and a missing canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "toolkit/controllers/TavoDragMgr.h"

using namespace engine;

namespace {

class TavoDragMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(true); }

  void Build(bool withCanvas) {
    auto* root = GameObject::CreateUI("Canvas");
    if (withCanvas) root->AddComponent<Canvas>();
    // Three targets left, above and right of the item, 100 x 100 each.
    const Vector2 at[] = {{-400, 0}, {0, 400}, {300, 0}};
    for (int i = 0; i < 3; ++i) {
      auto* t = GameObject::CreateUI("Target" + std::to_string(i), root->transform());
      t->rectTransform()->setSizeDelta({100, 100});
      t->rectTransform()->setAnchoredPosition(at[i]);
      targets.push_back(t->transform());
    }
    auto* item = GameObject::CreateUI("Item", root->transform());
    item->rectTransform()->setSizeDelta({100, 100});
    item->AddComponent<Image>();
    drag = item->AddComponent<TavoDragMgr>();
    for (Transform* t : targets) drag->DragTarget.emplace_back(t);
    Record();
    Frame();
  }

  void Record() {
    auto add = [this](UnityEvent& ev, const char* name) { ev.AddListener([this, name] { events.push_back(name); }); };
    add(drag->OpenDrag, "open");
    add(drag->ShutDrag, "shut");
    add(drag->ExitDragArae, "exit");
    add(drag->DragEnd, "hit");
  }

  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }
  void Send(void (TavoDragMgr::*fn)(PointerEventData&), Vector2 p) {
    PointerEventData e;
    e.position = p;
    (drag->*fn)(e);
  }
  // Press at (1000, 500), move in `steps` equal steps by `by`, release.
  void DragBy(Vector2 by, int steps = 4, bool release = true) {
    const Vector2 from(1000, 500);
    Send(&TavoDragMgr::OnBeginDrag, from);
    for (int i = 1; i <= steps; ++i) Send(&TavoDragMgr::OnDrag, from + by * (float(i) / steps));
    if (release) Send(&TavoDragMgr::OnEndDrag, from + by);
  }
  Vector3 ItemPos() const { return drag->transform()->localPosition(); }

  Player player;
  std::vector<Transform*> targets;
  TavoDragMgr* drag = nullptr;
  std::vector<std::string> events;
};

TEST_F(TavoDragMgrTest, TargetsAreTriedInOrderAtTheRelease) {
  struct Case {
    const char* name;
    Vector2 by;
    bool adsorb, restore;
    std::vector<std::string> events;
    Vector3 endPos;
  };
  const Case cases[] = {
      {"the third hit: two misses first", {280, 20}, false, false, {"open", "shut", "exit", "exit", "hit"}, {280, 20, 0}},
      {"the first hit stops the trial", {-350, 0}, false, false, {"open", "shut", "hit"}, {-350, 0, 0}},
      {"a hit with snapping", {280, 20}, true, false, {"open", "shut", "exit", "exit", "hit"}, {300, 0, 0}},
      {"a miss stays where it was let go", {0, -300}, false, false, {"open", "shut", "exit", "exit", "exit"}, {0, -300, 0}},
      {"a miss with restore goes back", {0, -300}, false, true, {"open", "shut", "exit", "exit", "exit"}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drag->transform()->setLocalPosition({0, 0, 0});
    drag->isAdsorb = c.adsorb;
    drag->WhetherDragFailedToRestore = c.restore;
    events.clear();
    DragBy(c.by);
    EXPECT_EQ(events, c.events);
    EXPECT_NEAR(ItemPos().x, c.endPos.x, 1e-3f);
    EXPECT_NEAR(ItemPos().y, c.endPos.y, 1e-3f);
    EXPECT_TRUE(drag->isCanDrag);  // without EndWhetherCanStop dragging goes on
  }
}

TEST_F(TavoDragMgrTest, TestingAtEveryStepStopsTheDragAtTheFirstTargetReached) {
  drag->IsDragToEnd = true;
  drag->EndWhetherCanStop = true;
  DragBy({400, 0}, 8, false);  // steps of 50: the box first touches the third target at x = 200
  // Three steps miss all three targets; the fourth misses two and hits the third; the rest are refused.
  std::vector<std::string> expected{"open"};
  expected.insert(expected.end(), 11, "exit");
  expected.push_back("hit");
  EXPECT_EQ(events, expected);
  EXPECT_FALSE(drag->isCanDrag);
  EXPECT_NEAR(ItemPos().x, 200, 1e-3f);
  events.clear();
  Send(&TavoDragMgr::OnEndDrag, {1400, 500});
  EXPECT_EQ(events, (std::vector<std::string>{"shut"}));  // the release changes nothing
  EXPECT_NEAR(ItemPos().x, 200, 1e-3f);
  // A new drag is refused until the component is enabled again, which puts the item back home.
  events.clear();
  DragBy({-100, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"shut"}));
  drag->setEnabled(false);
  drag->setEnabled(true);
  EXPECT_TRUE(drag->isCanDrag);
  EXPECT_EQ(ItemPos(), Vector3(0));
}

TEST_F(TavoDragMgrTest, SceneDragsTestWorldPositionsAndUiToSceneDragsNeverHit) {
  // Scene drag: nothing moves; a hit is a probe within 0.01 of a target.
  drag->dragType = TavoDragMgr::DragType::SceneDrag;
  auto* probe = GameObject::Create("Probe")->transform();
  drag->DetermineTheEnd_DragObject = probe;
  probe->setPosition(targets[1]->position() + Vector3(0.005f, 0, 0));
  DragBy({300, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"open", "shut", "exit", "hit"}));
  EXPECT_EQ(ItemPos(), Vector3(0));
  probe->setPosition(targets[1]->position() + Vector3(0.02f, 0, 0));
  EXPECT_FALSE(drag->DetermineTheEnd());

  // UI to scene: moves as a UI drag, tests nothing, raises nothing but open and shut.
  drag->dragType = TavoDragMgr::DragType::UIToSceneDrag;
  drag->DetermineTheEnd_DragObject = drag->transform();
  events.clear();
  DragBy({300, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"open", "shut"}));
  EXPECT_NEAR(ItemPos().x, 300, 1e-3f);
}

TEST(TavoDragMgrWithoutCanvas, AUiDragWarnsAndComparesInWorldSpace) {
  Player player;
  auto* root = GameObject::CreateUI("Panel");
  auto* target = GameObject::CreateUI("Target", root->transform());
  target->rectTransform()->setSizeDelta({100, 100});
  target->rectTransform()->setAnchoredPosition({300, 0});
  auto* item = GameObject::CreateUI("Item", root->transform());
  item->rectTransform()->setSizeDelta({100, 100});
  auto* drag = item->AddComponent<TavoDragMgr>();
  drag->DragTarget.emplace_back(target->transform());
  int hits = 0;
  drag->DragEnd.AddListener([&] { ++hits; });
  player.StepFrames(2);
  EXPECT_EQ(Debug::CountOf("no canvas under 'Panel'", LogLevel::Warning), 1u);
  PointerEventData e;
  e.position = {0, 0};
  drag->OnBeginDrag(e);
  e.position = {290, 0};
  drag->OnDrag(e);
  drag->OnEndDrag(e);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(Debug::CountOf("", LogLevel::Error), 0u);
}

}  // namespace
