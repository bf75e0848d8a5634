/*
 * Runs a lesson in which a chooser leads to three activities: a two-page description, a picture
 * whose buttons reveal pops, and a timed game of matching card pairs. Finishing one opens the
 * next: closing the second description page removes lock 1, and ending the reveal game removes
 * lock 2. Awake wires the buttons and builds the button, pop and card lists, whose positions then
 * serve as ids in the other methods. Both games have a set-up method that resets their state for a
 * replay. The pair game runs exactly while leftTime is above zero, which Update and SelectLineItem
 * both test.
 */
#include "lessons/reveal_match/Logic_AR_31.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/UiTweens.h"
#include "engine/util/Format.h"
#include "framework/utility/SceneRefs.h"
#include "toolkit/lesson/LessonKit.h"

using namespace engine;

namespace {

using scene_refs::SetOn;
using scene_refs::At;
// Forwards to the shared lookup with this class's name filled in, so callers pass only the list,
// the index and a label.
template <class T>
T* At(const std::vector<Handle<T>>& list, int i, const char* what) {
  return scene_refs::At(list, i, "Logic_AR_31", what);
}

// The buttons whose pops wait for their own close button: fixed by the sky picture, whatever popquest says.
constexpr int kQuestionButtons[] = {6, 11, 13, 18, 21, 25, 28};

constexpr float kMatchBonus = 5;
constexpr float kBlinkStep = 0.3f;
// Must stay odd. The yoyo legs alternate between the card's tint and normalColor, so legs 1, 3 and
// 5 end on normalColor; an even count would finish back on the tint. Five legs of 0.3 make a blink
// of 1.5 seconds.
constexpr int kBlinkLoops = 5;

// Finds a named child of a card and takes its component. A missing child and a missing component
// both give an empty handle and one log line, so set-up goes on and users of the part test it
// first.
template <class T>
Handle<T> Part(Transform* card, const char* name, int index) {
  Transform* t = card->Find(name);
  T* part = t ? t->gameObject()->GetComponent<T>() : nullptr;
  if (!part)
    Debug::LogError("Logic_AR_31: card " + std::to_string(index) + " (" + card->gameObject()->name() + ") has no \"" +
                    name + "\"");
  return Handle<T>(part);
}

}  // namespace

// ------------------------------------------------------------------------------------------- card

void Logic_AR_31::LineItem::SetColor(Color c) {
  // Tints only the two outline labels and the frame; nameLabel and descLabel keep their own
  // colour.
  if (nameOutlineLabel) nameOutlineLabel->setColor(c);
  if (descOutlineLabel) descOutlineLabel->setColor(c);
  if (frame) frame->setColor(c);
}

// Shows one of three backgrounds: 0 normal, 1 selected, -1 wrong. Any other value would hide all
// three.
void Logic_AR_31::LineItem::SetState(int state) {
  if (normalTbg) normalTbg->gameObject()->SetActive(state == 0);
  if (selectTbg) selectTbg->gameObject()->SetActive(state == 1);
  if (wrongTbg) wrongTbg->gameObject()->SetActive(state == -1);
}

// ------------------------------------------------------------------------------------------- set-up

Logic_AR_31::Logic_AR_31()
    : popquest{6, 11, 13, 18, 21, 25, 28},
      normalColor{0.4313f, 0.7607f, 0.6156f, 1},
      selectColor{0.9843f, 0.9872f, 0.466f, 1},
      wrongColor{0.7809f, 0.18f, 0.113f, 1} {}

void Logic_AR_31::ClickSound() { LessonKit::ClickSound(); }

void Logic_AR_31::Awake() {
  if (startBtn) startBtn->onClick.AddListener(this, [this] { ShowChoose(); });
  if (chooseDesBtn) chooseDesBtn->onClick.AddListener(this, [this] { ShowDesPad(); });
  if (choosePopBtn) choosePopBtn->onClick.AddListener(this, [this] { ShowPopGame(); });
  if (chooseLineBtn) chooseLineBtn->onClick.AddListener(this, [this] { ShowLineGamePad(); });
  if (desPop1Close) desPop1Close->onClick.AddListener(this, [this] { CloseDesPop1(); });
  if (desPop2Close) desPop2Close->onClick.AddListener(this, [this] { CloseDesPop2(); });
  if (endBtn) endBtn->onClick.AddListener(this, [this] { EndPopGame(); });
  if (linePopClose) linePopClose->onClick.AddListener(this, [this] { StartLineGame(); });
  if (successBackBtn) successBackBtn->onClick.AddListener(this, [this] { BackLineGame(); });
  if (lineFailBackBtn) lineFailBackBtn->onClick.AddListener(this, [this] { BackLineGame(); });
  if (successRetryBtn) successRetryBtn->onClick.AddListener(this, [this] { RetryLineGame(); });
  if (lineFailRetryBtn) lineFailRetryBtn->onClick.AddListener(this, [this] { RetryLineGame(); });
  // A missing close button is skipped but still uses up its number, so k keeps pointing at the
  // same entry of popQuest, showNames and popquest.
  for (int k = 0; k < static_cast<int>(popCloseBtns.size()); ++k)
    if (Button* b = popCloseBtns[k].get()) b->onClick.AddListener(this, [this, k] { ClosePop(k); });

  if (chooseLocks.size() != 3) Debug::LogError("Logic_AR_31: the chooser needs 3 locks, the scene has " +
                                               std::to_string(chooseLocks.size()));
  if (GameObject* lock = chooseLocks.empty() ? nullptr : chooseLocks[0].get()) lock->SetActive(false);

  // Reveal buttons (the active ones, in hierarchy order), their tap marks, tips and pops.
  // The game's pad is still hidden when the lesson wakes: "active" is each button's own switch (and those of
  // its parents up to the root), not its state in the hierarchy.
  if (Transform* root = btnsRoot.get()) {
    for (Button* b : root->gameObject()->GetComponentsInChildren<Button>(true)) {
      bool on = true;
      // The walk stops before root, so root's own switch does not count. A button left out here
      // takes no number, and those after it move down by one against _pops, _tips and
      // kQuestionButtons.
      for (Transform* t = b->transform(); on && t && t != root; t = t->parent()) on = t->gameObject()->activeSelf();
      if (on) _btns.emplace_back(b);
    }
  } else Debug::LogError("Logic_AR_31: btnsRoot is missing in the scene");
  _bitArray.assign(_btns.size(), false);
  for (int i = 0; i < static_cast<int>(_btns.size()); ++i)
    _btns[i]->onClick.AddListener(this, [this, i] { ClickBtn(i); });
  // Collects direct children in sibling order without testing whether they are active, so an
  // inactive pop or tip still holds its index.
  auto children = [](const Handle<Transform>& root, std::vector<Handle<GameObject>>& out) {
    if (Transform* r = root.get())
      for (int i = 0; i < r->childCount(); ++i) out.emplace_back(r->GetChild(i)->gameObject());
  };
  children(tipsRoot, _tips);
  children(popsRoot, _pops);
  if (_pops.size() < _btns.size())
    Debug::LogError("Logic_AR_31: " + std::to_string(_btns.size()) + " reveal buttons but only " +
                    std::to_string(_pops.size()) + " pops");

  // Cards: children of lintItemRoot, in pair order.
  if (Transform* root = lintItemRoot.get()) {
    for (int i = 0; i < root->childCount(); ++i) {
      Transform* c = root->GetChild(i);
      LineItem item;
      item.index = i;
      // Neighbours form the pairs: card 4 targets 5 and card 5 targets 4. Reordering the children
      // in the scene therefore changes which cards match.
      item.target = i % 2 == 1 ? i - 1 : i + 1;
      item.obj.reset(c->gameObject());
      item.icon = Part<Image>(c, "Icon", i);
      item.frame = Part<Image>(c, "frame", i);
      item.normalTbg = Part<Image>(c, "bgnormal", i);
      item.wrongTbg = Part<Image>(c, "bgwrong", i);
      item.selectTbg = Part<Image>(c, "bgchoose", i);
      item.nameOutlineLabel = Part<Text>(c, "nameoutline", i);
      item.nameLabel = Part<Text>(c, "name", i);
      item.descLabel = Part<Text>(c, "downname", i);
      item.descOutlineLabel = Part<Text>(c, "downnameoutline", i);
      // The callback holds the index, not a pointer to the item, because _lineItems may move its
      // elements as it grows.
      if (auto* b = c->gameObject()->GetComponent<Button>()) b->onClick.AddListener(this, [this, i] { SelectLineItem(i); });
      else Debug::LogError("Logic_AR_31: card " + std::to_string(i) + " has no button");
      _lineItems.push_back(std::move(item));
    }
    // An odd last card has no partner: it can never be matched.
    if (!_lineItems.empty() && _lineItems.size() % 2 == 1) _lineItems.back().target = -1;
  } else {
    Debug::LogError("Logic_AR_31: lintItemRoot is missing in the scene");
  }
}

void Logic_AR_31::OnEnable() {
  LessonKit::ShowTitlePad(true);
  SetOn(startPad, true);
}

// A lock that is absent from the list or empty counts as open, so an incomplete scene does not
// block the chooser.
bool Logic_AR_31::Locked(int lock) const {
  GameObject* l = lock < static_cast<int>(chooseLocks.size()) ? chooseLocks[lock].get() : nullptr;
  return l && l->activeSelf();
}

void Logic_AR_31::ShowChoose() {
  ClickSound();
  SetOn(startPad, false);
  SetOn(chooseGamePad, true);
}

// ------------------------------------------------------------------------------------------- description

void Logic_AR_31::ShowDesPad() {
  ClickSound();
  SetOn(desPad, true);
  SetOn(desPop1Pad, true);
  SetOn(desPop2Pad, false);
}

void Logic_AR_31::CloseDesPop1() {
  SetOn(desPop1Pad, false);
  SetOn(desPop2Pad, true);
  ClickSound();
}

void Logic_AR_31::CloseDesPop2() {
  SetOn(desPop1Pad, false);
  SetOn(desPop2Pad, false);
  SetOn(chooseGamePad, true);
  if (chooseLocks.size() > 1) SetOn(chooseLocks[1], false);
  ClickSound();
}

// ------------------------------------------------------------------------------------------- reveal game

void Logic_AR_31::ShowPopGame() {
  if (Locked(1)) return;
  ClickSound();
  SetOn(chooseGamePad, false);
  SetUpPopGame();
}

void Logic_AR_31::SetUpPopGame() {
  // The tapped flags and the question marks are reset together, since CheckPopEnd reads both.
  // Resetting only one would let the end button appear too early in a replay.
  std::fill(_bitArray.begin(), _bitArray.end(), false);
  for (auto& b : _btns)
    if (Button* button = b.get()) {
      button->setInteractable(true);
      button->gameObject()->SetActive(true);
    }
  for (auto& p : _pops) SetOn(p, false);
  for (auto& t : _tips) SetOn(t, false);
  for (auto& n : showNames) SetOn(n, false);
  for (auto& q : popQuest) SetOn(q, true);
  SetOn(endBtn, false);
  SetOn(popGamePad, true);
  SetOn(popGameDes, true);
  if (ScrollRect* s = popScroll.get()) s->setNormalizedPosition({0, 0});
}

bool Logic_AR_31::IsQuestion(int i) const {
  return std::find(std::begin(kQuestionButtons), std::end(kQuestionButtons), i) != std::end(kQuestionButtons);
}

void Logic_AR_31::ClickBtn(int i) {
  if (i < 0 || i >= static_cast<int>(_btns.size())) return;
  LessonKit::PlaySfx("点击星星云朵问号");
  _bitArray[i] = true;
  if (GameObject* pop = At(_pops, i, "pops")) pop->SetActive(true);
  // The end check is left to ClosePop, which turns this question's mark off.
  if (IsQuestion(i)) return;  // the button stays; its pop waits for its close button
  if (Button* b = _btns[i].get()) b->gameObject()->SetActive(false);
  CheckPopEnd();
}

// k is the question's number, not its button's. With the constructor's table, k = 2 gives
// popquest[2] = 13, so _pops[13] closes while mark 2 goes off and name 2 comes on.
void Logic_AR_31::ClosePop(int k) {
  ClickSound();
  if (GameObject* q = At(popQuest, k, "popQuest")) q->SetActive(false);
  if (GameObject* n = At(showNames, k, "showNames")) n->SetActive(true);
  if (k >= 0 && k < static_cast<int>(popquest.size())) {
    if (GameObject* pop = At(_pops, popquest[k], "pops")) pop->SetActive(false);
  } else {
    Debug::LogError("Logic_AR_31: no question " + std::to_string(k) + " in popquest");
  }
  CheckPopEnd();
}

void Logic_AR_31::CheckPopEnd() {
  // Every button tapped, and every question answered through its pop's close button (its mark is gone):
  // tapping the last star while a question pop is still open does not end the game.
  const bool tapped = std::all_of(_bitArray.begin(), _bitArray.end(), [](bool b) { return b; });
  const bool answered =
      std::none_of(popQuest.begin(), popQuest.end(), [](const Handle<GameObject>& q) { return q && q->activeSelf(); });
  if (tapped && answered) SetOn(endBtn, true);
}

void Logic_AR_31::EndPopGame() {
  ClickSound();
  if (chooseLocks.size() > 2) SetOn(chooseLocks[2], false);
  SetOn(popGamePad, false);
  SetOn(chooseGamePad, true);
}

void Logic_AR_31::SetCurrent() {
  if (_currentIndex < 0 || _currentIndex >= static_cast<int>(_btns.size())) return;
  if (Button* b = _btns[_currentIndex].get()) b->setInteractable(true);
  if (_currentIndex < static_cast<int>(_tips.size())) SetOn(_tips[_currentIndex], true);
}

// ------------------------------------------------------------------------------------------- pair game

void Logic_AR_31::ShowLineGamePad() {
  if (Locked(2)) return;
  ClickSound();
  SetOn(chooseGamePad, false);
  SetOn(lineFail, false);
  SetOn(lineSuccess, false);
  SetOn(lineGamePad, true);
  // The clock is not started here; it waits until closing linePop calls StartLineGame.
  SetOn(linePop, true);
}

void Logic_AR_31::StartLineGame() {
  ClickSound();
  SetUpLineGame();
}

void Logic_AR_31::RetryLineGame() {
  ClickSound();
  SetUpLineGame();
}

void Logic_AR_31::SetUpLineGame() {
  for (LineItem& card : _lineItems) {
    // A blink left from the last game (a win retried at once) must not hide a card of this one.
    card.blink.Kill(false);
    card.blink = {};
    card.SetState(0);
    card.SetColor(normalColor);
    SetOn(card.obj, true);
  }
  _selectedItem = -1;
  // This starts the clock. totalTime must be above zero, because Update divides by it and a game
  // with no time left accepts no cards.
  leftTime = totalTime;
  // Integer division leaves out an unpaired last card: 7 cards give 3 pairs, so the game can still
  // be won.
  _leftPair = static_cast<int>(_lineItems.size()) / 2;
  SetOn(lineFail, false);
  SetOn(lineSuccess, false);
  if (ScrollRect* s = lineScroll.get()) s->setNormalizedPosition({0, 0});
}

void Logic_AR_31::Update() {
  if (leftTime <= 0) return;
  leftTime -= Time::deltaTime();
  SetProgress(leftTime / totalTime);
  // At zero as below it: a clock that lands exactly on 0 ends the game too.
  if (leftTime <= 0) EndLineGame();
}

// Flashes the card's frame from its present tint to normalColor, then runs the follow-up. Callers
// set the tint first.
void Logic_AR_31::Blink(int i, std::function<void()> then) {
  LineItem& card = _lineItems[i];
  Image* frame = card.frame.get();
  // Without a frame there is nothing to animate, but the follow-up must still run or a matched
  // card would stay on the board.
  if (!frame) {
    then();
    return;
  }
  card.blink = tw::DOColor(frame, normalColor, kBlinkStep).SetLoops(kBlinkLoops, tw::LoopType::Yoyo);
  // The handle is tested when the tween ends, so a controller destroyed during the blink is not
  // touched by the follow-up.
  card.blink.OnComplete([self = Handle<Logic_AR_31>(this), then = std::move(then)] {
    if (self) then();
  });
}

// The first tap selects a card, a second tap on it deselects it, and a tap on another card settles
// the pair.
void Logic_AR_31::SelectLineItem(int i) {
  // Only while a game runs: a game that ended (time up, or the last pair found) takes no more cards.
  if (leftTime <= 0) return;
  if (i < 0 || i >= static_cast<int>(_lineItems.size())) return;
  LineItem& card = _lineItems[i];
  // A blinking card is on its way out (a found pair) or back (a wrong pair): it takes no taps.
  if (card.Blinking()) return;

  if (_selectedItem < 0) {
    LessonKit::PlaySfx("对对碰选中音效");
    _selectedItem = i;
    card.SetColor(selectColor);
    card.SetState(1);
    return;
  }
  if (_selectedItem == i) {
    card.SetColor(normalColor);
    card.SetState(0);
    _selectedItem = -1;
    return;
  }
  const int other = _selectedItem;
  // Cleared before the result is handled, so the player can pick a new card while these two are
  // still blinking.
  _selectedItem = -1;
  if (card.target == other) {
    LessonKit::PlaySfx("对对碰消除音效");
    // Added before the end check, so the last pair earns the bonus too. There is no cap: leftTime
    // can rise above totalTime, and the fraction Update shows can then pass 1.
    leftTime += kMatchBonus;
    for (int c : {other, i}) {
      _lineItems[c].SetColor(selectColor);
      _lineItems[c].SetState(1);
      Blink(c, [this, c] {
        LineItem& gone = _lineItems[c];
        gone.SetState(0);
        gone.SetColor(normalColor);
        SetOn(gone.obj, false);
      });
    }
    // The win is declared at once, while the last two cards are still blinking.
    if (--_leftPair <= 0) EndLineGame();
    return;
  }
  LessonKit::PlaySound("错误");
  for (int c : {other, i}) {
    _lineItems[c].SetColor(wrongColor);
    _lineItems[c].SetState(-1);
    Blink(c, [this, c] {
      _lineItems[c].SetColor(normalColor);
      _lineItems[c].SetState(0);
    });
  }
  if (leftTime <= 0) EndLineGame();
}

// Serves both endings, the clock running out and the last pair being found; _leftPair tells them
// apart.
void Logic_AR_31::EndLineGame() {
  SetProgress(0);
  if (_leftPair <= 0) {
    // The bonus seconds can exceed the time used: the score never goes below 0.
    const int score = std::max(0, static_cast<int>(totalTime - leftTime));
    if (successTime) successTime->setText(Format("成绩：{0}“", score));
    SetOn(lineSuccess, true);
  } else {
    SetOn(lineFail, true);
  }
  // Cleared last, because the score above still needs the remaining time. From here the clock and
  // the cards stand still until the next set-up.
  leftTime = 0;
}

void Logic_AR_31::BackLineGame() {
  ClickSound();
  SetOn(lineGamePad, false);
  SetOn(chooseGamePad, true);
}

void Logic_AR_31::SetProgress(float p) {
  // leftTime is passed along beside p, so Update lowers it before calling.
  LessonKit::SetTwoBarTimer(stage2Progress.get(), stage2Progress2.get(), stage2MiddleTime.get(), p, leftTime);
}
