// The Doppler effect page on its own scene: the opening tap, the two runs with their sirens and results,
// the button lock and the summary to the end panel.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "pages/doppler_effect/DopplerEffect.h"
#include "pages/doppler_effect/DopplerEffectPage.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;

namespace {

// Every test starts with its own player and a freshly loaded scene. The helpers press buttons
// directly and then step simulated time, so each expectation is read at a known moment after the
// press. The waits must outlast the page's tweens, or a check lands in the middle of a movement.
class DopplerEffectPage : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDopplerEffectPage();
    SceneManager::LoadSceneAsync(doppler_effect::kSceneName);
    // The load is asynchronous, so frames are stepped until the controller exists. If it never
    // appears, this assertion ends SetUp and gtest skips the test body, which keeps c from being
    // used while null.
    ASSERT_TRUE(player.StepUntil([] { return FindObjectOfType<AR_11_Contro>() != nullptr; }, 2));
    c = FindObjectOfType<AR_11_Contro>();
    // Lets the title panel finish coming in; the first test compares its scale with 1 exactly.
    player.StepSeconds(1);
  }
  // Press goes straight to the button without a pointer, and the one frame after it lets per-frame
  // code react before the caller looks.
  void Click(Button* b) {
    b->Press();
    player.Step(1 / 60.f);
  }
  Button* ButtonAt(Transform* t) { return t->GetComponent<Button>(); }
  Transform* Result(int i) { return c->pop3->GetChild(i); }
  // Reads the object's own switch, so an object that is on under a hidden parent still counts as
  // on.
  bool On(Component* x) { return x->gameObject()->activeSelf(); }
  bool Blocks() { return c->pop3->GetComponent<CanvasGroup>()->blocksRaycasts(); }
  // Title closed, the opening panel in and tapped away.
  void Open() {
    Click(ButtonAt(c->pop1->GetChild(0)->GetChild(1)));
    // The wait covers the title leaving and the second panel sliding in, so the tap falls in the
    // page's wait for it.
    player.StepSeconds(0.8f);
    InputInjector::PointerDown(1500, 200);
    // Press and release need separate frames, otherwise code that polls input once a frame could
    // miss the press.
    player.Step(1 / 60.f);
    InputInjector::PointerUp(1500, 200);
    player.StepSeconds(0.4f);
  }
  // A whole run of one set-up, its result closed again.
  void RunAndClose(Button* setUp, int result, float run) {
    Click(setUp);
    Click(c->point->GetComponent<Button>());
    // The run, the 0.5 s pause before the result and 0.4 s for the result to grow: 3.7 s for red's
    // 2.8 s run.
    player.StepSeconds(run + 0.5f + 0.4f);
    Click(ButtonAt(Result(result)->GetChild(0)));
    // The buttons stay locked until the result has closed. Without this wait the next set-up press
    // would be ignored.
    player.StepSeconds(0.35f);
  }
  // Counts exact matches in the whole log, which is not cleared here, so callers compare two
  // counts instead of trusting one.
  int Logged(const std::string& text) {
    int n = 0;
    for (auto& e : Debug::Entries()) n += e.text == text;
    return n;
  }

  Player player;
  AR_11_Contro* c = nullptr;
};

TEST_F(DopplerEffectPage, TheSetUpsAppearOnlyAfterTheOpeningTapAnywhere) {
  EXPECT_EQ(c->pop1->localScale(), Vector3(1));
  EXPECT_NEAR(c->pop1->GetComponent<Image>()->color().a, 0.55f, 1e-5f);
  // The casts bring the different component types to one pointer type, which the braced list needs
  // to be iterated.
  for (Component* x : {static_cast<Component*>(c->red.get()), static_cast<Component*>(c->blue.get()),
                       static_cast<Component*>(c->finger.get()), static_cast<Component*>(c->duopule.get())})
    EXPECT_FALSE(On(x)) << x->name();
  EXPECT_FALSE(c->point->activeSelf());
  EXPECT_FALSE(Blocks());

  Click(ButtonAt(c->pop1->GetChild(0)->GetChild(1)));
  player.StepSeconds(0.8f);
  EXPECT_EQ(c->pop1->localScale(), Vector3(0));
  // An exact comparison: the slide has to land on its end value, not just come near it.
  EXPECT_EQ(c->pop2->anchoredPosition().x, AR_11_Contro::kPop2Shown);
  EXPECT_TRUE(c->display->GetChild(1)->gameObject()->activeSelf());
  EXPECT_TRUE(c->display->GetChild(1)->GetComponent<Animator>()->enabled());
  const int dashes = Logged(std::string(34, '-'));
  EXPECT_GT(dashes, 0) << "the wait for the tap writes its line every frame";
  EXPECT_FALSE(On(c->red.get()));

  // Far from the panel: any press counts.
  InputInjector::PointerDown(1800, 100);
  player.Step(1 / 60.f);
  InputInjector::PointerUp(1800, 100);
  player.StepSeconds(0.4f);
  EXPECT_TRUE(c->clickMouse);
  EXPECT_TRUE(On(c->red.get()));
  EXPECT_TRUE(On(c->blue.get()));
  EXPECT_TRUE(On(c->finger.get()));
  EXPECT_EQ(c->pop2->anchoredPosition().x, AR_11_Contro::kPop2Hidden);
  // Taken after the tap has been handled, so a wait that was still running would raise the count
  // during the next 0.3 s.
  const int after = Logged(std::string(34, '-'));
  player.StepSeconds(0.3f);
  EXPECT_EQ(Logged(std::string(34, '-')), after) << "the wait has ended";
}

// What differs between the two set-ups. The run is in seconds and leaves out the 0.5 s pause
// before the result; result is the child index under pop3, and pointX is where the start button is
// placed for that set-up.
struct RunCase {
  const char* name;
  bool red;
  float pointX;
  const char* siren;
  float run;
  int result;
};

class DopplerRuns : public DopplerEffectPage, public ::testing::WithParamInterface<RunCase> {};

TEST_P(DopplerRuns, ARunPlaysItsSirenAndShowsItsResultAfterTheRun) {
  const RunCase& k = GetParam();
  Open();
  Button* setUp = k.red ? c->red.get() : c->blue.get();
  Button* other = k.red ? c->blue.get() : c->red.get();
  Click(setUp);
  // The lock begins with choosing a set-up, before the run itself is started.
  EXPECT_FALSE(c->canClick);
  EXPECT_EQ(setUp->GetComponent<Image>()->sprite(), k.red ? c->red2 : c->blue2);
  EXPECT_EQ(c->audioPlayer1->audioKey, "点击");
  EXPECT_TRUE(c->point->activeSelf());
  EXPECT_EQ(c->point->rectTransform()->anchoredPosition().x, k.pointX);
  EXPECT_FALSE(c->display->gameObject()->activeSelf());
  EXPECT_FALSE(c->finger->gameObject()->activeSelf());
  Transform* shown = k.red ? c->hongYi.get() : c->lanYi.get();
  Transform* hidden = k.red ? c->lanYi.get() : c->hongYi.get();
  EXPECT_TRUE(shown->gameObject()->activeSelf());
  EXPECT_FALSE(hidden->gameObject()->activeSelf());
  Transform* car = shown->GetChild(1);
  EXPECT_FALSE(car->GetComponent<Animator>()->enabled());

  // Cleared so that a click sound from the locked button would show up as a change of key.
  c->audioPlayer1->audioKey = "";
  Click(other);  // locked: not even a click
  EXPECT_EQ(c->audioPlayer1->audioKey, "");
  EXPECT_FALSE(hidden->gameObject()->activeSelf());

  Click(c->point->GetComponent<Button>());
  EXPECT_FALSE(c->point->activeSelf());
  EXPECT_TRUE(shown->GetChild(0)->gameObject()->activeSelf());
  EXPECT_TRUE(car->GetComponent<Animator>()->enabled());
  EXPECT_EQ(c->audioPlayer2->audioKey, k.siren);
  EXPECT_EQ(c->strList, std::vector<std::string>{k.red ? "red" : "blue"});
  // For red this is 3.1 s, after the run's 2.8 s but before the result at 3.3 s. The later 0.6 s
  // step reaches 3.7 s, when the result has also finished growing.
  player.StepSeconds(k.run + 0.3f);
  EXPECT_FALSE(Result(k.result)->gameObject()->activeSelf()) << "the result waits 0.5 s after the run";
  // The animator that stops differs: for red it belongs to the third child, for blue to the car
  // itself.
  Transform* stops = k.red ? shown->GetChild(2) : car;
  EXPECT_FALSE(stops->GetComponent<Animator>()->enabled());
  player.StepSeconds(0.6f);
  EXPECT_TRUE(Result(k.result)->gameObject()->activeSelf());
  EXPECT_NEAR(Result(k.result)->localScale().x, AR_11_Contro::kResultScale, 1e-4f);
  EXPECT_TRUE(Blocks());

  Click(ButtonAt(Result(k.result)->GetChild(0)));
  EXPECT_FALSE(Blocks()) << "at once";
  EXPECT_EQ(setUp->GetComponent<Image>()->sprite(), k.red ? c->red1 : c->blue1);
  // Raycasts are released on the press, but canClick returns only once the closing is done, hence
  // the extra wait.
  player.StepSeconds(0.35f);
  EXPECT_TRUE(c->canClick);
  EXPECT_FALSE(c->duopule->gameObject()->activeSelf()) << "one set-up seen";
}

// The generator turns the name field into the test's suffix, so the names must be unique and made
// of characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(SetUps, DopplerRuns,
                         ::testing::Values(RunCase{"Red", true, -30, "救护车-低", 2.8f, 0},
                                           RunCase{"Blue", false, 300, "救护车-高", 5.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DopplerEffectPage, BothResultsClosedShowTheSummaryWhoseSecondPressLeadsToTheEnd) {
  Open();
  RunAndClose(c->red.get(), 0, 2.8f);
  // strList keeps one entry per set-up, so red twice leaves its size at 1 and the summary button
  // hidden.
  RunAndClose(c->red.get(), 0, 2.8f);  // a repeat adds nothing
  EXPECT_EQ(c->strList.size(), 1u);
  EXPECT_FALSE(c->duopule->gameObject()->activeSelf());
  RunAndClose(c->blue.get(), 1, 5.0f);
  EXPECT_TRUE(c->duopule->gameObject()->activeSelf());

  c->audioPlayer1->audioKey = "";
  Click(c->duopule.get());
  EXPECT_EQ(c->audioPlayer1->audioKey, "") << "the summary button plays no click";
  EXPECT_EQ(c->duopule->GetComponent<Image>()->sprite(), c->btn2);
  EXPECT_FALSE(c->canClick);
  Transform* summary = Result(2);
  player.StepSeconds(0.4f);
  EXPECT_TRUE(summary->gameObject()->activeSelf());
  Button* next = ButtonAt(summary->GetChild(0));
  // The first press turns the page inside the summary: new button text, second child on, third
  // off. Only the second press closes it.
  Click(next);
  EXPECT_EQ(next->transform()->GetChild(0)->GetComponent<TextMeshLabel>()->text(), "关闭");
  EXPECT_TRUE(summary->GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(summary->GetChild(2)->gameObject()->activeSelf());
  Click(next);
  player.StepSeconds(0.5f);
  EXPECT_EQ(summary->localScale(), Vector3(0));
  auto* end = Kem::Game_End::Instance();
  EXPECT_FALSE(end->opened());
  // About 1.1 s after the closing press, just past the 1 s delay; the check before it stood at
  // about 0.5 s.
  player.StepSeconds(0.6f);
  EXPECT_TRUE(end->opened()) << "1 s after the summary's close";
  c->audioPlayer1->audioKey = "";
  // Press works although the summary is scaled to zero. The press is counted and sounds, but
  // starts nothing further.
  Click(next);  // a third press only clicks
  EXPECT_EQ(c->audioPlayer1->audioKey, "点击");
  EXPECT_EQ(c->count, 3);
}

}  // namespace
