#pragma once
// Loads one content scene on its own (no boot, no main pad) from the build's content, with every content
// folder registered: for unit tests of a scene's controller.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "player/ContentRegistry.h"
#include "tests/Scratch.h"

namespace player_test {

// True once `ready` holds (within 5 s of game time); two more frames have run then, so first-frame steps
// are done.
inline bool LoadBuiltScene(engine::Player& player, const testing_scratch::ScratchDir& scratch,
                           const std::string& scene, const std::function<bool()>& ready) {
  testing_scratch::UseBuiltContent(scratch);
  museum::RegisterAllContent();
  engine::SceneManager::LoadSceneAsync(scene);
  if (!player.StepUntil(ready, 5)) return false;
  player.StepFrames(2);
  return true;
}

}  // namespace player_test
