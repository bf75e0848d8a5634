#include "player/ContentRegistry.h"

#include "framework/scenes/SceneSwitchingContent.h"
#include "player/CheckScene.h"

namespace museum {

void RegisterAllContent() {
  RegisterSceneSwitchingContent();
  RegisterPlayerCheckScene();
}

std::string FirstScene() { return "Boot"; }

}  // namespace museum
