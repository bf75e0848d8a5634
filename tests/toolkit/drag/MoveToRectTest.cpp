// Drag-to-target item and drop zones, driven through the event system with injected pointer input on a
// 1920 x 1080 overlay canvas (world units are screen pixels, the canvas centre is (960, 540)).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "toolkit/drag/MoveToRect.h"

using namespace engine;

namespace {

// Drags items onto drop zones with injected pointer events, then checks where the item rests,
// which marks the zone holds and in which order the events came. The Make helpers hook each event
// to one shared journal under the object's name, so the order across item and zone can be compared
// as a list. DragTo plays the gesture frame by frame, and glides are then run to their end with
// StepUntil. Anchored offsets plus kCentre give screen positions: the item starts at (360, 540)
// and ZoneA at (1260, 540).
constexpr Vector2 kCentre{960, 540};

// The item starts with no targets; a test that wants a hit must fill TargetRects itself, otherwise
// every release is a miss.
class MoveToRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
    item = MakeItem("Item", 1, {-600, 0});
    zoneA = MakeZone("ZoneA", {1}, {300, 0});
  }

  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }

  GameObject* Box(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    auto* go = GameObject::CreateUI(name, parent);
    go->rectTransform()->setAnchoredPosition(pos);
    go->rectTransform()->setSizeDelta(size);
    return go;
  }

  MoveToRect* MakeItem(const std::string& name, int id, Vector2 pos) {
    auto* go = Box(name, canvas->transform(), pos, {100, 100});
    go->AddComponent<Image>();
    auto* m = go->AddComponent<MoveToRect>();
    m->uniqueId = id;
    Record(m->onSelected, name + ".onSelected");
    Record(m->onComplete, name + ".onComplete");
    Record(m->onWrong, name + ".onWrong");
    Record(m->onUnSelected, name + ".onUnSelected");
    Record(m->onMoveAtBack, name + ".onMoveAtBack");
    return m;
  }

  MoveToRectReceiver* MakeZone(const std::string& name, std::vector<int> ids, Vector2 pos,
                               Vector2 size = {200, 200}) {
    auto* go = Box(name, canvas->transform(), pos, size);
    auto* z = go->AddComponent<MoveToRectReceiver>();
    z->receiveIds = std::move(ids);
    Record(z->onComplete, name + ".onComplete");
    return z;
  }

  // The line is taken and captured by value because the lambda outlives the temporary string built
  // by the caller.
  void Record(UnityEvent& ev, std::string line) {
    ev.AddListener([this, line] { journal.push_back(line); });
  }

  // Press on the item's centre, move to `to` in a few frames, release there.
  void DragTo(MoveToRect* m, Vector2 to, bool release = true) {
    // The start is read from where the item is now, so a second drag also works from the middle of
    // a glide.
    Vector2 from = UiProbe::ScreenCenter(m->gameObject());
    InputInjector::PointerDown(from.x, from.y);
    Frame();
    // The last of the four moves already lies on the target, so the release adds no movement of
    // its own.
    for (int i = 1; i <= 4; ++i) {
      Vector2 p = from + (to - from) * (static_cast<float>(i) / 4.0f);
      InputInjector::PointerMove(p.x, p.y);
      Frame();
    }
    // Without a release the pointer stays down, and the test has to send PointerUp itself to end
    // the drag.
    if (!release) return;
    InputInjector::PointerUp(to.x, to.y);
    Frame();
  }

  Vector3 Pos(MoveToRect* m) { return m->transform()->position(); }

  Player player;
  Canvas* canvas = nullptr;
  MoveToRect* item = nullptr;
  MoveToRectReceiver* zoneA = nullptr;
  std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(MoveToRectTest, HitRaisesZoneThenItemThenUnselectedAndTheItemRestsWhereReleased) {
  item->TargetRects = {zoneA};
  Frame();
  // The drop is at (1300, 570) and the zone's centre at (1260, 540), so resting where released can
  // be told apart from snapping to the centre.
  const Vector2 drop = kCentre + Vector2(340, 30);  // inside the zone, off its centre
  DragTo(item, drop);
  EXPECT_EQ(journal, (Lines{"Item.onSelected", "ZoneA.onComplete", "Item.onComplete", "Item.onUnSelected"}));
  EXPECT_TRUE(item->isComplete);
  EXPECT_EQ(zoneA->_hasReceiveIds, (std::vector<int>{1}));
  // The pivot jumped to the finger and stays there: no glide into the zone.
  Frame(120);
  EXPECT_FLOAT_EQ(Pos(item).x, drop.x);
  EXPECT_FLOAT_EQ(Pos(item).y, drop.y);
  EXPECT_FALSE(item->gliding());
  EXPECT_EQ(item->targetPosition(), zoneA->transform()->position());  // recorded, not used
}

TEST_F(MoveToRectTest, MissGlidesHomeAndRaisesMoveAtBackOnceWhenItArrives) {
  struct Case {
    bool useLerp;
    float lerpSpeed;
  };
  // Both ways of gliding must keep the same promises: the same events, an arrival within 0.01 and
  // a single onMoveAtBack.
  for (Case c : {Case{true, 3.0f}, Case{false, 0.3f}}) {
    SCOPED_TRACE(c.useLerp ? "lerp" : "smooth damp");
    journal.clear();
    item->useLerp = c.useLerp;
    item->lerpSpeed = c.lerpSpeed;
    Frame();
    const Vector3 home = item->originalPosition();
    DragTo(item, kCentre + Vector2(0, 300));
    EXPECT_EQ(journal, (Lines{"Item.onSelected", "Item.onWrong", "Item.onUnSelected"}));
    EXPECT_TRUE(item->glidingBack());
    ASSERT_TRUE(player.StepUntil([&] { return !item->gliding(); }, 10.0f));
    EXPECT_EQ(journal.back(), "Item.onMoveAtBack");
    EXPECT_LT(Distance(Pos(item), home), 0.01f);
    // Half a second more at rest would show an arrival event that repeats every frame.
    Frame(30);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Item.onMoveAtBack"), 1);
  }
}

TEST_F(MoveToRectTest, OverlapTestCountsTouchingAndDescendantsAndIgnoresFarOrWrongZones) {
  // The zone's left edge is at screen x 1160; the item is 100 wide with its pivot on the finger.
  struct Case {
    const char* what;
    float x;
    bool childWidensItem;
    bool hit;
  };
  // At x 1110 the item's right edge is 1110 + 50 = 1160, exactly the zone's edge, and at 1109 it
  // is 1159. At 1045 the item itself ends at 1095, but its child, centred 110 further right and 20
  // wide, reaches 1165.
  const Case cases[] = {
      {"edges touch", 1110, false, true},
      {"one pixel apart", 1109, false, false},
      {"only a child of the item reaches the zone", 1045, true, true},
  };
  // Rows are 300 apart and zones 200 high, so neighbouring rows cannot touch. ZoneA shares the
  // middle row but is in no case's TargetRects.
  float row = 300;  // one row of item and zone per case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* m = MakeItem(std::string("Item") + c.what, 1, {-600, row});
    auto* z = MakeZone(std::string("Zone") + c.what, {1}, {300, row});
    m->TargetRects = {z};
    if (c.childWidensItem) Box("Handle", m->transform(), {110, 0}, {20, 20});
    Frame();
    DragTo(m, {c.x, kCentre.y + row});
    EXPECT_EQ(m->isComplete, c.hit);
    EXPECT_EQ(z->_hasReceiveIds, (std::vector<int>{c.hit ? 1 : 0}));
    row -= 300;
  }
}

TEST_F(MoveToRectTest, ZoneThatDoesNotListTheItemRejectsItAndKeepsItsMarks) {
  auto* other = MakeZone("Other", {2}, {300, 0});
  // ZoneA accepts this item and lies at the same place, but it is not listed here, so only the
  // refusing zone may be asked.
  item->TargetRects = {other};
  Frame();
  DragTo(item, kCentre + Vector2(300, 0));
  EXPECT_EQ(journal, (Lines{"Item.onSelected", "Item.onWrong", "Item.onUnSelected"}));
  EXPECT_EQ(other->_hasReceiveIds, (std::vector<int>{0}));
  EXPECT_TRUE(item->glidingBack());
}

TEST_F(MoveToRectTest, OnlyTheFirstOfTwoOverlappedAcceptingZonesIsMarked) {
  auto* zoneB = MakeZone("ZoneB", {1}, {320, 0});
  // Dropped at x 1270 the item spans 1220 to 1320, inside both zones. ZoneB comes first in the
  // list though ZoneA was created first, so list order decides.
  item->TargetRects = {zoneB, zoneA};
  Frame();
  DragTo(item, kCentre + Vector2(310, 0));
  EXPECT_EQ(zoneB->_hasReceiveIds, (std::vector<int>{1}));
  EXPECT_EQ(zoneA->_hasReceiveIds, (std::vector<int>{0}));
  EXPECT_EQ(journal, (Lines{"Item.onSelected", "ZoneB.onComplete", "Item.onComplete", "Item.onUnSelected"}));
}

TEST_F(MoveToRectTest, ZoneOfTwoIdsCompletesWithTheDropOfTheLastListedItem) {
  auto* both = MakeZone("Both", {1, 2}, {300, 0});
  auto* item2 = MakeItem("Item2", 2, {-600, -300});
  item->TargetRects = {both};
  item2->TargetRects = {both};
  Frame();
  DragTo(item, kCentre + Vector2(0, 300));  // elsewhere: nothing marked
  EXPECT_EQ(both->_hasReceiveIds, (std::vector<int>{0, 0}));
  DragTo(item2, kCentre + Vector2(300, 0));
  // A mark sits at the position of its id in receiveIds, not in order of arrival: id 2 fills the
  // second slot while the first stays open.
  EXPECT_EQ(both->_hasReceiveIds, (std::vector<int>{0, 1}));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Both.onComplete"), 0);
  // The missed item has to be home first, or its onMoveAtBack could still be pending when the
  // journal is cleared.
  ASSERT_TRUE(player.StepUntil([&] { return !item->gliding(); }, 10.0f));
  journal.clear();
  DragTo(item, kCentre + Vector2(300, 0));
  EXPECT_EQ(both->_hasReceiveIds, (std::vector<int>{1, 1}));
  EXPECT_EQ(journal, (Lines{"Item.onSelected", "Both.onComplete", "Item.onComplete", "Item.onUnSelected"}));
}

TEST_F(MoveToRectTest, InactiveZoneIsSkippedAndItsMarksAreUntouched) {
  auto* zoneB = MakeZone("ZoneB", {1}, {300, 0});
  zoneA->gameObject()->SetActive(false);
  item->TargetRects = {zoneA, zoneB};
  Frame();
  DragTo(item, kCentre + Vector2(300, 0));
  // Counting the ones, rather than comparing the whole array, holds whether or not the inactive
  // zone has sized its marks.
  EXPECT_EQ(std::count(zoneA->_hasReceiveIds.begin(), zoneA->_hasReceiveIds.end(), 1), 0);
  EXPECT_EQ(zoneB->_hasReceiveIds, (std::vector<int>{1}));
}

TEST_F(MoveToRectTest, FreeMoveMissStaysWhereReleasedAndNeverRaisesMoveAtBack) {
  item->freeMove = true;
  item->TargetRects = {zoneA};
  Frame();
  const Vector2 drop = kCentre + Vector2(-100, 300);
  DragTo(item, drop);
  EXPECT_EQ(journal, (Lines{"Item.onSelected", "Item.onWrong", "Item.onUnSelected"}));
  // Four seconds, long enough for a glide home to show as movement.
  Frame(240);
  EXPECT_FLOAT_EQ(Pos(item).x, drop.x);
  EXPECT_FLOAT_EQ(Pos(item).y, drop.y);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Item.onMoveAtBack"), 0);
}

TEST_F(MoveToRectTest, NewDragDuringTheGlideBackStopsItAndOnlyAnArrivingGlideRaisesMoveAtBack) {
  item->TargetRects = {zoneA};
  Frame();
  DragTo(item, kCentre + Vector2(0, 400));
  // A few frames put the item on its way but not yet home, so the next press catches it mid-glide.
  Frame(5);
  ASSERT_TRUE(item->glidingBack());
  DragTo(item, kCentre + Vector2(0, 300), /*release=*/false);
  EXPECT_FALSE(item->gliding());
  Frame(240);  // still held: nothing glides, nothing arrives
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Item.onMoveAtBack"), 0);
  InputInjector::PointerUp(960, 840);
  Frame();
  ASSERT_TRUE(player.StepUntil([&] { return !item->gliding(); }, 10.0f));
  // Two misses but one event: the interrupted glide never arrived, only the second did.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Item.onMoveAtBack"), 1);
}

TEST_F(MoveToRectTest, NotInteractableIgnoresEveryDragEventEvenMidDrag) {
  item->TargetRects = {zoneA};
  Frame();
  // Switched off in the middle of a drag: the release is ignored and the item stays.
  DragTo(item, kCentre + Vector2(0, 300), /*release=*/false);
  item->interactable = false;
  const Vector3 held = Pos(item);
  InputInjector::PointerUp(960, 840);
  Frame(60);
  EXPECT_EQ(journal, (Lines{"Item.onSelected"}));
  EXPECT_EQ(Pos(item), held);
  // A whole drag while off: nothing moves, nothing is raised.
  journal.clear();
  // This path ends on the centre of a zone that accepts the item, so only the interactable flag
  // can keep it from being a hit.
  DragTo(item, kCentre + Vector2(300, 0));
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(Pos(item), held);
  EXPECT_EQ(zoneA->_hasReceiveIds, (std::vector<int>{0}));
}

TEST_F(MoveToRectTest, MoveZoneClampsTheDraggedPivot) {
  auto* zone = Box("Zone", canvas->transform(), {-600, 0}, {400, 200});
  item->moveZone = zone->rectTransform();
  Frame();
  // The target is outside on both axes, left of 160 and above 640. The item is kept held because a
  // release would be a miss and start a glide away from the clamped place.
  DragTo(item, {100, 1000}, /*release=*/false);
  // The zone spans x 160..560 and y 440..640 on screen.
  EXPECT_FLOAT_EQ(Pos(item).x, 160);
  EXPECT_FLOAT_EQ(Pos(item).y, 640);
}

TEST_F(MoveToRectTest, MoveToGlidesToAZoneWithoutMoveAtBackAndIgnoresBadIndices) {
  item->TargetRects = {zoneA};
  Frame();
  const Vector3 start = Pos(item);
  // With one target only index 0 is valid; these are below the range, just past its end and far
  // beyond it.
  for (int bad : {-1, 1, 7}) {
    item->MoveTo(bad);
    Frame();
    EXPECT_FALSE(item->gliding()) << bad;
    EXPECT_EQ(Pos(item), start) << bad;
  }
  // The cast selects the Transform overload; the plain 0 further down resolves to the index
  // overload.
  item->MoveTo(static_cast<Transform*>(nullptr));
  EXPECT_FALSE(item->gliding());
  item->MoveTo(0);
  EXPECT_TRUE(item->gliding());
  EXPECT_FALSE(item->glidingBack());
  ASSERT_TRUE(player.StepUntil([&] { return !item->gliding(); }, 10.0f));
  EXPECT_LT(Distance(Pos(item), zoneA->transform()->position()), 0.01f);
  // A glide asked for by code raises none of the recorded events, not even on arrival.
  EXPECT_TRUE(journal.empty());
}

TEST_F(MoveToRectTest, ResetStateStopsTheGlideReturnsHomeAndClearsComplete) {
  item->TargetRects = {zoneA};
  Frame();
  const Vector3 home = item->originalPosition();
  DragTo(item, kCentre + Vector2(300, 0));
  ASSERT_TRUE(item->isComplete);
  item->ResetState();
  EXPECT_EQ(Pos(item), home);
  EXPECT_FALSE(item->isComplete);
  // This replaces the stored home, in world coordinates, so the next ResetState goes there instead
  // of to the first position.
  item->ForceSetOriginalPosition({10, 20, 0});
  item->MoveTo(0);
  item->ResetState();
  EXPECT_FALSE(item->gliding());
  EXPECT_EQ(Pos(item), Vector3(10, 20, 0));
}

// --- the zone on its own ---

TEST_F(MoveToRectTest, ReceiverMarksGrowUntilResetAndAShortMarksArrayIsRebuilt) {
  MoveToRectReceiver* z = zoneA;
  z->SetReceiveIds({4, 5});
  EXPECT_EQ(z->_hasReceiveIds, (std::vector<int>{0, 0}));
  z->_hasReceiveIds = {1};  // shorter than the ids: replaced by a zeroed one first
  // The rebuild happens even though id 6 is not listed, and the old mark of 1 is lost with it.
  EXPECT_FALSE(z->IsRight(6));
  EXPECT_EQ(z->_hasReceiveIds, (std::vector<int>{0, 0}));
  EXPECT_TRUE(z->IsRight(5));
  EXPECT_FALSE(z->CheckFull());
  EXPECT_TRUE(z->IsRight(4));
  EXPECT_TRUE(z->CheckFull());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "ZoneA.onComplete"), 1);
  z->ResetState();
  EXPECT_EQ(z->_hasReceiveIds, (std::vector<int>{0, 0}));
  EXPECT_FALSE(z->CheckFull());
}

TEST_F(MoveToRectTest, ReceiverListingAnIdTwiceNeedsTwoDrops) {
  zoneA->SetReceiveIds({3, 3});
  EXPECT_TRUE(zoneA->IsRight(3));
  EXPECT_FALSE(zoneA->CheckFull());
  // Each accepted call fills one more of the two equal slots, so the second drop completes the
  // zone.
  EXPECT_TRUE(zoneA->IsRight(3));
  EXPECT_TRUE(zoneA->CheckFull());
}

TEST_F(MoveToRectTest, ReceiverWithoutIdsLogsAnErrorAndIsNeverFull) {
  auto* none = MakeZone("NoIds", {}, {0, 300});
  Frame();
  EXPECT_TRUE(Debug::Contains("'Canvas/NoIds': no receiveIds set"));
  EXPECT_FALSE(none->IsRight(0));
  // With no ids there is no open slot either, yet an empty list must not count as complete.
  EXPECT_FALSE(none->CheckFull());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "NoIds.onComplete"), 0);
  EXPECT_EQ(none->GetRectTransform(), none->gameObject()->rectTransform());
}

}  // namespace
