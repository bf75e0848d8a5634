// Pointer event routing: what a press, a release, a move and a drag reach.
#include "UiFixture.h"

using namespace engine;
using uitest::Journal;
using uitest::Recorder;

namespace {

// Builds small UI scenes, feeds them mouse and touch input, and checks which objects receive the
// resulting events and in what order. Handlers and button listeners append entries such as
// "A.Down" to a shared journal, which the tests search through Logged or compare whole. A test
// lays out its objects, runs a frame, injects input, runs another frame and then reads the
// journal. Where a test has several phases, clearing the journal keeps earlier entries out of the
// next comparison. Screen positions follow from a 1920 x 1080 canvas centred on (960, 540), so an
// object placed at x = -400 is centred on screen x = 560.
class EventSystemTest : public uitest::UiTest {};

// A button with something laid over it: which overlays let the tap through.
struct OverlayCase {
  // Becomes the last part of the generated test name, so it has to be unique in the table and
  // limited to characters GoogleTest accepts there.
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture; everything they change
  // is reached through the cover.
  void (*setup)(Image* cover);
  bool buttonClicked;
};

// What matters is whether the cover's graphic can still be hit. A clear colour or a
// non-interactable state leaves it hittable, so the tap is swallowed; taking it out of raycasting,
// deactivating it or disabling its image lets the tap reach the button.
const OverlayCase kOverlays[] = {
    {"OpaqueBackdrop", [](Image*) {}, false},
    {"ClearBackdropStillBlocks", [](Image* c) { c->setColor(Color::clear()); }, false},
    {"RaycastTargetOff", [](Image* c) { c->setRaycastTarget(false); }, true},
    {"GroupNotBlocking", [](Image* c) { c->gameObject()->AddComponent<CanvasGroup>()->setBlocksRaycasts(false); }, true},
    {"GroupNotInteractableStillBlocks",
     [](Image* c) { c->gameObject()->AddComponent<CanvasGroup>()->setInteractable(false); }, false},
    {"BackdropInactive", [](Image* c) { c->gameObject()->SetActive(false); }, true},
    {"BackdropImageDisabled", [](Image* c) { c->setEnabled(false); }, true},
    {"NotInteractableButtonBlocks",
     [](Image* c) { c->gameObject()->AddComponent<Button>()->setInteractable(false); }, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OverlayCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class OverlayTest : public uitest::UiTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayTest, DecidesWhetherTheButtonBelowIsClicked) {
  auto* canvas = MakeCanvas();
  auto* button = MakeButton(canvas->transform(), "Button", {0, 0});
  // Created after the button under the same parent, so it lies on top, and its size fills the
  // whole canvas. Swapping the two creations would leave the button uncovered and make the
  // blocking cases fail.
  auto* cover = MakeImage(canvas->transform(), "Cover", {0, 0}, {1920, 1080});
  GetParam().setup(cover);
  Frame();
  Tap(Vector2(960, 540));
  // Compares in both directions: a blocking overlay must yield no click, and a transparent one
  // must yield it.
  EXPECT_EQ(Logged("Button.onClick"), GetParam().buttonClicked);
  (void)button;
}

// Instantiates one test per table row and names it after the row instead of its index.
INSTANTIATE_TEST_SUITE_P(EventSystem, OverlayTest, ::testing::ValuesIn(kOverlays),
                         [](const auto& info) { return std::string(info.param.name); });

// The group's interactable flag applies to the buttons below it unless a nearer group opts out of
// its parents.
TEST_F(EventSystemTest, NonInteractableCanvasGroupStopsClicksUntilAChildGroupIgnoresIt) {
  auto* canvas = MakeCanvas();
  auto* panel = GameObject::CreateUI("Panel", canvas->transform());
  panel->rectTransform()->setSizeDelta({1920, 1080});
  auto* group = panel->AddComponent<CanvasGroup>();
  group->setInteractable(false);
  auto* inner = MakeButton(panel->transform(), "Inner", {-400, 0});
  auto* free = MakeButton(panel->transform(), "Free", {400, 0});
  // This group leaves its own interactable flag alone; ignoring the parents is what cuts Free off
  // from the panel's false flag.
  free->gameObject()->AddComponent<CanvasGroup>()->setIgnoreParentGroups(true);
  Frame();
  Tap(inner->gameObject());
  Tap(free->gameObject());
  EXPECT_FALSE(Logged("Inner.onClick"));
  EXPECT_TRUE(Logged("Free.onClick"));
  EXPECT_FALSE(inner->IsInteractable());

  Journal().clear();
  // No Frame call separates this change from the tap, so the flag must already count when the tap
  // is handled.
  group->setInteractable(true);
  Tap(inner->gameObject());
  EXPECT_TRUE(Logged("Inner.onClick"));
}

TEST_F(EventSystemTest, ClickOnAChildBubblesToTheButton) {
  auto* canvas = MakeCanvas();
  auto* button = MakeButton(canvas->transform(), "Button", {0, 0});
  auto* label = GameObject::CreateUI("Label", button->transform());
  // Centred on the button, the label covers the tapped point and is the graphic that gets hit. It
  // has no click handler, so the event has to climb to its parent.
  label->rectTransform()->setSizeDelta({200, 100});
  label->AddComponent<Text>()->setText("OK");
  Frame();
  Tap(Vector2(960, 540));
  // Comparing the whole journal also proves that bubbling delivers the click once.
  EXPECT_EQ(Journal(), std::vector<std::string>{"Button.onClick"});
  ASSERT_NE(EventSystem::Current()->currentSelectedGameObject(), nullptr);
  // Selection follows the same climb: the button is selected, not the label under the pointer.
  EXPECT_EQ(EventSystem::Current()->currentSelectedGameObject()->name(), "Button");
}

TEST_F(EventSystemTest, UpGoesToThePressedObjectAndClickOnlyWhenReleasedOverIt) {
  auto* canvas = MakeCanvas();
  // Covers screen x 460..660; B, placed at +400, covers 1260..1460.
  auto* a = MakeImage(canvas->transform(), "A", {-400, 0}, {200, 200});
  a->gameObject()->AddComponent<Recorder>();
  auto* child = MakeImage(a->transform(), "AChild", {50, 0}, {50, 50});
  auto* b = MakeImage(canvas->transform(), "B", {400, 0}, {200, 200});
  b->gameObject()->AddComponent<Recorder>();
  Frame();

  // Pressed on A, released over B (a jump, so no drag starts: A is not dragged by anyone else).
  InputInjector::PointerDown(960 - 400, 540);
  Frame();
  // Lands at x = 1360, inside B. The up still belongs to A, which took the press, but A gets no
  // click because the pointer has left it, and B gets neither because it was never pressed.
  InputInjector::PointerUp(960 + 400, 540);
  Frame();
  EXPECT_TRUE(Logged("A.Down"));
  EXPECT_TRUE(Logged("A.Up"));
  EXPECT_FALSE(Logged("A.Click"));
  EXPECT_FALSE(Logged("B.Down"));
  EXPECT_FALSE(Logged("B.Up"));
  EXPECT_FALSE(Logged("B.Click"));

  // Released over a child of the pressed object: the click reaches the pressed one.
  Journal().clear();
  Vector2 c = UiProbe::ScreenCenter(child->gameObject());
  // x = 510 is inside A but left of the child, which covers 585..635, so the press lands on A
  // itself. The release at the child's centre then resolves upwards to the same A, which makes it
  // a click.
  InputInjector::PointerDown(960 - 400 - 50, 540);
  Frame();
  InputInjector::PointerUp(c.x, c.y);
  Frame();
  EXPECT_TRUE(Logged("A.Click"));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdWithDeltasInOrder) {
  auto* canvas = MakeCanvas();
  auto* item = MakeImage(canvas->transform(), "Item", {0, 0}, {400, 400});
  auto* rec = item->gameObject()->AddComponent<Recorder>();
  Frame();

  InputInjector::PointerDown(960, 540);
  Frame();
  InputInjector::PointerMove(965, 540);  // under the 10 px threshold
  Frame();
  EXPECT_FALSE(Logged("Item.BeginDrag"));
  // Now 15 px from the press point. The threshold is measured from there, not from the previous
  // move, which was just 10 px away.
  InputInjector::PointerMove(975, 540);
  Frame();
  InputInjector::PointerMove(975, 560);
  Frame();
  InputInjector::PointerUp(975, 560);
  Frame();

  // A mouse that appears and presses in one frame: the press comes before the hover.
  std::vector<std::string> expected{"Item.Down", "Item.InitDrag", "Item.Enter", "Item.BeginDrag", "Item.Drag",
                                    "Item.Drag", "Item.Up",       "Item.Click", "Item.EndDrag"};
  // The click survives the drag because one object was pressed, dragged and released over. Up and
  // click both come before the end of the drag.
  EXPECT_EQ(Journal(), expected);
  // Begin and first drag carry the move of that frame; then the next frame's move.
  ASSERT_EQ(rec->deltas.size(), 3u);
  // 975 - 965 = 10: the 5 px moved below the threshold are not added to the begin event.
  EXPECT_EQ(rec->deltas[0], Vector2(10, 0));
  EXPECT_EQ(rec->deltas[1], Vector2(10, 0));
  EXPECT_EQ(rec->deltas[2], Vector2(0, 20));
}

// The button has no drag handler, so the drag goes to the nearest parent that has one. Since
// pressed and dragged objects then differ, the press is given up, unlike in the previous test
// where both were the same item.
TEST_F(EventSystemTest, DragTakenByAParentReleasesThePressedChildWithoutAClick) {
  auto* canvas = MakeCanvas();
  auto* list = MakeImage(canvas->transform(), "List", {0, 0}, {800, 800});
  list->gameObject()->AddComponent<Recorder>();
  auto* button = MakeButton(list->transform(), "Row", {0, 0});
  Frame();

  InputInjector::PointerDown(960, 540);
  Frame();
  EXPECT_TRUE(button->isPointerDown());
  // 60 px from the press, well past the 10 px threshold, so the list's drag begins in this frame.
  InputInjector::PointerMove(960, 600);
  Frame();
  EXPECT_FALSE(button->isPointerDown());  // up went to the pressed button as the drag began
  InputInjector::PointerUp(960, 600);
  Frame();
  EXPECT_FALSE(Logged("Row.onClick"));
  EXPECT_TRUE(Logged("List.BeginDrag"));
  EXPECT_TRUE(Logged("List.EndDrag"));
  EXPECT_FALSE(Logged("List.Down"));  // the button took the press
}

TEST_F(EventSystemTest, DropGoesToTheObjectUnderTheRelease) {
  auto* canvas = MakeCanvas();
  auto* item = MakeImage(canvas->transform(), "Item", {-400, 0}, {100, 100});
  item->gameObject()->AddComponent<Recorder>();
  auto* slot = MakeImage(canvas->transform(), "Slot", {400, 0}, {100, 100});
  slot->gameObject()->AddComponent<Recorder>();
  Frame();
  InputInjector::PointerDown(560, 540);
  Frame();
  // Starts the drag over empty space between the item (510..610) and the slot (1310..1410), so the
  // later move carries a drag already under way.
  InputInjector::PointerMove(800, 540);
  Frame();
  InputInjector::PointerMove(1360, 540);
  Frame();
  InputInjector::PointerUp(1360, 540);
  Frame();
  // The drop goes to what lies under the pointer, while the end of the drag goes to the item that
  // was dragged. The item gets no click because the release is not over it.
  EXPECT_TRUE(Logged("Slot.Drop"));
  EXPECT_FALSE(Logged("Item.Click"));
  EXPECT_TRUE(Logged("Item.EndDrag"));
}

TEST_F(EventSystemTest, EnterAndExitFollowTheMoveUpToTheCommonParent) {
  auto* canvas = MakeCanvas();
  auto* panel = MakeImage(canvas->transform(), "Panel", {0, 0}, {800, 400});
  panel->gameObject()->AddComponent<Recorder>();
  auto* a = MakeImage(panel->transform(), "A", {-200, 0}, {200, 200});
  a->gameObject()->AddComponent<Recorder>();
  auto* b = MakeImage(panel->transform(), "B", {200, 0}, {200, 200});
  b->gameObject()->AddComponent<Recorder>();
  Frame();

  InputInjector::PointerMove(760, 540);  // over A
  Frame();
  // One move enters the hit object first and then its ancestors, so a parent counts as hovered
  // while the pointer is over its child.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Enter", "Panel.Enter"}));
  Journal().clear();
  InputInjector::PointerMove(1160, 540);  // over B: the panel stays entered
  Frame();
  // The walk stops at the panel, the common parent of A and B, so the panel gets neither an exit
  // nor a second enter.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.Exit", "B.Enter"}));
  Journal().clear();
  InputInjector::PointerMove(10, 10);  // off everything: exits in the order the objects were entered
  Frame();
  // With no new target there is no common parent to stop at, and the whole hovered list is left.
  // Panel was entered with the first move and B with the second, hence this order.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Panel.Exit", "B.Exit"}));
  EXPECT_FALSE(EventSystem::Current()->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, InactiveAndDisabledHandlersGetNothing) {
  auto* canvas = MakeCanvas();
  auto* parent = MakeImage(canvas->transform(), "Parent", {0, 0}, {600, 600});
  parent->gameObject()->AddComponent<uitest::ClickRecorder>();
  auto* child = MakeImage(parent->transform(), "Child", {0, 0}, {200, 200});
  auto* rec = child->gameObject()->AddComponent<uitest::ClickRecorder>();
  // A later sibling of Parent, so it would lie on top and take the tap if it were active.
  auto* hidden = MakeImage(canvas->transform(), "Hidden", {0, 0}, {200, 200});
  hidden->gameObject()->AddComponent<uitest::ClickRecorder>();
  hidden->gameObject()->SetActive(false);
  // Disables the recorder but not the Image, so the child still catches the raycast.
  rec->setEnabled(false);
  Frame();
  Tap(Vector2(960, 540));
  // The child's graphic is hit, its disabled handler is skipped and the click bubbles to the parent.
  EXPECT_EQ(Journal(), std::vector<std::string>{"Parent.Click"});

  // Deactivated between press and release: the pressed object gets no up and no click.
  Journal().clear();
  // Centred on screen x = 1560, clear of Parent, which ends at x = 1260, so no other recorder can
  // take these events.
  auto* pressed = MakeImage(canvas->transform(), "Pressed", {600, 0}, {100, 100});
  pressed->gameObject()->AddComponent<Recorder>();
  Frame();
  InputInjector::PointerDown(1560, 540);
  Frame();
  pressed->gameObject()->SetActive(false);
  InputInjector::PointerUp(1560, 540);
  Frame();
  // The exact comparison also shows that deactivation logs no exit for the hovered object.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Pressed.Down", "Pressed.InitDrag", "Pressed.Enter"}));
}

TEST_F(EventSystemTest, LaterSiblingsAndHigherSortingOrdersAreOnTop) {
  // Created first but given order 5, so it shows that the sorting order outweighs creation order
  // between canvases.
  auto* back = MakeCanvas("Back", 5);
  auto* front = MakeCanvas("Front", 0);
  MakeButton(back->transform(), "BackButton", {0, 0});
  MakeButton(front->transform(), "First", {0, 0});
  MakeButton(front->transform(), "Second", {0, 0});
  Frame();
  // Hits come back front to back: canvases by sorting order, then siblings with the later one
  // first.
  auto hits = EventSystem::Current()->RaycastAll({960, 540});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject->name(), "BackButton");  // canvas sorting order 5 draws over 0
  EXPECT_EQ(hits[1].gameObject->name(), "Second");
  EXPECT_EQ(hits[2].gameObject->name(), "First");

  // Puts Back behind Front's order 0. The tap then reaches the topmost button alone, so neither
  // First nor BackButton logs a click.
  back->setSortingOrder(-1);
  Tap(Vector2(960, 540));
  EXPECT_EQ(Journal(), std::vector<std::string>{"Second.onClick"});
}

TEST_F(EventSystemTest, TouchTapClicksOnceAndEndsHovering) {
  auto* canvas = MakeCanvas();
  auto* button = MakeButton(canvas->transform(), "Button", {0, 0});
  button->gameObject()->AddComponent<Recorder>();
  Frame();
  InputInjector::TouchBegin(3, 960, 540);
  Frame();
  // Pointer data is kept under the finger id given to TouchBegin and exists while that finger is
  // down.
  ASSERT_NE(EventSystem::Current()->pointerData(3), nullptr);
  EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject(3));
  InputInjector::TouchEnd(3);
  Frame();
  // A further frame gives a second click from the simulated mouse time to show up in the journal.
  Frame();
  // The simulated mouse does not deliver a second click.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Button.Enter", "Button.Down", "Button.InitDrag", "Button.Up",
                                                 "Button.onClick", "Button.Click", "Button.Exit"}));
  EXPECT_EQ(EventSystem::Current()->pointerData(3), nullptr);
}

TEST_F(EventSystemTest, TwoFingersPressTwoButtonsIndependently) {
  auto* canvas = MakeCanvas();
  auto* left = MakeButton(canvas->transform(), "Left", {-400, 0});
  auto* right = MakeButton(canvas->transform(), "Right", {400, 0});
  Frame();
  // Both touches begin in the same frame, so each finger needs its own pressed object; a shared
  // one would lose a button.
  InputInjector::TouchBegin(0, 560, 540);
  InputInjector::TouchBegin(1, 1360, 540);
  Frame();
  EXPECT_TRUE(left->isPointerDown());
  EXPECT_TRUE(right->isPointerDown());
  InputInjector::TouchEnd(1);
  Frame();
  EXPECT_TRUE(left->isPointerDown());
  EXPECT_FALSE(right->isPointerDown());
  // Lifting finger 1 clicks Right alone; finger 0 is still down, so Left has no click yet.
  EXPECT_EQ(Journal(), std::vector<std::string>{"Right.onClick"});
}

TEST_F(EventSystemTest, EventTriggerRunsEveryEntryOfTheEventType) {
  auto* canvas = MakeCanvas();
  auto* img = MakeImage(canvas->transform(), "Hold", {0, 0}, {300, 300});
  auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
  // Two entries of one type are added on purpose: both must run, in the order they were added.
  trigger->AddEntry(EventTriggerType::PointerDown).callback.AddListener([](PointerEventData& e) {
    Journal().push_back("down1@" + std::to_string(int(e.position.x)));
  });
  trigger->AddEntry(EventTriggerType::PointerDown).callback.AddListener([](PointerEventData&) {
    Journal().push_back("down2");
  });
  // The up reaches the pressed image although the release at (5, 5) is far outside it. The event's
  // current raycast describes the release point instead, so it is empty and the entry reads
  // "nothing".
  trigger->AddEntry(EventTriggerType::PointerUp).callback.AddListener([](PointerEventData& e) {
    Journal().push_back(std::string("up over ") + (e.pointerCurrentRaycast.gameObject ? "it" : "nothing"));
  });
  Frame();
  InputInjector::PointerDown(960, 540);
  Frame();
  InputInjector::PointerUp(5, 5);
  Frame();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"down1@960", "down2", "up over nothing"}));

  Journal().clear();
  // Emptying the list at run time is enough to silence the component, which itself stays enabled.
  trigger->triggers.clear();
  Tap(Vector2(960, 540));
  EXPECT_TRUE(Journal().empty());
}

TEST_F(EventSystemTest, WorldObjectsAreHitThroughTheWorldRaycasterBelowOverlayUi) {
  auto* box = GameObject::Create("Box");
  box->transform()->setPosition({1, 2, 3});
  box->AddComponent<Recorder>();
  // The raycaster is stored beyond this scope, so it holds a handle and tests it before use
  // instead of keeping a raw pointer to the box.
  Handle<GameObject> boxH(box);
  EventSystem::SetWorldRaycaster([boxH](Vector2 p) -> std::optional<WorldRaycastHit> {
    // Treats everything at x <= 1000 as a hit, whatever the y, so both (500, 500) and (100, 500)
    // would reach the box if no UI were in the way.
    if (!boxH || p.x > 1000) return std::nullopt;
    return WorldRaycastHit{boxH.get(), boxH->transform()->position(), 7.5f, nullptr};
  });
  auto* canvas = MakeCanvas();
  MakeImage(canvas->transform(), "Hud", {-860, 0}, {200, 1080});  // covers x 0..200
  Frame();

  InputInjector::PointerDown(500, 500);
  Frame();
  // The mouse is pointer -1; touches use their own finger ids.
  const PointerEventData* d = EventSystem::Current()->pointerData(-1);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->pointerCurrentRaycast.gameObject);
  EXPECT_EQ(d->pointerCurrentRaycast.gameObject->name(), "Box");
  EXPECT_EQ(d->pointerCurrentRaycast.worldPosition, Vector3(1, 2, 3));
  InputInjector::PointerUp(500, 500);
  Frame();
  EXPECT_TRUE(Logged("Box.Click"));

  Journal().clear();
  Tap(Vector2(100, 500));  // the overlay image lies over the box
  EXPECT_FALSE(Logged("Box.Down"));
  // The raycaster is set through a static function, not on an object of this scene, so it is
  // cleared here to keep it from answering in later tests.
  EventSystem::SetWorldRaycaster({});
}

TEST_F(EventSystemTest, HandlerThatDestroysThePressedObjectIsSafe) {
  class Killer : public Behaviour, public IPointerDownHandler {
   public:
    // Destroys the object while its own handler is still running, so the router must not touch the
    // handler or the pressed object afterwards. The release that completes the tap finds its
    // target gone.
    void OnPointerDown(PointerEventData&) override { Object::DestroyImmediate(gameObject()); }
  };
  auto* canvas = MakeCanvas();
  auto* img = MakeImage(canvas->transform(), "Doomed", {0, 0}, {300, 300});
  img->gameObject()->AddComponent<Killer>();
  Frame();
  Tap(Vector2(960, 540));
  Frame();
  // Counts logged errors, since exceptions thrown by handlers are caught and logged instead of
  // reaching the test.
  EXPECT_EQ(Debug::CountOf("Exception", LogLevel::Error), 0u);
  EXPECT_TRUE(EventSystem::Current()->RaycastAll({960, 540}).empty());
}

TEST_F(EventSystemTest, DisabledEventSystemDeliversNothing) {
  auto* canvas = MakeCanvas();
  MakeButton(canvas->transform(), "Button", {0, 0});
  Frame();
  EventSystem::Current()->setEnabled(false);
  Tap(Vector2(960, 540));
  EXPECT_TRUE(Journal().empty());
  // Relies on Current still returning the event system while it is disabled.
  EventSystem::Current()->setEnabled(true);
  Tap(Vector2(960, 540));
  // One entry shows that the tap made while disabled is dropped, not delivered late.
  EXPECT_EQ(Journal(), std::vector<std::string>{"Button.onClick"});
}

}  // namespace

namespace {

TEST_F(EventSystemTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
  class Thrower : public Behaviour, public IPointerClickHandler {
   public:
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
    // Supplies the type name that appears in the logged message checked below.
    std::string TypeName() const override { return "Thrower"; }
  };
  auto* canvas = MakeCanvas();
  auto* button = MakeButton(canvas->transform(), "Button", {0, 0});
  button->gameObject()->AddComponent<Thrower>();
  Frame();
  Tap(Vector2(960, 540));
  EXPECT_TRUE(Logged("Button.onClick"));
  // The message is built from the callback, the handler's type name, the object's path from its
  // canvas and the exception's text, so renaming one of these breaks the match.
  EXPECT_TRUE(Debug::Contains("Exception in OnPointerClick of Thrower on 'Canvas/Button': boom"));
}

}  // namespace
