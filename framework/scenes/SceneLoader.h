#pragma once
// Asks SceneMgr for a scene: as soon as it is enabled (loadOnEnable), or when Load() is called.
#include <string>

#include "engine/core/Behaviour.h"

class SceneLoader : public engine::Behaviour {
 public:
  std::string TypeName() const override { return "SceneLoader"; }

  std::string sceneToLoad;
  bool loadOnEnable = true;
  // Load "Loading" next to the current scenes instead of replacing them.
  bool additive = false;

  void Load();
  // Load() by name after `delay` seconds.
  void LoadDelay(float delay);

  void OnEnable() override;
};
