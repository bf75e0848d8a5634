#pragma once
// The event system: one per world, made on first use, run in FramePhase::Input right after the input
// step. Every frame it refreshes the root canvases, ray-casts each pointer (the touches when there are any,
// else the mouse when one is present) and delivers pointer events:
//  - UI graphics are hit in reverse draw order (overlay canvases above the others, higher sorting order
//    above lower, later in the hierarchy above earlier). A graphic is hit when it is active and enabled,
//    a ray-cast target, under an enabled canvas, contains the point, and no enabled canvas group above it
//    (up to one that ignores its parents, or a canvas that overrides sorting) has blocksRaycasts off.
//  - Then, when a world ray caster is set (the physics layer sets one), the 3D/2D object it reports; it
//    comes after overlay UI and is ordered by distance against camera-space UI.
//  - Down goes to the first object up the parent chain of the hit that handles it; that object (or else
//    the first click handler up the chain) becomes the pressed object. Up always goes to the pressed
//    object; click only when released over an object whose first click handler up the chain is the
//    pressed one. Drags go to the first drag handler up the chain once the pointer has moved the drag
//    threshold (10 px) from the press (unless a potential-drag handler clears useDragThreshold); a started
//    drag sends up to the pressed object at once when another object takes the drag, and no click then.
//    Drop goes up the chain from the object under the release. Enter/exit go to every object between the
//    old and the new hovered object and their common ancestor.
//  - Only components that are active and enabled receive anything.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventData.h"

namespace engine {

struct WorldRaycastHit {
  GameObject* gameObject = nullptr;
  Vector3 point{0, 0, 0};
  float distance = 0;
  Behaviour* camera = nullptr;  // the event camera that cast the ray, when known
};
// Nearest 3D/2D object under a screen point, or nothing.
using WorldRaycaster = std::function<std::optional<WorldRaycastHit>(Vector2 screenPoint)>;

class EventSystem {
 public:
  // The world's event system (made on first use); nullptr only when no player exists.
  static EventSystem* Current();
  static EventSystem* current() { return Current(); }

  bool enabled() const { return enabled_; }
  // Disabling drops all pointer state without sending anything.
  void setEnabled(bool e);
  int pixelDragThreshold() const { return dragThreshold_; }
  void setPixelDragThreshold(int px) { dragThreshold_ = px < 0 ? 0 : px; }

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go) { selected_.reset(go); }

  // Whether the pointer (mouse -1 by default, or a finger id) was over an object at the last step.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // Everything under a screen point, nearest first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
  // Pointer state of the last step (nullptr when the pointer is unknown).
  const PointerEventData* pointerData(int pointerId) const;

  // The physics layer's ray cast; wiring that outlives a player. An empty function removes it.
  static void SetWorldRaycaster(WorldRaycaster fn);
  static const WorldRaycaster& worldRaycaster();

  // One frame of pointer events; the UI step calls it.
  void Process();

  EventSystem() = default;

 private:
  PointerEventData& Pointer(int id, bool& created);
  void ProcessMouse();
  void ProcessTouch(const Touch& t);
  void ProcessPress(PointerEventData& d, bool pressed, bool released, bool touch);
  void ProcessMove(PointerEventData& d);
  void ProcessDrag(PointerEventData& d);
  void HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* over);

  bool enabled_ = true;
  int dragThreshold_ = 10;
  Handle<GameObject> selected_;
  std::map<int, PointerEventData> pointers_;
};

// Delivery of one event to the handler components of an object.
namespace ExecuteEvents {

#define ENGINE_UI_EVENT(Tag, Var, Iface, Method)                                            \
  struct Tag {                                                                             \
    using Handler = Iface;                                                                 \
    static constexpr const char* name = #Method;                                           \
    static void Call(Handler* h, PointerEventData& e) { h->Method(e); }                    \
  };                                                                                       \
  inline constexpr Tag Var{};

ENGINE_UI_EVENT(PointerEnter, pointerEnterHandler, IPointerEnterHandler, OnPointerEnter)
ENGINE_UI_EVENT(PointerExit, pointerExitHandler, IPointerExitHandler, OnPointerExit)
ENGINE_UI_EVENT(PointerDown, pointerDownHandler, IPointerDownHandler, OnPointerDown)
ENGINE_UI_EVENT(PointerUp, pointerUpHandler, IPointerUpHandler, OnPointerUp)
ENGINE_UI_EVENT(PointerClick, pointerClickHandler, IPointerClickHandler, OnPointerClick)
ENGINE_UI_EVENT(InitializePotentialDrag, initializePotentialDrag, IInitializePotentialDragHandler,
                OnInitializePotentialDrag)
ENGINE_UI_EVENT(BeginDrag, beginDragHandler, IBeginDragHandler, OnBeginDrag)
ENGINE_UI_EVENT(Drag, dragHandler, IDragHandler, OnDrag)
ENGINE_UI_EVENT(EndDrag, endDragHandler, IEndDragHandler, OnEndDrag)
ENGINE_UI_EVENT(Drop, dropHandler, IDropHandler, OnDrop)
#undef ENGINE_UI_EVENT

// Active and enabled behaviours (or components of active objects).
bool ShouldSendToComponent(const Component* c);

template <class Ev>
bool CanHandleEvent(const GameObject* go) {
  if (!go || go->destroyed()) return false;
  for (auto& c : go->components())
    if (dynamic_cast<typename Ev::Handler*>(c.get()) && ShouldSendToComponent(c.get())) return true;
  return false;
}

// Sends the event to every handler on `target`; true when any was called.
template <class Ev>
bool Execute(GameObject* target, PointerEventData& e, Ev = {}) {
  if (!target || target->destroyed()) return false;
  std::vector<Handle<Component>> handlers;
  for (auto& c : target->components())
    if (dynamic_cast<typename Ev::Handler*>(c.get())) handlers.emplace_back(c.get());
  bool any = false;
  for (auto& h : handlers) {
    Component* c = h.get();
    if (!c || !ShouldSendToComponent(c)) continue;
    auto* handler = dynamic_cast<typename Ev::Handler*>(c);
    any = true;
    Guarded(
        [&h] {
          Component* now = h.get();
          if (!now || !now->gameObject()) return std::string(Ev::name) + " of a destroyed component";
          return std::string(Ev::name) + " of " + now->TypeName() + " on '" + now->gameObject()->path() + "'";
        },
        [&] { Ev::Call(handler, e); });
  }
  return any;
}

// First object from `root` up its parent chain that handles the event.
template <class Ev>
GameObject* GetEventHandler(GameObject* root, Ev = {}) {
  for (GameObject* g = root; g; g = g->parent())
    if (CanHandleEvent<Ev>(g)) return g;
  return nullptr;
}

// Sends the event to the first object up the chain that handles it; returns that object.
template <class Ev>
GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& e, Ev ev = {}) {
  GameObject* target = GetEventHandler<Ev>(root);
  if (!target) return nullptr;
  Handle<GameObject> keep(target);
  Execute(target, e, ev);
  return keep.get();
}

}  // namespace ExecuteEvents

enum class EventTriggerType {
  PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5, Drop = 6,
  Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11, InitializePotentialDrag = 12,
  BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16
};

// Typed pointer-event entries on an object. Every entry of the event's type runs, in order. Only the
// pointer and drag types are ever raised (scroll, selection, move, submit and cancel are not).
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    EventList<PointerEventData&> callback;
  };
  std::vector<std::shared_ptr<Entry>> triggers;

  // Appends a new entry of that type and returns it.
  Entry& AddEntry(EventTriggerType id);

  void OnPointerEnter(PointerEventData& e) override { Raise(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Raise(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Raise(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Raise(EventTriggerType::Drop, e); }
  void Awake() override;
  std::string TypeName() const override { return "EventTrigger"; }

 private:
  void Raise(EventTriggerType id, PointerEventData& e);
};

}  // namespace engine
