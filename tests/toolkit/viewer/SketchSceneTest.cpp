// A page-like scene of the model viewer built with the scene kit: a sketch group "animal" with two
// models, a book image that shows one, and two buttons that switch it; the visitor drags over the image
// and presses the buttons, then the page is left.
#include <string>

#include "engine/render/Textures.h"
#include "tests/toolkit/KitScene.h"
#include "toolkit/scenekit/SceneKit.h"
#include "toolkit/viewer/SketchController.h"
#include "toolkit/viewer/SketchImage.h"

using namespace engine;

namespace {

void RegisterSketchScenes() {
  SceneManager::RegisterScene("SketchCheck", [](Scene) {
    scenekit::MakeCamera("Main Camera", {0, 0, -10});
    auto* group = scenekit::SketchGroup("AnimalSketch", nullptr, "animal", {100, 0, 0});
    for (const char* name : {"Bee", "Ant"}) scenekit::AddMesh(scenekit::SketchModel(group, name), "Standard");
    auto* canvas = scenekit::MakeCanvas("Canvas");
    auto* root = canvas->transform();
    auto* book = scenekit::SketchView("Book", root, {0, 60}, {600, 600}, "animal", "Bee");
    Handle<SketchImage> view(book);
    for (auto [name, x] : {std::pair{"Bee", -150.0f}, std::pair{"Ant", 150.0f}}) {
      auto* button = scenekit::MakeButton(std::string("Show") + name, root, {x, -400}, {240, 100}, name);
      button->onClick.AddPersistentListener([view, key = std::string(name)] {
        if (SketchImage* v = view.get()) v->SetSketch("animal", key);
      });
    }
  });
  SceneManager::RegisterScene("Elsewhere", [](Scene) { scenekit::MakeCamera("Main Camera", {0, 0, -10}); });
}

class SketchSceneTest : public kittest::KitSceneTest {
 protected:
  void SetUp() override {
    RegisterSketchScenes();
    pooled = RenderTexture::temporaryStats().inUse;
    Load("SketchCheck");
  }
  int pooled = 0;
};

TEST_F(SketchSceneTest, TheVisitorTurnsTheShownModelAndSwitchesIt) {
  auto* view = Find("Canvas/Book")->GetComponent<SketchImage>();
  auto* bee = Find("AnimalSketch/Bee");
  auto* ant = Find("AnimalSketch/Ant");
  ASSERT_EQ(view->model(), bee);
  EXPECT_TRUE(bee->activeSelf());
  EXPECT_FALSE(ant->activeSelf());
  EXPECT_EQ(view->GetComponent<RawImage>()->texture(), SketchControllerMgr::GetTexture("animal"));
  EXPECT_EQ(RenderTexture::temporaryStats().inUse, pooled + 1);

  // A drag to the right over the book turns the bee about y, the negative way.
  Drag(At("Canvas/Book"), {40, 0}, 4);
  Frame(30);
  EXPECT_LT(bee->transform()->forward().x, -0.2f);
  EXPECT_GT(view->GetSumRotate().y, 0);

  Tap(At("Canvas/ShowAnt"));
  EXPECT_FALSE(bee->activeSelf());
  EXPECT_TRUE(ant->activeSelf());
  EXPECT_EQ(view->model(), ant);
  // The bee, shown again, comes back from its home rotation, not from where the drag left it.
  Tap(At("Canvas/ShowBee"));
  EXPECT_TRUE(bee->activeSelf());
  EXPECT_NEAR(bee->transform()->forward().z, 1, 1e-4f);
}

TEST_F(SketchSceneTest, LeavingThePageUnregistersTheGroupAndReturnsItsTexture) {
  auto* mgr = SketchControllerMgr::Instance();
  Load("Elsewhere");
  Frame(2);
  EXPECT_EQ(SketchControllerMgr::Instance(), mgr);  // the registry stays
  EXPECT_EQ(mgr->GetSketchController("animal"), nullptr);
  EXPECT_EQ(RenderTexture::temporaryStats().inUse, pooled);
  Load("SketchCheck");  // and the next visit registers anew, without a warning
  EXPECT_NE(mgr->GetSketchController("animal"), nullptr);
}

}  // namespace
