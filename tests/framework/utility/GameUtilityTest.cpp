// Delayed calls on the hidden host, animator clip lengths, trigger entries and the array helpers.
#include "framework/utility/GameUtility.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UI.h"
#include "framework/utility/ArrayHelper.h"

using namespace engine;

namespace {

// One frame at 60 per second, about 0.017 s. The waits below leave a margin of more than a frame
// around each due time.
constexpr float kDt = 1.0f / 60.0f;

// The player is a member, so each test starts with a new one and no calls pending from another
// test.
class GameUtilityTest : public ::testing::Test {
 protected:
  void Frame(int n = 1) { player.StepFrames(n, kDt); }
  Player player;
};

TEST_F(GameUtilityTest, DelayedCallRunsOnceLaterOnTheSharedHost) {
  int zero = 0, half = 0;
  GameUtility::SetDelay(this, 0.0f, [&] { ++zero; });
  EXPECT_EQ(zero, 0) << "never within the call";
  GameUtility::SetDelay(42, 0.5f, [&] { ++half; });
  // The first SetDelay created this object in the active scene; its handle is global, which lets
  // later calls find the same host.
  GameObject* host = ProgramExtensions::target.get();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->name(), "[ProgramExtensions]");
  EXPECT_EQ(host->scene(), SceneManager::GetActiveScene());
  EXPECT_EQ(ProgramExtensions::instance->gameObject(), host);

  // A delay of zero still waits for the next frame, so callers can rely on SetDelay returning
  // before the action runs.
  Frame();
  EXPECT_EQ(zero, 1);
  // With the frame above, about 0.47 s have passed, short of 0.5. The next 0.1 s brings it to
  // about 0.57, and the call runs.
  player.StepSeconds(0.45f, kDt);
  EXPECT_EQ(half, 0);
  player.StepSeconds(0.1f, kDt);
  EXPECT_EQ(half, 1);
  // A further second shows that neither call repeats.
  player.StepSeconds(1, kDt);
  EXPECT_EQ(zero, 1);
  EXPECT_EQ(half, 1);
  EXPECT_EQ(ProgramExtensions::target.get(), host) << "one host for every call";

  // Scaled game time.
  Time::setTimeScale(0.5f);
  GameUtility::SetDelay(this, 0.5f, [&] { ++half; });
  // At half speed 0.9 s of stepping is 0.45 s of game time, too little for the 0.5 s delay.
  // Another 0.15 s makes it 0.525.
  player.StepSeconds(0.9f, kDt);
  EXPECT_EQ(half, 1);
  player.StepSeconds(0.15f, kDt);
  EXPECT_EQ(half, 2);
}

TEST_F(GameUtilityTest, SceneChangeDropsPendingCallsAndTheNextCallMakesANewHost) {
  SceneManager::RegisterScene("Page", [](Scene) { GameObject::Create("Controller"); });
  SceneManager::RegisterScene("Other", [](Scene) {});
  auto load = SceneManager::LoadSceneAsync("Page");
  // The load completes over later frames, so the player has to be stepped before the new scene is
  // active.
  ASSERT_TRUE(player.StepUntil([&] { return load->isDone(); }, 2));
  ASSERT_EQ(SceneManager::GetActiveScene().name(), "Page");

  bool ran = false;
  GameUtility::SetDelay(this, 0.5f, [&] { ran = true; });
  // Keeps a handle to this host, because the global one will refer to another after the scene
  // change. A handle tests false once its object is destroyed.
  Handle<GameObject> firstHost = ProgramExtensions::target;
  EXPECT_EQ(firstHost->scene().name(), "Page");
  // Six frames are 0.1 s, so the 0.5 s call is still pending when the other scene loads.
  Frame(6);
  auto other = SceneManager::LoadSceneAsync("Other");
  ASSERT_TRUE(player.StepUntil([&] { return other->isDone(); }, 2));
  // Steps well past the moment the call was due, which shows it was dropped and not merely late.
  player.StepSeconds(1, kDt);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(firstHost);

  GameUtility::SetDelay(this, 0.1f, [&] { ran = true; });
  EXPECT_EQ(ProgramExtensions::target->scene().name(), "Other");
  player.StepSeconds(0.2f, kDt);
  EXPECT_TRUE(ran);
}

TEST_F(GameUtilityTest, StopSetDelayCancelsEveryPendingCall) {
  GameUtility::StopSetDelay(this);  // no host yet: nothing happens
  EXPECT_FALSE(ProgramExtensions::target);
  int runs = 0;
  GameUtility::SetDelay(this, 0.2f, [&] { ++runs; });
  GameUtility::SetDelay(7, 0.4f, [&] { ++runs; });
  Frame();
  // The argument does not select whose calls end: neither call was made with this string, yet both
  // are cancelled.
  GameUtility::StopSetDelay(std::string("anyone"));
  // One second outlasts both delays, 0.2 and 0.4, so a call left alive would have been counted.
  player.StepSeconds(1, kDt);
  EXPECT_EQ(runs, 0);
  GameUtility::SetDelay(this, 0.1f, [&] { ++runs; });
  player.StepSeconds(0.2f, kDt);
  EXPECT_EQ(runs, 1) << "the host still serves later calls";
}

TEST_F(GameUtilityTest, AnimatorLengthIsTheFirstNamedClipPlusOneSecond) {
  auto controller = AnimatorController::Create();
  // The state is named "Open" and its clip "Bloom". Lookup goes by clip: 2.5 + 1 = 3.5 for
  // "Bloom", while "Open" matches no clip and leaves 0 + 1 = 1.
  controller->AddState("Open", "Bloom", 2.5f);
  controller->AddState("Idle", "Idle", 4.0f);
  auto* animator = GameObject::Create("Flower")->AddComponent<Animator>();
  animator->setRuntimeAnimatorController(controller);
  EXPECT_FLOAT_EQ(GameUtility::GetAnimatorLength(animator, "Bloom"), 3.5f);
  EXPECT_FLOAT_EQ(GameUtility::GetAnimatorLength(animator, "Idle"), 5.0f);
  EXPECT_FLOAT_EQ(GameUtility::GetAnimatorLength(animator, "Open"), 1.0f) << "clips by name, not states";
  EXPECT_FLOAT_EQ(GameUtility::GetAnimatorLength(animator, "Wilt"), 1.0f);

  // Without a controller the result is also 1, the same as for an unknown clip; the log message is
  // what tells the two apart.
  auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
  EXPECT_FLOAT_EQ(GameUtility::GetAnimatorLength(bare, "Bloom"), 1.0f);
  EXPECT_TRUE(Debug::Contains("GetAnimatorLength('Bloom'): the animator has no controller"));
}

TEST_F(GameUtilityTest, TriggerEntriesAddUpAndClearTogether) {
  auto* go = GameObject::CreateUI("Hotspot");
  int clicks = 0, downs = 0;
  // Each call adds an entry to one shared EventTrigger and replaces none, so three calls give one
  // component with three entries.
  GameUtility::OnEventTrigger(go, EventTriggerType::PointerClick, [&](PointerEventData&) { ++clicks; });
  GameUtility::OnEventTrigger(go, EventTriggerType::PointerClick, [&](PointerEventData&) { ++clicks; });
  GameUtility::OnEventTrigger(go, EventTriggerType::PointerDown, [&](PointerEventData&) { ++downs; });
  auto* trigger = go->GetComponent<EventTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(go->GetComponents<EventTrigger>().size(), 1u);
  EXPECT_EQ(trigger->triggers.size(), 3u);
  PointerEventData e;
  // Calling the handler directly needs no pointer input. It runs both click entries and leaves the
  // entry for PointerDown alone.
  trigger->OnPointerClick(e);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(downs, 0);

  GameUtility::ClearEventTrigger(go);
  trigger->OnPointerClick(e);
  EXPECT_EQ(clicks, 2);
  GameUtility::ClearEventTrigger(GameObject::Create("NoTrigger"));  // nothing to clear
}

// --- array helpers ---

TEST(GameUtilityArrayHelperTest, SelectionAndOrdering) {
  struct Item {
    std::string name;
    int key;
  };
  // a and c share the highest key, 2, to test ties; d alone has the lowest.
  const std::vector<Item> items = {{"a", 2}, {"b", 1}, {"c", 2}, {"d", 0}};
  auto key = [](const Item& i) { return i.key; };

  EXPECT_EQ(ArrayHelper::Max(items, key).name, "a") << "the first one on ties";
  EXPECT_EQ(ArrayHelper::Min(items, key).name, "d");
  EXPECT_EQ(ArrayHelper::Max(std::vector<Item>{{"only", 5}}, key).name, "only");
  EXPECT_EQ(ArrayHelper::Find(items, [](const Item& i) { return i.key == 2; }).name, "a");
  // With no match the result is a default Item, recognisable by its empty name.
  EXPECT_EQ(ArrayHelper::Find(items, [](const Item& i) { return i.key == 9; }).name, "");
  auto twos = ArrayHelper::FindAll(items, [](const Item& i) { return i.key == 2; });
  ASSERT_EQ(twos.size(), 2u);
  EXPECT_EQ(twos[1].name, "c");
  EXPECT_EQ(ArrayHelper::Select(items, key), (std::vector<int>{2, 1, 2, 0}));

  // The exchange sort is not stable: the equal keys of a and c come out swapped.
  auto names = [](const std::vector<Item>& v) {
    std::string s;
    for (auto& i : v) s += i.name;
    return s;
  };
  std::vector<Item> up = items;
  // Traced as an exchange sort: a swaps with b, then b with d, giving d a c b; then a swaps with
  // b, giving d b c a.
  ArrayHelper::OrderBy(up, key);
  EXPECT_EQ(names(up), "dbca");
  std::vector<Item> down = items;
  // Descending, only b and c change places, so a stays ahead of c this time.
  ArrayHelper::OrderByDescending(down, key);
  EXPECT_EQ(names(down), "acbd");

  Player player;
  // An empty array gives a default element and a log message, not an exception.
  EXPECT_EQ(ArrayHelper::Min(std::vector<Item>{}, key).name, "");
  EXPECT_TRUE(Debug::Contains("ArrayHelper.Min: the array is empty"));
}

TEST(GameUtilityArrayHelperTest, ListsDictionariesAndNamedElements) {
  Player player;
  auto* t1 = GameObject::CreateUI("Time")->AddComponent<Text>();
  auto* t2 = GameObject::CreateUI("Score")->AddComponent<Text>();
  auto* t3 = GameObject::CreateUI("Time")->AddComponent<Text>();
  auto* t4 = GameObject::CreateUI("Best")->AddComponent<Text>();
  ArrayHelper::Dictionary<std::string, Handle<Text>> dic;
  // The objects' names become the keys. t3 is called "Time" like t1, so it is refused and t1 keeps
  // the entry, leaving three of four.
  ArrayHelper::ArrayToDictionary(dic, std::vector<Text*>{t1, t2, t3, t4});
  EXPECT_EQ(dic.Count(), 3);
  EXPECT_EQ(dic["Time"].get(), t1) << "a repeated name is refused";
  EXPECT_TRUE(Debug::Contains("the name 'Time' was already added"));
  // Insertion order, not the order of the names.
  EXPECT_EQ(ArrayHelper::GetKeys(dic), (std::vector<std::string>{"Time", "Score", "Best"}));
  // Values come in the same order as the keys, so index i of both lists belongs to the same entry.
  const auto values = ArrayHelper::GetValues(dic);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].get(), t1);
  EXPECT_EQ(values[1].get(), t2);
  EXPECT_EQ(values[2].get(), t4);

  std::vector<Text*> list = {t2};
  // Appends behind what the list already holds. Unlike the dictionary, the list takes both objects
  // named "Time".
  ArrayHelper::ArrayToList(list, std::vector<Text*>{t1, t3});
  EXPECT_EQ(list, (std::vector<Text*>{t2, t1, t3}));
  EXPECT_EQ(ArrayHelper::ListToArray(t1, list), list);
  // The list is now t2, t1, t3, and the search returns the first match, t1, or null when no name
  // fits.
  EXPECT_EQ(ArrayHelper::GetListObject(0, list, "Time"), t1);
  EXPECT_EQ(ArrayHelper::GetListObject(0, list, "None"), nullptr);
}

}  // namespace
