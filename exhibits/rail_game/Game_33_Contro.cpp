/*
 * Drives the rail game from title to last level, taking each level's trains, rules and log texts
 * from the tables behind rail::Level. The title button opens the intro pop-up, whose exit starts
 * the tutorial; the tutorial's last turn brings up the level panels, and they call SetLevel.
 * StartLevel then rebuilds flags, train list and listeners, and a countdown releases the trains.
 * From there, train and light events pass through OnTrainEvent and OnLight to Do, with levelInt
 * and gamePause deciding whether they still count. Callbacks capture handles and test them again,
 * since they run later than the code that set them up.
 */
#include "exhibits/rail_game/Game_33_Contro.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Text.h"
#include "exhibits/common/ExhibitController.h"
#include "toolkit/pagekit/Game_End.h"

using namespace engine;
using rail::On;

namespace {

// The veil strengths are written as 8-bit alpha over 255, the scale the colour setters and fades
// here work in: 180 / 255 is about 0.71.
constexpr float kCountdownAlpha = 180.0f / 255.0f;
constexpr float kFailVeilAlpha = 135.0f / 255.0f;
constexpr float kPopVeilAlpha = 134.0f / 255.0f;
constexpr float kTipShownY = 147.5f;
constexpr float kTipHiddenY = -200.0f;

// Accepts null, so callers can pass an unset handle's pointer or the result of a failed lookup
// without testing it first.
void SetActive(Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

}  // namespace

Game_33_Contro::Game_33_Contro()
    : tipsStr{"点击红绿灯可以控制红灯亮或者绿灯亮，从而让高铁暂停或者前进。",
              "点击变轨区域，轨道发生变化，转弯或直行，从而控制高铁的运行路线。",
              "通过熟练运用红绿灯和变换轨道，让高铁安全顺利前行。",
              "注意：一个颜色的高铁一定要到达相同颜色的车站处才能过关哦！"} {}

void Game_33_Contro::Awake() {
  SingletonBehaviourBase::Awake();
  UI_Event();
}

void Game_33_Contro::Start() { ResetUI(); }

// --- sounds ---

void Game_33_Contro::PlayClick() {
  if (!audioPlay1) return;
  audioPlay1->audioKey = "点击";
  audioPlay1->Play();
}

void Game_33_Contro::PlayTips() {
  if (!audioPlay1) return;
  audioPlay1->audioKey = "提示";
  audioPlay1->Play();
}

// --- wiring ---

void Game_33_Contro::UI_Event() {
  Handle<Game_33_Contro> self(this);
  // The button is looked up by position, so a child added after it in the title would be taken
  // instead. A title without children leaves title_Btn as it was set before.
  if (title && title->childCount() > 0) title_Btn = title->GetChild(title->childCount() - 1)->GetComponent<Button>();
  if (title_Btn) {
    title_Btn->onClick.AddListener([self] {
      if (!self || !self->title) return;
      self->PlayClick();
      // The pop-up waits for the shrink to finish, so the two animations run one after the other
      // and never overlap.
      tw::DOScale(self->title.get(), 0.0f, 0.2f).SetEase(tw::Ease::Linear).OnComplete([] {
        if (auto* pop = Game_33_PopTitle::Instance()) pop->Show();
        else Debug::LogError("Game_33_Contro: the scene has no intro pop-up");
      });
    });
  } else {
    Debug::LogError("Game_33_Contro: the title's last child has no start button");
  }

  Transform* box = gameFeild && gameFeild->childCount() > 0 ? gameFeild->GetChild(0) : nullptr;
  Button* restart = box && box->childCount() > 0 ? box->GetChild(0)->GetComponent<Button>() : nullptr;
  Button* replay = box && box->childCount() > 1 ? box->GetChild(1)->GetComponent<Button>() : nullptr;
  // The two buttons are wired together or not at all: if one is missing, the other stays without a
  // listener too and the error is logged.
  if (restart && replay) {
    restart->onClick.AddListener([self] {
      if (!self) return;
      self->PlayClick();
      exhibit::Restart();
    });
    replay->onClick.AddListener([self] {
      if (!self) return;
      self->PlayClick();
      Debug::Log("重置关卡：" + std::string(EnumName(static_cast<Level>(self->levelInt))));
      // Passing the current level number again is what makes a replay: SetLevel hides the fail
      // box, clears gamePause and runs StartLevel afresh.
      self->SetLevel(static_cast<Level>(self->levelInt));
    });
  } else {
    Debug::LogError("Game_33_Contro: the fail box needs a restart and a replay button");
  }

  // Switch numbers count from 1 as in SwitchFlag, hence tips[k - 1]. LevelTips is dereferenced
  // unchecked because it has a list for each of 1..kLevels; raising kLevels needs a new case there
  // first.
  for (int n = 1; n <= kLevels; ++n) {
    auto& tips = *LevelTips(n);
    for (int k = 1; k <= static_cast<int>(tips.size()); ++k) {
      Game_33_SquareTip* tip = tips[k - 1].get();
      Button* b = tip ? tip->GetComponent<Button>() : nullptr;
      if (!b) {
        Debug::LogError(fmt::format("Game_33_Contro: switch {} of level {} has no button", k, n));
        continue;
      }
      // The level and switch numbers are captured by value, as the loop variables are gone by the
      // time of a tap.
      b->onClick.AddListener([self, n, k] {
        if (self) self->SwitchTapped(n, k);
      });
    }
  }
}

void Game_33_Contro::SwitchTapped(int level, int k) {
  auto* tips = LevelTips(level);
  bool* flag = SwitchFlag(level, k);
  if (!tips || k < 1 || k > static_cast<int>(tips->size()) || !(*tips)[k - 1] || !flag) return;
  PlayTips();
  Game_33_SquareTip* tip = (*tips)[k - 1].get();
  // The tip changes first and is the source of truth: the flag copies its switchBool afterwards,
  // and the drawing gets that same value. Reading before ChangeTip would leave flag and drawing
  // one tap behind the tip.
  tip->ChangeTip();
  *flag = tip->switchBool;
  RailSwitch(level, k, *flag);
}

// --- screens ---

void Game_33_Contro::ResetUI() {
  SetActive(title.get(), true);
  if (displaySquareTip) displaySquareTip->gameObject()->SetActive(false);
  ResetDisplay();
  SetTrainRail(0);
  SetActive(level1.get(), false);
}

// Changes y alone, so the horizontal place set in the scene survives. DisplayTip also calls this
// to give each slide-in the same starting point.
void Game_33_Contro::ResetDisplay() {
  if (!displayTip) return;
  Vector3 p = displayTip->anchoredPosition3D();
  displayTip->setAnchoredPosition3D({p.x, kTipHiddenY, p.z});
}

// Shows the drawing and the scene at the given index and hides the rest, so both lists must be
// ordered tutorial first, then levels 1 to 5. An index beyond a list hides everything in it.
void Game_33_Contro::SetTrainRail(int index) {
  if (guiDaoParent)
    for (int i = 0; i < guiDaoParent->childCount(); ++i) SetActive(guiDaoParent->GetChild(i), i == index);
  for (int i = 0; i < static_cast<int>(levelScenes.size()); ++i)
    if (levelScenes[i]) levelScenes[i]->SetActive(i == index);
}

void Game_33_Contro::SetLevel(Level level) {
  const int n = static_cast<int>(level);
  // Checked before anything is touched, so a bad number leaves the running level as it is. The
  // lower bound also rejects the initial levelInt of -1.
  if (n < 0 || n > kLevels) {
    Debug::LogError(fmt::format("Game_33_Contro: no level {}", n));
    return;
  }
  // Whatever still runs elsewhere (the tutorial, a level just won) stops here, so that none of it can
  // fail, win or turn in the level that starts.
  StopOtherLevels(n);
  SetTrainRail(n);
  // Event handlers compare their own level with levelInt, so from here on those of the new level
  // count and the tutorial's go quiet.
  levelInt = n;
  SetActive(gameFeild.get(), false);
  // Has to be cleared on each start: after a failure it is still true and would make OnTrainEvent
  // ignore the new run.
  gamePause = false;
  switch (level) {
    case Level::level_1: Level_1(); break;
    case Level::level_2: Level_2(); break;
    case Level::level_3: Level_3(); break;
    case Level::level_4: Level_4(); break;
    case Level::level_5: Level_5(); break;
    case Level::Display: break;
  }
}

void Game_33_Contro::Level_1() { StartLevel(1); }
void Game_33_Contro::Level_2() { StartLevel(2); }
void Game_33_Contro::Level_3() { StartLevel(3); }
void Game_33_Contro::Level_4() { StartLevel(4); }
void Game_33_Contro::Level_5() { StartLevel(5); }

static Transform* LayerOf(Game_33_Contro& c, int n) {
  switch (n) {
    case 1: return c.level1.get();
    case 2: return c.level2.get();
    case 3: return c.level3.get();
    case 4: return c.level4.get();
    case 5: return c.level5.get();
  }
  return nullptr;
}

// Brings level n to its starting state, whether it is entered for the first time or replayed. The
// trains stand still until the timer below completes.
void Game_33_Contro::StartLevel(int n) {
  const rail::LevelDef* def = rail::Level(n);
  if (!def) return;
  if (n == 1) {
    // The tutorial's text lives under its own parent, so level 1 hides that; later levels hide the
    // layer of the level before, for example level 3 hides level2.
    if (displayTip && displayTip->parent()) SetActive(displayTip->parent(), false);
  } else {
    SetActive(LayerOf(*this, n - 1), false);
  }
  if (!def->openLog.empty()) Debug::Log(def->openLog);
  for (int k = 1; k <= def->switches; ++k)
    if (bool* f = SwitchFlag(n, k)) *f = false;
  goDoneGreen = false;
  // Levels with a signal begin on green. Level 1 has no light flag, so the null result skips it.
  if (bool* light = LightFlag(n)) *light = true;
  SetActive(LayerOf(*this, n), true);
  // The list must be filled before the handlers are attached, because AttachLevelHandlers walks
  // trains_[n] to find what to listen to.
  TakeLevelTrains(n);
  AttachLevelHandlers(n);
  for (auto& tip : *LevelTips(n))
    if (tip) tip->ResetTip();
  ResetRail(n);

  // A replay during the countdown would otherwise leave two LoadTime routines switching the same
  // pictures. The timer is killed below for the same reason, or the trains would be released
  // early.
  StopCoroutine("LoadTime");
  StartCoroutine(LoadTime(), "LoadTime");
  levelTimer_.Kill();
  Handle<Game_33_Contro> self(this);
  // The rotation tween serves as a clock; what matters is its completion after 3.5 seconds, which
  // matches the waits in LoadTime (1 + 1 + 1 + 0.5).
  levelTimer_ = tw::DORotate(transform(), {0, 0, 0}, kLevelStartSeconds).OnComplete([self, n] {
    // SetLevel may have moved on to another number while the timer ran; then this level's trains
    // must not be set going.
    if (!self || self->levelInt != n) return;
    self->levelTimer_ = {};
    SetActive(self->time.get(), false);
    for (const std::string& name : rail::Level(n)->movingAtStart)
      if (auto* t = self->Train(n, name)) t->PlayTween(false);
    // Ends a countdown routine still in its final wait, since both run for 3.5 seconds. It stops
    // this object's other coroutines as well, so nothing meant to outlast the countdown may be
    // started as one before this point.
    self->StopAllCoroutines();
  });

  for (auto& t : trains_[n])
    if (t) t->ResetTrain();
  if (auto* light = LevelLight(n)) light->ResetLight();
}

// Pairs the table with the scene by position: child i of the level's scene object is taken as
// def->trains[i]. Reordering the children therefore gives trains the wrong names without any
// error.
void Game_33_Contro::TakeLevelTrains(int n) {
  const rail::LevelDef* def = rail::Level(n);
  auto& list = trains_[n];
  list.clear();
  GameObject* root = n < static_cast<int>(levelScenes.size()) ? levelScenes[n].get() : nullptr;
  for (int i = 0; i < static_cast<int>(def->trains.size()); ++i) {
    Transform* child = root ? root->transform()->GetChild(i) : nullptr;
    Game_33_TweenTrain* train = child ? child->GetComponent<Game_33_TweenTrain>() : nullptr;
    if (!train) Debug::LogError(fmt::format("Game_33_Contro: level {} has no train '{}' (child {})", n, def->trains[i], i));
    // A missing train is stored as null instead of being skipped. Rules find trains by index, so
    // dropping entry 1 of 3 would make index 2 point past the end and index 1 at the wrong train.
    list.emplace_back(train);
    if (!train) continue;
    // Trains not named in activeAtStart are switched off here and come into play when a HandOver
    // activates them. On a replay this also undoes the hand-overs of the previous run.
    const bool on = std::find(def->activeAtStart.begin(), def->activeAtStart.end(), def->trains[i]) !=
                    def->activeAtStart.end();
    train->gameObject()->SetActive(on);
  }
}

void Game_33_Contro::StopOtherLevels(int keep) {
  for (int i = 0; i < static_cast<int>(levelScenes.size()); ++i) {
    // The level to keep is left out because StartLevel resets its trains and AttachLevelHandlers
    // drops its old listeners.
    if (i == keep || !levelScenes[i]) continue;
    if (i <= kLevels) DetachLevelHandlers(i);
    // The true argument includes inactive children, so trains waiting for a hand-over, or switched
    // off by one, are reset too.
    for (auto* t : levelScenes[i]->GetComponentsInChildren<Game_33_TweenTrain>(true)) t->ResetTrain();
  }
}

// Shows the pictures 3, 2, 1 and 0 while the veil fades out. It does not start the trains:
// levelTimer_ does, so a missing countdown object costs the display but not the level.
Routine Game_33_Contro::LoadTime() {
  if (!time) co_return;
  time->gameObject()->SetActive(true);
  if (auto* img = time->GetComponent<Image>()) {
    // A fade left from an interrupted countdown would go on pulling the alpha down after it has
    // been set back to full strength.
    tw::Kill(img);
    img->setColor({0, 0, 0, kCountdownAlpha});
    tw::DOFade(img, 0, kLevelStartSeconds).SetEase(tw::Ease::Linear);
  }
  ShowTime(3);
  co_await WaitForSeconds{1};
  ShowTime(2);
  co_await WaitForSeconds{1};
  ShowTime(1);
  co_await WaitForSeconds{1};
  ShowTime(0);
  co_await WaitForSeconds{0.5f};
}

void Game_33_Contro::ShowTime(int index) {
  Transform* group = time && time->childCount() > 0 ? time->GetChild(0) : nullptr;
  if (!group) return;
  for (int k = 0; k < group->childCount(); ++k) SetActive(group->GetChild(k), k == index);
}

void Game_33_Contro::ShowGameFeild() {
  if (audioPlay2) {
    audioPlay2->audioKey = "游戏失败";
    audioPlay2->Play();
  }
  // Set before the null check, so the level counts as failed even without a fail box. Trains
  // already moving are not stopped here, but their later events are ignored by OnTrainEvent.
  gamePause = true;
  if (!gameFeild) return;
  gameFeild->gameObject()->SetActive(true);
  auto* img = gameFeild->GetComponent<Image>();
  // The veil sits on the object that is being scaled, so it starts transparent and fades in once
  // the box has its full size.
  if (img) img->setColor({0, 0, 0, 0});
  gameFeild->setLocalScale({0, 0, 0});
  Handle<Image> veil(img);
  tw::DOScale(gameFeild.get(), 1.0f, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([veil] {
    if (veil) tw::DOFade(veil.get(), kFailVeilAlpha, 0.2f).SetEase(tw::Ease::Linear);
  });
}

// --- tutorial ---

void Game_33_Contro::Display() {
  if (displayStarted_) {
    Debug::Log("Game_33_Contro: the tutorial is already running");
    return;
  }
  Game_33_TweenTrain* orange = display.size() > 0 ? display[0].get() : nullptr;
  Game_33_TweenTrain* red = display.size() > 1 ? display[1].get() : nullptr;
  if (!orange || !red) {
    Debug::LogError("Game_33_Contro: the tutorial needs its orange and red trains");
    return;
  }
  // Set after the trains have been found, so an attempt that failed on a missing train can be
  // repeated, while a second successful start cannot add the listeners twice.
  displayStarted_ = true;
  orange->PlayTween(true);
  red->PlayTween(true);

  Handle<Game_33_Contro> self(this);
  Handle<Game_33_TweenTrain> o(orange), r(red);
  // Once a level runs, the tutorial's trains have nothing more to say.
  auto live = [self] { return self && self->levelInt <= 0; };
  // These listeners are not recorded in attached_, so DetachLevelHandlers does not remove them;
  // the live() test is what silences them once levelInt is 1 or more.
  red->AnimEnd.AddListener([self, o, r, live](int) {
    if (!live() || !r) return;
    r->PlayTween(true);
    if (self->displaySquareTip) self->displaySquareTip->gameObject()->SetActive(false);
    if (self->hand && self->displayLight) {
      auto* at = dynamic_cast<RectTransform*>(self->displayLight->transform());
      const Vector2 p = at ? at->anchoredPosition() : Vector2{0, 0};
      self->hand->gameObject()->SetActive(true);
      self->hand->setAnchoredPosition3D({p.x + 50, p.y - 150, 0});
    }
    self->DisplayTip(0);
    self->StartCoroutine(self->DisplayWait2(o.get()), "DisplayWait2");
  });
  red->TweenEnd.AddListener([r, live](int step) {
    if (live() && r && step == 1) r->PlayAnim(Game_33_TweenTrain::Dir::Right);
  });
  orange->TweenEnd.AddListener([self, o, live](int step) {
    if (!live() || !o || step != 2) return;
    o->PlayAnim(Game_33_TweenTrain::Dir::Right);
    self->DisplayTip(2);
  });
  orange->AnimEnd.AddListener([live](int) {
    if (!live()) return;
    if (auto* tips = Game_33_LevelTipCtr::Instance()) {
      tips->currentLevel = 1;
      tips->Show();
    } else {
      Debug::LogError("Game_33_Contro: the scene has no level panels");
    }
  });

  DisplayTip(0);
  StartCoroutine(DisplayWait(), "DisplayWait");
}

// The argument picks the icon, while the text comes from saveIndex, which advances with each call.
// In the tutorial's course the calls 0, 1, 0, 2 thus show texts 0, 1, 2, 3 with icons 0, 1, 0, 2.
// A further call finds saveIndex at 4, logs a warning and changes nothing.
void Game_33_Contro::DisplayTip(int index) {
  if (!displayTip) return;
  if (saveIndex < 0 || saveIndex >= static_cast<int>(tipsStr.size())) {
    Debug::LogWarning(fmt::format("Game_33_Contro: no tutorial text {} (there are {})", saveIndex, tipsStr.size()));
    return;
  }
  ResetDisplay();
  Transform* labelHolder = displayTip->childCount() > 0 ? displayTip->GetChild(0) : nullptr;
  if (auto* label = labelHolder ? labelHolder->GetComponentInChildren<TextMeshLabel>(true) : nullptr)
    label->setText(tipsStr[saveIndex]);
  tw::DOAnchorPosY(displayTip.get(), kTipShownY, 0.35f).SetEase(tw::Ease::Linear);
  // Child 0 is the label, so icons start at child 1: index 2 activates child 3 and hides the other
  // icons.
  for (int c = 1; c < displayTip->childCount(); ++c) SetActive(displayTip->GetChild(c), c - 1 == index);
  saveIndex += 1;
}

// The first half of the script, timed from its start: the light changes at 2.5 seconds, the switch
// is pointed out at 5, and at 7.5 the tip and the rail drawing change together.
Routine Game_33_Contro::DisplayWait() {
  co_await WaitForSeconds{2.5f};
  if (displayLight) displayLight->ChangeLight();
  SetActive(hand.get(), false);
  co_await WaitForSeconds{2.5f};
  DisplayTip(1);
  if (displaySquareTip) {
    displaySquareTip->gameObject()->SetActive(true);
    auto* at = dynamic_cast<RectTransform*>(displaySquareTip->transform());
    if (hand && at) {
      hand->gameObject()->SetActive(true);
      hand->setAnchoredPosition3D({0, at->anchoredPosition().y - 150, 0});
    }
  }
  co_await WaitForSeconds{2.5f};
  if (displaySquareTip) displaySquareTip->ChangeTip();
  if (auto* rail = Display_RailCtr::Instance()) rail->Button1(true);
  SetActive(hand.get(), false);
}

Routine Game_33_Contro::DisplayWait2(Game_33_TweenTrain* obj) {
  // The raw pointer becomes a handle before the first wait, because the train is used five seconds
  // later and may be gone by then.
  Handle<Game_33_TweenTrain> train(obj);
  co_await WaitForSeconds{2.5f};
  if (auto* rail = Display_RailCtr::Instance()) rail->Button1(false);
  if (displayLight) displayLight->ChangeLight();
  co_await WaitForSeconds{2.5f};
  if (train) train->PlayTween(true);
  SetActive(hand.get(), false);
}

void Game_33_Contro::Hide() {
  if (displayTip) tw::DOAnchorPosY(displayTip.get(), kTipHiddenY, 0.1f).SetEase(tw::Ease::Linear);
}

// --- the levels' state ---

bool* Game_33_Contro::SwitchFlag(int level, int k) {
  // Level and switch are joined into one two-digit number: level 5, switch 3 gives 53. Level 5 is
  // the one with a third switch; other pairs outside the cases yield null, which callers test for.
  switch (level * 10 + k) {
    case 11: return &level_1_Point1;
    case 12: return &level_1_Point2;
    case 21: return &level_2_Point1;
    case 22: return &level_2_Point2;
    case 31: return &level_3_Point1;
    case 32: return &level_3_Point2;
    case 41: return &level_4_Point1;
    case 42: return &level_4_Point2;
    case 51: return &level_5_Point1;
    case 52: return &level_5_Point2;
    case 53: return &level_5_Point3;
  }
  return nullptr;
}

bool* Game_33_Contro::LightFlag(int level) {
  switch (level) {
    case 2: return &level2Light;
    case 3: return &level3Light;
    case 4: return &level4Light;
    case 5: return &level5Light;
  }
  return nullptr;
}

Game_33_LightBtn* Game_33_Contro::LevelLight(int level) {
  switch (level) {
    case 2: return level_2_Light.get();
    case 3: return level_3_Light.get();
    case 4: return level_4_Light.get();
    case 5: return level_5_Light.get();
  }
  return nullptr;
}

std::vector<Handle<Game_33_SquareTip>>* Game_33_Contro::LevelTips(int level) {
  switch (level) {
    case 1: return &level_1_SquareTip;
    case 2: return &level_2_SquareTip;
    case 3: return &level_3_SquareTip;
    case 4: return &level_4_SquareTip;
    case 5: return &level_5_SquareTip;
  }
  return nullptr;
}

// The empty static list lets an out-of-range level return a valid reference. Entries inside a
// level's list can be null where the scene lacked the train.
const std::vector<Handle<Game_33_TweenTrain>>& Game_33_Contro::LevelTrains(int level) const {
  static const std::vector<Handle<Game_33_TweenTrain>> none;
  return level >= 0 && level <= kLevels ? trains_[level] : none;
}

// The rail controllers are separate classes, so the callable is a generic lambda compiled once for
// each. Whatever it calls, such as SetSwitch or ResetRail, has to exist in all six, the tutorial's
// included. The result tells whether a controller was found; the failure is logged here.
template <class Fn>
static bool OnRail(int level, Fn fn) {
  switch (level) {
    case 0: if (auto* r = Display_RailCtr::Instance()) { fn(*r); return true; } break;
    case 1: if (auto* r = Level_1_RailCtr::Instance()) { fn(*r); return true; } break;
    case 2: if (auto* r = Level_2_RailCtr::Instance()) { fn(*r); return true; } break;
    case 3: if (auto* r = Level_3_RailCtr::Instance()) { fn(*r); return true; } break;
    case 4: if (auto* r = Level_4_RailCtr::Instance()) { fn(*r); return true; } break;
    case 5: if (auto* r = Level_5_RailCtr::Instance()) { fn(*r); return true; } break;
  }
  Debug::LogError(fmt::format("Game_33_Contro: no rail drawing of level {}", level));
  return false;
}

void Game_33_Contro::RailSwitch(int level, int k, bool thrown) {
  OnRail(level, [&](auto& r) { r.SetSwitch(k, thrown); });
}

void Game_33_Contro::ResetRail(int level) {
  OnRail(level, [](auto& r) { r.ResetRail(); });
}

// --- the level tables at work ---

void Game_33_Contro::AttachLevelHandlers(int n) {
  // Clearing the old listeners first keeps a replay from registering a second set, which would
  // carry out each rule twice for one event.
  DetachLevelHandlers(n);
  Handle<Game_33_Contro> self(this);
  auto& list = attached_[n];
  for (int i = 0; i < static_cast<int>(trains_[n].size()); ++i) {
    Game_33_TweenTrain* t = trains_[n][i].get();
    if (!t) continue;
    // The handler keeps the train's index, which OnTrainEvent looks up in the table for the name.
    // The listener id is stored beside the train so that exactly this listener can be removed
    // later.
    list.push_back({t, {}, Source::TweenEnd, t->TweenEnd.AddListener([self, n, i](int k) {
                      if (self) self->OnTrainEvent(n, i, On::Arrival, k);
                    })});
    list.push_back({t, {}, Source::AnimEnd, t->AnimEnd.AddListener([self, n, i](int k) {
                      if (self) self->OnTrainEvent(n, i, On::TurnEnd, k);
                    })});
  }
  if (auto* light = LevelLight(n))
    list.push_back({{}, light, Source::Light, light->lightEvent.AddListener([self, n](LG colour) {
                      if (self) self->OnLight(n, colour);
                    })});
}

// Works from the recorded handles and not from trains_, so it still reaches the right objects
// after the train list has been rebuilt. Destroyed objects are passed over, and after the clear a
// second call does nothing.
void Game_33_Contro::DetachLevelHandlers(int n) {
  for (const Attached& a : attached_[n]) {
    if (a.source == Source::TweenEnd && a.train) a.train->TweenEnd.RemoveListener(a.id);
    if (a.source == Source::AnimEnd && a.train) a.train->AnimEnd.RemoveListener(a.id);
    if (a.source == Source::Light && a.light) a.light->lightEvent.RemoveListener(a.id);
  }
  attached_[n].clear();
}

int Game_33_Contro::TrainIndex(int n, const std::string& name) const {
  const rail::LevelDef* def = rail::Level(n);
  if (!def) return -1;
  auto it = std::find(def->trains.begin(), def->trains.end(), name);
  return it == def->trains.end() ? -1 : static_cast<int>(it - def->trains.begin());
}

// Null covers three cases: an unknown name, a list not yet filled for this level, and a train the
// scene lacked.
Game_33_TweenTrain* Game_33_Contro::Train(int n, const std::string& name) {
  const int i = TrainIndex(n, name);
  if (i < 0 || i >= static_cast<int>(trains_[n].size())) return nullptr;
  return trains_[n][i].get();
}

// Switch number 0 stands for no condition and holds at once. A number without a flag never holds,
// so a rule naming a switch the level lacks stays silent.
bool Game_33_Contro::Holds(int n, const rail::Cond& c) {
  if (c.sw == 0) return true;
  const bool* flag = SwitchFlag(n, c.sw);
  return flag && *flag == c.thrown;
}

std::string Game_33_Contro::Fill(int n, const std::string& text) {
  const bool* p1 = SwitchFlag(n, 1);
  const bool* p2 = SwitchFlag(n, 2);
  const bool* p3 = SwitchFlag(n, 3);
  const bool* light = LightFlag(n);
  // Switches and lights the level does not have are passed as false, so level 1, with two switches
  // and no signal, can use the same log filler.
  const bool flags[3] = {p1 && *p1, p2 && *p2, p3 && *p3};
  return rail::FillLog(text, flags, light && *light);
}

void Game_33_Contro::OnTrainEvent(int n, int train, On on, int k) {
  // A level's handlers act only while it is the level being played, and not once it has failed.
  if (levelInt != n || gamePause) return;
  const rail::LevelDef* def = rail::Level(n);
  if (!def || train < 0 || train >= static_cast<int>(def->trains.size())) return;
  const std::string& name = def->trains[train];
  // The loop does not stop at the first match, so one event can carry out several rules in table
  // order. As gamePause is tested before the loop, rules after a Fail still run for that same
  // event.
  for (const rail::Rule& rule : def->rules) {
    if (rule.train != name) continue;
    // EveryArrival ignores the step number. Other rules need event and step to agree: a TurnEnd
    // rule with k 2 matches the end of turn 2, but neither turn 1 nor arrival 2.
    const bool match = (rule.on == on && rule.k == k) || (rule.on == On::EveryArrival && on == On::Arrival);
    if (match && Holds(n, rule.cond)) Act(n, train, rule);
  }
}

// The first text is filled in before the action and the second after it, so each shows the flags
// as they stand at that moment.
void Game_33_Contro::Act(int n, int train, const rail::Rule& rule) {
  if (!rule.logBefore.empty()) Debug::Log(Fill(n, rule.logBefore));
  Do(n, train, rule.act, &rule);
  if (!rule.logAfter.empty()) Debug::Log(Fill(n, rule.logAfter));
}

// Carries out one action for a rule or, with a null rule, for a green light in OnLight. HandOver
// reads its target from the rule, so without one it logs an error and changes nothing.
void Game_33_Contro::Do(int n, int train, rail::Do act, const rail::Rule* rule) {
  Game_33_TweenTrain* t = train >= 0 && train < static_cast<int>(trains_[n].size()) ? trains_[n][train].get() : nullptr;
  switch (act) {
    case rail::Do::Nothing: break;
    case rail::Do::MoveOn:
      if (t) t->PlayTween(true);
      break;
    case rail::Do::TurnRight:
      if (t) t->PlayAnim(Game_33_TweenTrain::Dir::Right);
      break;
    case rail::Do::TurnLeft:
      if (t) t->PlayAnim(Game_33_TweenTrain::Dir::Left);
      break;
    case rail::Do::HandOver: {
      Game_33_TweenTrain* next = rule ? Train(n, rule->to) : nullptr;
      // Looked up before the current train is hidden; otherwise a wrong name in the table would
      // leave the track without a train.
      if (!next) {
        Debug::LogError(fmt::format("Game_33_Contro: level {} has no train '{}' to take over", n, rule ? rule->to : ""));
        break;
      }
      if (t) t->gameObject()->SetActive(false);
      next->gameObject()->SetActive(true);
      next->PlayAnim(rule->turn);
      break;
    }
    case rail::Do::Fail: ShowGameFeild(); break;
    case rail::Do::LevelWon:
      if (auto* tips = Game_33_LevelTipCtr::Instance()) tips->Show();
      else Debug::LogError("Game_33_Contro: the scene has no level panels");
      break;
    case rail::Do::GameWon:
      if (auto* end = Kem::Game_End::Instance()) end->Open();
      else Debug::LogError("Game_33_Contro: the scene has no end panel");
      break;
    case rail::Do::WaitAtSignal: WaitAtSignal(n, train); break;
  }
}

void Game_33_Contro::WaitAtSignal(int n, int) {
  const rail::LevelDef* def = rail::Level(n);
  bool* light = LightFlag(n);
  if (!def || !light) return;
  // Records that a train has reached the signal. On red it stays there, and the next green in
  // OnLight reads this mark to decide whether there is a train to release. On green the level
  // fails on arrival.
  goDoneGreen = true;
  if (!*light) {
    Debug::Log(def->redWaitLog);
    return;
  }
  Debug::Log("绿灯情况");
  Debug::Log(Holds(n, rail::Thrown(def->guardSwitch)) ? "绿灯情况下，铁路无法通过" : "绿灯情况下，铁路可以通过");
  ShowGameFeild();
}

void Game_33_Contro::OnLight(int n, LG colour) {
  if (levelInt != n) return;
  // The sound comes before the gamePause test, so a tap is still heard after a failure, though the
  // light flag no longer changes.
  PlayTips();
  if (gamePause) return;
  const rail::LevelDef* def = rail::Level(n);
  bool* light = LightFlag(n);
  if (!def || !light) return;
  if (def->signalLogs) Debug::Log("lg:" + std::string(EnumName(colour)));
  if (colour == LG::Red) {
    *light = false;
    return;
  }
  *light = true;
  // A train is waiting. With the guard switch thrown, green fails the level; otherwise the table's
  // releaseTrain performs releaseAct. No rule is passed, so releaseAct has to be an action that
  // works without one.
  if (goDoneGreen) {
    if (Holds(n, rail::Thrown(def->guardSwitch))) ShowGameFeild();
    else Do(n, TrainIndex(n, def->releaseTrain), def->releaseAct, nullptr);
  }
  // Used up by the first green, so changing to red and back again does not release the train a
  // second time.
  goDoneGreen = false;
}

// --- intro pop-up ---

void Game_33_PopTitle::Awake() {
  SingletonBehaviourBase::Awake();
  bg = GetComponent<Image>();
  // Hidden through zero scale and a clear veil while the object stays active, so Show merely has
  // to animate it. This comes before the exit check, so a pop-up without a button is hidden too.
  if (bg) bg->setColor({0, 0, 0, 0});
  transform()->setLocalScale({0, 0, 0});
  if (!exit) {
    Debug::LogError("Game_33_PopTitle: no exit button");
    return;
  }
  Handle<Game_33_PopTitle> self(this);
  exit->onClick.AddListener([self] {
    if (!self) return;
    // The tutorial begins while the pop-up is still fading out; it does not wait for the shrink.
    self->Hide();
    if (auto* c = Game_33_Contro::Instance()) c->Display();
  });
}

void Game_33_PopTitle::Show() {
  Handle<Image> veil = bg;
  tw::DOScale(transform(), 1.0f, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([veil] {
    if (veil) tw::DOFade(veil.get(), kPopVeilAlpha, 0.3f).SetEase(tw::Ease::Linear);
  });
}

// Reverses the order of Show: the veil clears first and then the panel shrinks. Without an image
// there is no fade to wait for, so the shrink starts directly.
void Game_33_PopTitle::Hide() {
  Handle<Transform> t(transform());
  auto shrink = [t] {
    if (t) tw::DOScale(t.get(), 0.0f, 0.35f).SetEase(tw::Ease::Linear);
  };
  if (bg) tw::DOFade(bg.get(), 0, 0.2f).SetEase(tw::Ease::Linear).OnComplete(shrink);
  else shrink();
}

// --- level panels ---

void Game_33_LevelTipCtr::Awake() {
  SingletonBehaviourBase::Awake();
  Handle<Game_33_LevelTipCtr> self(this);
  for (int i = 0; i < transform()->childCount(); ++i) {
    Transform* panel = transform()->GetChild(i);
    // Stored before the button is checked, so levels[i] stays the panel of child i even when a
    // panel has no button.
    levels.emplace_back(dynamic_cast<RectTransform*>(panel));
    // Panel 0 stays active because it is the first one needed; the zero scale set below keeps it
    // out of sight until Show.
    if (i != 0) panel->gameObject()->SetActive(false);
    Button* b = panel->childCount() > 0 ? panel->GetChild(0)->GetComponent<Button>() : nullptr;
    if (!b) {
      Debug::LogError(fmt::format("Game_33_LevelTipCtr: panel {} has no button", i));
      continue;
    }
    b->onClick.AddListener([self, i] {
      if (!self) return;
      self->currentLevel = i + 1;
      self->Hide();
    });
  }
  transform()->setLocalScale({0, 0, 0});
  rawImg = GetComponent<RawImage>();
  if (rawImg) tw::DOFade(rawImg.get(), 0, 0.1f);
}

void Game_33_LevelTipCtr::PlaySucess() {
  if (!audioPlay2) return;
  audioPlay2->audioKey = "游戏胜利";
  audioPlay2->Play();
}

// Reveals whichever panel is active and does not choose one. The choice was made by Awake for the
// first panel and by the previous Hide for the later ones.
void Game_33_LevelTipCtr::Show() {
  PlaySucess();
  Handle<RawImage> img = rawImg;
  tw::DOScale(transform(), 1.0f, 0.35f).SetEase(tw::Ease::OutBounce).OnComplete([img] {
    if (img) tw::DOFade(img.get(), 1, 0.2f).SetEase(tw::Ease::Linear);
  });
}

void Game_33_LevelTipCtr::Hide() {
  Handle<Game_33_LevelTipCtr> self(this);
  auto shrink = [self] {
    if (!self) return;
    tw::DOScale(self->transform(), 0.0f, 0.25f).SetEase(tw::Ease::Linear).OnComplete([self] {
      if (!self) return;
      const int next = self->currentLevel;
      // Prepares the panel for the next win while the group is at zero scale, so the swap is not
      // seen. Tapping panel 0 sets currentLevel to 1: panel 0 goes off, panel 1, which leads to
      // level 2, comes on, and level 1 starts. Level 5 has no following panel, so the swap is
      // skipped but the level still starts.
      if (next >= 1 && next <= 4 && next < static_cast<int>(self->levels.size())) {
        if (self->levels[next - 1]) self->levels[next - 1]->gameObject()->SetActive(false);
        if (self->levels[next]) self->levels[next]->gameObject()->SetActive(true);
      }
      if (next >= 1 && next <= Game_33_Contro::kLevels) {
        if (auto* c = Game_33_Contro::Instance()) c->SetLevel(static_cast<Game_33_Contro::Level>(next));
      }
    });
  };
  if (rawImg) tw::DOFade(rawImg.get(), 0, 0.2f).SetEase(tw::Ease::Linear).OnComplete(shrink);
  else shrink();
}

// Takes a zero-based panel index and does what that panel's own button does: index 2 starts level
// 3.
void Game_33_LevelTipCtr::ButtonEvent(int index) {
  currentLevel = index + 1;
  Hide();
}

// Compares the zero-based panel index with currentLevel, so after level 1 is chosen it shows panel
// 1, the same one Hide leaves active. A value of -1 hides them all.
void Game_33_LevelTipCtr::ShowSomeone() {
  for (int i = 0; i < static_cast<int>(levels.size()); ++i)
    if (levels[i]) levels[i]->gameObject()->SetActive(i == currentLevel);
}
