// Cached world matrices and rectangles against a model that recomputes everything from the local state, over a
// random run of edits, reparentings and reads on a mixed tree of plain and rect transforms.
#include <glm/gtc/matrix_transform.hpp>

#include <random>

#include "CoreFixture.h"

using namespace engine;
using namespace coretest;

namespace {

using TransformCacheTest = CoreTest;

// Works only for rect transforms, as the cast is unchecked. Without a rect parent the parent size
// is zero and sizeDelta alone gives the size. The origin is the pivot: a parent width of 200,
// anchors 0 to 1, sizeDelta -20 and pivot 0.5 give width 180 and x -90. SetRootRect is not
// modelled, so a tree that uses it cannot be compared with this.
Rect ModelRect(const Transform* t) {
  auto* rt = static_cast<const RectTransform*>(t);
  Rect pr{};
  if (auto* p = t->parent(); p && p->isRect()) pr = ModelRect(p);
  Vector2 size = Vector2(pr.width, pr.height) * (rt->anchorMax() - rt->anchorMin()) + rt->sizeDelta();
  return Rect{-rt->pivot().x * size.x, -rt->pivot().y * size.y, size.x, size.y};
}

Matrix4x4 ModelLocal(const Transform* t) {
  Vector3 pos = t->localPosition();
  if (t->isRect()) {
    auto* rt = static_cast<const RectTransform*>(t);
    Rect pr{};
    if (auto* p = t->parent(); p && p->isRect()) pr = ModelRect(p);
    // The pivot's share of the way between the anchors, as a fraction of the parent. With anchors
    // 0 and 1, pivot 0.25 and a parent rectangle from -100 with width 200, the reference point is
    // -100 + 200 * 0.25 = -50, and the anchored position is added to it.
    Vector2 a = rt->anchorMin() + (rt->anchorMax() - rt->anchorMin()) * rt->pivot();
    Vector2 ref = Vector2(pr.x, pr.y) + Vector2(pr.width, pr.height) * a;
    pos = rt->anchoredPosition3D() + Vector3(ref, 0);
  }
  // Scale applies first, then rotation, then translation; another order would give a different
  // matrix.
  Matrix4x4 m = glm::translate(Matrix4x4(1.0f), pos) * glm::mat4_cast(t->localRotation());
  return glm::scale(m, t->localScale());
}

Matrix4x4 ModelWorld(const Transform* t) {
  Matrix4x4 m = ModelLocal(t);
  // Each ancestor is multiplied on the left, from the nearest up to the root, and nothing is
  // remembered between calls.
  for (const Transform* p = t->parent(); p; p = p->parent()) m = ModelLocal(p) * m;
  return m;
}

void ExpectNear(const Matrix4x4& got, const Matrix4x4& want, float tolerance, int step, const char* what) {
  // The tolerance grows with the largest expected element but never falls below its plain value.
  // With an element of 200, 1e-4 allows a difference of 0.02.
  float scale = 1.0f;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) scale = std::max(scale, std::abs(want[c][r]));
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) ASSERT_NEAR(got[c][r], want[c][r], tolerance * scale) << what << " at step " << step;
}

TEST_F(TransformCacheTest, CachedResultsFollowEveryChangeAboveThem) {
  // The fixed seed repeats the same run, so a reported step number can be reached again.
  std::mt19937 rng(7);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // n must not be 0, since n - 1 would wrap round. The parent choice below therefore tests for an
  // empty list first.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::vector<Transform*> all;
  for (int i = 0; i < 24; ++i) {
    Transform* parent = all.empty() || i % 5 == 0 ? nullptr : all[pick(all.size())];
    all.push_back(GameObject::Create("t" + std::to_string(i), parent, i % 3 != 0)->transform());
  }
  for (int step = 0; step < 3000; ++step) {
    Transform* t = all[pick(all.size())];
    auto* rt = t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
    // Values run from 0 to 8, so about one step in nine compares and the others edit. Several
    // changes can pile up between two reads of the same transform.
    switch (pick(9)) {
      case 0: t->setLocalPosition({uni(-50, 50), uni(-50, 50), uni(-5, 5)}); break;
      case 1: t->setLocalEulerAngles({uni(-90, 90), uni(-90, 90), uni(-90, 90)}); break;
      // Scales stay near 1 and never reach 0, which keeps the matrices invertible and deep chains
      // within a moderate range.
      case 2: t->setLocalScale({uni(0.8f, 1.25f), uni(0.8f, 1.25f), 1}); break;
      case 3:
        if (rt) rt->setAnchors({uni(0, 0.5f), uni(0, 0.5f)}, {uni(0.5f, 1), uni(0.5f, 1)});
        break;
      case 4:
        if (rt) rt->setSizeDelta({uni(-20, 200), uni(-20, 200)});
        break;
      case 5:
        if (rt) rt->setPivot({uni(0, 1), uni(0, 1)});
        break;
      case 6: {
        // The new parent may be the transform itself or one of its descendants. Such a request
        // must leave no cycle, or the model's walk to the root would never end.
        Transform* np = pick(6) == 0 ? nullptr : all[pick(all.size())];
        t->SetParent(np, pick(2) == 0);
        break;
      }
      case 7: t->Rotate({0, 0, uni(-30, 30)}); break;
      default: {
        ExpectNear(t->localToWorldMatrix(), ModelWorld(t), 1e-4f, step, "world");
        ExpectNear(t->worldToLocalMatrix(), glm::inverse(ModelWorld(t)), 1e-2f, step, "inverse");  // deep scaled chains invert poorly in floats
        if (rt) {
          Rect got = rt->rect(), want = ModelRect(rt);
          ASSERT_NEAR(got.width, want.width, 1e-3f * (1 + std::abs(want.width))) << "step " << step;
          ASSERT_NEAR(got.x, want.x, 1e-3f * (1 + std::abs(want.x))) << "step " << step;
        }
        break;
      }
    }
  }
}

TEST_F(TransformCacheTest, AChildReadBeforeAndAfterItsParentsChangesSeesThem) {
  auto* canvas = GameObject::CreateUI("canvas");
  canvas->rectTransform()->SetRootRect(Rect{0, 0, 800, 600});
  auto* panel = GameObject::CreateUI("panel", canvas->transform());
  panel->rectTransform()->setAnchors({0, 0}, {1, 1});
  panel->rectTransform()->setSizeDelta({0, 0});
  auto* plain = GameObject::Create("plain", panel->transform());
  auto* leaf = GameObject::CreateUI("leaf", plain->transform());
  EXPECT_FLOAT_EQ(panel->rectTransform()->rect().width, 800);
  EXPECT_FLOAT_EQ(leaf->rectTransform()->rect().width, 100);  // a plain parent gives no rectangle
  // This read fills the caches down to the leaf. Without it the later changes would have no old
  // results to make invalid.
  const Vector3 before = leaf->transform()->position();
  canvas->rectTransform()->SetRootRect(Rect{0, 0, 1000, 600});  // a screen change reaches the panel
  // The anchors span the whole parent and sizeDelta is 0, so the width is 1000 * 1 + 0.
  EXPECT_FLOAT_EQ(panel->rectTransform()->rect().width, 1000);
  plain->transform()->setLocalPosition({10, 0, 0});
  EXPECT_NEAR(leaf->transform()->position().x, before.x + 10, 1e-4f);
  panel->transform()->setLocalScale({2, 2, 2});
  // The panel's scale doubles plain's offset of 10, so a change two levels up has to reach the
  // leaf.
  EXPECT_NEAR(leaf->transform()->position().x, 20, 1e-4f);
}

}  // namespace
