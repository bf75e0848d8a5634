/*
 * Sends mouse callbacks to the components of the object under the pointer. Each frame Step reads
 * one pointer, casts it through the main camera and compares the hit with the hovered and pressed
 * objects in g_state. Those are kept as handles because handlers may destroy objects at any point.
 * It must run after the input step, whose one-frame press and release states it reads.
 */
#include "engine/integration/MouseEvents.h"

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Player.h"
#include "engine/input/Input.h"
#include "engine/integration/IntegrationInternal.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

struct MouseState {
  Handle<GameObject> hovered;
  Handle<GameObject> pressed;
};

MouseState g_state;
Player* g_registered = nullptr;

using Call = void (IMouseHandler::*)();

void Send(GameObject* go, Call call, const char* name) {
  if (!go || go->destroyed()) return;
  // Handles first: a handler may destroy its object or its neighbours.
  std::vector<Handle<Component>> targets;
  for (auto& c : go->components())
    if (dynamic_cast<IMouseHandler*>(c.get())) targets.emplace_back(c.get());
  for (auto& h : targets) {
    auto* b = dynamic_cast<Behaviour*>(h.get());
    // Checked just before each call, so a handler that disables a later one on the same object
    // stops that call.
    if (!b || !b->isActiveAndEnabled()) continue;
    auto* handler = dynamic_cast<IMouseHandler*>(b);
    Guarded(
        [&h, name] {
          // Looked up again, since the handler may have destroyed its own component by the time
          // this text is needed.
          Component* now = h.get();
          if (!now || !now->gameObject()) return std::string(name) + " of a destroyed component";
          return std::string(name) + " of " + now->TypeName() + " on '" + now->gameObject()->path() + "'";
        },
        [&] { (handler->*call)(); });
  }
}

struct Pointer {
  bool present = false;
  Vector2 position{0, 0};
  bool down = false, up = false, held = false;
};

Pointer ReadPointer() {
  Pointer p;
  const auto& touches = Input::touches();
  if (!touches.empty()) {
    // The oldest touch in the list. A lifted finger stays listed for one frame, which is how its
    // release is seen; a remaining finger then becomes the pointer without a new press.
    const Touch& t = touches.front();
    p.present = true;
    p.position = t.position;
    p.down = t.phase == TouchPhase::Began;
    p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    p.held = !p.up;
    return p;
  }
  // A mouse driven only by touches is not present, so once the last finger is gone there is no
  // pointer and nothing is hovered.
  if (Input::mousePresent()) {
    p.present = true;
    p.position = Vector2(Input::mousePosition());
    p.down = Input::GetMouseButtonDown(0);
    p.up = Input::GetMouseButtonUp(0);
    p.held = Input::GetMouseButton(0);
  }
  return p;
}

GameObject* ObjectUnder(const Pointer& p) {
  if (!p.present) return nullptr;
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  auto hit = physics::RaycastForPointer(p.position, cam);
  return hit ? hit->gameObject.get() : nullptr;
}

void Step() {
  auto& s = g_state;
  Pointer p = ReadPointer();
  Handle<GameObject> under(ObjectUnder(p));

  if (s.hovered.get() != under.get()) {
    Handle<GameObject> old = s.hovered;
    // Stored before the calls, so handlers run with the new state in place.
    s.hovered = under;
    Send(old.get(), &IMouseHandler::OnMouseExit, "OnMouseExit");
    Send(under.get(), &IMouseHandler::OnMouseEnter, "OnMouseEnter");
  }

  if (p.down) {
    s.pressed = under;
    Send(under.get(), &IMouseHandler::OnMouseDown, "OnMouseDown");
  } else if (p.up || !p.present) {
    // Copied and cleared first, so the press is already over when the handlers run.
    Handle<GameObject> was = s.pressed;
    s.pressed.reset();
    if (was) {
      Send(was.get(), &IMouseHandler::OnMouseUp, "OnMouseUp");
      // p.up rules out a pointer that vanished; a release away from the pressed object gives
      // OnMouseUp alone.
      if (p.up && was.get() == under.get()) Send(was.get(), &IMouseHandler::OnMouseUpAsButton, "OnMouseUpAsButton");
    }
  } else if (p.held && s.pressed) {
    Send(s.pressed.get(), &IMouseHandler::OnMouseDrag, "OnMouseDrag");
  }

  if (under) Send(under.get(), &IMouseHandler::OnMouseOver, "OnMouseOver");
}

}  // namespace

namespace integration::detail {

void EnsureMouseEvents() {
  Player* p = Player::TryCurrent();
  if (!p || p == g_registered) return;
  g_registered = p;
  g_state = MouseState{};
  Input::EnsureSystem();
  // After the input step (-100) and the UI step (0): pointer events of the frame come first.
  p->AddSystem(FramePhase::Input, "mouse events", [] { Step(); }, 10);
  p->OnShutdown([] {
    g_state = MouseState{};
    g_registered = nullptr;
  });
}

}  // namespace integration::detail

}  // namespace engine
