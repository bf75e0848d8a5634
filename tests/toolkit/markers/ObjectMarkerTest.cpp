// The marker registry: order, lookups, weak entries and clearing by scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "toolkit/markers/ObjectMarker.h"

using namespace engine;

namespace {

ObjectMarker* Mark(const std::string& name, int group, int index, Transform* parent = nullptr) {
  auto* go = GameObject::Create(name, parent);
  auto* m = go->AddComponent<ObjectMarker>();
  // The marker registered when it woke (under group 0): move it as a scene would have set it up.
  ObjectMarker::Remove(0, m);
  m->group = group;
  m->index = index;
  ObjectMarker::Add(group, m);
  return m;
}

std::vector<std::string> Names(const std::vector<ObjectMarker*>& ms) {
  std::vector<std::string> out;
  for (auto* m : ms) out.push_back(m->gameObject()->name());
  return out;
}

using Names_ = std::vector<std::string>;

class ObjectMarkerTest : public ::testing::Test {
 protected:
  void Frame(int n = 1) { player.StepFrames(n, 1.0f / 60.0f); }

  // Loads a registered scene additively and waits until it is in.
  void Load(const std::string& name) {
    auto op = SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
    ASSERT_TRUE(player.StepUntil([&] { return op->isDone(); }, 5.0f));
  }
  void Unload(const std::string& name) {
    auto op = SceneManager::UnloadSceneAsync(name);
    ASSERT_TRUE(player.StepUntil([&] { return op->isDone(); }, 5.0f));
  }

  Player player;
};

TEST_F(ObjectMarkerTest, LookupsFollowRegistrationOrderAndIndexByValue) {
  Mark("first", 2, 7);
  Mark("other", 2, 1);
  Mark("twin", 2, 7);
  Mark("elsewhere", 3, 7);
  EXPECT_EQ(ObjectMarker::GetMark(2, 7)->gameObject()->name(), "first");
  EXPECT_EQ(ObjectMarker::GetMark(2, 1)->gameObject()->name(), "other");
  EXPECT_EQ(ObjectMarker::GetMark(2, 0), nullptr);
  EXPECT_EQ(ObjectMarker::GetMark(9, 7), nullptr);
  EXPECT_EQ(Names(ObjectMarker::GetMarks(2)), (Names_{"first", "other", "twin"}));
  EXPECT_TRUE(ObjectMarker::GetMarks(9).empty());
  std::vector<std::pair<int, std::string>> seen;
  ObjectMarker::Foreach(2, [&](int pos, ObjectMarker* m) { seen.emplace_back(pos, m->gameObject()->name()); });
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{0, "first"}, {1, "other"}, {2, "twin"}}));
}

TEST_F(ObjectMarkerTest, MarkerWakesIntoItsGroupAndADestroyedOneIsAbsentAtOnce) {
  auto* go = GameObject::Create("plain");
  auto* m = go->AddComponent<ObjectMarker>();
  EXPECT_EQ(ObjectMarker::GetMark(0, 0), m);
  Mark("second", 0, 0);
  Object::Destroy(go);
  Frame();
  EXPECT_EQ(ObjectMarker::GetMark(0, 0)->gameObject()->name(), "second");
  EXPECT_EQ(Names(ObjectMarker::GetMarks(0)), (Names_{"second"}));
  // Positions of Foreach count live markers only.
  int calls = 0;
  ObjectMarker::Foreach(0, [&](int pos, ObjectMarker*) { EXPECT_EQ(pos, calls++); });
  EXPECT_EQ(calls, 1);
}

TEST_F(ObjectMarkerTest, PointIsThePositionPlusOffset) {
  auto* m = Mark("m", 1, 0);
  m->offset = {0, 2, 0};
  m->transform()->setPosition({1, 1, 1});
  EXPECT_EQ(m->Position(), Vector3(1, 3, 1));
  m->SetPosition({5, 5, 5});
  EXPECT_EQ(m->transform()->position(), Vector3(5, 3, 5));
}

// The flow: "Loading" is up, the lesson loads additively, then "Loading" unloads late. The lesson's markers
// (one of them already disabled, one in a group shared with "Loading") must survive; "Loading"'s go.
TEST_F(ObjectMarkerTest, UnloadingAScenedropsOnlyThatScenesMarkers) {
  SceneManager::RegisterScene("Loading", [](Scene) {
    auto* a = GameObject::Create("loadingMark")->AddComponent<ObjectMarker>();
    a->group = 1;
    auto* off = GameObject::Create("loadingOff")->AddComponent<ObjectMarker>();
    off->group = 1;
    off->index = 5;
  });
  SceneManager::RegisterScene("Lesson", [](Scene) {
    auto* a = GameObject::Create("lessonMark")->AddComponent<ObjectMarker>();
    a->group = 1;
    a->index = 1;
    auto* b = GameObject::Create("lessonOff")->AddComponent<ObjectMarker>();
    b->group = 2;
  });
  Load("Loading");
  // A disabled marker in each scene: its entry keeps its scene.
  SceneManager::GetSceneByName("Loading").FindPath("loadingOff")->SetActive(false);
  Load("Lesson");
  SceneManager::GetSceneByName("Lesson").FindPath("lessonOff")->SetActive(false);
  EXPECT_EQ(ObjectMarker::Count(), 4);

  Unload("Loading");
  EXPECT_EQ(Names(ObjectMarker::GetMarks(1)), (Names_{"lessonMark"}));
  ASSERT_NE(ObjectMarker::GetMark(2, 0), nullptr);
  EXPECT_EQ(ObjectMarker::GetMark(2, 0)->gameObject()->name(), "lessonOff");

  Unload("Lesson");
  EXPECT_EQ(ObjectMarker::Count(), 0);
  EXPECT_FALSE(ObjectMarker::HasGroup(1));
}

TEST_F(ObjectMarkerTest, MarkerKeptAcrossLoadsGoesWithThePersistentSceneNotItsFirstOne) {
  SceneManager::RegisterScene("Page", [](Scene) {
    GameObject::Create("kept")->AddComponent<ObjectMarker>();
    GameObject::Create("local")->AddComponent<ObjectMarker>()->index = 1;
  });
  struct Case {
    const char* name;
    bool toggled;  // disabled and enabled again after the move
  };
  for (const Case c : {Case{"toggled", true}, Case{"moved only", false}}) {
    SCOPED_TRACE(c.name);
    Load("Page");
    GameObject* kept = SceneManager::GetSceneByName("Page").FindPath("kept");
    Object::DontDestroyOnLoad(kept);
    if (c.toggled) {
      kept->SetActive(false);
      kept->SetActive(true);
    }
    Unload("Page");
    EXPECT_EQ(Names(ObjectMarker::GetMarks(0)), (Names_{"kept"}));
    Object::DestroyImmediate(kept);
  }
}

}  // namespace
