/*
 * Runs the moving and tappable pieces of the rail game: trains, the signal and the switch buttons'
 * labels. A train does one step at a time, a drive to its next waypoint or a timed turn, and then
 * raises an event with a running number; what follows is up to the listener. The signal and the
 * labels keep in switchBool the state that the next change will show, not the current one.
 */
#include "exhibits/rail_game/RailPieces.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Selectable.h"

using namespace engine;

// --- train ---

const char* Game_33_TweenTrain::DirName(Dir d) {
  switch (d) {
    case Dir::Right: return "Right";
    case Dir::Left: return "Left";
    case Dir::Stop: return "Stop";
  }
  return "Stop";
}

void Game_33_TweenTrain::Awake() {
  animator = GetComponent<Animator>();
  // ResetTrain may have saved the position already, for a train reset before it woke; it must not
  // be overwritten.
  if (!hasSavePos_) {
    savePos = transform()->position();
    hasSavePos_ = true;
  }
}

void Game_33_TweenTrain::Start() {
  if (autoStart) PlayTween(true);
}

float Game_33_TweenTrain::SetTime(Vector3 target) const {
  return glm::length(target - transform()->position()) / speed;
}

// Drives to endPos[endPointIndex] and ignores its argument. The index grows on arrival, so
// reaching endPos[0] reports arrival 1.
void Game_33_TweenTrain::PlayTween(bool) {
  if (endPointIndex < 0 || endPointIndex >= static_cast<int>(endPos.size())) {
    Debug::LogWarning(fmt::format("Game_33_TweenTrain '{}': no waypoint {} (it has {}); the train stays", name(),
                                  endPointIndex, endPos.size()));
    return;
  }
  // Written as a negation so that NaN is refused along with zero and negative speeds.
  if (!(speed > 0)) {
    Debug::LogWarning(fmt::format("Game_33_TweenTrain '{}': speed {} cannot reach waypoint {}; the train stays",
                                  name(), speed, endPointIndex));
    return;
  }
  tweener.Kill();
  const Vector3 target = endPos[endPointIndex];
  Handle<Game_33_TweenTrain> self(this);
  tweener = tw::DOMove(transform(), target, SetTime(target), false).SetEase(tw::Ease::Linear).OnComplete([self] {
    if (!self) return;
    // Cleared, and the index raised, before the event: a listener may call PlayTween at once, and
    // clearing afterwards would drop the new tween.
    self->tweener = {};
    self->endPointIndex += 1;
    self->TweenEnd.Invoke(self->endPointIndex);
  });
}

// The end of the turn comes from a timer, not the animator, so AnimEnd is raised even without one.
void Game_33_TweenTrain::PlayAnim(Dir dir) {
  if (animator) animator->Play(DirName(dir), 0, 0);
  StartCoroutine(WaitAnimEnd(), "WaitAnimEnd");
}

Routine Game_33_TweenTrain::WaitAnimEnd() {
  co_await WaitForSeconds{kTurnSeconds};
  animIndex += 1;
  AnimEnd.Invoke(animIndex);
}

// Stopping the coroutines cancels a turn in progress, whose AnimEnd would otherwise arrive after
// the reset and count as turn 1.
void Game_33_TweenTrain::ResetTrain() {
  tweener.Kill();
  tweener = {};
  StopAllCoroutines();
  // An inactive animator is back on its default state already and takes no play.
  if (animator && gameObject()->activeInHierarchy()) animator->Play(DirName(Dir::Stop), 0, 0);
  if (!hasSavePos_) {
    savePos = transform()->position();
    hasSavePos_ = true;
  }
  transform()->setPosition(savePos);
  endPointIndex = 0;
  animIndex = 0;
}

// --- signal ---

void Game_33_LightBtn::Awake() {
  Transform* t = transform();
  if (t->childCount() < 3) {
    Debug::LogError(fmt::format("Game_33_LightBtn '{}': needs a red lamp, a green lamp and a button as children",
                                name()));
    return;
  }
  red = t->GetChild(0)->gameObject();
  green = t->GetChild(1)->gameObject();
  ChangeLight();
  auto* button = t->GetChild(2)->GetComponent<Button>();
  if (!button) {
    Debug::LogError(fmt::format("Game_33_LightBtn '{}': child 2 has no button", name()));
    return;
  }
  Handle<Game_33_LightBtn> self(this);
  button->onClick.AddListener([self] {
    if (self && self->canChange) self->ChangeLight();
  });
}

// With switchBool true this shows green and leaves it false, so the next call shows red.
void Game_33_LightBtn::ChangeLight() {
  if (green) green->SetActive(switchBool);
  if (red) red->SetActive(!switchBool);
  myLight = green && green->activeSelf() ? LG::Green : LG::Red;
  lightEvent.Invoke(myLight);
  switchBool = !switchBool;
}

// Unlike ChangeLight, this sends no lightEvent, so a listener with its own copy of the colour must
// reset it too.
void Game_33_LightBtn::ResetLight() {
  if (green) green->SetActive(true);
  if (red) red->SetActive(false);
  switchBool = false;
  myLight = LG::Green;
}

// --- switch tip ---

void Game_33_SquareTip::Awake() {
  Transform* t = transform();
  if (t->childCount() < 2) {
    Debug::LogError(fmt::format("Game_33_SquareTip '{}': needs a normal and a thrown tip as children", name()));
    return;
  }
  tip1 = t->GetChild(0)->gameObject();
  tip2 = t->GetChild(1)->gameObject();
}

void Game_33_SquareTip::OnEnable() { ResetTip(); }

// Setting true first makes ChangeTip show the normal label and leave false, so the next change
// shows thrown.
void Game_33_SquareTip::ResetTip() {
  switchBool = true;
  ChangeTip();
}

void Game_33_SquareTip::ChangeTip() {
  if (tip1) tip1->SetActive(switchBool);
  if (tip2) tip2->SetActive(!switchBool);
  switchBool = !switchBool;
}
