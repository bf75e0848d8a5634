/*
 * Polls held keys on each update to set the time scale and ask for the module's exit.
 */
#include "toolkit/scenefx/TimeControl.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

void TimeControl::Update() {
  using engine::Input;
  const bool alt = Input::GetKey("left alt") || Input::GetKey("right alt");
  // The loop runs upward, so with 2 and 5 held the scale ends at 5.
  for (int n = 1; n <= 9; ++n)
    if (alt && Input::GetKey(std::to_string(n))) engine::Time::setTimeScale(static_cast<float>(n));
  if (Input::GetKey("escape")) {
    if (!quitAsked_) engine::Application::Quit();
    quitAsked_ = true;
  } else {
    quitAsked_ = false;
  }
}
