#pragma once
// Development aid: measures the frame rate over intervals of real time and, once the T key has toggled it
// on, draws "FPS:<rate>" in the top left corner of the immediate-mode interface. Left Alt + Space switches
// between full screen and a window.
//
// The immediate-mode pass runs in the render phase of every frame (registered on first use); each ShowFPS
// that is active and enabled draws there, and the label it drew is kept for inspection until the next pass.
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace TavoGame {

class ShowFPS : public engine::Behaviour {
 public:
  float f_UpdateInterval = 0.5f;
  engine::Color color = engine::Color::red();
  int FontSize = 20;
  float f_LastInterval = 0;
  int i_Frames = 0;
  float f_Fps = 0;
  bool isShow = false;
  int flag = 0;

  struct GUIStyle {
    int fontSize = 0;
    engine::Color textColor;
  };
  struct GuiLabel {
    engine::Rect position;
    std::string text;
    GUIStyle style;
  };
  // The label drawn by the last immediate-mode pass, if any.
  const std::optional<GuiLabel>& drawnLabel() const { return drawn_; }

  void Start() override;
  void Update() override;
  void OnGUI();
  void OnDisable() override { drawn_.reset(); }
  std::string TypeName() const override { return "ShowFPS"; }

 private:
  GUIStyle style_;
  std::optional<GuiLabel> drawn_;
};

}  // namespace TavoGame
