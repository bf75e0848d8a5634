/*
 * Gives UI tests a player stepped by hand, helpers that build small canvases, and a journal of
 * what happened. Event handlers and click listeners append text lines to one shared list, which
 * tests compare for content and order. Injected input is followed by a stepped frame so that the
 * player can process it. The list outlives a single test and is emptied in SetUp. Lines carry
 * object names, so objects whose lines must be told apart need different names.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"

namespace uitest {

// An inline function's local static is one object across the whole program, so handlers and tests
// in different source files share the same list.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Records every pointer event it gets as "<object>.<Event>".
class Recorder : public engine::Behaviour,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IInitializePotentialDragHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IDropHandler {
 public:
  void Log(const char* ev) { Journal().push_back(gameObject()->name() + "." + ev); }
  void OnPointerEnter(engine::PointerEventData&) override { Log("Enter"); }
  void OnPointerExit(engine::PointerEventData&) override { Log("Exit"); }
  void OnPointerDown(engine::PointerEventData&) override { Log("Down"); }
  void OnPointerUp(engine::PointerEventData&) override { Log("Up"); }
  void OnPointerClick(engine::PointerEventData&) override { Log("Click"); }
  void OnInitializePotentialDrag(engine::PointerEventData&) override { Log("InitDrag"); }
  void OnBeginDrag(engine::PointerEventData& e) override {
    Log("BeginDrag");
    // The delta of the begin event is stored too, so the first entry of a drag comes from
    // BeginDrag and those of OnDrag follow it.
    deltas.push_back(e.delta);
  }
  void OnDrag(engine::PointerEventData& e) override {
    Log("Drag");
    deltas.push_back(e.delta);
  }
  void OnEndDrag(engine::PointerEventData&) override { Log("EndDrag"); }
  void OnDrop(engine::PointerEventData&) override { Log("Drop"); }
  std::vector<engine::Vector2> deltas;
  std::string TypeName() const override { return "Recorder"; }
};

// Records only clicks (so it does not take drags or presses away from others).
class ClickRecorder : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData&) override { Journal().push_back(gameObject()->name() + ".Click"); }
};

class UiTest : public ::testing::Test {
 protected:
  // A derived fixture that overrides SetUp must call this one, or lines from the previous test
  // remain in the journal.
  void SetUp() override { Journal().clear(); }

  // The step is a fixed 1/60 s rather than measured time, so results do not depend on how fast the
  // machine runs.
  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }

  // A 1920 x 1080 overlay canvas.
  engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto* go = engine::GameObject::CreateUI(name);
    auto* c = go->AddComponent<engine::Canvas>();
    c->setSortingOrder(sortingOrder);
    return c;
  }

  // An image of `size` whose centre sits `pos` from the parent's centre.
  engine::Image* MakeImage(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                           engine::Vector2 size) {
    auto* go = engine::GameObject::CreateUI(name, parent);
    auto* rt = go->rectTransform();
    rt->setAnchoredPosition(pos);
    rt->setSizeDelta(size);
    return go->AddComponent<engine::Image>();
  }

  engine::Button* MakeButton(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                             engine::Vector2 size = {200, 100}) {
    auto* img = MakeImage(parent, name, pos, size);
    auto* b = img->gameObject()->AddComponent<engine::Button>();
    // The name is copied into the listener because the reference passed in may be gone by the time
    // of a click. The ".onClick" suffix keeps these lines apart from the ".Click" lines of the
    // recorders.
    b->onClick.AddListener([n = name] { Journal().push_back(n + ".onClick"); });
    return b;
  }

  // A full press and release at a point, one frame each.
  void Tap(engine::Vector2 p) {
    engine::InputInjector::PointerDown(p.x, p.y);
    Frame();
    engine::InputInjector::PointerUp(p.x, p.y);
    Frame();
  }
  // The centre is worked out once, before the press. If the object moves during the first frame,
  // the release still happens at the old point.
  void Tap(engine::GameObject* go) { Tap(engine::UiProbe::ScreenCenter(go)); }

  // The whole line has to match; part of a name or event does not count.
  bool Logged(const std::string& line) const {
    for (auto& l : Journal())
      if (l == line) return true;
    return false;
  }

  // GoogleTest builds a new fixture for each test, so every test has its own player. As a member
  // it exists before SetUp runs and is destroyed only after TearDown.
  engine::Player player;
};

}  // namespace uitest
