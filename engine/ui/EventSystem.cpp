/*
 * Turns touches or mouse state into pointer events once per frame. A step registered with the
 * player refreshes the root canvases and then lets the event system ray-cast each pointer, store
 * the front hit in that pointer's record and pass the record through press, move and drag
 * handling. The record lasts between frames, and press handling must run before drag handling
 * because it picks the pressed and dragged objects that the drag code reads. Objects are kept in
 * handles, since a handler may destroy them in the middle of a step. The player's shutdown
 * callback drops the system together with its pointer state.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInternal.h"

namespace engine {

namespace {

std::unique_ptr<EventSystem> g_instance;
// Player that already has the UI step. Comparing against it keeps the step from being added twice
// to the same player.
Player* g_registered = nullptr;
std::vector<std::pair<const void*, std::function<void()>>> g_shutdown;

// Held in a function static, outside the EventSystem instance, so the caster survives the shutdown
// that resets the instance.
WorldRaycaster& WorldCaster() {
  static WorldRaycaster fn;
  return fn;
}

// Canvases are refreshed even when the event system is disabled, and before Process so that its
// ray casts see the refreshed state.
void UiStep() {
  for (auto* c : Canvas::EnabledCanvases())
    if (c->isRootCanvas()) c->Refresh();
  if (auto* es = EventSystem::Current(); es && es->enabled()) es->Process();
}

// --- ray casting ---

struct Batch {
  Canvas* canvas = nullptr;
  Behaviour* cam = nullptr;  // set only when screen <-> world goes through a camera
  bool overlay = true;
  int sortingOrder = 0;
  // Place in the draw order over all batches, 0 being drawn first. CollectBatches fills it in
  // after sorting.
  int rank = 0;
  std::vector<Graphic*> graphics;
};

// Walks depth first with parents before children, so a graphic's index in its batch is its draw
// order. An inactive object cuts off its whole subtree. Graphics with no enabled canvas above them
// join no batch.
void Collect(GameObject* go, Batch* current, std::vector<std::unique_ptr<Batch>>& out) {
  if (!go->activeInHierarchy() || go->pendingDestroy()) return;
  Batch* b = current;
  for (auto* c : go->GetComponents<Canvas>()) {
    if (!c->enabled()) continue;
    // A nested canvas opens its own batch only when it overrides sorting; otherwise its graphics
    // stay in the enclosing batch.
    if (!current || c->overrideSorting()) {
      auto nb = std::make_unique<Batch>();
      nb->canvas = c;
      Canvas* root = c->rootCanvas();
      // The root canvas decides the camera, also for nested canvases. A root that yields no camera
      // is treated as overlay.
      nb->cam = root->usesCamera() ? root->eventCamera() : nullptr;
      nb->overlay = nb->cam == nullptr;
      nb->sortingOrder = c->sortingOrder();
      b = nb.get();
      out.push_back(std::move(nb));
    }
    break;
  }
  if (b)
    for (auto* g : go->GetComponents<Graphic>())
      if (g->enabled()) b->graphics.push_back(g);
  for (auto& child : go->children()) Collect(child.get(), b, out);
}


std::vector<std::unique_ptr<Batch>> CollectBatches() {
  std::vector<std::unique_ptr<Batch>> out;
  // Walk from the root canvases only, in hierarchy order.
  for (auto* c : Canvas::RootCanvasesInHierarchyOrder()) Collect(c->gameObject(), nullptr, out);
  // Draw order of canvases: camera-space ones below overlay ones, then by sorting order, then hierarchy.
  std::vector<Batch*> order;
  for (auto& b : out) order.push_back(b.get());
  // Camera canvases at sorting order 5 and overlay ones at -1 and 0 get ranks 0, 1 and 2: overlay
  // beats sorting order. The stable sort leaves ties in hierarchy order.
  std::stable_sort(order.begin(), order.end(), [](Batch* a, Batch* b) {
    if (a->overlay != b->overlay) return !a->overlay;
    return a->sortingOrder < b->sortingOrder;
  });
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->rank = static_cast<int>(i);
  return out;
}

// Canvas groups (up to one ignoring its parents) and sorting-override canvases bound the walk.
bool PassesRaycastFilters(const GameObject* go) {
  bool ignoreParents = false;
  for (const GameObject* g = go; g; g = g->parent()) {
    // Acted on only after all components of the object are seen, so a group beside the overriding
    // canvas still counts.
    bool stop = false;
    for (auto& comp : g->components()) {
      if (auto* c = detail::ComponentCast<Canvas>(comp.get()); c && c->overrideSorting()) stop = true;
      auto* cg = detail::ComponentCast<CanvasGroup>(comp.get());
      if (!cg || !cg->enabled()) continue;
      if (ignoreParents) continue;
      // The flag silences groups met later in the walk, but this group's own blocksRaycasts is
      // still tested below.
      if (cg->ignoreParentGroups()) ignoreParents = true;
      if (!cg->blocksRaycasts()) return false;
    }
    if (stop) break;
  }
  return true;
}

bool IsUsable(const GameObject* go) { return go && !go->destroyed() && go->activeInHierarchy(); }

}  // namespace

namespace detail {

void EnsureEventSystem() {
  Player* p = Player::TryCurrent();
  if (!p || p == g_registered) return;
  // Recorded before the registrations below, so a nested call during them returns at once.
  g_registered = p;
  Input::EnsureSystem();
  p->AddSystem(FramePhase::Input, "ui events", [] { UiStep(); }, 0);
  p->OnShutdown([] {
    // The list is moved out first, so a callback that registers another one does not alter the
    // vector being iterated.
    auto fns = std::move(g_shutdown);
    g_shutdown.clear();
    for (auto& [key, fn] : fns) fn();
    g_instance.reset();
    g_registered = nullptr;
  });
}

// The first function stored under a key wins and later ones are dropped, so callers may register
// repeatedly. Without a player the entry waits for the next registered player's shutdown.
void OnUiShutdown(const void* key, std::function<void()> fn) {
  EnsureEventSystem();
  for (auto& [k, f] : g_shutdown)
    if (k == key) return;
  g_shutdown.emplace_back(key, std::move(fn));
}

}  // namespace detail

EventSystem* EventSystem::Current() {
  if (!Player::TryCurrent()) return nullptr;
  detail::EnsureEventSystem();
  if (!g_instance) g_instance = std::make_unique<EventSystem>();
  return g_instance.get();
}

void EventSystem::SetWorldRaycaster(WorldRaycaster fn) {
  WorldCaster() = std::move(fn);
  detail::EnsureEventSystem();
}

const WorldRaycaster& EventSystem::worldRaycaster() { return WorldCaster(); }

void EventSystem::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Pointers count as newly created after re-enabling, so their first delta is zero. The selected
  // object is kept.
  if (!e) pointers_.clear();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerEnter.alive();
}

// Points into the map, so the result is valid only until that record is erased by a touch ending,
// by disabling or by shutdown.
const PointerEventData* EventSystem::pointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 sp) {
  std::vector<RaycastResult> hits;
  auto batches = CollectBatches();
  for (auto& b : batches) {
    // Camera canvases: every hit of the canvas counts at the distance of its plane along the ray.
    float planeDistance = 0;
    Vector3 origin, dir;
    RectTransformUtility::ScreenPointToRay(b->cam, sp, origin, dir);
    if (b->cam) {
      Vector3 w;
      auto* rootRect = b->canvas->rootCanvas()->gameObject()->rectTransform();
      if (RectTransformUtility::ScreenPointToWorldPointInRectangle(rootRect, sp, b->cam, w))
        planeDistance = glm::length(w - origin);
    }
    for (int i = static_cast<int>(b->graphics.size()) - 1; i >= 0; --i) {
      Graphic* g = b->graphics[i];
      if (!g->raycastTarget()) continue;
      auto* rt = g->rectTransform();
      if (!rt) continue;
      if (auto* cr = g->gameObject()->GetComponent<CanvasRenderer>(); cr && cr->cull()) continue;
      Vector3 world;
      if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, sp, b->cam, world)) continue;
      // Testing in the graphic's local space keeps the rect check correct for rotated and scaled
      // objects.
      Vector3 local = rt->InverseTransformPoint(world);
      if (!rt->rect().Contains({local.x, local.y})) continue;
      if (!PassesRaycastFilters(g->gameObject())) continue;
      RaycastResult r;
      r.gameObject.reset(g->gameObject());
      r.worldPosition = world;
      r.screenPosition = sp;
      r.distance = b->cam ? planeDistance : 0;
      r.depth = i;
      r.sortingOrder = b->sortingOrder;
      r.isUI = true;
      r.overlay = b->overlay;
      r.eventCamera.reset(b->cam);
      r.batch = b->rank;
      hits.push_back(std::move(r));
    }
  }
  if (auto& caster = WorldCaster()) {
    std::optional<WorldRaycastHit> hit;
    // The hit stays empty unless the caster's call completes and its result is assigned.
    Guarded([] { return std::string("world ray caster"); }, [&] { hit = caster(sp); });
    if (hit && IsUsable(hit->gameObject)) {
      RaycastResult r;
      r.gameObject.reset(hit->gameObject);
      r.worldPosition = hit->point;
      r.screenPosition = sp;
      r.distance = hit->distance;
      r.eventCamera.reset(hit->camera);
      r.batch = -1;
      hits.push_back(std::move(r));
    }
  }
  // Overlay hits come first. The rest go by distance, so a world object at 3 precedes a camera
  // canvas at 5, and UI wins at equal distance. Remaining ties go to the canvas drawn later, then
  // the graphic drawn later.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (!a.overlay) {
      if (a.distance != b.distance) return a.distance < b.distance;
      if (a.isUI != b.isUI) return a.isUI;
    }
    if (a.batch != b.batch) return a.batch > b.batch;
    return a.depth > b.depth;
  });
  return hits;
}

// --- pointer processing ---

namespace {
// Releasing sets the press to null, which moves the released object into lastPress; the next press
// compares against that to count clicks.
void SetPress(PointerEventData& d, GameObject* go) {
  if (d.pointerPress.get() == go) return;
  d.lastPress = d.pointerPress;
  d.pointerPress.reset(go);
}

// Returns the nearest shared ancestor, which is one of the two objects themselves when it contains
// the other.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (GameObject* x = a; x; x = x->parent())
    for (GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

// Lists the objects from the deepest up to, but not including, stopAt; a null stopAt means up to
// the root. The list is taken beforehand because handlers may reparent or destroy objects while it
// is used.
std::vector<Handle<GameObject>> Chain(GameObject* from, GameObject* stopAt) {
  std::vector<Handle<GameObject>> out;
  for (GameObject* g = from; g && g != stopAt; g = g->parent()) out.emplace_back(g);
  return out;
}
}  // namespace

// Map nodes do not move when other ids are added, so ProcessMouse can hold three of these
// references at once.
PointerEventData& EventSystem::Pointer(int id, bool& created) {
  auto it = pointers_.find(id);
  created = it == pointers_.end();
  if (created) {
    it = pointers_.emplace(id, PointerEventData{}).first;
    it->second.pointerId = id;
  }
  return it->second;
}

void EventSystem::Process() {
  std::vector<Touch> touches = Input::touches();
  if (!touches.empty()) {
    for (auto& t : touches) ProcessTouch(t);
    return;
  }
  if (Input::mousePresent()) ProcessMouse();
}

void EventSystem::ProcessTouch(const Touch& t) {
  bool pressed = t.phase == TouchPhase::Began;
  bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  bool created = false;
  PointerEventData& d = Pointer(t.fingerId, created);
  d.Reset();
  // A finger first seen in mid-touch starts from its current position, which makes its delta zero.
  // Otherwise moving from (100, 50) to (104, 50) gives (4, 0).
  if (pressed || created) d.position = t.position;
  d.delta = pressed ? Vector2(0) : t.position - d.position;
  d.position = t.position;
  d.button = PointerEventData::InputButton::Left;
  auto hits = RaycastAll(d.position);
  d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  ProcessPress(d, pressed, released, true);
  if (!released) {
    ProcessMove(d);
    ProcessDrag(d);
  } else {
    // Must come last, because d refers to the record erased here.
    pointers_.erase(t.fingerId);
  }
}

void EventSystem::ProcessMouse() {
  Vector2 pos(Input::mousePosition());
  bool created = false;
  PointerEventData& left = Pointer(-1, created);
  left.Reset();
  left.delta = created ? Vector2(0) : pos - left.position;
  left.position = pos;
  left.scrollDelta = Input::mouseScrollDelta();
  left.button = PointerEventData::InputButton::Left;
  auto hits = RaycastAll(pos);
  left.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();

  PointerEventData* datas[3] = {&left, nullptr, nullptr};
  // Buttons 1 and 2 use ids -2 and -3 and share the left button's ray cast, as all three have the
  // same position.
  for (int b = 1; b < 3; ++b) {
    PointerEventData& d = Pointer(-1 - b, created);
    d.Reset();
    d.position = left.position;
    d.delta = left.delta;
    d.scrollDelta = left.scrollDelta;
    d.pointerCurrentRaycast = left.pointerCurrentRaycast;
    d.button = static_cast<PointerEventData::InputButton>(b);
    datas[b] = &d;
  }
  ProcessPress(left, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
  ProcessMove(left);
  ProcessDrag(left);
  for (int b = 1; b < 3; ++b) {
    // Only the left record sends hover events on movement. Copying its result lets a release of
    // another button find the hover already up to date.
    datas[b]->pointerEnter = left.pointerEnter;
    ProcessPress(*datas[b], Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), false);
    ProcessDrag(*datas[b]);
  }
}

// Clears the selection unless the nearest active selectable above the hit is the selected object,
// so pressing empty space deselects. It runs before the down event, leaving handlers free to
// select anew.
void EventSystem::DeselectIfSelectionChanged(GameObject* over) {
  GameObject* handler = nullptr;
  for (GameObject* g = over; g && !handler; g = g->parent())
    for (auto* s : g->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) {
        handler = g;
        break;
      }
  if (handler != selected_.get()) selected_.reset();
}

void EventSystem::ProcessPress(PointerEventData& d, bool pressed, bool released, bool touch) {
  namespace X = ExecuteEvents;
  // Read afresh at each use, because a handler called in between may destroy the object.
  auto over = [&] { return d.pointerCurrentRaycast.gameObject.get(); };
  // Both flags may be set in one frame; the press then runs first, so a quick tap still gets down,
  // up and click.
  if (pressed) {
    d.eligibleForClick = true;
    // A zero delta makes ProcessDrag return early, so no drag starts in the frame of the press.
    d.delta = {0, 0};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over());
    // A touch has no hover before it lands, so enter is sent here to arrive ahead of down.
    if (touch && d.pointerEnter.get() != over()) {
      HandlePointerExitAndEnter(d, over());
      d.pointerEnter.reset(over());
    }
    GameObject* newPressed = X::ExecuteHierarchy(over(), d, X::pointerDownHandler);
    if (!newPressed) newPressed = X::GetEventHandler(over(), X::pointerClickHandler);
    float now = Time::unscaledTime();
    // Time runs from press to press. Presses on one object at 1.0, 1.2 and 1.6 seconds count 1, 2
    // and 1, as the last gap is not under 0.3.
    if (newPressed && newPressed == d.lastPress.get())
      d.clickCount = now - d.clickTime < 0.3f ? d.clickCount + 1 : 1;
    else
      d.clickCount = 1;
    d.clickTime = now;
    // Must follow the click count, since it overwrites lastPress.
    SetPress(d, newPressed);
    d.rawPointerPress.reset(over());
    d.pointerDrag.reset(X::GetEventHandler(over(), X::dragHandler));
    if (d.pointerDrag) X::Execute(d.pointerDrag.get(), d, X::initializePotentialDrag);
  }
  if (released) {
    X::Execute(d.pointerPress.get(), d, X::pointerUpHandler);
    GameObject* upHandler = X::GetEventHandler(over(), X::pointerClickHandler);
    // An object that took both press and drag stays eligible, so releasing over it sends click
    // instead of drop.
    if (d.pointerPress && d.pointerPress.get() == upHandler && d.eligibleForClick)
      X::Execute(d.pointerPress.get(), d, X::pointerClickHandler);
    else if (d.pointerDrag && d.dragging)
      X::ExecuteHierarchy(over(), d, X::dropHandler);
    d.eligibleForClick = false;
    SetPress(d, nullptr);
    d.rawPointerPress.reset();
    // Tested again because the drop handler may have destroyed the dragged object. End-drag thus
    // always follows drop.
    if (d.pointerDrag && d.dragging) X::Execute(d.pointerDrag.get(), d, X::endDragHandler);
    d.dragging = false;
    d.pointerDrag.reset();
    if (touch) {
      HandlePointerExitAndEnter(d, nullptr);
    } else if (over() != d.pointerEnter.get()) {
      HandlePointerExitAndEnter(d, nullptr);
      HandlePointerExitAndEnter(d, over());
    }
  }
}

void EventSystem::ProcessMove(PointerEventData& d) { HandlePointerExitAndEnter(d, d.pointerCurrentRaycast.gameObject.get()); }

void EventSystem::ProcessDrag(PointerEventData& d) {
  namespace X = ExecuteEvents;
  if (!d.IsPointerMoving() || !d.pointerDrag) return;
  if (!d.dragging) {
    Vector2 moved = d.position - d.pressPosition;
    float t = float(dragThreshold_);
    // Squared lengths avoid a square root. With threshold 10, a move of (6, 8) gives 100 >= 100
    // and starts the drag.
    if (!d.useDragThreshold || glm::dot(moved, moved) >= t * t) {
      X::Execute(d.pointerDrag.get(), d, X::beginDragHandler);
      d.dragging = true;
    }
  }
  if (d.dragging) {
    // When a parent takes the drag from a pressed child, the child gets its up now and loses the
    // click.
    if (d.pointerPress.get() != d.pointerDrag.get()) {
      X::Execute(d.pointerPress.get(), d, X::pointerUpHandler);
      d.eligibleForClick = false;
      SetPress(d, nullptr);
      d.rawPointerPress.reset();
    }
    X::Execute(d.pointerDrag.get(), d, X::dragHandler);
  }
}

// Moving between two siblings sends exit to one and enter to the other, while their shared parent
// hears nothing. With no live old object, everything still listed as hovered is exited and the
// whole new chain entered.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnterRaw) {
  namespace X = ExecuteEvents;
  Handle<GameObject> newEnter(newEnterRaw);
  if (!newEnter || !d.pointerEnter) {
    auto hovered = std::move(d.hovered);
    d.hovered.clear();
    for (auto& h : hovered) X::Execute(h.get(), d, X::pointerExitHandler);
    if (!newEnter) {
      d.pointerEnter.reset();
      return;
    }
  }
  if (d.pointerEnter && d.pointerEnter.get() == newEnter.get()) return;
  GameObject* common = FindCommonRoot(d.pointerEnter.get(), newEnter.get());
  // Kept as a handle because the exit handlers below may destroy the ancestor; the enter chain
  // then runs to the root.
  Handle<GameObject> commonH(common);
  if (d.pointerEnter) {
    for (auto& h : Chain(d.pointerEnter.get(), common)) {
      X::Execute(h.get(), d, X::pointerExitHandler);
      std::erase_if(d.hovered, [&](auto& x) { return !x || x.get() == h.get(); });
    }
  }
  // Set before the enter events, so their handlers already see the new object.
  d.pointerEnter = newEnter;
  if (GameObject* ne = newEnter.get()) {
    for (auto& h : Chain(ne, commonH.get())) {
      X::Execute(h.get(), d, X::pointerEnterHandler);
      if (h) d.hovered.push_back(h);
    }
  }
}

// --- ExecuteEvents / EventTrigger ---

bool ExecuteEvents::ShouldSendToComponent(const Component* c) {
  if (!c || c->destroyed() || c->pendingDestroy() || !c->gameObject()) return false;
  // Components that are not behaviours have no enabled state to ask for, so only their object's
  // activity counts.
  if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject()->activeInHierarchy();
}

// Entries are shared pointers, so the returned reference survives growth of the list.
EventTrigger::Entry& EventTrigger::AddEntry(EventTriggerType id) {
  auto e = std::make_shared<Entry>();
  e->eventID = id;
  triggers.push_back(e);
  return *e;
}

void EventTrigger::Awake() { detail::EnsureEventSystem(); }

void EventTrigger::Raise(EventTriggerType id, PointerEventData& e) {
  // Callbacks may add or remove entries while this copy is iterated; additions first run at the
  // next event.
  auto snapshot = triggers;
  for (auto& entry : snapshot)
    if (entry && entry->eventID == id) entry->callback.Invoke(e);
}

}  // namespace engine
