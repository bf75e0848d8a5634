/*
 * Checks how objects die, wake from templates, are looked up and are placed. Destroy only queues
 * its target, and the end of a frame, or of the frame in which a delay runs out, carries it out;
 * DestroyImmediate acts within the call. Tests keep a Handle to whatever may die, because it reads
 * as null afterwards where a raw pointer would dangle. The later tests cover searches by path and
 * type, and transform and rectangle arithmetic.
 */
#include "CoreFixture.h"

using namespace engine;
using namespace coretest;

namespace {

using DestroyTest = CoreTest;

TEST_F(DestroyTest, DestroyTakesEffectAtEndOfFrameAndHandlesThenReadNull) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent->transform());
  child->AddComponent<Probe>("c");
  Handle<GameObject> hp(parent), hc(child);
  Handle<Probe> probe(child->GetComponent<Probe>());
  // Removes the Awake and OnEnable entries that AddComponent has just produced.
  Journal().clear();
  Object::Destroy(parent);
  EXPECT_TRUE(hp);  // still there until the frame ends
  EXPECT_TRUE(Journal().empty());
  Frame();
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(probe);
  // The doomed component still gets its Start in that frame, and is disabled before it is
  // destroyed. Destroying the parent took the child with it.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.Start", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(DestroyTest, DestroyImmediateIsAtOnceAndDelayedDestroyWaits) {
  auto* a = GameObject::Create("a");
  Handle<GameObject> ha(a);
  Object::DestroyImmediate(a);
  EXPECT_FALSE(ha);
  auto* b = GameObject::Create("b");
  Handle<GameObject> hb(b);
  Object::Destroy(b, 0.5f);
  // 0.4 s is short of the 0.5 s delay; the next step brings the total to 0.6 s.
  player.StepSeconds(0.4f);
  EXPECT_TRUE(hb);
  player.StepSeconds(0.2f);
  EXPECT_FALSE(hb);
}

TEST_F(DestroyTest, DestroyingOthersDuringUpdateIsSafeAndTheyStillRunThisFrame) {
  std::vector<Handle<Probe>> probes;
  for (int i = 0; i < 5; ++i) {
    auto* p = GameObject::Create("o" + std::to_string(i))->AddComponent<Probe>("p" + std::to_string(i));
    p->logUpdates = true;
    probes.emplace_back(p);
  }
  struct Killer : Behaviour {
    std::vector<Handle<Probe>>* victims = nullptr;
    void Update() override {
      for (auto& v : *victims)
        if (v) Object::Destroy(v->gameObject());
    }
  };
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  // Must be set before the first frame, because Update follows the pointer without a check.
  killer->victims = &probes;
  Frame();  // everything starts; the killer queues all victims
  for (auto& p : probes) EXPECT_FALSE(p);
  Journal().clear();
  Frame();
  // A probe that was still called after its destruction would have logged an Update here.
  EXPECT_TRUE(Journal().empty());
}

TEST_F(DestroyTest, DestroyingAComponentLeavesTheObjectAndTransformCannotBeDestroyed) {
  auto* go = GameObject::Create("a");
  auto* p = go->AddComponent<Probe>("a");
  Object::Destroy(p);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);  // pending destruction already hides it
  Frame();
  // The one component left is the transform, which the object cannot lose.
  EXPECT_EQ(go->components().size(), 1u);
  Object::DestroyImmediate(go->transform());
  EXPECT_TRUE(Debug::Contains("Destroying the transform component is not permitted"));
  EXPECT_NE(go->transform(), nullptr);
}

TEST_F(DestroyTest, InstantiateTemplateStagesWakingUntilFieldsAreSet) {
  struct Reader : Behaviour {
    int value = 0;
    int seenAtAwake = -1;
    void Awake() override { seenAtAwake = value; }
  };
  Templates::Register("thing", [](Transform* parent) {
    auto* root = GameObject::Create("Thing", parent);
    auto* child = GameObject::Create("Inner", root->transform());
    // The value is set after AddComponent returns. Outside a template Awake would already have run
    // and seen 0; Instantiate holds waking back until the factory is done.
    child->AddComponent<Reader>()->value = 7;
    return root;
  });
  auto* holder = GameObject::Create("holder");
  GameObject* clone = Templates::Instantiate("thing", holder->transform());
  ASSERT_NE(clone, nullptr);
  // The suffix goes on the root's name.
  EXPECT_EQ(clone->name(), "Thing(Clone)");
  EXPECT_EQ(clone->transform()->parent(), holder->transform());
  auto* reader = clone->GetComponentInChildren<Reader>();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->seenAtAwake, 7);
  // An unknown name gives null and an error in the log.
  EXPECT_EQ(Templates::Instantiate("missing"), nullptr);
  EXPECT_TRUE(Debug::Contains("Template 'missing' is not registered"));
}

TEST_F(DestroyTest, FindByPathIncludesInactiveAndGlobalFindDoesNot) {
  auto* root = GameObject::Create("Canvas");
  auto* pop = GameObject::Create("pop", root->transform());
  auto* card = GameObject::Create("card", pop->transform());
  GameObject::Create("close", card->transform());
  pop->SetActive(false);
  // Transform::Find takes a path relative to the transform and walks through inactive objects.
  ASSERT_NE(root->transform()->Find("pop/card/close"), nullptr);
  EXPECT_EQ(root->transform()->Find("pop/nothing"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().FindPath("Canvas/pop/card")->name(), "card");
  EXPECT_EQ(GameObject::Find("Canvas/pop/card/close"), nullptr);
  pop->SetActive(true);
  EXPECT_NE(GameObject::Find("Canvas/pop/card/close"), nullptr);
  // A bare name without slashes matches an object at any depth.
  EXPECT_NE(GameObject::Find("close"), nullptr);
}

TEST_F(DestroyTest, ComponentLookupsRespectActiveState) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root->transform());
  auto* b = GameObject::Create("b", a->transform());
  b->AddComponent<Probe>("b");
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Probe>(true), nullptr);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 1u);
  // The upward search begins at the object itself, so b finds its own transform, not its parent's.
  EXPECT_EQ(b->GetComponentInParent<Transform>(true), b->transform());
  EXPECT_EQ(FindObjectsOfType<Probe>().size(), 0u);
  EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 1u);
}

TEST_F(DestroyTest, TransformHierarchyMathAndReparenting) {
  auto* parent = GameObject::Create("parent");
  parent->transform()->setPosition({10, 0, 0});
  parent->transform()->setLocalEulerAngles({0, 90, 0});
  parent->transform()->setLocalScale({2, 2, 2});
  auto* child = GameObject::Create("child", parent->transform());
  child->transform()->setLocalPosition({0, 0, 1});
  Vector3 w = child->transform()->position();
  // Scale 2 turns the local (0, 0, 1) into (0, 0, 2), the 90 degree turn about y moves that to (2,
  // 0, 0), and the parent's position adds 10.
  EXPECT_NEAR(w.x, 12, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  // Passing true keeps the world pose, so the child takes the former parent's scale and rotation
  // into its own local values.
  child->transform()->SetParent(nullptr, true);
  EXPECT_NEAR(child->transform()->position().x, 12, 1e-4);
  EXPECT_NEAR(child->transform()->localScale().x, 2, 1e-4);
  EXPECT_NEAR(child->transform()->eulerAngles().y, 90, 1e-3);
  auto e = EulerAngles(QuaternionEuler({30, 45, 60}));
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
}

TEST_F(DestroyTest, RectTransformAnchorsPivotAndCorners) {
  auto* canvas = GameObject::CreateUI("Canvas");
  canvas->rectTransform()->SetRootRect(Rect{0, 0, 1920, 1080});
  canvas->rectTransform()->setPivot({0, 0});
  auto* panel = GameObject::CreateUI("panel", canvas->transform());
  auto* rt = panel->rectTransform();
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({-20, -20});
  // With anchors stretched to the parent's corners, the size delta is added to the parent's size:
  // 1920 - 20 = 1900.
  EXPECT_EQ(rt->rect().width, 1900);
  EXPECT_EQ(rt->rect().height, 1060);
  auto* box = GameObject::CreateUI("box", panel->transform());
  auto* b = box->rectTransform();
  b->setSizeDelta({100, 50});
  b->setAnchoredPosition({10, -310.5f});
  Vector3 corners[4];
  b->GetWorldCorners(corners);
  // Corner 0 is the lower left. The box is anchored at the panel's centre, (960, 540), and its own
  // centre pivot takes off half its size: x = 960 + 10 - 50 = 920.
  EXPECT_NEAR(corners[0].x, 960 + 10 - 50, 1e-3);
  EXPECT_NEAR(corners[0].y, 540 - 310.5f - 25, 1e-3);
  b->setLocalPosition(b->localPosition() + Vector3(5, 0, 0));
  // Local and anchored position describe the same place, so moving one by 5 moves the other from
  // 10 to 15.
  EXPECT_NEAR(b->anchoredPosition().x, 15, 1e-4);
  b->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_EQ(b->rect().width, 300);
}

}  // namespace
