/*
 * Gives the integration tests a running engine, short builders for scene objects and a text log of
 * the input events that reach them. A test builds its scene, injects input and steps frames;
 * recorder components then append one line per event to a journal shared by the whole process,
 * which the test compares with an expected list. Because that list is ordered, it checks the
 * sequence of events as well as their presence. The journal must be emptied before each test,
 * which the fixture's SetUp does.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/integration/MouseEvents.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"

namespace integrationtest {

using Lines = std::vector<std::string>;

// The function is inline, so its static vector is a single one for all source files that include
// this header. It is returned by reference so that tests can clear it between phases.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Pointer events as "<object>.<Event>".
class PointerRecorder : public engine::Behaviour,
                        public engine::IPointerEnterHandler,
                        public engine::IPointerExitHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler {
 public:
  void Log(const char* ev) { Journal().push_back(gameObject()->name() + "." + ev); }
  void OnPointerEnter(engine::PointerEventData&) override { Log("Enter"); }
  void OnPointerExit(engine::PointerEventData&) override { Log("Exit"); }
  void OnPointerDown(engine::PointerEventData&) override { Log("Down"); }
  void OnPointerUp(engine::PointerEventData&) override { Log("Up"); }
  void OnPointerClick(engine::PointerEventData&) override { Log("Click"); }
  std::string TypeName() const override { return "PointerRecorder"; }
};

// Mouse events as "<object>.<Event>"; OnMouseOver is only counted (it comes every frame).
class MouseRecorder : public engine::Behaviour, public engine::IMouseHandler {
 public:
  // The tag sits between object name and event, which tells two recorders on one object apart:
  // "Box" with tag "#2" logs "Box#2.MouseDown".
  explicit MouseRecorder(std::string tag = "") : tag_(std::move(tag)) {}
  void Log(const char* ev) { Journal().push_back(gameObject()->name() + tag_ + "." + ev); }
  void OnMouseDown() override { Log("MouseDown"); }
  void OnMouseDrag() override { Log("MouseDrag"); }
  void OnMouseUp() override { Log("MouseUp"); }
  void OnMouseUpAsButton() override { Log("MouseUpAsButton"); }
  void OnMouseEnter() override { Log("MouseEnter"); }
  void OnMouseExit() override { Log("MouseExit"); }
  void OnMouseOver() override { ++overs; }
  int overs = 0;
  std::string TypeName() const override { return "MouseRecorder"; }

 private:
  std::string tag_;
};

class IntegrationTest : public ::testing::Test {
 protected:
  // A derived fixture that overrides SetUp has to call this one, or lines from an earlier test
  // stay in the journal.
  void SetUp() override { Journal().clear(); }

  // The step is fixed, so tests can count time in frames: Frame(15) is a quarter of a second.
  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }

  // The main camera at `pos`, looking along +Z (a 1920 x 1080 screen, 60 degrees of vertical view).
  engine::Camera* MakeMainCamera(engine::Vector3 pos = {0, 0, 0}) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->setTag("MainCamera");
    go->transform()->setPosition(pos);
    return go->AddComponent<engine::Camera>();
  }

  engine::GameObject* MakeBox(const std::string& name, engine::Vector3 pos, float size = 2) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->setPosition(pos);
    // The size is the full edge length: the default 2 at z = 10 reaches from z = 9 to z = 11.
    go->AddComponent<engine::BoxCollider>()->size = {size, size, size};
    return go;
  }

  engine::GameObject* MakeCircle(const std::string& name, engine::Vector3 pos, float radius = 1) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->setPosition(pos);
    // The default radius 1 makes the circle as wide as the default box, so both can be hit by the
    // same taps.
    go->AddComponent<engine::CircleCollider2D>()->radius = radius;
    return go;
  }

  // A screen-sized overlay canvas.
  engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto* c = engine::GameObject::CreateUI(name)->AddComponent<engine::Canvas>();
    c->setSortingOrder(sortingOrder);
    return c;
  }

  // An image of `size` whose centre sits `pos` from the parent's centre.
  engine::Image* MakeImage(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                           engine::Vector2 size, engine::Color color = engine::Color::white()) {
    auto* go = engine::GameObject::CreateUI(name, parent);
    go->rectTransform()->setAnchoredPosition(pos);
    go->rectTransform()->setSizeDelta(size);
    auto* img = go->AddComponent<engine::Image>();
    img->setColor(color);
    return img;
  }

  // Press and release at a point, one frame each.
  void Tap(engine::Vector2 p) {
    // The press also moves the pointer there, with no hover frame first, which is why UI journals
    // show Down before Enter. The pointer stays at the point afterwards, so a later tap elsewhere
    // can log an Exit.
    engine::InputInjector::PointerDown(p.x, p.y);
    Frame();
    engine::InputInjector::PointerUp(p.x, p.y);
    Frame();
  }

  // Constructed before SetUp runs, so an engine exists when objects are made; gtest builds a new
  // fixture, and so a new player, for each test.
  engine::Player player;
};

inline void ExpectNear(engine::Vector2 a, engine::Vector2 b, float eps = 1e-2f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace integrationtest
