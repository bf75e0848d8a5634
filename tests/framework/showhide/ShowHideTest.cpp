// Show/hide transitions: sequence order and timing, cancelling, the continue forms, the group's replay rule,
// the kinds and the failure rule for a missing part.
#include "framework/showhide/ShowHide.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"

using namespace engine;
using Tavo::Game::ShowHide;
using Tavo::Game::ShowHideGroup;
using Kind = ShowHide::ShowHideType;

namespace {

// The frame counts below rest on this step: the default transition of 0.3 s takes 18 frames (18 /
// 60 = 0.3), and 9 frames are its middle.
constexpr float kDt = 1.0f / 60.0f;

class ShowHideTest : public ::testing::Test {
 protected:
  void Frame(int n = 1) { player.StepFrames(n, kDt); }

  // A UI object carrying a ShowHide of `kind`; `setup` runs before anything wakes (parts, fields).
  ShowHide* Make(const std::string& name, Kind kind, const std::function<void(GameObject*, ShowHide*)>& setup = {}) {
    // Objects created while this scope lives wake when it ends, on return from Make. Callers
    // therefore get a component that has already been through its enable step with the fields from
    // setup in effect.
    StagingScope staging;
    auto* go = GameObject::CreateUI(name);
    auto* sh = go->AddComponent<ShowHide>();
    sh->showHideType = kind;
    // Calling an empty std::function would throw, so the default argument is tested first.
    if (setup) setup(go, sh);
    return sh;
  }
  // Journals every event list of `sh` as "<tag>:<event>".
  void Watch(ShowHide* sh, const std::string& tag) {
    // The tag is captured by copy because callers pass temporaries that are gone by the time an
    // event fires.
    sh->onShowBegin.AddListener([this, tag] { journal.push_back(tag + ":ShowBegin"); });
    sh->onHideBegion.AddListener([this, tag] { journal.push_back(tag + ":HideBegin"); });
    sh->onComplete.AddListener([this, tag] { journal.push_back(tag + ":Complete"); });
    sh->onShowComplete.AddListener([this, tag] { journal.push_back(tag + ":ShowComplete"); });
    sh->onHideComplete.AddListener([this, tag] { journal.push_back(tag + ":HideComplete"); });
  }
  static CanvasGroup* Group(ShowHide* sh) { return sh->GetComponent<CanvasGroup>(); }
  // Has the signature that Make expects for setup, so the group is there before the component
  // wakes; a CanvasFade without one ignores its requests.
  static void AddGroup(GameObject* go, ShowHide*) { go->AddComponent<CanvasGroup>(); }

  Player player;
  std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

TEST_F(ShowHideTest, CanvasFadeShowAndHideRunTheirSequenceInOrder) {
  ShowHide* sh = Make("Panel", Kind::CanvasFade, AddGroup);
  CanvasGroup* cg = Group(sh);
  // Enabled with the defaults: hidden at once, its hide steps run in the next tween update.
  EXPECT_FLOAT_EQ(cg->alpha(), 0.0f);
  Frame();
  EXPECT_FALSE(cg->interactable());
  EXPECT_FALSE(cg->blocksRaycasts());
  // Watching starts after the frame above, so the events of the initial hide stay out of the
  // journal.
  Watch(sh, "P");

  sh->Show();
  EXPECT_FLOAT_EQ(cg->alpha(), 0.0f) << "the inverse start value is set at once";
  EXPECT_FALSE(cg->interactable()) << "the begin step waits for the sequence to start";
  EXPECT_TRUE(journal.empty());
  // currentState changes with the request and not with the end of the fade, whereas isShow marks a
  // show under way and is cleared by its complete step.
  EXPECT_TRUE(sh->currentState);
  EXPECT_TRUE(sh->isShow);

  Frame();
  EXPECT_TRUE(cg->interactable());
  EXPECT_TRUE(cg->blocksRaycasts());
  EXPECT_EQ(journal, Strings{"P:ShowBegin"});
  // The begin step and the first slice of the tween share one update: (1/60) / 0.3 is about 0.056.
  EXPECT_NEAR(cg->alpha(), kDt / 0.3f, 1e-4f);
  // 1 + 8 = 9 frames, or 0.15 s, is half of the 0.3 s.
  Frame(8);
  EXPECT_NEAR(cg->alpha(), 0.5f, 1e-4f) << "linear by default";
  Frame(8);
  EXPECT_EQ(journal.size(), 1u) << "still running at 17 frames";
  // Frame 18 reaches the end value and runs the complete step, in which onComplete fires before
  // onShowComplete.
  Frame();
  EXPECT_FLOAT_EQ(cg->alpha(), 1.0f);
  EXPECT_EQ(journal, (Strings{"P:ShowBegin", "P:Complete", "P:ShowComplete"}));
  EXPECT_FALSE(sh->isShow);

  journal.clear();
  sh->Hide();
  // Like a show, a hide first sets its inverse start value, here the shown alpha of 1.
  EXPECT_FLOAT_EQ(cg->alpha(), 1.0f);
  EXPECT_FALSE(sh->currentState);
  Frame();
  EXPECT_EQ(journal, Strings{"P:HideBegin"});
  EXPECT_TRUE(cg->interactable()) << "the group closes only in the complete step";
  Frame(17);
  EXPECT_FLOAT_EQ(cg->alpha(), 0.0f);
  EXPECT_FALSE(cg->interactable());
  EXPECT_FALSE(cg->blocksRaycasts());
  EXPECT_EQ(journal, (Strings{"P:HideBegin", "P:Complete", "P:HideComplete"}));
}

TEST_F(ShowHideTest, HideWithinTheShowCancelsTheShowsCompleteEvents) {
  ShowHide* sh = Make("Panel", Kind::CanvasFade, AddGroup);
  Frame();
  Watch(sh, "P");
  sh->Show();
  Frame(10);
  sh->Hide();
  // After 10 of 18 frames the alpha is about 0.56. The hide does not continue from there but sets
  // 1 first and fades over its full length.
  EXPECT_FLOAT_EQ(Group(sh)->alpha(), 1.0f) << "the hide jumps to the show end value first";
  Frame(40);
  // The single Complete belongs to the hide; the cancelled show adds neither Complete nor
  // ShowComplete.
  EXPECT_EQ(journal, (Strings{"P:ShowBegin", "P:HideBegin", "P:Complete", "P:HideComplete"}));
  EXPECT_FLOAT_EQ(Group(sh)->alpha(), 0.0f);
}

TEST_F(ShowHideTest, ContinueFormsActOnlyAgainstTheCurrentState) {
  struct Case {
    const char* name;
    Kind kind;
  };
  // One kind that switches at once and one that tweens, because the state check has to hold for
  // both.
  for (const Case c : {Case{"Active", Kind::Active}, Case{"CanvasFade", Kind::CanvasFade}}) {
    SCOPED_TRACE(c.name);
    auto* target = GameObject::CreateUI(std::string("Target") + c.name);
    target->AddComponent<CanvasGroup>();
    ShowHide* sh = Make(std::string("Ctl") + c.name, c.kind, [&](GameObject*, ShowHide* s) {
      s->target = target;
      s->playOnAwake = false;
      s->currentState = true;  // placed as shown
    });
    CanvasGroup* cg = target->GetComponent<CanvasGroup>();
    // Neither a full show (1) nor a full hide (0) would leave 0.7, so an unchanged value proves
    // that ShowContinue did nothing.
    cg->setAlpha(0.7f);
    Watch(sh, c.name);

    sh->ShowContinue();
    Frame(30);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(target->activeSelf());
    EXPECT_FLOAT_EQ(cg->alpha(), 0.7f);

    sh->HideContinue();
    Frame(30);
    EXPECT_FALSE(sh->currentState);
    // Active switches the object off, while CanvasFade leaves it active and brings the alpha to 0.
    if (c.kind == Kind::Active) EXPECT_FALSE(target->activeSelf());
    else EXPECT_FLOAT_EQ(cg->alpha(), 0.0f);

    journal.clear();
    // The state is hidden by now, so this request must be ignored. The journal was cleared because
    // the fade had logged its first hide.
    sh->HideContinue();
    Frame(30);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(sh->currentState);
    journal.clear();
  }
}

TEST_F(ShowHideTest, ActiveKindSwitchesAtOnceWithoutEventsAndSurvivesEnablingItself) {
  // The component sits on the object it switches: its own activation must not apply the default (hidden).
  ShowHide* sh = Make("Self", Kind::Active);
  GameObject* go = sh->gameObject();
  EXPECT_FALSE(go->activeSelf()) << "enabled with the defaults: hidden at once";
  Watch(sh, "S");
  sh->Show();
  EXPECT_TRUE(go->activeInHierarchy());
  EXPECT_TRUE(sh->currentState);
  // This kind has finished when the call returns, so isShow is already false and no sequence is
  // active.
  EXPECT_FALSE(sh->isShow);
  EXPECT_FALSE(sh->sequence().IsActive());
  Frame(5);
  EXPECT_TRUE(go->activeSelf());
  sh->Hide();
  EXPECT_FALSE(go->activeSelf());
  Frame(5);
  EXPECT_TRUE(journal.empty());
}

TEST_F(ShowHideTest, ImmediateHideOfAnActivatingKindDeactivatesInTheNextTweenUpdate) {
  auto* panel = GameObject::CreateUI("Panel");
  panel->AddComponent<CanvasGroup>()->setAlpha(1);
  ShowHide* sh = Make("Ctl", Kind::ActiveCanvasFade, [&](GameObject*, ShowHide* s) {
    s->target = panel;
    s->playOnAwake = false;
    // An end value other than 0 shows that the hide goes to hideFade and not to a fixed zero.
    s->hideFade = 0.2f;
  });
  Watch(sh, "P");
  sh->HideImmediately();
  EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->alpha(), 0.2f);
  // The alpha is set within the call, but the deactivation is part of the complete step and waits
  // with the events for the next update.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(journal.empty()) << "the events of an immediate change run in the next tween update";
  Frame();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(journal, (Strings{"P:HideBegin", "P:Complete", "P:HideComplete"}));

  journal.clear();
  sh->Show();
  EXPECT_FALSE(panel->activeSelf()) << "activated by the begin step";
  Frame();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(journal, Strings{"P:ShowBegin"});
}

TEST_F(ShowHideTest, DelayHoldsEverythingButTheInverseStart) {
  ShowHide* sh = Make("Panel", Kind::CanvasFade, [](GameObject* go, ShowHide* s) {
    go->AddComponent<CanvasGroup>();
    s->showDelay = 1;
    s->playOnAwake = false;
  });
  CanvasGroup* cg = Group(sh);
  // Values set by hand make the effects distinguishable: the jump from 0.6 to 0 comes at once,
  // while the closed group opens only when the begin step runs.
  cg->setAlpha(0.6f);
  cg->setInteractable(false);
  Watch(sh, "P");
  sh->Show();
  EXPECT_FLOAT_EQ(cg->alpha(), 0.0f);
  // 59 frames are 59/60 s, just short of the delay of 1 s; two more make 61/60 s and pass it.
  Frame(59);
  EXPECT_FLOAT_EQ(cg->alpha(), 0.0f);
  EXPECT_FALSE(cg->interactable());
  EXPECT_TRUE(journal.empty());
  Frame(2);
  EXPECT_EQ(journal, Strings{"P:ShowBegin"});
  EXPECT_GT(cg->alpha(), 0.0f);
}

TEST_F(ShowHideTest, EnablingWithTheDefaultsHidesAtOnceAndDisablingStopsTheRunningShow) {
  ShowHide* sh = Make("Panel", Kind::ImageFade, [](GameObject* go, ShowHide*) {
    // Three different colour values, so that a fade which overwrote or swapped a channel would be
    // noticed.
    go->AddComponent<Image>()->setColor(Color{0.2f, 0.4f, 0.6f, 1});
  });
  Image* img = sh->GetComponent<Image>();
  EXPECT_FLOAT_EQ(img->color().a, 0.0f);
  EXPECT_EQ(img->color().withAlpha(1), (Color{0.2f, 0.4f, 0.6f, 1})) << "a fade keeps red, green and blue";
  Frame();
  Watch(sh, "P");
  sh->Show();
  Frame(6);
  sh->setEnabled(false);
  EXPECT_FLOAT_EQ(img->color().a, 0.0f) << "hidden at once";
  Frame(30);
  // The hide started by disabling runs to its end although the component is off, and it cancels
  // the completion of the show.
  EXPECT_EQ(journal, (Strings{"P:ShowBegin", "P:HideBegin", "P:Complete", "P:HideComplete"}));

  // Enabled again while nothing runs: the default (hidden) is applied again.
  img->setColor(img->color().withAlpha(1));
  // The alpha was put back to 1 just before; otherwise the 0 left by the last hide would satisfy
  // the check.
  sh->setEnabled(true);
  EXPECT_FLOAT_EQ(img->color().a, 0.0f);
}

TEST_F(ShowHideTest, DefaultStartRunsOnceBeforeTheFirstTransition) {
  ShowHide* sh = Make("Panel", Kind::CanvasFade, [](GameObject* go, ShowHide* s) {
    go->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    s->playOnAwake = false;
    s->doDefaultStart = true;
    s->defaultShow = true;
    // Differs from the 0.5 set above and from the usual end value 1, so a result of 0.9 can come
    // only from the default show.
    s->showFade = 0.9f;
  });
  EXPECT_FLOAT_EQ(Group(sh)->alpha(), 0.5f) << "nothing until the first frame";
  Frame();
  EXPECT_TRUE(sh->isStart);
  EXPECT_FLOAT_EQ(Group(sh)->alpha(), 0.9f);
  EXPECT_TRUE(sh->currentState);

  // Before the first frame the first transition runs it instead.
  ShowHide* other = Make("Other", Kind::CanvasFade, [](GameObject* go, ShowHide* s) {
    go->AddComponent<CanvasGroup>()->setAlpha(0.5f);
    s->playOnAwake = false;
    s->doDefaultStart = true;
  });
  Watch(other, "O");
  other->Show();
  // Show has carried out the default start itself and marked it as done. Were it to run again on
  // the coming frame, it would hide the object that is being shown.
  EXPECT_TRUE(other->isStart);
  Frame(30);
  EXPECT_EQ(journal, (Strings{"O:ShowBegin", "O:Complete", "O:ShowComplete"}))
      << "the default hide's steps were stopped by the show";
  EXPECT_FLOAT_EQ(Group(other)->alpha(), 1.0f);
}

TEST_F(ShowHideTest, MissingPartIgnoresTheRequestAndSaysSo) {
  ShowHide* sh = Make("Bare", Kind::CanvasFade, [](GameObject*, ShowHide* s) {
    s->playOnAwake = false;
    // With this off, disabling the object does not request a hide that would lack its part as
    // well.
    s->hideOnDisable = false;
  });
  Watch(sh, "B");
  sh->Show();
  // A refused show leaves currentState as it was although isShow is already set, so isShow alone
  // does not prove that a transition is running.
  EXPECT_FALSE(sh->currentState);
  EXPECT_TRUE(sh->isShow) << "no complete step clears it";
  EXPECT_FALSE(sh->sequence().IsActive());
  EXPECT_TRUE(Debug::Contains("ShowHide on 'Bare': CanvasFade needs a CanvasGroup on the target 'Bare'; show ignored"));
  Frame(30);
  EXPECT_TRUE(journal.empty());

  // A running transition is stopped by the ignored one all the same.
  ShowHide* fade = Make("Fade", Kind::CanvasFade, AddGroup);
  Watch(fade, "F");
  fade->Show();
  Frame(3);
  // Takes the part away in mid-fade, so the Hide that follows finds no CanvasGroup and is refused.
  Object::DestroyImmediate(Group(fade));
  fade->Hide();
  Frame(30);
  EXPECT_EQ(journal, Strings{"F:ShowBegin"});
  // The refused hide does not change the state, so it still reads as shown even though the show
  // was stopped before its complete step.
  EXPECT_TRUE(fade->currentState);
}

TEST_F(ShowHideTest, DestroyedTargetIsNeverTouched) {
  auto* panel = GameObject::CreateUI("Panel");
  panel->AddComponent<CanvasGroup>();
  ShowHide* sh = Make("Ctl", Kind::ActiveCanvasFade, [&](GameObject*, ShowHide* s) {
    s->target = panel;
    s->playOnAwake = false;
  });
  Watch(sh, "P");
  sh->Show();
  // Lets the begin step run first, so the journal holds ShowBegin and a later completion would
  // stand out.
  Frame(3);
  Object::DestroyImmediate(panel);
  Frame(30);
  EXPECT_EQ(journal, Strings{"P:ShowBegin"}) << "the sequence dies with the part it tweens";
  // A destroyed target differs from one that was never set: an unset target means the component's
  // own object, whereas a destroyed one makes the request fail with a message.
  sh->Hide();
  EXPECT_TRUE(Debug::Contains("ShowHide on 'Ctl': the target is gone; hide ignored"));
}

TEST_F(ShowHideTest, SceneTeardownThatTakesTheTargetFirstWarnsOfNothing) {
  SceneManager::RegisterScene("Page", [](Scene) {
    auto* ctl = GameObject::CreateUI("Ctl");
    // A later root is destroyed first: the target goes before the component's hide-on-disable runs.
    auto* panel = GameObject::CreateUI("Panel");
    panel->AddComponent<CanvasGroup>();
    auto* sh = ctl->AddComponent<ShowHide>();
    sh->target = panel;
    sh->showHideType = Kind::CanvasFade;
  });
  // Loaded beside the current scene so that it can be unloaded on its own.
  auto load = SceneManager::LoadSceneAsync("Page", LoadSceneMode::Additive);
  ASSERT_TRUE(player.StepUntil([&] { return load->isDone(); }, 2));
  // Remembers the length of the log, so that only messages written from here on are searched.
  const std::size_t before = Debug::Count();
  auto unload = SceneManager::UnloadSceneAsync("Page");
  ASSERT_TRUE(player.StepUntil([&] { return unload->isDone(); }, 2));
  EXPECT_EQ(Debug::FindFrom(before, "the target is gone"), Debug::npos);
}

// One row of the table for the parameterised test. setup adds the part and sets the end values
// before the object wakes, and read maps the animated property to a Vector2, so one comparison
// serves scalars and pairs. shown and hidden must agree with setup, or with the component's
// defaults where setup sets none.
struct KindCase {
  const char* name;
  Kind kind;
  std::function<void(GameObject*, ShowHide*)> setup;  // parts and end values
  std::function<Vector2(GameObject*)> read;           // the property (one or two components)
  Vector2 shown, hidden;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class ShowHideKindTest : public ShowHideTest, public ::testing::WithParamInterface<KindCase> {};

// Every tweened kind: the inverse start, the value half-way (linear), the end values of show and hide.
TEST_P(ShowHideKindTest, TweensItsPropertyBetweenTheEndValues) {
  const KindCase& c = GetParam();
  ShowHide* sh = Make("Target", c.kind, [&](GameObject* go, ShowHide* s) {
    s->playOnAwake = false;
    c.setup(go, s);
  });
  GameObject* go = sh->gameObject();
  // Compares by distance with a small tolerance, since adding up frame times leaves rounding
  // errors.
  auto near = [](Vector2 a, Vector2 b) { return glm::length(a - b) < 1e-3f; };

  sh->Show();
  EXPECT_PRED2(near, c.read(go), c.hidden) << "inverse start";
  // 9 of 18 frames. For Transform, from (-10, 0) to (10, 20), the value is then (0, 10).
  Frame(9);
  EXPECT_PRED2(near, c.read(go), (c.shown + c.hidden) * 0.5f) << "half-way";
  // Makes 19 frames, one more than needed, so rounding cannot leave the tween just short of its
  // end.
  Frame(10);
  EXPECT_PRED2(near, c.read(go), c.shown);
  sh->Hide();
  EXPECT_PRED2(near, c.read(go), c.shown);
  Frame(19);
  EXPECT_PRED2(near, c.read(go), c.hidden);

  // No frame is stepped before the reads below, so the immediate forms must set the property
  // within the call.
  sh->ShowImmediately();
  EXPECT_PRED2(near, c.read(go), c.shown) << "immediate";
  sh->HideImmediately();
  EXPECT_PRED2(near, c.read(go), c.hidden);
}

// Puts a scalar in the first component and 0 in the second, so the second adds nothing to the
// distance.
Vector2 X(float v) { return {v, 0}; }

const KindCase kKinds[] = {
    {"ImageFade", Kind::ImageFade, [](GameObject* go, ShowHide*) { go->AddComponent<Image>(); },
     [](GameObject* go) { return X(go->GetComponent<Image>()->color().a); }, X(1), X(0)},
    {"RawImageFade", Kind::RawImageFade,
     [](GameObject* go, ShowHide* s) {
       go->AddComponent<RawImage>();
       // End values away from 1 and 0 show that both fields are used; half-way is (0.8 + 0.2) / 2
       // = 0.5.
       s->showFade = 0.8f;
       s->hideFade = 0.2f;
     },
     [](GameObject* go) { return X(go->GetComponent<RawImage>()->color().a); }, X(0.8f), X(0.2f)},
    {"ActiveCanvasFade", Kind::ActiveCanvasFade, [](GameObject* go, ShowHide*) { go->AddComponent<CanvasGroup>(); },
     [](GameObject* go) { return X(go->GetComponent<CanvasGroup>()->alpha()); }, X(1), X(0)},
    {"Transform", Kind::Transform,
     [](GameObject*, ShowHide* s) {
       s->showPosition = {10, 20, 0};
       s->hidePosition = {-10, 0, 0};
     },
     [](GameObject* go) { return Vector2(go->transform()->localPosition()); }, {10, 20}, {-10, 0}},
    {"RectTransform", Kind::RectTransform,
     [](GameObject*, ShowHide* s) {
       // With this kind the position fields act on anchoredPosition; half-way between 300 and -300
       // is 0.
       s->showPosition = {0, 300, 0};
       s->hidePosition = {0, -300, 0};
     },
     [](GameObject* go) { return go->rectTransform()->anchoredPosition(); }, {0, 300}, {0, -300}},
    {"Scale", Kind::Scale, [](GameObject*, ShowHide*) {},
     [](GameObject* go) { return Vector2(go->transform()->localScale()); }, {1, 1}, {0, 0}},
    {"RotationLocal", Kind::RotationLocal,
     [](GameObject*, ShowHide* s) {
       // The same fields hold Euler angles for this kind, so half-way the y angle is 45.
       s->showPosition = {0, 90, 0};
       s->hidePosition = {0, 0, 0};
     },
     [](GameObject* go) { return X(go->transform()->localEulerAngles().y); }, X(90), X(0)},
    {"SizeDelta", Kind::SizeDelta,
     [](GameObject*, ShowHide* s) {
       // The height is 50 at both ends and must stay there while the width goes from 0 to 200. The
       // third value has no counterpart in sizeDelta.
       s->showPosition = {200, 50, 7};
       s->hidePosition = {0, 50, 7};
     },
     [](GameObject* go) { return go->rectTransform()->sizeDelta(); }, {200, 50}, {0, 50}},
    {"ImageFill", Kind::ImageFill, [](GameObject* go, ShowHide*) { go->AddComponent<Image>(); },
     [](GameObject* go) { return X(go->GetComponent<Image>()->fillAmount()); }, X(1), X(0)},
    {"ScrollRect", Kind::ScrollRect,
     [](GameObject* go, ShowHide* s) {
       // A normalised scroll position needs content with room to scroll, so a 400 by 400 child is
       // made and assigned before the component wakes.
       auto* content = GameObject::CreateUI("Content", go->transform())->rectTransform();
       content->setSizeDelta({400, 400});
       auto* scroll = go->AddComponent<ScrollRect>();
       scroll->setContent(content);
       s->showPosition = {1, 1, 0};
       s->hidePosition = {0, 0, 0};
     },
     [](GameObject* go) { return go->GetComponent<ScrollRect>()->normalizedPosition(); }, {1, 1}, {0, 0}},
};

INSTANTIATE_TEST_SUITE_P(ShowHideKinds, ShowHideKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowHideTest, CanvasRendererFadeFlipsTheAlphaInsteadOfTweening) {
  ShowHide* sh = Make("Flip", Kind::CanvasRendererFade, [](GameObject* go, ShowHide* s) {
    go->AddComponent<Image>();
    s->playOnAwake = false;
  });
  CanvasRenderer* cr = sh->GetComponent<CanvasRenderer>();
  ASSERT_NE(cr, nullptr);
  // 0.25 and its inverse 0.75 can be told apart, which 0.5 would not allow. The show flips twice
  // and ends where it began.
  cr->SetAlpha(0.25f);
  Watch(sh, "F");
  sh->Show();
  EXPECT_FLOAT_EQ(cr->GetAlpha(), 0.75f) << "the inverse start flips at once";
  Frame();
  EXPECT_FLOAT_EQ(cr->GetAlpha(), 0.25f) << "a step flips it again, before onComplete";
  EXPECT_EQ(journal, (Strings{"F:ShowBegin", "F:Complete", "F:ShowComplete"}));
  // From 0.25 an immediate hide ends at 0.75, so it amounts to one flip where the full show makes
  // two.
  sh->HideImmediately();
  Frame();
  EXPECT_FLOAT_EQ(cr->GetAlpha(), 0.75f) << "show and hide act alike";
}

TEST_F(ShowHideTest, SkelvarRunsOnlyItsSteps) {
  ShowHide* sh = Make("Skel", Kind::Skelvar, [](GameObject*, ShowHide* s) { s->playOnAwake = false; });
  Watch(sh, "S");
  sh->Show();
  // There is no tween to wait for, so one update runs the begin and the complete step together.
  Frame();
  EXPECT_EQ(journal, (Strings{"S:ShowBegin", "S:Complete", "S:ShowComplete"}));
}

TEST_F(ShowHideTest, EndlessLoopRepeatsTheWholeSequence) {
  ShowHide* sh = Make("Loop", Kind::ImageFade, [](GameObject* go, ShowHide* s) {
    go->AddComponent<Image>();
    s->playOnAwake = false;
    s->loop = -1;
  });
  int begins = 0, completes = 0;
  sh->OnShowBegion([&] { ++begins; });
  sh->OnShowComplete([&] { ++completes; });
  sh->Show();
  // 1 s / 0.3 s is about 3.3 passes: three have completed and the fourth has begun, hence 3
  // completes and 4 begins.
  player.StepSeconds(1.0f, kDt);
  EXPECT_EQ(completes, 3);
  EXPECT_EQ(begins, 4);
  EXPECT_TRUE(sh->sequence().IsPlaying());
  EXPECT_EQ(Debug::CountOf("", LogLevel::Warning), 0u) << "the endless loop belongs to the sequence, not the tween";
}

TEST_F(ShowHideTest, SequenceControlsActOnTheCurrentSequence) {
  ShowHide* sh = Make("Panel", Kind::CanvasFade, [](GameObject* go, ShowHide* s) {
    go->AddComponent<CanvasGroup>();
    s->playOnAwake = false;
    s->showDelay = 0.5f;
  });
  Watch(sh, "P");
  sh->Kill();  // nothing yet: no effect
  sh->Show();
  // 24 frames are 0.4 s, still within the delay of 0.5 s. Without the restart the next 24 would
  // bring it to 0.8 s and the show would have begun.
  Frame(24);
  sh->Restart();  // from the beginning, delay included
  Frame(24);
  EXPECT_TRUE(journal.empty());
  // 24 + 8 = 32 frames after the restart are about 0.53 s, just past the delay.
  Frame(8);
  EXPECT_EQ(journal, Strings{"P:ShowBegin"});
  sh->Pause();
  const float paused = Group(sh)->alpha();
  Frame(30);
  EXPECT_FLOAT_EQ(Group(sh)->alpha(), paused);
  sh->Play();
  // 30 frames are 0.5 s, more than the whole fade needs, so the resumed show must finish.
  Frame(30);
  EXPECT_FLOAT_EQ(Group(sh)->alpha(), 1.0f);
  EXPECT_EQ(journal.back(), "P:ShowComplete");

  journal.clear();
  sh->Hide();
  Frame(5);
  sh->Kill();
  Frame(60);
  EXPECT_EQ(journal, Strings{"P:HideBegin"}) << "killed: nothing after the kill runs";
  // Killing neither completes nor rewinds: after 5 of 18 frames the alpha stays at about 0.72.
  EXPECT_GT(Group(sh)->alpha(), 0.0f);
}

// --- group ---

class ShowHideGroupTest : public ShowHideTest {
 protected:
  void SetUp() override {
    group = GameObject::Create("Group")->AddComponent<ShowHideGroup>();
    for (const char* n : {"A", "B", "C"}) {
      ShowHide* m = Make(n, Kind::CanvasFade, [](GameObject* go, ShowHide* s) {
        go->AddComponent<CanvasGroup>();
        s->playOnAwake = false;
      });
      m->SetShowHideGroup(group);
      // The members share one journal and differ by tag, so the order of events across them can be
      // compared.
      Watch(m, n);
      members.push_back(m);
    }
  }
  ShowHideGroup* group = nullptr;
  std::vector<ShowHide*> members;
};

TEST_F(ShowHideGroupTest, ShowingAMemberHidesTheShownOneAndAgainReplaysItsShow) {
  ShowHide *a = members[0], *b = members[1], *c = members[2];
  a->Show();
  Frame(30);
  journal.clear();

  b->Show();
  EXPECT_FALSE(a->currentState);
  EXPECT_EQ(group->oldShow.get(), b);
  Frame(30);
  // A's hide is started before B's show, and both last equally long, so A's entries precede B's in
  // the first frame and again in the last.
  EXPECT_EQ(journal, (Strings{"A:HideBegin", "B:ShowBegin", "A:Complete", "A:HideComplete", "B:Complete",
                              "B:ShowComplete"}));

  // Once more: the group stops B's own hide before it begins, B plays its show again, oldShow is none.
  journal.clear();
  b->Show();
  EXPECT_EQ(group->oldShow.get(), nullptr);
  EXPECT_FLOAT_EQ(Group(b)->alpha(), 0.0f) << "the show starts again from the hidden value";
  Frame(30);
  EXPECT_EQ(journal, (Strings{"B:ShowBegin", "B:Complete", "B:ShowComplete"}));

  // A third time: B becomes oldShow and no one is hidden.
  journal.clear();
  b->Show();
  // Repeated shows of one member make oldShow alternate: B, none, B.
  EXPECT_EQ(group->oldShow.get(), b);
  Frame(30);
  EXPECT_EQ(journal, (Strings{"B:ShowBegin", "B:Complete", "B:ShowComplete"}));
  EXPECT_FALSE(c->currentState);
}

TEST_F(ShowHideGroupTest, MembershipAndAllHide) {
  ShowHide *a = members[0], *b = members[1];
  EXPECT_EQ(group->showHides.size(), 3u);
  b->SetShowHideGroup(group);
  EXPECT_EQ(group->showHides.size(), 3u) << "no duplicates";

  auto* other = GameObject::Create("Other")->AddComponent<ShowHideGroup>();
  // Joining another group takes the member out of its former one, which OldshowHideGroup goes on
  // naming.
  b->SetShowHideGroup(other);
  EXPECT_EQ(group->showHides.size(), 2u);
  EXPECT_EQ(b->OldshowHideGroup.get(), group);
  b->SetShowHideGroup(nullptr);
  EXPECT_TRUE(other->showHides.empty());

  a->Show();
  b->Show();  // unlinked: does not hide A
  Frame(30);
  EXPECT_TRUE(a->currentState);
  // Reaches the current members alone: A is hidden, while B, which has left, stays shown. The
  // states change within the call, before a frame is stepped.
  group->AllHide();
  EXPECT_FALSE(a->currentState);
  EXPECT_TRUE(b->currentState) << "no longer a member";
  EXPECT_EQ(group->oldShow.get(), nullptr);
}

}  // namespace
