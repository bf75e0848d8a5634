#pragma once
// The full-screen progress layout that the boot and loading scenes share:
//   Canvas                      overlay canvas
//     Background                full-screen image
//     Slider                    progress bar, 0 to 1, not interactable
//       Background
//       Fill Area / Fill        the fill follows the value
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"

struct ProgressScreen {
  engine::GameObject* canvas = nullptr;
  engine::Slider* slider = nullptr;
};

ProgressScreen BuildProgressScreen(const engine::Color& background, const engine::Color& fill);
