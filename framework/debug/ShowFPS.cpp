/*
 * Turns a count of Update calls into a rate over real time, then publishes it as a label from a
 * render-phase pass. Start must run first, since it registers that pass and opens the first
 * measuring interval. One registration serves all instances, because the pass looks up the
 * components anew each frame.
 */
#include "framework/debug/ShowFPS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/util/Format.h"
#include "framework/core/PlayerStatics.h"

namespace TavoGame {

namespace {

engine::Player* g_guiPlayer = nullptr;

// Registers the immediate-mode pass with the current player, once.
void EnsureGuiPass() {
  engine::Player* p = engine::Player::TryCurrent();
  // Comparing players rather than testing a flag lets a new player get its own pass.
  if (!p || p == g_guiPlayer) return;
  framework::detail::ResetWithPlayer(g_guiPlayer, [] {});
  p->AddSystem(engine::FramePhase::Render, "immediate-mode GUI (ShowFPS)", [] {
    for (ShowFPS* s : engine::FindObjectsOfType<ShowFPS>())
      if (s->isActiveAndEnabled()) s->OnGUI();
  });
}

}  // namespace

void ShowFPS::Start() {
  EnsureGuiPass();
  f_LastInterval = engine::Time::realtimeSinceStartup();
  i_Frames = 0;
  style_ = GUIStyle{FontSize, color};
}

void ShowFPS::Update() {
  ++i_Frames;
  const float now = engine::Time::realtimeSinceStartup();
  if (now > f_LastInterval + f_UpdateInterval) {
    // Dividing by the time really elapsed allows for overshoot: 31 frames in 0.62 s give 50.
    f_Fps = static_cast<float>(i_Frames) / (now - f_LastInterval);
    i_Frames = 0;
    f_LastInterval = now;
  }

  if (engine::Input::GetKeyUp("t")) {
    if (flag == 1) {
      isShow = false;
      flag = 0;
    } else {
      isShow = true;
      flag = 1;
    }
  } else if (engine::Input::GetKey("left alt") && engine::Input::GetKeyDown("space")) {
    if (engine::Screen::fullScreen()) engine::Screen::SetResolution(960, 540, false);
    else engine::Screen::SetResolution(1920, 1082, true);
  }
}

void ShowFPS::OnGUI() {
  // Cleared first, so a hidden display leaves no stale label.
  drawn_.reset();
  if (!isShow) return;
  drawn_ = GuiLabel{engine::Rect{0, 0, 300, 300}, "FPS:" + engine::ToString(f_Fps, "f2"), style_};
}

}  // namespace TavoGame
