#pragma once
// The shared shape of the exhibit interactives: one controller on the root of the exhibit's UI steps the
// visitor through named pages with one step function, wires its buttons by name, and ends on a victory page
// whose two standard buttons restart or leave the scene.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/ui/Selectable.h"
#include "framework/showhide/ShowHide.h"
#include "framework/utility/TransformHelper.h"

namespace exhibit {

// How the jumping form FlowPathFun(int) tells "continue" from "jump".
enum class JumpRule {
  BelowZero,      // index < 0 continues
  AtOrBelowZero,  // index <= 0 continues (a jump to step 0 is a continue)
  OnlyMinusOne,   // only -1 continues; another negative index is stored as the new counter
};

// Title pad shown (true) or hidden, through TitlePadSignal.
void TitlePad(bool show);
// The click sound "点击" on the sound track.
void ClickSound();
// GameMain's two exits; a clear error when the flow controller cannot be had.
void Restart();
void Home();

class ExhibitController : public engine::Behaviour {
 public:
  int Index = 0;  // the step counter; a restart reloads the scene, so nothing resets it
  JumpRule jumpRule = JumpRule::BelowZero;

  // Runs the step numbered by Index, then increments Index (also for a number with no step).
  void FlowPathFun();
  // The jumping form: a continuing index keeps the counter, any other is stored first.
  void FlowPathFun(int index);

  // --- lookups below the controller's own object (a miss is logged by the helper or here) ---
  Tavo::Game::ShowHide* Page(std::string_view name);
  engine::Button* Btn(std::string_view name);
  template <class T>
  T* Find(std::string_view name) {
    return TransformHelper::TavoFindChild<T>(transform(), name);
  }
  void ShowPage(std::string_view name);          // ShowHide.Show
  void ShowPageContinue(std::string_view name);  // ShowHide.ShowContinue
  void SetActiveByName(std::string_view name, bool on);

  // --- wiring ---
  // Adds a click listener to the named button; false (and an error line) when it is missing.
  bool OnClick(std::string_view button, std::function<void()> fn);
  // "InteractiveEndTryAgain" and "ReturnHomePage" (or the given names): title pad on, then restart/leave.
  void WireStandardButtons(std::string_view again = "InteractiveEndTryAgain",
                           std::string_view home = "ReturnHomePage");
  // A continue button: hide `page` (HideContinue when asked, else Hide), then continue the steps. A press
  // while the page is already on its way out is ignored, so a double press runs one step only.
  void WireContinueButton(std::string_view button, std::string_view page, bool hideContinue);
  // Plays "buttonAudio" on every button below the controller that is active now; later or inactive
  // buttons stay silent.
  void AddButtonAudio();
  // The last step: title pad hidden (when asked), then the last page shown.
  void ShowLastPage(std::string_view page, bool hideTitlePad);

 protected:
  // The exhibit's own step work; an unknown step does nothing.
  virtual void RunStep(int step) = 0;
};

}  // namespace exhibit
