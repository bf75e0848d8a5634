// The scene-building kit: which pieces take the pointer and which let it through to a button below, where
// pinned and stretched pieces land on the screen, and pages that show and hide as built.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "toolkit/scenekit/SceneKit.h"

using namespace engine;
namespace kit = scenekit;

namespace {

// Builds small canvases with the kit and asks the engine what came out: which object a pointer ray
// meets first, where corners land in screen pixels, and whether a page is active. Every check
// comes after a stepped frame. The expected numbers assume a 1920 × 1080 screen, of which the
// constant below is the middle.
constexpr Vector2 kCentre{960, 540};

// The front entry of the ray's hits counts as the topmost object. A miss gives null, which equals
// neither the button nor the piece over it, so it fails the case.
GameObject* HitAt(Vector2 p) {
  auto hits = EventSystem::Current()->RaycastAll(p);
  return hits.empty() ? nullptr : hits.front().gameObject.get();
}

// Corners 0 and 2 are opposite ones, lower-left and upper-right, so their mean is the centre
// whatever the pivot is.
Vector2 ScreenCentre(GameObject* go) {
  Vector3 c[4];
  go->rectTransform()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

TEST(SceneKit, DecorationsAndLabelsLetThePointerThroughWhilePicturesAndBlockingBackdropsTakeIt) {
  struct Case {
    const char* what;
    // A factory and not a finished object, because each case has its own player and canvas to
    // build on.
    std::function<GameObject*(Transform*)> over;
    bool buttonHit;
  } cases[] = {
      {"decor", [](Transform* p) { return kit::Decor("over", p, {0, 0}, {400, 400})->gameObject(); }, true},
      {"clear backdrop", [](Transform* p) { return kit::Backdrop("over", p, kit::kClear, false)->gameObject(); }, true},
      {"label", [](Transform* p) { return kit::Label("over", p, {0, 0}, {400, 400}, "字")->gameObject(); }, true},
      {"mesh label", [](Transform* p) { return kit::MeshLabel("over", p, {0, 0}, {400, 400}, "字")->gameObject(); }, true},
      {"picture", [](Transform* p) { return kit::Picture("over", p, {0, 0}, {400, 400})->gameObject(); }, false},
      {"backdrop", [](Transform* p) { return kit::Backdrop("over", p, {0, 0, 0, 0.5f})->gameObject(); }, false},
  };
  for (const auto& c : cases) {
    Player player;
    auto* canvas = kit::MakeCanvas();
    auto* button = kit::MakeButton("Button", canvas->transform(), {0, 0}, {200, 100}, "按钮");
    // Made after the button under the same parent, so it lies on top; 400 × 400 at the centre
    // covers the 200 × 100 button entirely.
    GameObject* over = c.over(canvas->transform());
    player.StepFrames(1);
    // The caption never takes the pointer from its own button.
    EXPECT_EQ(HitAt(kCentre), c.buttonHit ? button->gameObject() : over) << c.what;
  }
}

TEST(SceneKit, PinnedPiecesKeepTheirOffsetFromTheirAnchorAndStretchedOnesFillTheirParent) {
  Player player;
  auto* canvas = kit::MakeCanvas();
  auto* bar = kit::Decor("Bar", canvas->transform(), {0, 60}, {400, 80});
  kit::Pin(bar->gameObject(), {0.5f, 0});
  auto* corner = kit::MakeButton("Back", canvas->transform(), {80, -60}, {120, 100}, "返回");
  kit::Pin(corner->gameObject(), {0, 1});
  auto* panel = kit::Panel("Panel", canvas->transform());
  player.StepFrames(1);

  // Anchor plus offset: 0.5 · 1920 + 0 = 960 and 0 + 60 = 60. For the top-left corner, 0 + 80 = 80
  // and 1080 - 60 = 1020.
  EXPECT_EQ(ScreenCentre(bar->gameObject()), Vector2(960, 60));
  EXPECT_EQ(ScreenCentre(corner->gameObject()), Vector2(80, 1020));
  EXPECT_EQ(bar->rectTransform()->sizeDelta(), Vector2(400, 80));
  Vector3 c[4];
  panel->rectTransform()->GetWorldCorners(c);
  EXPECT_EQ(Vector2(c[0].x, c[0].y), Vector2(0, 0));
  EXPECT_EQ(Vector2(c[2].x, c[2].y), Vector2(1920, 1080));
  // A button's caption covers the whole button.
  auto* caption = corner->transform()->Find("Text")->gameObject();
  EXPECT_EQ(ScreenCentre(caption), Vector2(80, 1020));
}

TEST(SceneKit, PagesStartHiddenAndShowAndHideByTheirKind) {
  for (auto kind : {kit::ShowHideType::ActiveCanvasFade, kit::ShowHideType::Active}) {
    Player player;
    auto* canvas = kit::MakeCanvas();
    auto* page = kit::Page("page", canvas->transform(), kind);
    player.StepFrames(2);
    EXPECT_FALSE(page->gameObject()->activeSelf());

    page->Show();
    // Long enough for a fade to finish, so alpha can be compared with its final value.
    player.StepSeconds(0.4f);
    EXPECT_TRUE(page->gameObject()->activeSelf());
    // The group is optional here: a kind that switches without fading need not have one.
    if (auto* group = page->GetComponent<CanvasGroup>()) {
      EXPECT_FLOAT_EQ(group->alpha(), 1);
    }
    page->Hide();
    player.StepSeconds(0.4f);
    EXPECT_FALSE(page->gameObject()->activeSelf());
    for (const auto& e : Debug::Entries()) EXPECT_NE(e.level, LogLevel::Warning) << e.text;
  }
}

}  // namespace
