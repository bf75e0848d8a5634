// Named-child lookups (order, caching, destroyed entries), the one-axis setters and the world-to-UI point.
#include "framework/utility/TransformHelper.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"

using namespace engine;
using Tavo::Game::ShowHide;

namespace {

// A fresh player and fresh tree pointers exist for each test. deep and underB describe the tree
// built last: a second Tree call overwrites both.
class TransformHelperTest : public ::testing::Test {
 protected:
  static Transform* Child(Transform* parent, const std::string& name) {
    return GameObject::Create(name, parent)->transform();
  }
  // A parent with children A and B: A/a1/a2/N (three levels below A) and B/N.
  Transform* Tree(const std::string& name) {
    // A is created before B and so comes first among the siblings, yet its N sits deeper (four
    // levels below p) than B's (two levels). A level-by-level search would return underB;
    // expecting deep shows that A's whole subtree is finished before B's is entered.
    Transform* p = GameObject::Create(name)->transform();
    Transform* a = Child(p, "A");
    deep = Child(Child(Child(a, "a1"), "a2"), "N");
    Transform* b = Child(p, "B");
    underB = Child(b, "N");
    return p;
  }
  Player player;
  Transform* deep = nullptr;
  Transform* underB = nullptr;
};

TEST_F(TransformHelperTest, DirectChildFirstThenEarlierSubtreesFirst) {
  Transform* p = Tree("P");
  EXPECT_EQ(TransformHelper::TavoFindChild(p, "N"), deep) << "A's subtree is searched before B's";
  // The repeat is answered from the stored entry and must not differ from the first search.
  EXPECT_EQ(TransformHelper::TavoFindChild(p, "N"), deep);

  // From here on deep is Q's N, no longer P's, so the path lookup below is checked against the new
  // tree.
  Transform* q = Tree("Q");
  Transform* direct = Child(q, "N");  // the last child, still a direct one
  EXPECT_EQ(TransformHelper::TavoFindChild(q, "N"), direct);
  EXPECT_EQ(TransformHelper::TavoNotFiadChild(q, "A/a1/a2/N"), deep) << "a path below the parent";
  EXPECT_EQ(TransformHelper::TavoFindChild(q, "Q"), nullptr) << "the parent itself never matches";
  EXPECT_EQ(TransformHelper::TavoFindChild(q, "Nobody"), nullptr);
  // Entries are keyed by parent and name. If a miss were kept, a child created later under that
  // name could stay hidden behind it.
  EXPECT_EQ(TransformHelper::TranChild().count({q, "Nobody"}), 0u) << "a miss is not stored";
}

TEST_F(TransformHelperTest, DestroyedCachedChildIsReplacedByItsNewNamesake) {
  // Destroy leaves the old child in place until the frame ends, while DestroyImmediate takes it
  // away at once; the lookups must give the same answers either way.
  struct Case {
    const char* name;
    bool immediate;
  };
  for (const Case c : {Case{"Destroy", false}, Case{"DestroyImmediate", true}}) {
    SCOPED_TRACE(c.name);
    Transform* p = GameObject::Create(std::string("Page") + c.name)->transform();
    Transform* old = Child(p, "Panel");
    auto* oldShow = old->gameObject()->AddComponent<ShowHide>();
    // These two calls fill the transform cache and the ShowHide cache. Without them the later
    // lookups would be first searches and would show nothing about entries that have gone stale.
    ASSERT_EQ(TransformHelper::TavoFindChild(p, "Panel"), old);
    ASSERT_EQ(TransformHelper::TavoShowHideFindChild(p, "Panel"), oldShow);

    if (c.immediate) Object::DestroyImmediate(old->gameObject());
    else Object::Destroy(old->gameObject());
    Transform* fresh = Child(p, "Panel");
    auto* freshShow = fresh->gameObject()->AddComponent<ShowHide>();
    // A child waiting for its end-of-frame destruction already counts as gone.
    EXPECT_EQ(TransformHelper::TavoFindChild(p, "Panel"), fresh);
    EXPECT_EQ(TransformHelper::TavoShowHideFindChild(p, "Panel"), freshShow);
    // One frame lets a pending Destroy complete; the replacement found before it must still be the
    // answer afterwards.
    player.Step(1 / 60.f);
    EXPECT_EQ(TransformHelper::TavoFindChild(p, "Panel"), fresh);
    EXPECT_EQ(TransformHelper::TavoShowHideFindChild(p, "Panel"), freshShow);
    EXPECT_EQ(TransformHelper::TavoFindChild<ShowHide>(p, "Panel"), freshShow);
  }
}

TEST_F(TransformHelperTest, TypedFindStoresOnlyHitsAndNeverLogs) {
  Transform* p = GameObject::CreateUI("Pad")->transform();
  Transform* tip = GameObject::CreateUI("Tip", p)->transform();
  // The line count is taken before two different misses: Tip exists but has no ShowHide, and
  // Missing does not exist. Both must return null without adding a line.
  const auto lines = Debug::Count();
  EXPECT_EQ(TransformHelper::TavoShowHideFindChild(p, "Tip"), nullptr);
  EXPECT_EQ(TransformHelper::TavoShowHideFindChild(p, "Missing"), nullptr);
  // Holds only if no entry from an earlier test in the same process is left in this cache.
  EXPECT_TRUE(TransformHelper::ShowHideChild().empty());
  EXPECT_EQ(Debug::Count(), lines);

  // The lookup that just missed now succeeds, because the miss was not remembered.
  auto* sh = tip->gameObject()->AddComponent<ShowHide>();
  EXPECT_EQ(TransformHelper::TavoShowHideFindChild(p, "Tip"), sh);
  EXPECT_EQ(TransformHelper::ShowHideChild().size(), 1u);

  // Each typed cache is its own: the same child through the image form.
  auto* img = tip->gameObject()->AddComponent<Image>();
  EXPECT_EQ(TransformHelper::TavoImageFindChild(p, "Tip"), img);
  auto* btn = GameObject::CreateUI("Ok", p)->AddComponent<Button>();
  EXPECT_EQ(TransformHelper::TavoButtonFindChild(p, "Ok"), btn);
  auto* label = GameObject::CreateUI("Score", p)->AddComponent<TextMeshLabel>();
  EXPECT_EQ(TransformHelper::TavoVelmarFindChild(p, "Score"), label);
  auto* toggle = GameObject::CreateUI("Sound", p)->AddComponent<Toggle>();
  EXPECT_EQ(TransformHelper::TavoToggleFindChild(p, "Sound"), toggle);
  auto* text = GameObject::CreateUI("Title", p)->AddComponent<Text>();
  EXPECT_EQ(TransformHelper::TavoTextFindChild(p, "Title"), text);
}

TEST_F(TransformHelperTest, GenericFindLogsAMissingChildOrComponent) {
  Transform* p = GameObject::Create("Stage")->transform();
  Child(p, "Plain");
  // A child without the component and a child that is absent are logged in the same form: the
  // parent's text, three underscores, then the name asked for.
  EXPECT_EQ(TransformHelper::TavoFindChild<Image>(p, "Plain"), nullptr);
  EXPECT_TRUE(Debug::Contains("Stage (Transform)___Plain"));
  EXPECT_EQ(TransformHelper::TavoFindChild<Image>(p, "Ghost"), nullptr);
  EXPECT_TRUE(Debug::Contains("Stage (Transform)___Ghost"));

  // Served from the transform cache: a child without the component answers none, silently.
  const auto lines = Debug::Count();
  EXPECT_EQ(TransformHelper::TavoFindChild<Image>(p, "Plain"), nullptr);
  EXPECT_EQ(Debug::Count(), lines);
  EXPECT_EQ(TransformHelper::TavoFindChild<Transform>(p, "Plain"), p->Find("Plain"));
}

TEST_F(TransformHelperTest, SettersChangeOneAxisInTheirSpace) {
  struct Case {
    const char* name;
    Transform* (*set)(Transform*, float, bool);
    // Passed to the setter as its last argument, and also decides whether the world or the local
    // value is read back.
    bool world;
    bool euler;
    Vector3 expected;
  };
  // Local position (1, 5, 3) under a parent at (10, 0, 0): world (11, 5, 3). Local angles (10, 20, 30) under an
  // unrotated parent: world the same.
  const Case cases[] = {
      {"PositionX local", &TransformHelper::SetPositionX, false, false, {2, 5, 3}},
      {"PositionY local", &TransformHelper::SetPositionY, false, false, {1, 2, 3}},
      {"PositionZ local", &TransformHelper::SetPositionZ, false, false, {1, 5, 2}},
      {"PositionX world", &TransformHelper::SetPositionX, true, false, {2, 5, 3}},
      {"PositionY world", &TransformHelper::SetPositionY, true, false, {11, 2, 3}},
      {"EulerX local", &TransformHelper::SetEulerAnglesX, false, true, {2, 20, 30}},
      {"EulerY world", &TransformHelper::SetEulerAnglesY, true, true, {10, 2, 30}},
      {"EulerZ local", &TransformHelper::SetEulerAnglesZ, false, true, {10, 20, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes 2 to one axis of a new pair of objects, so no change leaks into the next
    // case. "PositionX world" takes the world position from (11, 5, 3) to (2, 5, 3), a local x of
    // -8; a setter that wrote the local x instead would end at world x 12 and fail.
    Transform* parent = GameObject::Create("Parent")->transform();
    parent->setPosition({10, 0, 0});
    Transform* t = Child(parent, "T");
    t->setLocalPosition({1, 5, 3});
    t->setLocalEulerAngles({10, 20, 30});
    EXPECT_EQ(c.set(t, 2, c.world), t);
    Vector3 got = c.euler ? (c.world ? t->eulerAngles() : t->localEulerAngles())
                          : (c.world ? t->position() : t->localPosition());
    // The length of the difference covers all three axes at once, so a setter that disturbs a
    // neighbouring axis fails as well.
    EXPECT_NEAR(glm::length(got - c.expected), 0, 1e-3f) << got.x << " " << got.y << " " << got.z;
  }
  EXPECT_EQ(TransformHelper::SetPositionX(nullptr, 1, true), nullptr);
  EXPECT_TRUE(Debug::Contains("SetPositionX: the target is null"));
}

TEST_F(TransformHelperTest, WorldPointLandsOnTheCanvasPlaneUnderTheTarget) {
  auto* canvasGo = GameObject::CreateUI("Canvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->Refresh();
  auto* model = GameObject::Create("Model")->transform();
  // The depth of 50 must not reach the result: x and y carry over, but z has to be the canvas's
  // own.
  model->setPosition({300, 200, 50});

  // No camera: the world x and y are the screen point; an overlay canvas's plane is at its own depth.
  Vector3 p = TransformHelper::WorldPointToUIPoint(model, canvas, nullptr);
  EXPECT_NEAR(p.x, 300, 1e-3f);
  EXPECT_NEAR(p.y, 200, 1e-3f);
  EXPECT_NEAR(p.z, canvasGo->transform()->position().z, 1e-3f);

  auto* camGo = GameObject::Create("Main Camera");
  camGo->setTag("MainCamera");
  auto* cam = camGo->AddComponent<Camera>();
  camGo->transform()->setPosition({0, 0, -10});
  model->setPosition({1, 2, 5});
  Vector3 screen = cam->WorldToScreenPoint(model->position());
  p = TransformHelper::WorldPointToUIPoint(model, canvas, cam);
  // With a camera, the expected x and y are the camera's own projection of the same point,
  // compared with a tolerance ten times wider than above.
  EXPECT_NEAR(p.x, screen.x, 1e-2f);
  EXPECT_NEAR(p.y, screen.y, 1e-2f);

  // Without a canvas the answer is the zero vector plus a log line; the value alone does not tell
  // a caller that the conversion failed.
  EXPECT_EQ(TransformHelper::WorldPointToUIPoint(model, nullptr, cam), Vector3(0));
  EXPECT_TRUE(Debug::Contains("WorldPointToUIPoint: no canvas"));
}

}  // namespace
