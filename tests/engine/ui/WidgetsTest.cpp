// Toggles, toggle groups, sliders and scroll views, driven by code and by the pointer.
#include "UiFixture.h"

using namespace engine;
using uitest::Journal;

namespace {

class UiWidgetsTest : public uitest::UiTest {
 protected:
  Toggle* MakeToggle(Transform* parent, const std::string& name, Vector2 pos, ToggleGroup* group, bool on = false) {
    auto* img = MakeImage(parent, name, pos, {100, 100});
    auto* t = img->gameObject()->AddComponent<Toggle>();
    // The starting state is set silently and the listener is attached last, so building a toggle
    // writes nothing to the journal, even if joining the group changes its state.
    t->SetIsOnWithoutNotify(on);
    t->setGroup(group);
    t->onValueChanged.AddListener([name](bool v) { Journal().push_back(name + (v ? ".on" : ".off")); });
    return t;
  }
};

TEST_F(UiWidgetsTest, ToggleGroupKeepsExactlyOneOn) {
  auto* canvas = MakeCanvas();
  auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
  auto* a = MakeToggle(canvas->transform(), "A", {-300, 0}, group);
  auto* b = MakeToggle(canvas->transform(), "B", {0, 0}, group);
  auto* c = MakeToggle(canvas->transform(), "C", {300, 0}, group);
  Frame();
  // None was on: the group switched the first one on when it started.
  EXPECT_TRUE(a->isOn());
  EXPECT_EQ(group->ActiveToggles().size(), 1u);

  // Drops whatever the start-up logged, so that the next comparison covers the tap alone.
  Journal().clear();
  Tap(b->gameObject());
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  // The order matters: the toggle that loses its place reports first, then the one that was
  // tapped.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A.off", "B.on"}));

  // Clicking the one that is on cannot leave the group empty.
  Journal().clear();
  Tap(b->gameObject());
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{b});

  // Turning another on from code switches the rest off without announcing it.
  Journal().clear();
  c->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(b->isOn());
  // The silence extends to the toggles switched off as a result: B goes off although its listener
  // hears nothing.
  EXPECT_TRUE(Journal().empty());

  // Calling this directly overrides the rule that one toggle stays on, even though allowSwitchOff
  // is false. Only C was on, so only C reports, and the setting itself is left as it was.
  group->SetAllTogglesOff();
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(Journal(), std::vector<std::string>{"C.off"});
  EXPECT_FALSE(group->allowSwitchOff());
}

TEST_F(UiWidgetsTest, GroupThatAllowsSwitchOffLetsTheLastToggleGoOff) {
  auto* canvas = MakeCanvas();
  auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
  group->setAllowSwitchOff(true);
  auto* a = MakeToggle(canvas->transform(), "A", {-300, 0}, group, true);
  auto* b = MakeToggle(canvas->transform(), "B", {300, 0}, group, true);
  Frame();
  // Two were on in the scene: each switches the others off as it is enabled, so the last one stays.
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  // The same tap on the only active toggle had no effect in the test above. With switching off
  // allowed, it leaves the group empty.
  Tap(b->gameObject());
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiWidgetsTest, ToggleOutsideAGroupFlipsAndShowsItsCheckmark) {
  auto* canvas = MakeCanvas();
  auto* t = MakeToggle(canvas->transform(), "T", {0, 0}, nullptr);
  auto* check = MakeImage(t->transform(), "Check", {0, 0}, {50, 50});
  t->setGraphic(check);
  Frame();
  // The checkmark is shown and hidden through its renderer's alpha, not by disabling the object: 0
  // while off, and 1 by the end of the two frames a tap takes.
  EXPECT_FLOAT_EQ(check->canvasRenderer()->GetAlpha(), 0);
  Tap(t->gameObject());
  EXPECT_TRUE(t->isOn());
  EXPECT_FLOAT_EQ(check->canvasRenderer()->GetAlpha(), 1);
  t->setInteractable(false);
  // A toggle that is not interactable ignores the tap, so the journal still holds only the line
  // from the first one.
  Tap(t->gameObject());
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(Journal(), std::vector<std::string>{"T.on"});
}

struct SliderCase {
  const char* name;
  float min, max;
  bool whole;
  float input, expected;
  // Whether setValue should be announced, provided the value was not already the expected one
  // beforehand.
  bool notified;
};
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

// Halves round to the even neighbour in whole-number mode: 2.5 gives 2 and 3.5 gives 4. The limits
// still apply, so 12.6 ends at 10 and an input of 0 with a minimum of 5 becomes 5.
const SliderCase kSliders[] = {
    {"InRange", 0, 1, false, 0.5f, 0.5f, true},
    {"AboveMax", 0, 1, false, 2, 1, true},
    {"BelowMin", 0, 1, false, -1, 0, false},  // already 0: nothing changes
    {"WholeHalfDown", 0, 10, true, 2.5f, 2, true},
    {"WholeHalfUp", 0, 10, true, 3.5f, 4, true},
    {"WholeNearest", 0, 10, true, 7.4f, 7, true},
    {"WholeClamped", 0, 10, true, 12.6f, 10, true},
    {"RaisedMin", 5, 10, false, 0, 5, true},
};

class UiSliderTest : public uitest::UiTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(UiSliderTest, ValueIsClampedAndRounded) {
  const auto& p = GetParam();
  auto* go = GameObject::CreateUI("Slider");
  auto* s = go->AddComponent<Slider>();
  // The maximum goes first so that the range is never inverted: in the RaisedMin row it is already
  // 10 when the minimum becomes 5.
  s->setMaxValue(p.max);
  s->setMinValue(p.min);
  s->setWholeNumbers(p.whole);
  // Read after the range is set, since raising the minimum can move the value by itself. If it is
  // already 5 in the RaisedMin row, setting 0 changes nothing and the expected count drops to 0.
  float before = s->value();
  int calls = 0;
  s->onValueChanged.AddListener([&](float) { ++calls; });
  s->setValue(p.input);
  EXPECT_FLOAT_EQ(s->value(), p.expected);
  EXPECT_EQ(calls, p.notified && before != p.expected ? 1 : 0);
  s->setValue(p.input);
  EXPECT_EQ(calls, p.notified && before != p.expected ? 1 : 0);  // the same value again: no notice
}

INSTANTIATE_TEST_SUITE_P(Ui, UiSliderTest, ::testing::ValuesIn(kSliders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiWidgetsTest, SliderNormalizedValueBoundsAndSilentSet) {
  auto* s = GameObject::CreateUI("Slider")->AddComponent<Slider>();
  s->setMaxValue(10);
  s->setMinValue(5);
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  s->setValue(7.5f);
  // (7.5 - 5) / (10 - 5) = 0.5. In the other direction, 0.25 gives 5 + 0.25 * 5 = 6.25.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
  s->setNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(s->value(), 6.25f);
  // The 9 never appears in the list of seen values. Lowering the maximum then pulls it down to 8,
  // which does appear.
  s->SetValueWithoutNotify(9);
  s->setMaxValue(8);  // re-clamps the value and announces it
  EXPECT_FLOAT_EQ(s->value(), 8);
  EXPECT_EQ(seen, (std::vector<float>{7.5f, 6.25f, 8}));
}

TEST_F(UiWidgetsTest, SliderFollowsThePointerAlongItsFillArea) {
  auto* canvas = MakeCanvas();
  auto* bg = MakeImage(canvas->transform(), "Slider", {0, 0}, {1000, 40});
  auto* slider = bg->gameObject()->AddComponent<Slider>();
  slider->setMaxValue(4);
  slider->setWholeNumbers(true);
  auto* area = GameObject::CreateUI("Fill Area", bg->transform())->rectTransform();
  // Stretched over the whole 1000 px slider, the area makes the pointer's travel run from x = 460
  // to x = 1460.
  area->setAnchors({0, 0}, {1, 1});
  area->setSizeDelta({0, 0});
  auto* fill = GameObject::CreateUI("Fill", area)->rectTransform();
  slider->setFillRect(fill);
  Frame();

  // 260 / 1000 of a range of 4 is 1.04, which rounds to 1. The fill follows the rounded value and
  // not the pointer, so its anchor is 1 / 4 = 0.25 rather than 0.26.
  InputInjector::PointerDown(960 - 500 + 260, 540);  // 26 % along: rounds to 1
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 1);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
  // x = 1560 is 100 px beyond the right end, so the value stops at the maximum.
  InputInjector::PointerMove(960 + 600, 540);  // past the end (no threshold for sliders)
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 4);
  InputInjector::PointerUp(960 + 600, 540);
  Frame();

  auto* group = bg->gameObject()->AddComponent<CanvasGroup>();
  group->setInteractable(false);
  // This is the left end, which would set the value to 0 if the group did not make the slider
  // unresponsive.
  Tap(Vector2(460, 540));
  EXPECT_FLOAT_EQ(slider->value(), 4);
}

TEST_F(UiWidgetsTest, ScrollViewDragsItsContentWithinBounds) {
  auto* canvas = MakeCanvas();
  auto* view = MakeImage(canvas->transform(), "Scroll View", {0, 0}, {400, 400});
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->setHorizontal(false);
  auto* content = GameObject::CreateUI("Content", view->transform())->rectTransform();
  // Anchors and pivot tie the content's top edge to the top of the view, so y = 0 shows the
  // beginning. With 1200 units of content in a view of 400, the largest offset is 800.
  content->setAnchors({0, 1}, {1, 1});
  content->setPivot({0.5f, 1});
  content->setSizeDelta({0, 1200});
  content->setAnchoredPosition({0, 0});
  auto* row = MakeButton(content, "Row", {0, -100}, {400, 100});
  scroll->setContent(content);
  std::vector<float> positions;
  scroll->onValueChanged.AddListener([&](Vector2 v) { positions.push_back(v.y); });
  Frame();
  // The vertical position counts from the bottom: 1 is the top of the content and 0 its end.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);

  // The drag starts once past the threshold; from there the content follows the pointer.
  InputInjector::PointerDown(960, 540);
  Frame();
  // These 20 px only get the drag started and do not move the content. The offset is counted from
  // here, so the next move gives 860 - 560 = 300, and the position is (800 - 300) / 800 = 0.625.
  InputInjector::PointerMove(960, 560);
  Frame();
  InputInjector::PointerMove(960, 860);
  Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.625f, 1e-4f);
  InputInjector::PointerMove(960, 3000);  // far past the end: clamped
  Frame();
  InputInjector::PointerUp(960, 3000);
  Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  EXPECT_FALSE(Logged("Row.onClick"));  // the drag took the press from the row
  EXPECT_FALSE(positions.empty());

  // Setting a position from code moves the content at once, without a frame: 1 gives offset 0, and
  // 0.5 gives half of 800.
  scroll->setVerticalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
  scroll->setNormalizedPosition({0, 0.5f});
  EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
  (void)row;
}

}  // namespace
