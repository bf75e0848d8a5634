#pragma once
// Small builders for the exhibit scenes' UI: panels, pictures, labels, buttons and pages with a ShowHide.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/showhide/ShowHide.h"

namespace exhibit::kit {

// A full-size panel (stretched over its parent).
engine::GameObject* Panel(const std::string& name, engine::Transform* parent, bool active = true);
engine::Image* Picture(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                       engine::Vector2 size, engine::Color c = {1, 1, 1, 1}, bool active = true);
engine::TextMeshLabel* Label(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                             engine::Vector2 size, std::string text);
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                           engine::Vector2 size, std::string caption, bool active = true);
// A page: a full-size panel with a ShowHide of the given kind, placed hidden (inactive).
Tavo::Game::ShowHide* Page(const std::string& name, engine::Transform* parent,
                           Tavo::Game::ShowHide::ShowHideType kind = Tavo::Game::ShowHide::ShowHideType::ActiveCanvasFade);
// Gives an existing object a ShowHide of the given kind, placed hidden.
Tavo::Game::ShowHide* AddShowHide(engine::GameObject* go,
                                  Tavo::Game::ShowHide::ShowHideType kind = Tavo::Game::ShowHide::ShowHideType::Active);
AudioPlayer* Sound(const std::string& name, engine::Transform* parent, const std::string& key, bool loop = false);

}  // namespace exhibit::kit
