// A scene of the input controllers built with the scene kit: an orbit camera around a model, a puzzle
// piece dragged onto its slot, and a tilt detector whose landscape actions move a marker label.
#include <string>

#include "tests/toolkit/KitScene.h"
#include "toolkit/controllers/ControlRot.h"
#include "toolkit/controllers/GyroManager.h"
#include "toolkit/controllers/TavoDragMgr.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;

namespace {

// Keeps a running total of what the detector reports, so a test can read tilt as one signed
// number.
class TiltCheck : public Behaviour {
 public:
  Handle<GyroManager> gyro;
  int steps = 0;  // sum of the tilt differences: right adds, left takes away
  // Subscribing waits for Start because the scene builder assigns gyro only after AddComponent has
  // returned this component.
  void Start() override {
    gyro->LandscapeTransToAdd.AddListener(this, [this](int d) { steps += d; });
    gyro->LandscapeTransToReduce.AddListener(this, [this](int d) { steps -= d; });
  }
  std::string TypeName() const override { return "TiltCheck"; }
};

// The builder only runs when the scene is loaded by name, so this has to come before Load.
void RegisterControllersScene() {
  SceneManager::RegisterScene("ControlCheck", [](Scene) {
    auto* pivot = scenekit::Node("Pivot", nullptr, {0, 0, 0});
    scenekit::AddMesh(scenekit::Node("Model", pivot->transform(), {0, 0, 0}), "Standard");
    auto* camera = scenekit::MakeCamera("Main Camera", {0, 0, -6});
    auto* orbit = camera->gameObject()->AddComponent<Tavo::ControlRot>();
    orbit->target = pivot->transform();
    orbit->distance = 6;
    // Tighter than the 80 degrees the orbit camera otherwise stops at, so a pitch of 60 shows that
    // this scene's setting is the one applied.
    orbit->yMaxLimit = 60;
    orbit->ySpeed = 1;

    auto* tilt = scenekit::Node("Tilt", nullptr, {0, 0, 0})->AddComponent<TiltCheck>();
    tilt->gyro = tilt->gameObject()->AddComponent<GyroManager>();

    auto* canvas = scenekit::MakeCanvas("Canvas");
    auto* root = canvas->transform();
    auto* slot = scenekit::Decor("Slot", root, {400, 0}, {160, 160}, {0.2f, 0.2f, 0.2f, 0.5f});
    auto* piece = scenekit::Picture("Piece", root, {-400, 0}, {150, 150}, {0.9f, 0.5f, 0.2f, 1});
    auto* drag = piece->gameObject()->AddComponent<TavoDragMgr>();
    drag->DragTarget.emplace_back(slot->transform());
    drag->isAdsorb = true;
    drag->EndWhetherCanStop = true;
    drag->WhetherDragFailedToRestore = true;
    auto* label = scenekit::Label("Status", root, {0, 400}, {400, 80}, "");
    // The listener holds a handle, not the raw label, and checks it on use: with the label gone, a
    // drop changes no text.
    Handle<Text> status(label);
    drag->DragEnd.AddPersistentListener([status] {
      if (Text* t = status.get()) t->setText("placed");
    });
  });
}

class ControllersSceneTest : public kittest::KitSceneTest {
 protected:
  void SetUp() override {
    // Gravity is injected before Load, which already steps frames, so the detector starts from a
    // level device with x at 0 and not from another test's tilt.
    InputInjector::SetGravity({0, 0, -1});
    RegisterControllersScene();
    Load("ControlCheck");
  }
};

TEST_F(ControllersSceneTest, DraggingOrbitsTheCameraWithinItsPitchLimit) {
  auto* cam = Find("Main Camera")->transform();
  // The 120 held frames are two seconds, which the camera needs to ease to its goal after the
  // pointer stops.
  Drag({960, 900}, {0, -800}, 10, 120);  // far down the screen: the pitch goes to its limit
  EXPECT_NEAR(Tavo::ControlRot::TiaoZhengJiaoDu(cam->eulerAngles().x), 60, 0.1f);
  EXPECT_NEAR(Distance(cam->position(), Find("Pivot")->transform()->position()), 6, 1e-3f);
}

TEST_F(ControllersSceneTest, APieceMissingTheSlotGoesBackAndOneOnItSnapsAndStays) {
  auto* piece = Find("Canvas/Piece")->transform();
  const Vector3 home = piece->localPosition();
  // Ends at about (-100, 250), far from the slot at (400, 0), so the piece must return exactly
  // home.
  Drag(At("Canvas/Piece"), {300, 250});
  EXPECT_EQ(piece->localPosition(), home);
  // The slot is 800 to the right, so this drop is about 10 off on both axes; the exact match below
  // can only come from snapping.
  Drag(At("Canvas/Piece"), {790, 10});
  EXPECT_EQ(Find("Canvas/Status")->GetComponent<Text>()->text(), "placed");
  EXPECT_EQ(piece->position(), Find("Canvas/Slot")->transform()->position());
  Drag(At("Canvas/Piece"), {-500, 0});  // placed: it no longer moves
  EXPECT_EQ(piece->position(), Find("Canvas/Slot")->transform()->position());
}

TEST_F(ControllersSceneTest, TiltingTheDeviceStepsTheLandscapeActions) {
  auto* tilt = Find("Tilt")->GetComponent<TiltCheck>();
  for (float x : {0.05f, 0.1f, 0.15f}) {  // to the right, 3 each frame
    InputInjector::SetGravity({x, 0, -1});
    Frame();
  }
  EXPECT_EQ(tilt->steps, 9);
  // Going back from 0.15 to 0.05 undoes two of the three steps: 9 - 2 x 3 = 3.
  InputInjector::SetGravity({0.05f, 0, -1});
  Frame();
  EXPECT_EQ(tilt->steps, 3);
  // Only changes of tilt count: a detector reporting the tilt itself would keep adding here.
  Frame(10);  // held still
  EXPECT_EQ(tilt->steps, 3);
}

}  // namespace
