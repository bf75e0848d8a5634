#pragma once
// The four-operation lesson of exhibit 13: addition, subtraction, multiplication and division, one after
// another. In each, one of two drag cards is armed and must be dropped on a drop zone that moves to the left
// or the right place for that operation, with an arrow and a hint pointing the way; the drop plays the
// operation's authored animation on the block model, its end opens a description page, and closing the page
// arms the next operation. After the fourth the end pad opens. Drops make no sound.
#include <string>
#include <vector>

#include "engine/anim/SequencePlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "toolkit/drag/MoveToRect.h"

class Logic_AR_13 : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "Logic_AR_13"; }

  // --- scene references ---
  engine::Handle<engine::GameObject> pop;
  engine::Handle<engine::Button> popExitButton;
  engine::Handle<engine::GameObject> Model, opPad;
  engine::Handle<MoveToRect> moveItem0, moveItem1;
  // Where the hint sits for each item.
  engine::Handle<engine::Transform> moveItemPos0, moveItemPos1;
  engine::Handle<MoveToRectReceiver> target;
  engine::Handle<engine::GameObject> opTip;
  engine::Handle<engine::Text> tipText;
  engine::Handle<engine::RectTransform> arrow;
  // One per operation.
  std::vector<engine::Handle<engine::GameObject>> desPages;
  std::vector<engine::Handle<engine::Button>> desPageExitButtons;
  std::vector<engine::Handle<engine::SequencePlayer>> stepTimelines;
  std::vector<std::string> tipStrings;
  engine::Handle<engine::GameObject> endPad;
  engine::Handle<engine::Button> close, retry;
  // The model's stand: scene data only.
  engine::Handle<engine::GameObject> taizi;

  // --- run-time state ---
  // The current operation, 0 to 3.
  int _step = 0;

  // --- operations ---
  void ClosePop();
  void ShowOp();
  void OpFinish();
  void TimelineEnd();
  void CloseDes();
  void End();
  void ClickSound();
  void Close();
  void Retry();

  void OnEnable() override;
  void Start() override;

 private:
  // Sends both items home and drops their code-added completion listeners.
  void ResetItems();
  engine::SequencePlayer* Timeline(int step) const;
};
