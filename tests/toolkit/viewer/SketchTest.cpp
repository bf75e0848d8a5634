// The model viewer: the registry of sketch groups and its warnings, the group's render texture and its
// return to the pool, one model shown per group, and the raw image that binds, shows and turns a model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Textures.h"
#include "engine/ui/UI.h"
#include "toolkit/viewer/SketchController.h"
#include "toolkit/viewer/SketchImage.h"

using namespace engine;

namespace {

// Builds groups and images by hand and follows a model from registration to the screen. A group
// registers under its name with SketchControllerMgr when it wakes, gives its camera a render
// texture and shows one of its models. A SketchImage looks its group and model up by name in a
// later frame, puts the group's texture on its RawImage and turns the model as it is dragged. The
// helpers set every field before the component wakes. Calls that bind or show need a stepped frame
// before their result is checked, while hiding is visible at once.
class SketchTest : public ::testing::Test {
 protected:
  // A group "name" with a camera and models named after `models` (built before it wakes).
  SketchController* MakeGroup(const std::string& name, const std::vector<std::string>& models,
                              std::shared_ptr<RenderTexture> texture = nullptr) {
    // Holds back waking until this scope ends at the return. The group registers and takes its
    // texture as it wakes, so name, camera, texture and models have to be in place by then.
    // Without it the group would wake at AddComponent with its name still empty.
    StagingScope staging;
    auto* go = GameObject::Create("Sketch-" + name);
    auto* camGo = GameObject::Create("SketchCamera", go->transform());
    auto* group = go->AddComponent<SketchController>();
    group->groupName = name;
    group->sketchCamera = camGo->AddComponent<Camera>();
    group->_texture = std::move(texture);
    for (const std::string& m : models) {
      auto* model = GameObject::Create(m, go->transform());
      model->transform()->setPosition({0, 0, 5});
      // Starts off, so a model found active later was switched on by its group.
      model->SetActive(false);
      group->sketches.emplace_back(model);
    }
    return group;
  }

  SketchImage* MakeImage(const std::string& name, const std::string& group, const std::string& key) {
    // One canvas serves all images of a test. It is made before the staging scope below, so only
    // the image waits to wake.
    if (!canvas) {
      canvas = GameObject::CreateUI("Canvas");
      canvas->AddComponent<Canvas>();
    }
    StagingScope staging;
    auto* go = GameObject::CreateUI(name, canvas->transform());
    go->rectTransform()->setSizeDelta({400, 400});
    go->AddComponent<RawImage>();
    auto* image = go->AddComponent<SketchImage>();
    image->sketchGroup = group;
    image->sketchKey = key;
    return image;
  }

  // A fixed step, so times turn into frame counts: 0.5 s is 30 frames.
  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }
  static std::size_t Warnings(const std::string& text) { return Debug::CountOf(text, LogLevel::Warning); }

  Player player;
  GameObject* canvas = nullptr;
};

TEST_F(SketchTest, TheRegistryKeepsTheFirstGroupOfANameAndADuplicateLeavingDoesNotUnregisterIt) {
  auto* first = MakeGroup("animal", {"Bee"});
  auto* mgr = SketchControllerMgr::Instance();
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(mgr->GetSketchController("animal"), first);
  EXPECT_EQ(mgr->gameObject()->name(), "SketchControllerMgr");

  auto* duplicate = MakeGroup("animal", {"Ant"});
  EXPECT_EQ(Warnings("animal has been Registered"), 1u);
  EXPECT_EQ(mgr->GetSketchController("animal"), first);
  // The duplicate's models are not merged into the first group: Ant exists only in the rejected
  // one.
  EXPECT_EQ(SketchControllerMgr::GetSketchObject("animal", "Ant"), nullptr);

  // Destruction is carried out by the next frame. The leaving group shares the name but not the
  // identity of the registered one, so the entry must stay, and without a warning either.
  Object::Destroy(duplicate->gameObject());
  Frame();
  EXPECT_EQ(mgr->GetSketchController("animal"), first);
  EXPECT_NE(SketchControllerMgr::GetSketchObject("animal", "Bee"), nullptr);
  EXPECT_EQ(Warnings("has not been Registered"), 0u);

  Object::Destroy(first->gameObject());
  Frame();
  EXPECT_EQ(mgr->GetSketchController("animal"), nullptr);
  // Leaving twice (a group that is no longer there) is a warning, not a fault.
  auto* stray = MakeGroup("plant", {});
  mgr->UnRegister(stray);
  mgr->UnRegister(stray);
  // The first call removes the entry in silence; only the second one warns.
  EXPECT_EQ(Warnings("plant has not been Registered"), 1u);
}

// Nothing registers a group in this test, yet Instance() is usable: the registry does not depend
// on a group being there. Lookups give null, and the image handed to SetGroupTargetImage keeps its
// empty texture.
TEST_F(SketchTest, StaticOperationsOnAnUnregisteredGroupDoNothing) {
  auto* image = GameObject::CreateUI("Image")->AddComponent<RawImage>();
  SketchControllerMgr::ShowSketch("nothing", "Bee");
  SketchControllerMgr::HideSketch("nothing", "Bee");
  SketchControllerMgr::SetGroupTargetImage("nothing", image);
  EXPECT_EQ(SketchControllerMgr::GetSketchObject("nothing", "Bee"), nullptr);
  EXPECT_EQ(SketchControllerMgr::GetTexture("nothing"), nullptr);
  EXPECT_EQ(SketchControllerMgr::Instance()->GetSketchCamera("nothing"), nullptr);
  EXPECT_EQ(image->texture(), nullptr);
}

TEST_F(SketchTest, AGroupTakesAPooledTextureWhenItWakesAndGivesItBackWhenDestroyed) {
  // The pool's counters are shared, so the checks compare with the numbers at the start and not
  // with fixed ones.
  const auto before = RenderTexture::temporaryStats();
  auto* group = MakeGroup("animal", {"Bee"});
  auto tex = SketchControllerMgr::GetTexture("animal");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width, 1024);
  EXPECT_EQ(tex->height, 1024);
  EXPECT_EQ(tex->depth, 16);
  EXPECT_TRUE(tex->isTemporary());
  EXPECT_EQ(group->sketchCamera->targetTexture(), tex);
  EXPECT_EQ(SketchControllerMgr::Instance()->GetSketchCamera("animal"), group->sketchCamera.get());
  EXPECT_EQ(RenderTexture::temporaryStats().inUse, before.inUse + 1);

  Object::Destroy(group->gameObject());
  Frame();
  EXPECT_EQ(RenderTexture::temporaryStats().inUse, before.inUse);
  // The next page's group reuses it.
  MakeGroup("animal", {"Bee"});
  // Same size and depth as the returned one, so the pool hands that out again and counts a reuse.
  EXPECT_EQ(RenderTexture::temporaryStats().reused, before.reused + 1);

  // A texture the scene gives stays the scene's.
  auto own = std::make_shared<RenderTexture>(256, 256, 24);
  auto* withOwn = MakeGroup("plant", {"Rose"}, own);
  EXPECT_EQ(withOwn->sketchCamera->targetTexture(), own);
  // Read while the second animal group still holds its pooled texture. Destroying the other group
  // must not change the number, since its texture never came from the pool.
  const int inUse = RenderTexture::temporaryStats().inUse;
  Object::Destroy(withOwn->gameObject());
  Frame();
  EXPECT_EQ(RenderTexture::temporaryStats().inUse, inUse);
  EXPECT_EQ(Debug::CountOf("", LogLevel::Error), 0u);
}

TEST_F(SketchTest, AGroupShowsOneModelAtATime) {
  // Bee appears twice on purpose, as entries 0 and 2, to show which one a name finds.
  auto* group = MakeGroup("animal", {"Bee", "Ant", "Bee"});
  auto* bee = group->SketchObject("Bee");
  auto* ant = group->SketchObject("Ant");
  ASSERT_NE(bee, nullptr);
  EXPECT_EQ(bee, group->sketches[0].get());  // the first of a name wins
  group->Show("Bee");
  EXPECT_TRUE(bee->activeSelf());
  group->Show("Ant");
  EXPECT_FALSE(bee->activeSelf());
  EXPECT_TRUE(ant->activeSelf());
  group->Show("");  // nothing
  // An empty key is ignored altogether: it does not even hide the model on show. An unknown key,
  // next, does.
  EXPECT_TRUE(ant->activeSelf());
  group->Show("Moth");  // remembered as shown, activates nothing
  EXPECT_FALSE(ant->activeSelf());
  EXPECT_EQ(group->showingKey(), "Moth");
  // The key remembered before this names no model, so there is nothing to hide when Bee takes
  // over.
  group->Show("Bee");
  group->Hide("Bee");
  EXPECT_FALSE(bee->activeSelf());
}

TEST_F(SketchTest, TheImageBindsShowsAndSwitchesModels) {
  auto* group = MakeGroup("animal", {"Bee", "Ant"});
  auto* image = MakeImage("Book", "animal", "Bee");
  auto* bee = group->SketchObject("Bee");
  auto* ant = group->SketchObject("Ant");
  // The image binds during a frame, not on waking; model() is set only after this.
  Frame();
  ASSERT_EQ(image->model(), bee);
  EXPECT_TRUE(bee->activeSelf());
  EXPECT_EQ(image->GetComponent<RawImage>()->texture(), group->Texture());

  // Another model of the group: the old one goes at once, the new one comes at the next frame, from its
  // rotation at that moment.
  ant->transform()->setEulerAngles({0, 40, 0});
  image->SetSketch("animal", "Ant");
  EXPECT_FALSE(bee->activeSelf());
  EXPECT_EQ(image->model(), nullptr);
  Frame();
  EXPECT_EQ(image->model(), ant);
  EXPECT_TRUE(ant->activeSelf());
  // Home is the rotation the model had when it was bound: 40° here, set before the switch, and not
  // the identity.
  EXPECT_LT(QuaternionAngle(image->homeRotation(), QuaternionEuler({0, 40, 0})), 1e-3f);

  // The same key again: back to its home rotation and shown again.
  ant->transform()->setEulerAngles({0, 90, 0});
  image->SetSketch("animal", "Ant");
  // Checked before any frame: the turn back from 90° to 40° happens inside SetSketch, while
  // showing the model again may take until the next frame.
  EXPECT_LT(QuaternionAngle(ant->transform()->rotation(), QuaternionEuler({0, 40, 0})), 1e-3f);
  Frame();
  EXPECT_TRUE(ant->activeSelf());
  image->Hide();
  EXPECT_FALSE(ant->activeSelf());
  EXPECT_EQ(image->model(), ant);  // still bound
  image->Show();
  Frame();
  EXPECT_TRUE(ant->activeSelf());

  // A key that names no model: the image keeps looking, every frame, without a message.
  image->SetSketch("animal", "Moth");
  Frame(3);
  EXPECT_EQ(image->model(), nullptr);
  // The wait is silent, so a misspelt key shows up only as a model that never appears.
  EXPECT_EQ(Debug::CountOf("", LogLevel::Warning), 0u);
}

TEST_F(SketchTest, TwoImagesOfAGroupShareItsTextureAndTheLastToShowDecides) {
  auto* group = MakeGroup("animal", {"Bee", "Ant"});
  auto* a = MakeImage("Card", "animal", "Bee");
  auto* b = MakeImage("Book", "animal", "Ant");
  Frame();
  EXPECT_EQ(a->GetComponent<RawImage>()->texture(), b->GetComponent<RawImage>()->texture());
  // Both images bind in the same frame and each shows its own model. The one made later comes last
  // and hides the other's.
  EXPECT_EQ(group->showingKey(), "Ant");
  EXPECT_FALSE(group->SketchObject("Bee")->activeSelf());
  a->Show();
  // With one texture between them, both images now display the bee; the second one does not take
  // the group back.
  Frame();
  EXPECT_EQ(group->showingKey(), "Bee");
  EXPECT_TRUE(group->SketchObject("Bee")->activeSelf());
  EXPECT_FALSE(group->SketchObject("Ant")->activeSelf());
}

TEST_F(SketchTest, DraggingTheImageTurnsTheModelAndTheReturnStartsWhereTheDragEnded) {
  auto* group = MakeGroup("animal", {"Bee"});
  auto* image = MakeImage("Book", "animal", "Bee");
  auto* bee = group->SketchObject("Bee");
  std::vector<std::string> events;
  image->onDragBegin.AddListener([&](Vector2) { events.push_back("begin"); });
  image->onDragEnd.AddListener([&](Vector2) { events.push_back("end"); });
  int rotates = 0;
  image->onRotate.AddListener([&](Quaternion) { ++rotates; });
  PointerEventData e;
  e.position = {100, 100};
  // No frame has passed, so no model is bound yet, and the listeners must not hear of this drag.
  image->OnBeginDrag(e);  // nothing bound yet: nothing at all
  EXPECT_TRUE(events.empty());
  Frame();
  image->supportRotate = true;
  image->forceRotateRecovery = true;
  // Half a second is 30 frames, against which the frame counts below are chosen.
  image->recoverDuration = 0.5f;
  image->OnBeginDrag(e);
  e.position = {160, 100};
  image->OnDrag(e);
  Frame(6);
  EXPECT_GT(rotates, 0);
  EXPECT_LT(bee->transform()->forward().x, -0.1f);  // dragged right: turned by a negative angle about y
  // 60 pixels to the right add 30 to the sum, half a unit a pixel. The sum is positive although
  // the model turns by a negative angle.
  EXPECT_NEAR(image->GetSumRotate().y, 30, 1e-3f);
  image->OnEndDrag(e);
  // Measured after the release but before another frame, so it is the angle from which the return
  // starts.
  const float turned = QuaternionAngle(bee->transform()->rotation(), image->homeRotation());
  Frame(15);  // half the return
  // 15 of 30 frames leave half the angle. A return that began at some other rotation than the one
  // the drag reached would miss this.
  EXPECT_NEAR(QuaternionAngle(bee->transform()->rotation(), image->homeRotation()), turned / 2, 1.0f);
  // 31 frames in all, one more than the return needs, so rounding in the summed steps cannot leave
  // it unfinished.
  Frame(16);
  EXPECT_LT(QuaternionAngle(bee->transform()->rotation(), image->homeRotation()), 0.01f);
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
  image->interactable = false;
  image->OnBeginDrag(e);
  // Still the two events from before: an image that is not interactable reports no begin.
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(SketchTest, TheRegistryOutlivesThePageSceneAndThePageGroupLeavesWithIt) {
  // The builder fills the fields after AddComponent and uses no staging scope, unlike MakeGroup.
  // That the group is found under its name later shows that registration happens with the fields
  // already set.
  SceneManager::RegisterScene("SketchPage", [](Scene) {
    auto* go = GameObject::Create("Sketch");
    auto* camGo = GameObject::Create("SketchCamera", go->transform());
    auto* group = go->AddComponent<SketchController>();
    group->groupName = "animal";
    group->sketchCamera = camGo->AddComponent<Camera>();
    auto* bee = GameObject::Create("Bee", go->transform());
    bee->SetActive(false);
    group->sketches.emplace_back(bee);
  });
  SceneManager::RegisterScene("Other", [](Scene) { GameObject::Create("Nothing"); });
  const int inUse = RenderTexture::temporaryStats().inUse;
  SceneManager::LoadSceneAsync("SketchPage");
  // Loading is asynchronous; these frames let it finish before the registry is asked.
  Frame(5);
  auto* mgr = SketchControllerMgr::Instance();
  ASSERT_NE(mgr->GetSketchController("animal"), nullptr);
  EXPECT_EQ(RenderTexture::temporaryStats().inUse, inUse + 1);
  SceneManager::LoadSceneAsync("Other");
  Frame(5);
  // The same object as before the change of scene, so pointers to the registry stay good from page
  // to page, while the page's group is gone from it.
  EXPECT_EQ(SketchControllerMgr::Instance(), mgr);
  EXPECT_EQ(mgr->GetSketchController("animal"), nullptr);
  EXPECT_EQ(RenderTexture::temporaryStats().inUse, inUse);
  // Every visit of the page takes one texture and gives it back.
  for (int i = 0; i < 3; ++i) {
    SceneManager::LoadSceneAsync("SketchPage");
    Frame(5);
    SceneManager::LoadSceneAsync("Other");
    Frame(5);
  }
  // A texture lost on each visit would add up to three here.
  EXPECT_EQ(RenderTexture::temporaryStats().inUse, inUse);
  // The word occurs in both registry messages, so this rules out a duplicate entry as well as a
  // second removal over all the visits.
  EXPECT_EQ(Debug::CountOf("Registered", LogLevel::Warning), 0u);
}

// No frame is stepped, so the warning comes as the component is added. The test uses no fixture,
// because MakeImage would add the RawImage that has to be absent.
TEST(SketchImageWithoutRawImage, Warns) {
  Player player;
  GameObject::CreateUI("Image")->AddComponent<SketchImage>();
  EXPECT_EQ(Debug::CountOf("no RawImage", LogLevel::Warning), 1u);
}

}  // namespace
