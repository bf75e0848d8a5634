// The display carousel in a small kit-built scene: the first layout, wrapping and non-wrapping steps, the
// order of its events, the slide, stopping at the ends and an empty list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "exhibits/display_carousel/ShipShowMgr.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;

namespace {

class ShipShow : public ::testing::Test {
 protected:
  // Three slots spread along x and `n` entries parked under "Shelf", scaled down, away from the slots.
  void Build(int n, bool loop, int defaultIndex = 0) {
    auto* root = kit::Node("ShipShow", nullptr, {0, 0, 0}, false);
    mgr = root->AddComponent<ShipShowMgr>();
    mgr->isLoop = loop;
    mgr->defaultIndex = defaultIndex;
    const char* slots[] = {"Prev", "Current", "Next"};
    for (int i = 0; i < 3; ++i)
      mgr->DisplayArea[i] = kit::Node(slots[i], root->transform(), {-5.0f + 5 * i, 0, 0})->transform();
    auto* shelf = kit::Node("Shelf", nullptr, {0, -20, 0});
    mgr->DisplayObj.resize(n);
    for (int i = 0; i < n; ++i) {
      auto* go = kit::Node("Obj" + std::to_string(i), shelf->transform(), {float(i), 0, 0});
      go->transform()->setLocalScale({0.5f, 0.5f, 0.5f});
      entries.push_back(go->transform());
      mgr->DisplayObj[i].DisplayTarget = go->transform();
      mgr->DisplayObj[i].DisplayEvnet.AddListener([this, i] { Note("show" + std::to_string(i)); });
    }
    mgr->OpenChangerIndex.AddListener([this] { Note("open"); });
    mgr->InitEvnet.AddListener([this] { events.push_back("init"); });
    root->SetActive(true);
    player.StepFrames(1);
  }
  // Records an event with where entry 1 was then, to tell whether the moves had started.
  void Note(const std::string& e) {
    events.push_back(e);
    parentOf1.push_back(entries.size() > 1 ? entries[1]->parent()->gameObject()->name() : "");
  }
  // The entries in each slot ("-" for none, "1+2" for two), e.g. "2 0 1".
  std::string Slots() const {
    std::string s;
    for (int slot = 0; slot < 3; ++slot) {
      std::string in;
      for (int i = 0; i < int(entries.size()); ++i)
        if (entries[i]->parent() == mgr->DisplayArea[slot].get()) in += (in.empty() ? "" : "+") + std::to_string(i);
      s += (slot ? " " : "") + (in.empty() ? "-" : in);
    }
    return s;
  }
  void Step(int d) {
    mgr->ChangerDisPlay(d);
    player.StepSeconds(0.6f);
  }

  std::vector<std::string> events, parentOf1;
  ShipShowMgr* mgr = nullptr;
  std::vector<Transform*> entries;
  // Last, so it goes first: its teardown disables the carousel, which still raises events into the lists.
  Player player;
};

TEST_F(ShipShow, StepsLayTheEntriesOutInBothModes) {
  struct Case {
    bool loop;
    int n, defaultIndex;
    std::vector<int> steps;
    std::string first, after;
    int index;
  } cases[] = {
      // The first layout never wraps: slot 0 stays empty at entry 0 also when looping.
      {true, 3, 0, {}, "- 0 1", "- 0 1", 0},
      {false, 3, 0, {}, "- 0 1", "- 0 1", 0},
      // Right from the last entry wraps to entry 0 with the last one previous and entry 1 next.
      {true, 3, 0, {1, 1, 1}, "- 0 1", "2 0 1", 0},
      {true, 3, 0, {-1}, "- 0 1", "1 2 0", 2},
      // An entry that leaves the three slots stays where it was.
      {true, 4, 2, {1}, "1 2 3", "1+2 3 0", 3},
      // Without wrapping the neighbours are used only where they exist.
      {false, 3, 0, {1}, "- 0 1", "0 1 2", 1},
      {false, 3, 1, {1}, "0 1 2", "0+1 2 -", 2},
      // Past either end the carousel stays where it is.
      {false, 3, 0, {1, 1, 1, 1}, "- 0 1", "0+1 2 -", 2},
      {false, 3, 2, {-1, -1, -1}, "1 2 -", "- 0 1+2", 0},
      {false, 3, 0, {-1}, "- 0 1", "- 0 1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", " << c.n << " entries from " << c.defaultIndex);
    entries.clear();
    Build(c.n, c.loop, c.defaultIndex);
    EXPECT_EQ(Slots(), c.first);
    for (int d : c.steps) Step(d);
    EXPECT_EQ(Slots(), c.after);
    EXPECT_EQ(mgr->index, c.index);
    for (int slot = 0; slot < 3; ++slot)
      for (Transform* t : entries)
        if (t->parent() == mgr->DisplayArea[slot].get()) {
          EXPECT_NEAR(Distance(t->localPosition(), {}), 0.0f, 1e-4f);
          EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4f);
        }
    Object::Destroy(mgr->gameObject());
    player.StepFrames(1);
  }
}

TEST_F(ShipShow, AStepRaisesItsEventsAroundTheSlide) {
  Build(3, false);
  const Vector3 before = entries[1]->position();
  mgr->ChangerDisPlay(1);
  // Opened before anything moved, the entry's event once the moves had started.
  ASSERT_EQ(events, (std::vector<std::string>{"init", "open", "show1"}));
  EXPECT_EQ(parentOf1[0], "Next");
  EXPECT_EQ(parentOf1[1], "Current");
  // The slide starts from where the entry was and takes half a second.
  EXPECT_NEAR(Distance(entries[1]->position(), before), 0.0f, 1e-4f);
  player.StepSeconds(0.25f);
  EXPECT_GT(Distance(entries[1]->localPosition(), {}), 0.1f);
  player.StepSeconds(0.3f);
  EXPECT_NEAR(Distance(entries[1]->localPosition(), {}), 0.0f, 1e-4f);
  // A refused step at the end raises nothing.
  Step(1);
  events.clear();
  Step(1);
  EXPECT_TRUE(events.empty());
}

TEST_F(ShipShow, EnablingResetsToTheDefaultAndDisablingRaisesInit) {
  Build(3, true, 1);
  Step(1);
  EXPECT_EQ(mgr->index, 2);
  mgr->gameObject()->SetActive(false);
  EXPECT_EQ(events.back(), "init");
  mgr->gameObject()->SetActive(true);
  EXPECT_EQ(mgr->index, 1);
  EXPECT_EQ(Slots(), "0 1 2");
}

TEST_F(ShipShow, AnEmptyListOrALonelyEntryIsSafe) {
  Build(0, true);
  for (int d : {0, 1, -1}) Step(d);
  EXPECT_EQ(mgr->index, 0);
  EXPECT_TRUE(events == std::vector<std::string>{"init"});
  Object::Destroy(mgr->gameObject());
  player.StepFrames(1);
  events.clear();
  Build(1, true);
  Step(1);
  EXPECT_EQ(Slots(), "- 0 -");
  EXPECT_EQ(mgr->index, 0);
}

TEST_F(ShipShow, ADestroyedEntryIsSkippedWithAnError) {
  Build(3, false);
  Object::Destroy(entries[2]->gameObject());
  player.StepFrames(1);
  entries.pop_back();
  Step(1);
  EXPECT_EQ(Slots(), "0 1 -");
}

}  // namespace
