#pragma once
// The reveal-and-match lesson of exhibit 31 ("星空探秘"): a chooser with three activities unlocked one after
// another: a two-page description, a reveal game (a scrollable sky full of stars, clouds and question marks;
// every tap opens its pop, and a question's pop must be closed with its own button, which reveals a name),
// and a timed pair-matching game (60 s, 5 s back for every pair found). There is no end pad and the title
// pad stays shown: the visitor leaves through the main pad.
//
// The reveal game's end button shows once every button has been tapped and every question answered (its pop
// closed), whatever the order of the taps.
//
// Pair game rules that keep the count honest: a card takes taps only while a game runs (a game that ended,
// on time or by the last pair, ignores its cards), and a card that is blinking takes none (a found pair
// blinks for 1.5 s before it goes and is never counted twice). Setting a game up stops every blink left from
// the last one, so no old blink hides a card of the new game.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class Logic_AR_31 : public engine::Behaviour {
 public:
  // One card of the pair game; cards 0-1, 2-3, ... are pairs.
  struct LineItem {
    int index = 0;
    int target = 0;  // the partner's index
    engine::Handle<engine::GameObject> obj;
    engine::Handle<engine::Text> nameLabel, nameOutlineLabel, descLabel, descOutlineLabel;
    engine::Handle<engine::Image> icon, frame, normalTbg, selectTbg, wrongTbg;
    // The running blink of the frame, if any.
    engine::tw::Tweener blink;

    // Both outline labels and the frame.
    void SetColor(engine::Color c);
    // Exactly one background: normal for 0, selected for 1, wrong for -1.
    void SetState(int state);
    bool Blinking() const { return blink.IsActive(); }
  };

  Logic_AR_31();
  std::string TypeName() const override { return "Logic_AR_31"; }

  // --- configuration ---
  std::vector<int> popquest;
  engine::Color normalColor, selectColor, wrongColor;
  float totalTime = 60;
  // Seconds left; zero or below: no pair game running (-1 before the first).
  float leftTime = -1;
  int _selectedItem = -1;

  // --- scene references ---
  engine::Handle<engine::GameObject> startPad;
  engine::Handle<engine::Button> startBtn;
  engine::Handle<engine::GameObject> chooseGamePad;
  engine::Handle<engine::Button> chooseDesBtn, choosePopBtn, chooseLineBtn;
  // Over the chooser buttons: 0 description, 1 reveal game, 2 pair game.
  std::vector<engine::Handle<engine::GameObject>> chooseLocks;
  engine::Handle<engine::GameObject> desPad, desPop1Pad, desPop2Pad;
  engine::Handle<engine::Button> desPop1Close, desPop2Close;
  engine::Handle<engine::GameObject> popGamePad, popGameDes;
  engine::Handle<engine::ScrollRect> popScroll;
  engine::Handle<engine::Transform> btnsRoot, tipsRoot, popsRoot;
  // Question order k = 0..6.
  std::vector<engine::Handle<engine::Button>> popCloseBtns;
  std::vector<engine::Handle<engine::GameObject>> popQuest, showNames;
  engine::Handle<engine::Button> endBtn;
  engine::Handle<engine::GameObject> lineGamePad, linePop;
  engine::Handle<engine::Button> linePopClose;
  engine::Handle<engine::Transform> lintItemRoot;
  engine::Handle<engine::ScrollRect> lineScroll;
  engine::Handle<engine::GameObject> lineSuccess;
  engine::Handle<engine::Text> successTime;
  engine::Handle<engine::Button> successRetryBtn, successBackBtn;
  engine::Handle<engine::GameObject> lineFail;
  engine::Handle<engine::Button> lineFailRetryBtn, lineFailBackBtn;
  engine::Handle<engine::RectTransform> stage2Progress, stage2Progress2;
  engine::Handle<engine::Text> stage2MiddleTime;

  // --- built when the component wakes ---
  std::vector<engine::Handle<engine::Button>> _btns;
  std::vector<bool> _bitArray;
  std::vector<engine::Handle<engine::GameObject>> _tips, _pops;
  std::vector<LineItem> _lineItems;
  int _leftPair = 0;
  int _currentIndex = 0;

  // --- operations ---
  void ShowChoose();
  void ShowDesPad();
  void CloseDesPop1();
  void CloseDesPop2();
  void ShowPopGame();
  void SetUpPopGame();
  void ClickBtn(int i);
  void ClosePop(int k);
  void EndPopGame();
  void SetCurrent();
  void ShowLineGamePad();
  void StartLineGame();
  void RetryLineGame();
  void SetUpLineGame();
  void SelectLineItem(int i);
  void EndLineGame();
  void BackLineGame();
  void SetProgress(float p);
  void ClickSound();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool Locked(int lock) const;
  bool IsQuestion(int i) const;
  void CheckPopEnd();
  // Blinks card i's frame back to normal; `then` runs when the blink ends.
  void Blink(int i, std::function<void()> then);
};
