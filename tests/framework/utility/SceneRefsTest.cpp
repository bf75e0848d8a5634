// Scene references that are missing or destroyed are no-ops: showing or hiding them touches nothing, and a
// checked list element reads as nothing, with one error line naming the list when asked to.
#include "framework/utility/SceneRefs.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

class SceneRefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::Clear(); }
  Player player;
};

TEST_F(SceneRefsTest, ShowingAndHidingReachTheObjectOfAComponentAndSkipWhatIsGone) {
  auto* go = GameObject::Create("pad");
  auto* image = go->AddComponent<Image>();
  scene_refs::SetOn(image, false);
  EXPECT_FALSE(go->activeSelf());
  scene_refs::SetOn(Handle<GameObject>(go), true);
  EXPECT_TRUE(go->activeSelf());

  Handle<Image> gone(image);
  Object::DestroyImmediate(go);
  scene_refs::SetOn(gone, false);
  scene_refs::SetOn(static_cast<GameObject*>(nullptr), true);
}

TEST_F(SceneRefsTest, AListElementOutsideTheListOrDestroyedReadsAsNothing) {
  std::vector<Handle<GameObject>> list{Handle<GameObject>(GameObject::Create("a")),
                                       Handle<GameObject>(GameObject::Create("b"))};
  EXPECT_EQ(scene_refs::At(list, 1)->name(), "b");
  Object::DestroyImmediate(list[1].get());
  for (int i : {-1, 1, 2}) EXPECT_EQ(scene_refs::At(list, i), nullptr) << i;
  EXPECT_FALSE(Debug::Contains("is missing"));

  EXPECT_EQ(scene_refs::At(list, 5, "Lesson", "pads"), nullptr);
  EXPECT_TRUE(Debug::Contains("Lesson: pads[5] is missing in the scene"));
}

}  // namespace
