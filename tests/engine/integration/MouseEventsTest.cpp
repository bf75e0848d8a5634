#include <stdexcept>

#include "IntegrationFixture.h"

using namespace engine;
using namespace integrationtest;

namespace {

class IntegrationMouseTest : public IntegrationTest {
 protected:
  void SetUp() override {
    IntegrationTest::SetUp();
    MakeMainCamera();
    box = MakeBox("Box", {0, 0, 10});  // covers the screen centre
    recorder = box->AddComponent<MouseRecorder>();
  }
  GameObject* box = nullptr;
  MouseRecorder* recorder = nullptr;
};

TEST_F(IntegrationMouseTest, PressDragAndReleaseGoToThePressedObject) {
  InputInjector::PointerMove(960, 540);
  Frame();
  InputInjector::PointerDown(960, 540);
  Frame();
  Frame(2);  // held: a drag each frame
  InputInjector::PointerMove(100, 100);  // off the box, still held
  Frame();
  InputInjector::PointerUp(100, 100);
  Frame();
  EXPECT_EQ(Journal(), (Lines{"Box.MouseEnter", "Box.MouseDown", "Box.MouseDrag", "Box.MouseDrag", "Box.MouseExit",
                              "Box.MouseDrag", "Box.MouseUp"}));  // released elsewhere: not as a button
  // Over every frame while the pointer is on it: the hover frame, the press frame and two held frames.
  EXPECT_EQ(recorder->overs, 4);

  // Pressed beside it and released over it: nothing but the hover.
  Journal().clear();
  InputInjector::PointerDown(100, 100);
  Frame();
  InputInjector::PointerMove(960, 540);
  Frame();
  InputInjector::PointerUp(960, 540);
  Frame();
  EXPECT_EQ(Journal(), (Lines{"Box.MouseEnter"}));

  Journal().clear();
  Tap({960, 540});
  EXPECT_EQ(Journal(), (Lines{"Box.MouseDown", "Box.MouseUp", "Box.MouseUpAsButton"}));
}

TEST_F(IntegrationMouseTest, TheFirstTouchActsAsTheMouse) {
  InputInjector::TouchBegin(0, 960, 540);
  Frame();
  InputInjector::TouchBegin(1, 100, 100);  // a second finger changes nothing
  InputInjector::TouchMove(0, 970, 540);
  Frame();
  InputInjector::TouchEnd(0);
  Frame();
  InputInjector::TouchEnd(1);
  Frame();
  EXPECT_EQ(Journal(), (Lines{"Box.MouseEnter", "Box.MouseDown", "Box.MouseDrag", "Box.MouseUp",
                              "Box.MouseUpAsButton", "Box.MouseExit"}));
}

TEST_F(IntegrationMouseTest, EveryEnabledHandlerOnTheObjectGetsItAndFaultsStayContained) {
  class Thrower : public Behaviour, public IMouseHandler {
   public:
    void OnMouseDown() override { throw std::runtime_error("jammed"); }
    std::string TypeName() const override { return "Thrower"; }
  };
  box->AddComponent<Thrower>();
  box->AddComponent<MouseRecorder>("#2");
  box->AddComponent<MouseRecorder>("#off")->setEnabled(false);
  // A handler on a child object is not the collider's object: it gets nothing.
  GameObject::Create("Child", box->transform())->AddComponent<MouseRecorder>();

  InputInjector::PointerDown(960, 540);
  Frame();
  EXPECT_EQ(Journal(), (Lines{"Box.MouseEnter", "Box#2.MouseEnter", "Box.MouseDown", "Box#2.MouseDown"}));
  EXPECT_TRUE(Debug::Contains("OnMouseDown of Thrower on 'Box'"));
  EXPECT_TRUE(Debug::Contains("jammed"));
}

TEST_F(IntegrationMouseTest, AnObjectDestroyedWhilePressedGetsNothingMore) {
  class SelfDestruct : public Behaviour, public IMouseHandler {
   public:
    void OnMouseDown() override { Object::Destroy(gameObject()); }
    std::string TypeName() const override { return "SelfDestruct"; }
  };
  box->AddComponent<SelfDestruct>();
  InputInjector::PointerDown(960, 540);
  Frame();
  Frame();
  InputInjector::PointerUp(960, 540);
  Frame();
  EXPECT_EQ(Journal(), (Lines{"Box.MouseEnter", "Box.MouseDown"}));
  EXPECT_EQ(Debug::CountOf("", LogLevel::Error), 0u);
}

}  // namespace
